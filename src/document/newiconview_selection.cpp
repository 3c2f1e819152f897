// The selection tool on the document's overlay, the floating pixels and the editor's clipboard:
// cut, copy, delete, the pastes, the text placement and select-all. The clipboard is the main
// window's three pictures, shared by every document; the system clipboard is never touched.
//
// The shared pictures are never shared between slots: each slot owns its picture, and taking a
// picture over from another slot copies it. A picture therefore cannot be freed under a slot that
// still shows it, whichever document replaces it.

#include "document/newiconview.h"

#include "document/canvas_mouse.h"
#include "document/editor_state.h"
#include "document/front_document.h"
#include "framework/beep.h"
#include "framework/canvas.h"
#include "framework/cursors.h"
#include "framework/exceptions.h"
#include "imaging/bitmap/image32.h"

#include <QCursor>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace {

TEditorState* State()
{
    return RequiredEditorState();
}

QString CellText(int x, int y)
{
    return QString::number(x) + QLatin1Char(',') + QString::number(y);
}

// The zoom and the current format on the main window's status labels.
void ShowZoomAndFormat(Tnewiconview& doc)
{
    TEditorState* s = State();
    const int f = doc.CurrentFormat();
    s->SetLabelText(QStringLiteral("bigbig"), QString::number(doc.Zoom * 100) + QStringLiteral(" %"));
    s->SetLabelText(QStringLiteral("formaticon"), doc.FormatTable.Width(f) + QStringLiteral(" * ") +
                                                      doc.FormatTable.Height(f) + QStringLiteral(" - ") +
                                                      doc.FormatTable.Kind(f));
}

// A rectangle one image cell wide or high shows no outline.
bool MarqueeVisible(const TRect& r, int zoom)
{
    return !IsRectEmpty(r) && r.Right / zoom - r.Left / zoom != 1 && r.Bottom / zoom - r.Top / zoom != 1;
}

// The zoom of the canvas the rectangle was last drawn for (0 before the first).
int& SelectionRectZoom()
{
    static int zoom = 0;
    return zoom;
}

QPointer<Tnewiconview>& FloatingOwner()
{
    static QPointer<Tnewiconview> owner;
    return owner;
}

// The document the shared rectangle was drawn in.
QPointer<Tnewiconview>& SelectionOwner()
{
    static QPointer<Tnewiconview> owner;
    return owner;
}

} // namespace

// A tool change then drops what floats (the caption of BitBtn5 says nothing was dropped yet).
void Tnewiconview::MarkCanvasTouched()
{
    if (auto* flag = qobject_cast<TControl*>(FindComponent(QStringLiteral("BitBtn5"))))
        flag->SetCaption(QStringLiteral("false"));
    State()->CanvasTouched = 1;
}

void Tnewiconview::MarkFloatingOwner()
{
    FloatingOwner() = this;
}

bool Tnewiconview::OwnsSelection() const
{
    return SelectionOwner() == this;
}

void Tnewiconview::TakeSelection()
{
    if (OwnsSelection())
        return;
    // The document that held the rectangle loses its marquee.
    if (Tnewiconview* before = SelectionOwner(); before && before->PaintBox1)
        before->PaintBox1->update();
    SelectionRect() = Rect(0, 0, 0, 0);
    SelectionRectZoom() = Zoom;
    SelectionOwner() = this;
}

