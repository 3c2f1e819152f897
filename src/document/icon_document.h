#pragma once

// The state of one icon project apart from its window: the fields of the document, its format
// table and format bitmaps, and the undo history of every format (one PNG file per state in the
// document's scratch subfolder). The document window derives from it, so the fields are the
// window's own; the history works headless.

#include "document/format_table.h"
#include "framework/palette.h"
#include "platform/gdip.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

// An image of an opened icon that is no format (wider or taller than 255 pixels, or past the
// hundredth image): kept as its own one-image .ico and written back unchanged, after the first
// Before formats, whenever the project is saved as an icon.
struct TKeptIconImage {
    QByteArray Icon;
    int Before = 0;
    // An image kept from a cursor carries the hot spot of its entry; any other is written into a
    // cursor with the document's.
    bool OwnHotSpot = false;
    QPoint HotSpot;
};

class TIconDocument {
public:
    TIconDocument();
    virtual ~TIconDocument();
    TIconDocument(const TIconDocument&) = delete;
    TIconDocument& operator=(const TIconDocument&) = delete;

    int EditState = 0;
    bool ListClicked = false;
    QString StrokeColorA, StrokeColorR, StrokeColorG, StrokeColorB;
    // Steps undone since the last recorded one, per format 1..100.
    std::array<int, TFormatTable::MaxFormats + 1> UndoneCount{};
    int ShiftMode = 1;
    bool GridOff = false;
    bool OpacityBaseStale = false;
    QString SavedFileName;
    int SourceFormat = 0;
    bool AddingStandardFormat = false;
    int StandardFormatIndex = 0;
    int DragStartX = 0, DragStartY = 0, DragEndX = 0, DragEndY = 0;
    bool MouseIsDown = false;
    QString CurrentKind;
    int Zoom = 1;
    int CurrentWidth = 0;
    int CurrentHeight = 0;
    // Slot f holds the 32-bit ARGB image of format f; slot 0 stays empty. Owned.
    std::array<GpBitmap*, TFormatTable::MaxFormats + 1> FormatImages{};
    GpBitmap* EraseBaseImage = nullptr;
    // The picture the master opacity is computed from; owned.
    GpBitmap* OpacityBase = nullptr;
    TFormatTable FormatTable;
    // The document's cursor hot spot, a point of an image of HotSpotSize: the first entry's of
    // its cursor file, or the one last chosen, given for the format it was chosen on; 0,0 of no
    // size for a new project. Formats and kept images without one of their own take it scaled to
    // their size.
    int HotSpotX = 0;
    int HotSpotY = 0;
    QSize HotSpotSize;
    // The file the project came from or was last saved to (an .ico or .cur, or the file an icon
    // was taken from), where its save dialog starts. Unlike SavedFileName, nothing is written to
    // it without the user's choosing it.
    QString LastFileName;
    std::vector<TKeptIconImage> KeptImages;

    int CurrentFormat() const { return FormatTable.CurrentFormat(); }
    int FormatCount() const { return FormatTable.FormatCount(); }
    GpBitmap* CurrentImage() const { return FormatImages[size_t(CurrentFormat())]; }
    // Replaces the image of format f, freeing the old one.
    void SetFormatImage(int f, GpBitmap* image);
    // A new fully transparent ARGB bitmap.
    static GpBitmap* NewTransparentBitmap(int width, int height);

    // ---- colour tables of the palette kinds ----
    // The colour table that strokes of format f are mapped to and that its saves write: the
    // table its image brought from the file it was opened from, else the fixed table of its kind
    // ("256" halftone, "16" standard colours, "Mono" black and white); empty for "XP", "16.8M"
    // and numbers that hold no format.
    const TPaletteEntries& FormatPalette(int f) const;
    // The same for the current format: what the colour panel offers for it.
    const TPaletteEntries& ActiveFormatPalette() const { return FormatPalette(CurrentFormat()); }
    // Gives format f the colour table of its image (1 to 2^bits colours for a kind of that many
    // bits per pixel); an empty table, or one that does not fit, brings back the kind's fixed
    // table. The table is forgotten as soon as the format's kind no longer has that depth.
    void SetFormatPalette(int f, const TPaletteEntries& colors, int bits);

    // Writes the standard-format checklist, ticks the entry equal to the first format and makes
    // the first format's cells and the current size and kind.
    void InitFormatTable(int width, int height, const QString& kind);

    // ---- images as they were read ----
    // Format f was read from a file as this image (a one-image icon file). While the format keeps
    // the picture, size and kind it was read with, saves write that image again, so that what
    // the editor does not show (pixels that invert the screen, depths it has no kind for) is not
    // lost without a stroke.
    void KeepReadImage(int f, const QByteArray& iconFile);
    // The image kept for format f while the format is as it was read, else empty.
    QByteArray UnchangedReadImage(int f) const;

    // ---- cursor hot spots ----
    // The hot spot format f is written with into a cursor: its own (read from its cursor entry,
    // or chosen for it), else the document's scaled to the format's size.
    QPoint FormatHotSpot(int f) const;
    // The document's hot spot scaled to an image of that size.
    QPoint DocumentHotSpot(QSize imageSize) const;
    // Whether format f has a hot spot of its own (it came from a cursor, or one was chosen for it).
    bool HasFormatHotSpot(int f) const;
    // Whether the document has a cursor's hot spot: it was opened from a cursor, or one was
    // chosen. A new project's 0,0 is none.
    bool HasCursorHotSpot() const;
    void SetFormatHotSpot(int f, QPoint hotSpot);
    // Format f (a new one) takes the document's hot spot again.
    void ForgetFormatHotSpot(int f);
    // The document's hot spot, a point of an image of that size (the first image of the cursor
    // the document was opened from).
    void SetDocumentHotSpot(QPoint hotSpot, QSize imageSize);
    // A hot spot chosen for the current format: it becomes the format's own (inside its image)
    // and the document's, and every other format and kept image takes it scaled to its size, so
    // that the cursor clicks at one point whatever image the system picks.
    void SetCursorHotSpot(QPoint hotSpot);
    // Whether the cursor's images (formats and kept images) click at more than one point; never
    // for a document that has no cursor's hot spot.
    bool CursorImagesDiffer() const;
    // Each image of the cursor (format by format, then the kept images) with its hot spot.
    std::vector<std::pair<QSize, QPoint>> CursorHotSpots() const;
    // The size of format f's image (0 by 0 for a number that holds no format).
    QSize FormatSize(int f) const;

    // ---- undo history of the current format ----
    // The document's history folder (scratch folder + window name + "/").
    QString HistoryFolder() const;
    // File of state n of format f.
    QString StateFilePath(int f, int n) const;
    // Saves the current format as state 1 when that file is missing.
    void EnsureBaseState();
    // Forgets the undone states before a new step.
    void DropRedoTail();
    // Saves the current format as the next state after the one shown (undone states are
    // forgotten).
    void RecordStep();
    // The same, without looking for the base state first.
    void RecordStepWithoutBaseCheck();
    // Saves the current format over the newest state: a change that continues the last step.
    void RenewNewestState();
    // Forgets the states of the current format after the first count: a step that ended where it
    // began. Nothing while a step is undone.
    void ForgetStatesAfter(int count);
    // A command that changes the current format is one step: Begin before the change (the
    // picture shown becomes a state Undo reaches, the base state when none is saved yet), End
    // after it. Between BeginStepGroup and EndStepGroup the commands make one step together; the
    // undone states are forgotten only when that step is recorded, so a group abandoned (closed
    // without its step) leaves them to Redo.
    void BeginCommandStep();
    void EndCommandStep();
    void BeginStepGroup();
    void EndStepGroup();
    void AbandonStepGroup();
    // One step back or forward: counters, the main window's undo and redo controls, and the state
    // loaded into the current format. Undo does nothing without a state before the one shown;
    // Redo returns false (and does nothing) while no step of the current format is undone.
    void UndoStep();
    bool RedoStep();
    // The main window's Undo and Redo controls for the current format: Undo while a state before
    // the one shown exists or the picture holds a change not yet recorded, Redo while a step is
    // undone or a change Undo took back can come back.
    void ShowHistoryControls() const;
    // The number of the current format's state shown.
    int ShownState() const;
    // A change of the current format's picture that Undo takes back though it is no step yet
    // (pixels lifted and moved by the selection).
    virtual bool HoldsUnrecordedChange() const { return false; }
    // A change that is no step, which Undo took back from the state shown, and that Redo brings
    // back.
    virtual bool RedoBringsBackPiece() const { return false; }
    // Whether the main window acts on this document.
    bool IsActiveDocument() const;
    // Loads a state file into the current format at the format's size. A file that cannot be
    // loaded leaves the format as it was and returns false.
    bool LoadStateImage(const QString& path);
    // The same for a state already read; the picture stays the caller's.
    bool LoadStateImage(GpImage* state);
    // What Undo and Redo run to bring a state back; the window also redraws.
    virtual void LoadUndoState(const QString& path);