void Tnewiconview::ClaimSelection()
{
    Tnewiconview* owner = FloatingOwner();
    if (owner && owner != this && owner->HasFloatingPixels())
        owner->BitBtn1Click(owner);
    FloatingOwner() = HasFloatingPixels() ? this : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void Tnewiconview::FitSelectionToZoom()
{
    if (!OwnsSelection())
        return;
    int& zoom = SelectionRectZoom();
    if (zoom >= 1 && Zoom >= 1 && zoom != Zoom) {
        const TRect cells = SelectionCells(SelectionRect(), zoom);
        SelectionRect() = Rect(cells.Left * Zoom, cells.Top * Zoom, cells.Right * Zoom, cells.Bottom * Zoom);
    }
    zoom = Zoom;
}

void Tnewiconview::ShowSelectionAtZoom()
{
    FitSelectionToZoom();
    if (HasFloatingPixels())
        RedrawWithFloatingPixels();
    if (PaintBox1)
        PaintBox1->update();
}

void Tnewiconview::DrawSelectionMarquee()
{
    SelectionRectZoom() = Zoom;
    MarqueeDotted = true;
    MarqueeWidth = 1;
    if (PaintBox1)
        PaintBox1->update();
}

void Tnewiconview::RedrawWithFloatingPixels()
{
    DrawFloatingOverlay();
    NoteFloatingPlace();
    // The tile and the preview box show what floats from the moment it is put down (a paste, a
    // text); a drag shows it there when it ends.
    if (!MovingSelection)
        UpdateThumbnails();
}

TRect Tnewiconview::PieceCells() const
{
    // The rectangle shows where the piece lies while it is this document's; emptied meanwhile
    // (or taken by another document), the piece lies where it was last shown.
    const TRect& r = SelectionRect();
    if (OwnsSelection() && !IsRectEmpty(r) && SelectionRectZoom() >= 1)
        return SelectionCells(r, SelectionRectZoom());
    return Piece.Cells();
}

void Tnewiconview::NoteFloatingPlace()
{
    if (!HasFloatingPixels())
        return;
    const TRect cells = PieceCells();
    Piece.MoveTo(cells.Left, cells.Top);
}

void Tnewiconview::PaintBox1Paint(TObject*)
{
    FitSelectionToZoom();
    const TRect r = SelectionRect();
    const int z = Zoom;
    if (MarqueeDotted && z >= 1 && OwnsSelection() && MarqueeVisible(r, z)) {
        // The outline inverts what lies under it, so it shows on any picture.
        TCanvas* canvas = PaintBox1->Canvas();
        canvas->Pen()->SetColor(clWhite);
        canvas->Pen()->SetStyle(psDot);
        canvas->Pen()->SetMode(pmXor);
        canvas->Pen()->SetWidth(MarqueeWidth);
        canvas->Brush()->SetStyle(bsClear);
        // An edge past the canvas (select-all's extra cell) is drawn on the canvas's last pixel,
        // so that the whole outline shows.
        const int l = SnapToCell(r.Left, z), t = SnapToCell(r.Top, z),
                  rr = std::min(SnapToCell(r.Right, z), PaintBox1->Width() - 1),
                  b = std::min(SnapToCell(r.Bottom, z), PaintBox1->Height() - 1);
        canvas->Polyline({{l, t}, {rr, t}, {rr, b}, {l, b}, {l, t}});
    }
    // Moving the picture from inside a paint would repaint the canvas within this paint.
    if (Piece.Pasted() && !FloatingPlaced)
        QMetaObject::invokeMethod(this, [this] { PlaceFloatingPixels(); }, Qt::QueuedConnection);
}

void Tnewiconview::PlaceFloatingPixels()
{
    if (!Piece.Pasted() || FloatingPlaced)
        return;
    const TSize size = Piece.Size();
    TakeSelection();
    SelectionRect() = Rect(0, 0, size.cx * Zoom, size.cy * Zoom);
    SelectionRectZoom() = Zoom;
    RedrawWithFloatingPixels();
    FloatingPlaced = true;
    if (PaintBox1)
        PaintBox1->update();
}

// ---------------------------------------------------------------------------------------------
// The mouse on the overlay

void Tnewiconview::StartSelectionRectangle(int px, int py)
{
    TRect& r = SelectionRect();
    const int z = Zoom;
    const int w = SnapToCell(iconview->Width(), z), h = SnapToCell(iconview->Height(), z);
    if (!PtInRect(Rect(0, 0, w, h), Point(px, py)))
        return;
    SelectionMoved = false;
    if (Piece.Pasted()) {
        const TSize size = Piece.Size();
        r = Rect(0, 0, size.cx * z + z, size.cy * z + z);
    } else {
        r = Rect(px, py, px + z, py + z);
        SelectAnchorX = r.Left;
        SelectAnchorY = r.Top;
    }
    MoveLastX = px;
    MoveLastY = py;
    SelectingRect = true;
    // The pointer stays on the image while the rectangle is dragged out.
    CursorClipRect = Rect(0, 0, w, h);
}

void Tnewiconview::DropFloatingPixels()
{
    TRect& r = SelectionRect();
    const bool floating = HasFloatingPixels();
    MarqueeDotted = false;
    if (auto* flag = qobject_cast<TControl*>(FindComponent(QStringLiteral("BitBtn5"))))
        flag->SetCaption(QStringLiteral("true"));
    DrawFloatingOverlay();
    if (floating) {
        NoteFloatingPlace();
        LandFloatingPixels();
    }
    r = Rect(0, 0, 0, 0);
    RepaintFormatList();
    UpdateThumbnails();
    SelectionActive = true;
    DroppedAtPress = floating;
    SortFormatsKeepingCurrent();
}

void Tnewiconview::PaintBox1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    TEditorState* s = State();
    const int z = Zoom;
    if (z < 1)
        return;
    TakeKeyboardFocus();
    ClaimSelection();
    TakeSelection();
    FitSelectionToZoom();
    DroppedAtPress = false;
    s->SetLabelText(QStringLiteral("beginxy"), CellText(X / z + 1, Y / z + 1));
    ShowZoomAndFormat(*this);
    EnsureBaseState();
    SelectPressX = X;
    SelectPressY = Y;
    DropRedoTail();
    MarkCanvasTouched();
    SelectionLifted = false;
    SelectionActive = false;
    MarqueeDotted = true;
    // What the press works on, drawn afresh: the backdrop may be stale after an eraser set-up.
    RedrawWithFloatingPixels();

    TRect& r = SelectionRect();
    const int px = SnapToCell(X, z), py = SnapToCell(Y, z);
    if (SelectingRect) {
        // A second press while a rectangle is dragged out moves its far corner there.
        if (px != SnapToCell(r.Right, z) || py != SnapToCell(r.Bottom, z)) {
            r.Right = px + z;
            r.Bottom = py + z;
        }
    } else if (IsRectEmpty(r)) {
        StartSelectionRectangle(px, py);
    } else if (PtInRect(r, Point(px, py))) {
        // The pixels follow the pointer from the pressed cell on. Lifting them out of the picture,
        // or moving what floats, is the user's edit: a dialog's result (computed from the picture
        // with the piece where it lay) goes from sight until the drag is released, as for a
        // stroke.
        MoveLastX = px;
        MoveLastY = py;
        TakeBackDialogPreview();
        if (!HasFloatingPixels()) {
            SelectionEverLifted = true;
            Piece.Lift(CurrentImage(), SelectionCells(r, z));
            SelectionLifted = true;
        } else {
            RedrawWithFloatingPixels();
        }
        MarkFloatingOwner();
        NoteFloatingPlace();
        MovingSelection = true;
    } else {
        DropFloatingPixels();
        StartSelectionRectangle(px, py);
    }
    MarqueeDotted = true;
    DrawSelectionMarquee();
}