    // ---- a dialog's preview, shown over a format and never held by it ----
    // A modeless dialog (a filter, an effect) works on format f from a copy and shows its result
    // over f: the canvas, the tile, the preview box and the format list draw the preview in the
    // format's place, while the format keeps its own picture, which saves, exports, hand-overs
    // and the undo history alone see. A preview belongs to the picture it was computed from:
    // once the format holds another, the preview shows no more. Before the user edits f (a
    // stroke, a command), undoes or redoes, the preview goes from sight and takeBack tells the
    // dialog; once the format's history changed, changed is called, and the dialog computes its
    // result again from the picture as it now is. One dialog at a time watches a document.
    void WatchForDialog(int f, std::function<void()> changed, std::function<void()> takeBack = {});
    void StopWatchingForDialog();
    // Shows preview (the format's size and kind, owned from here) over the watched format,
    // which is the current one, as the result computed from its picture as it now is.
    void ShowDialogPreview(GpBitmap* preview);
    // The picture a preview is computed from and stands for: the current format as the user sees
    // it. Once it is another, the preview shows no more.
    virtual QImage PictureUnderPreview() const;
    // The preview goes from sight; the dialog is not told.
    void HideDialogPreview();
    // The preview shown over the current format, or null.
    GpBitmap* DialogPreview() const;
    // Whether a dialog works on the current format (its preview shown or to be shown again).
    bool WatchedByDialog() const { return dialogWatch_.Changed && dialogWatch_.Format == CurrentFormat(); }
    // Said before the user changes the current format: a preview shown there goes from sight,
    // and the dialog is told.
    void TakeBackDialogPreview();
    // The preview shown over the current format taken from sight and handed to the caller (null
    // when none is shown); the dialog is not told.
    GpBitmap* TakeDialogPreview();
    // Redraws what shows the current format after its preview came or went.
    virtual void DialogPreviewChanged() {}
    // Whatever wrote the current format's pixels since its preview was computed (a stroke, a
    // command, another dialog's result, the master opacity, a new format given its number), the
    // preview shows no more and the dialog is told, to compute it again from the picture as it
    // now is. Run by the window once the work of the moment is done, whenever a preview was
    // found out of date.
    void RenewOutOfDateDialogPreview();

    // ---- histories and colour tables follow their pictures ----
    // After the formats were put in a new order: newOrder[k] is the old number of the format now
    // numbered k (k = 1..newOrder.size() - 1).
    void ReorderFormatHistories(const std::vector<int>& newOrder);
    // Format f was removed and the ones above it moved down by one; formatsBefore is the count
    // before the removal.
    void RemoveFormatHistory(int f, int formatsBefore);
    // Forgets the history of format f (its files and counters).
    void ClearFormatHistory(int f);

protected:
    // After the user changed the current format (a step, Undo, Redo, pixels lifted and moved):
    // the watching dialog is told.
    void TellDialogOfChange();
    // Said when the history leaves the states shown behind for good (undone states dropped by a
    // new step, histories moved or cleared): what Undo took back without a step cannot come back.
    virtual void HistoryWentOn() {}
    // The document window's name: it names the history folder.
    virtual QString DocumentName() const = 0;
    // Said when what shows the current format found its preview out of date: the window runs
    // RenewOutOfDateDialogPreview once the work of the moment is done.
    virtual void DialogPreviewFoundOutOfDate() const {}

private:
    struct TOwnPalette {
        int Bits = 0;
        TPaletteEntries Colors;
    };
    std::array<TOwnPalette, TFormatTable::MaxFormats + 1> ownPalettes_{};
    struct TOwnHotSpot {
        bool Set = false;
        QPoint At;
    };
    std::array<TOwnHotSpot, TFormatTable::MaxFormats + 1> ownHotSpots_{};
    bool hotSpotGiven_ = false;
    struct TReadImage {
        QByteArray Icon;
        QImage Picture;
        QString Kind;
    };
    std::array<TReadImage, TFormatTable::MaxFormats + 1> readImages_{};
    // The history folder this document has made its own: a folder of that name found before is
    // a closed document's (or an earlier run's) and is emptied first.
    mutable QString claimedHistoryFolder_;
    int stepGroupDepth_ = 0;
    bool stepGroupBegun_ = false;
    struct TDialogWatch {
        int Format = 0;
        std::function<void()> Changed;
        std::function<void()> TakeBack;
        GpBitmap* Preview = nullptr;
        // The format's picture the preview was computed from.
        QImage Source;
        bool Busy = false;
    } dialogWatch_;

    int StateFileNumber(int f, int n) const;
    void SaveState(int f, int fileNumber);
    void MakeHistoryFolder() const;
    // Drops the oldest state of f so that one more fits; its file number is reused for the new
    // newest state.
    void DropOldestState(int f);
    void AfterRecord(int f);
    void MoveHistories(const std::vector<std::pair<int, int>>& moves);
};

// Bits per pixel of a palette kind: 8 for "256", 4 for "16", 1 for "Mono", 0 for any other text.
int PaletteBitsOfKind(const QString& kind);
// Whether a kind's pixels are only opaque or transparent in its file: "16.8M" and the palette kinds.
bool KindWithoutAlpha(const QString& kind);

// The document's undo and redo controls on the main window.
void SetUndoControls(bool enabled);
void SetRedoControls(bool enabled);