void Tnewiconview::PaintBox1MouseMove(TObject*, TShiftState, int X, int Y)
{
    TEditorState* s = State();
    const int z = Zoom;
    if (z < 1)
        return;
    FitSelectionToZoom();
    if (SelectingRect && !IsRectEmpty(CursorClipRect)) {
        X = std::clamp(X, CursorClipRect.Left, CursorClipRect.Right - 1);
        Y = std::clamp(Y, CursorClipRect.Top, CursorClipRect.Bottom - 1);
    }
    if (!SelectingRect)
        s->SetLabelText(QStringLiteral("beginxy"), CellText(X / z + 1, Y / z + 1));
    ShowZoomAndFormat(*this);

    TRect& r = SelectionRect();
    const bool overSelection = OwnsSelection() && X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom;
    if (SelectingRect || !overSelection) {
        SetCursorShape(1, LoadedToolCursor(1));
        PaintBox1->SetCursor(1);
    } else {
        PaintBox1->SetCursor(crSizeAll);
    }

    const int sx = SnapToCell(X, z), sy = SnapToCell(Y, z);
    if (MovingSelection) {
        SelectionEverLifted = true;
        SelectionMoved = true;
        OffsetRect(r, sx - SnapToCell(MoveLastX, z), sy - SnapToCell(MoveLastY, z));
        MoveLastX = sx;
        MoveLastY = sy;
        PaintBox1->update();
        RedrawWithFloatingPixels();
    }
    // Every move of the drag reaches the rectangle: skipping the pointer's cell when it lies just
    // past the far corner would leave a diagonal drag one cell short.
    if (SelectingRect) {
        s->SetLabelText(QStringLiteral("whsize"), CellText(X / z + 1, Y / z + 1));
        if (Piece.Pasted()) {
            const TSize size = Piece.Size();
            r.Right = size.cx * z;
            r.Bottom = size.cy * z + z;
        } else {
            DragRectangle(r, sx, sy, SelectAnchorX, SelectAnchorY, z);
        }
        DrawSelectionMarquee();
    }
}

void Tnewiconview::PaintBox1MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    TEditorState* s = State();
    const int z = Zoom;
    if (z < 1)
        return;
    FitSelectionToZoom();
    SetCutCopyControls(!JustPasted);
    JustPasted = false;

    TRect& r = SelectionRect();
    if (SelectingRect) {
        OrderRectangle(r, z);
        CursorClipRect = TRect();
        SelectingRect = false;
        DrawSelectionMarquee();
    }
    if (MovingSelection) {
        RedrawWithFloatingPixels();
        MovingSelection = false;
        // The dialog's result shows again, computed from the picture with the piece where the
        // drag left it, floating still.
        if (HasFloatingPixels())
            TellDialogOfChange();
    }
    UpdateThumbnails();
    RepaintFormatList();

    if (X == SelectPressX && Y == SelectPressY) {
        // A click drops whatever floats and is one undo step, changed or not.
        DropFloatingIntoFormat();
        PasteShown = 0;
        RecordStepWithoutBaseCheck();
    } else if (DroppedAtPress) {
        RecordStepWithoutBaseCheck();
    }
    DroppedAtPress = false;
    // Pixels lifted and moved are a change Undo takes back.
    if (IsActiveDocument())
        ShowHistoryControls();
    // The pixels under a new rectangle are ready for a paste. A click leaves no rectangle, and
    // the picture of an earlier cut or copy stays.
    if (GpBitmap* picture = CopyCellsInside(CurrentImage(), SelectionCells(r, z))) {
        ReplaceImage(s->SelectionBuffer, picture);
        UpdateThumbnails();
        s->ShowPasteState();
    }
}

void Tnewiconview::SetCutCopyControls(bool enabled)
{
    TEditorState* s = State();
    for (const char* name : {"ToolButton8", "ToolButton9", "ToolButton11", "Cut1", "Copy1", "Delete1"})
        s->SetControlEnabled(QLatin1String(name), enabled);
    s->SetControlHint(QStringLiteral("ToolButton11"), enabled ? QStringLiteral("Delete") : QStringLiteral("Delete image format"));
}

// ---------------------------------------------------------------------------------------------
// Commands

void Tnewiconview::CommitFloatingPixels()
{
    if (HasFloatingPixels())
        BitBtn1Click(this);
}

bool Tnewiconview::CancelFloatingPixels()
{
    if (!HasFloatingPixels())
        return false;
    const bool lifted = Piece.PutBack(CurrentImage());
    MovingSelection = false;
    SelectionRect() = Rect(0, 0, 0, 0);
    RebuildView();
    UpdateThumbnails();
    return lifted;
}

void Tnewiconview::BringBackPiece()
{
    TakeBackDialogPreview();
    GpBitmap* under = Piece.BringBack();
    if (!under)
        return;
    // Only one document holds a piece at a time: another one's lands first.
    ClaimSelection();
    SetFormatImage(CurrentFormat(), under);
    TakeSelection();
    const TRect c = Piece.Cells();
    SelectionRect() = Rect(c.Left * Zoom, c.Top * Zoom, c.Right * Zoom, c.Bottom * Zoom);
    SelectionRectZoom() = Zoom;
    FloatingPlaced = true;
    SelectionLifted = Piece.Lifted();
    PasteShown = Piece.AtItsSize() ? 1 : 0;
    MovingSelection = SelectingRect = false;
    MarkCanvasTouched();
    RebuildView();
    DrawSelectionMarquee();
    if (Piece.AtItsSize())
        MarqueeWidth = 2;
    UpdateThumbnails();
    if (IsActiveDocument())
        ShowHistoryControls();
    TellDialogOfChange();
    TFrontWatch::Instance().PictureReplaced(*this);
}

void Tnewiconview::BitBtn4Click(TObject*)
{
    FloatingPlaced = false;
}

void Tnewiconview::CancelSelect1Click(TObject*)
{
    State()->RunMainCommand(QStringLiteral("N30Click"));
}

bool Tnewiconview::CopySelection(TCopyMode mode)
{
    TEditorState* s = State();
    ClaimSelection();
    // A rectangle drawn in another document selects nothing here.
    if (!OwnsSelection() && !HasFloatingPixels()) {
        MessageBeep(0);
        return false;
    }
    OpacityBaseStale = true;
    s->SetTrackBarPosition(QStringLiteral("layer_a"), 255);
    FitSelectionToZoom();
    TRect& r = SelectionRect();
    const TRect cells = SelectionCells(r, Zoom);
    // Floating pixels are what the user sees selected: cut and copy take them, not the format
    // under them, and only cut and delete let them go.
    const bool floating = HasFloatingPixels();
    bool keepFloating = false;
    if (mode != TCopyMode::Delete) {
        // An empty selection copies nothing and leaves the clipboard's picture as it was.
        if (floating) {
            if (GpImage* picture = Piece.Picture())
                ReplaceImage(s->SelectionBuffer, CloneImage(picture));
            keepFloating = mode == TCopyMode::Copy;
        } else {
            if (GpBitmap* picture = CopyCellsInside(CurrentImage(), cells))
                ReplaceImage(s->SelectionBuffer, picture);
            if (mode == TCopyMode::Cut && !SelectionLifted) {
                ClearCells(CurrentImage(), cells);
                SelectionLifted = true;
            }
        }
        SelectingRect = false;
        MarqueeDotted = keepFloating;
    } else {
        if (!floating && !SelectionLifted)
            ClearCells(CurrentImage(), cells);
        r = Rect(0, 0, 0, 0);
    }
    if (!keepFloating)
        Piece.Discard();
    PaintBox1->Show();
    RedrawWithFloatingPixels();
    PaintBox1->update();
    UpdateThumbnails();
    FloatingOwner() = HasFloatingPixels() ? this : nullptr;
    return true;
}

void Tnewiconview::BitBtn27Click(TObject*)
{
    SelectionLifted = false;
    // The first step on a format records the picture it had, whatever that step is: the pixels
    // cut may be the first change since the format was made or opened (Select All draws none).
    EnsureBaseState();
    if (!CopySelection(TCopyMode::Cut))
        return;
    RecordStep();
    RepaintFormatList();
}

void Tnewiconview::BitBtn28Click(TObject*)
{
    CopySelection(TCopyMode::Copy);
}

void Tnewiconview::BitBtn31Click(TObject*)
{
    EnsureBaseState();
    if (!CopySelection(TCopyMode::Delete))
        return;
    RecordStep();
    RepaintFormatList();
}

void Tnewiconview::PasteFrom(GpImage* picture, bool scaled)
{
    TEditorState* s = State();
    // What the picture was before the paste can no longer be redone over it.
    DropRedoTail();
    MarkFloatingOwner();
    MarkCanvasTouched();
    FloatingPlaced = false;
    Piece.Paste(scaled ? StretchNearest(picture, CurrentWidth, CurrentHeight) : CloneImage(picture), !scaled);
    PaintBox1->Show();
    const TSize size = Piece.Size();
    TakeSelection();
    SelectionRect() = Rect(0, 0, size.cx * Zoom, size.cy * Zoom);
    SelectionRectZoom() = Zoom;
    RedrawWithFloatingPixels();
    FloatingPlaced = true;
    DrawSelectionMarquee();
    MarqueeWidth = 2;
    s->SetControlEnabled(QStringLiteral("ToolButton8"), false);
    s->SetControlEnabled(QStringLiteral("ToolButton9"), false);
    s->SetControlHint(QStringLiteral("ToolButton11"), QStringLiteral("Delete image format"));
    s->SetControlEnabled(QStringLiteral("ToolButton11"), false);
    s->ShowPasteState();
    // Undo takes the paste back, on a format without a history too.
    if (IsActiveDocument())
        ShowHistoryControls();
}

namespace {

// The picture a paste takes: the last Cut or Copy's for the first paste after it, the kept paste
// picture afterwards. Null when there is nothing to paste.
GpImage* PasteSource(TEditorState* s)
{
    if (s->PasteState == 1 || !s->PasteBuffer) {
        if (!s->SelectionBuffer)
            return nullptr;
        ReplaceImage(s->PasteBuffer, CloneImage(s->SelectionBuffer));
        s->PasteState = 2;
    } else {
        ReplaceImage(s->SelectionBuffer, CloneImage(s->PasteBuffer));
    }
    return s->SelectionBuffer;
}

} // namespace

void Tnewiconview::BitBtn15Click(TObject*)
{
    TEditorState* s = State();
    ClaimSelection();
    GpImage* picture = PasteSource(s);
    if (!picture) {
        MessageBeep(0);
        return;
    }
    // The previous paste, and pixels lifted out of the format, land where they are first. Their
    // landing is the step this records, which Undo keeps when it takes the new paste back alone;
    // with nothing landed the step is the picture under the paste, which Undo takes back with it.
    const bool landed = (PasteShown == 1 || HasLiftedPixels()) && DropFloatingIntoFormat();
    RecordStepWithoutBaseCheck();
    JustPasted = true;
    PasteFrom(picture, false);
    PasteShown = 1;
    Piece.SetStepRecorded(!landed);
}

void Tnewiconview::BitBtn16Click(TObject*)
{
    TEditorState* s = State();
    ClaimSelection();
    GpImage* picture = PasteSource(s);
    if (!picture) {
        MessageBeep(0);
        return;
    }
    // Pixels lifted out of the format land where they are before the paste floats over them.
    if (HasLiftedPixels())
        BitBtn1Click(this);
    // Stretched, it records no step: Undo takes it back alone (with the step of a paste it
    // replaces, if that one recorded one).
    const bool recorded = HasFloatingPixels() && Piece.StepRecorded();
    PasteFrom(picture, true);
    Piece.SetStepRecorded(recorded);
}

void Tnewiconview::BitBtn17Click(TObject*)
{
    GpImage* text = TextImage();
    if (!text) {
        MessageBeep(0);
        return;
    }
    ClaimSelection();
    if (HasLiftedPixels())
        BitBtn1Click(this);
    const bool recorded = HasFloatingPixels() && Piece.StepRecorded();
    DropRedoTail();
    MarkFloatingOwner();
    TakeSelection();
    MarkCanvasTouched();
    FloatingPlaced = false;
    Piece.Paste(CloneImage(text), false);
    Piece.SetStepRecorded(recorded);
    PaintBox1->Show();
    RedrawWithFloatingPixels();
    DrawSelectionMarquee();
    if (IsActiveDocument())
        ShowHistoryControls();
}

void Tnewiconview::BitBtn38Click(TObject*)
{
    Selectall1Click(this);
}

void Tnewiconview::Selectall1Click(TObject*)
{
    // Everything selected is worked on with the selection tool, and the palette shows it chosen:
    // a drag then moves the selection, which the tool the palette showed before would not.
    TEditorState* s = State();
    s->RunMainCommand(QStringLiteral("tool_0Click"));
    s->CurrentTool = 1;
    s->SelectToolImage(0, 1);
    // Whatever floats lands first, so that everything the user sees is what gets selected.
    ClaimSelection();
    if (HasFloatingPixels())
        BitBtn1Click(this);
    SelectWholeCanvas();
    // Whichever way everything was selected, it can be cut, copied and deleted at once.
    SetCutCopyControls(true);
}

void Tnewiconview::Copy1Click(TObject*)
{
    // The whole picture as shown, what floats over it included.
    CommitFloatingPixels();
    ReplaceImage(State()->SelectionBuffer, CloneImage(CurrentImage()));
    State()->ShowPasteState();
}
