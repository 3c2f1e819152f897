// The document window's whole-picture commands: the hidden buttons that the main window and the
// command dialogs click for master opacity, flips and quarter turns, one-pixel shifts, the
// pattern path, clearing, colour replacement, rotation, resizing, the effect and colour-balance
// hand-overs and the screen-capture take-over. Each change of the picture is one undo step (a
// drag of the opacity bar is one); the effect and colour-balance dialogs record their own.

#include "document/canvas_mouse.h"
#include "document/command_dialog_fields.h"
#include "document/editor_state.h"
#include "document/format_list.h"
#include "document/image_commands.h"
#include "document/newiconview.h"
#include "document/scratch_folder.h"
#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/dialogs.h"
#include "framework/sysutils.h"

#include <QApplication>
#include <QFile>
#include <QImage>

namespace {

const QString kProgramCaption = QStringLiteral("Brelnova Studio");

TEditorState* State()
{
    return RequiredEditorState();
}

ARGB ColorOf(const int (&c)[4])
{
    return (ARGB(c[0] & 0xFF) << 24) | (ARGB(c[1] & 0xFF) << 16) | (ARGB(c[2] & 0xFF) << 8) | ARGB(c[3] & 0xFF);
}

Tnewiconview* TemplateDocument()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* doc = qobject_cast<Tnewiconview*>(w); doc && doc->IsTemplate())
            return doc;
    return nullptr;
}

void Tell(const QString& text)
{
    MessageDlg(text, mtWarning, MsgDlgButtons({mbOK}));
}

bool SavePng(GpImage* image, const QString& path)
{
    CLSID png;
    return FindEncoderByMimeType(QStringLiteral("image/png"), &png) >= 0 &&
           GdipSaveImageToFile(image, path, &png, nullptr) == Ok;
}

// The picture tag of a document's current format.
TPictureTag TagOf(const TIconDocument& doc, const QString& name)
{
    return {name, doc.CurrentWidth, doc.CurrentHeight, doc.CurrentKind};
}

bool SamePixels(GpImage* a, GpImage* b)
{
    const QImage* pa = GdipImageData(a);
    const QImage* pb = GdipImageData(b);
    return pa && pb && *pa == *pb;
}

} // namespace

void Tnewiconview::RebuildWithThumbnails()
{
    RebuildView();
    UpdateThumbnails();
    // The format's entry in the list shows the changed picture too.
    RepaintFormatList();
}

// ---------------------------------------------------------------------------------------------
// Master opacity

void Tnewiconview::BitBtn9Click(TObject*)
{
    // The bar works on the format in front from the start, before any press on the canvas and
    // after a save alike: the number it shows is the one the picture takes.
    if (!CurrentImage())
        return;
    TEditorState* s = State();
    UINT bw = 0, bh = 0;
    GdipGetImageWidth(OpacityBase, &bw);
    GdipGetImageHeight(OpacityBase, &bh);
    if (OpacityBaseStale || !OpacityBase || int(bw) != CurrentWidth || int(bh) != CurrentHeight) {
        GdipDisposeImage(OpacityBase);
        OpacityBase = nullptr;
        GdipCloneImage(CurrentImage(), &OpacityBase);
    }
    GpImage* result = nullptr;
    GdipCloneImage(CurrentImage(), &result);
    ApplyMasterOpacity(OpacityBase, result, s->TrackBarPosition(QStringLiteral("layer_a")));
    // A format without an alpha channel holds no partly transparent pixel: what the fade leaves is
    // reduced at once (a palette format's to its table), so that the canvas, the saved file and
    // the next stroke agree.
    if (GpImage* reduced = KindReducedCopy(*this, result)) {
        GdipDisposeImage(result);
        result = reduced;
    }
    // The bar is set back to full by presses, undo and selections: that changes nothing and is no
    // step. The changes of one drag are one step, renewed as the drag goes on.
    const int f = CurrentFormat();
    const bool changed = !SamePixels(result, CurrentImage());
    const bool continuing = s->OpacityBarHeld && opacityStepDrag_ == s->OpacityBarDrags && opacityStepFormat_ == f &&
                            opacityStepState_ == FormatTable.UndoStateCount(f) && UndoneCount[size_t(f)] == 0;
    // A drag or number that comes back to the picture it began with leaves no step.
    const bool backAtStart = changed && continuing && opacityStepStart_ && SamePixels(result, opacityStepStart_);
    if (changed) {
        if (!continuing) {
            BeginCommandStep();
            opacityStepBefore_ = FormatTable.UndoStateCount(f);
            GdipDisposeImage(opacityStepStart_);
            opacityStepStart_ = nullptr;
            GdipCloneImage(CurrentImage(), &opacityStepStart_);
        }
        SetFormatImage(f, result);
    } else {
        GdipDisposeImage(result);
    }
    RebuildView();
    OpacityBaseStale = false;
    UpdateThumbnails();
    RepaintFormatList();
    if (!changed)
        return;
    if (backAtStart) {
        ForgetStatesAfter(opacityStepBefore_);
        opacityStepDrag_ = 0;
    } else if (continuing) {
        RenewNewestState();
    } else {
        EndCommandStep();
        opacityStepDrag_ = s->OpacityBarHeld ? s->OpacityBarDrags : 0;
        opacityStepFormat_ = CurrentFormat();
        opacityStepState_ = FormatTable.UndoStateCount(CurrentFormat());
    }
}

// ---------------------------------------------------------------------------------------------
// Flips and quarter turns

bool Tnewiconview::TurnedSizeTaken() const
{
    const int f = CurrentFormat();
    for (int other = 1; other <= FormatCount(); ++other)
        if (other != f && FormatTable.Width(other).trimmed().toInt() == CurrentHeight &&
            FormatTable.Height(other).trimmed().toInt() == CurrentWidth && FormatTable.Kind(other) == CurrentKind)
            return true;
    return false;
}

void Tnewiconview::TakeTurnedSize()
{
    const int f = CurrentFormat();
    FormatTable.SetFormat(f, CurrentHeight, CurrentWidth, CurrentKind);
    MakeFormatCurrent(*this, f);
    SortFormatsKeepingCurrent();
    MyListBox1Click(this);
}

void Tnewiconview::TurnFormat(int turn)
{
    const auto kind = TQuarterTurn(turn);
    if (!CurrentImage())
        return;
    const bool exchanges = (kind == TQuarterTurn::RotateLeft || kind == TQuarterTurn::RotateRight) &&
                           CurrentWidth != CurrentHeight;
    // The format takes the turned size; a project holds one format of each size and kind.
    if (exchanges && TurnedSizeTaken()) {
        Tell(QStringLiteral("The icon format has existed"));
        return;
    }
    BeginCommandStep();
    ApplyQuarterTurn(CurrentImage(), kind);
    // The states before the turn keep their size: undoing the turn gives the format that size back.
    if (exchanges)
        TakeTurnedSize();
    else
        RebuildWithThumbnails();
    EndCommandStep();
}

void Tnewiconview::BitBtn10Click(TObject*) { TurnFormat(int(TQuarterTurn::FlipVertical)); }
void Tnewiconview::BitBtn11Click(TObject*) { TurnFormat(int(TQuarterTurn::FlipHorizontal)); }
void Tnewiconview::BitBtn12Click(TObject*) { TurnFormat(int(TQuarterTurn::RotateLeft)); }
void Tnewiconview::BitBtn13Click(TObject*) { TurnFormat(int(TQuarterTurn::RotateRight)); }

// ---------------------------------------------------------------------------------------------
// One-pixel shifts and their restore

void Tnewiconview::ShiftFormat(int dx, int dy)
{
    if (!CurrentImage())
        return;
    // The series starts from the user's own picture, never from a dialog's preview over it.
    TakeBackDialogPreview();
    TEditorState* s = State();
    TRotateDialogFields& dialog = RotateDialog();
    const TPictureTag tag = TagOf(*this, objectName());
    s->NudgeCount += 1;
    // A series starts with a copy of this picture; a copy of any other picture is not this
    // series' starting point, whatever the count says.
    if (s->NudgeCount == 1 || !dialog.PreNudgeImage || dialog.PreNudgeOwner != tag) {
        GpImage* copy = nullptr;
        GdipCloneImage(CurrentImage(), &copy);
        dialog.SetPreNudgeImage(copy, tag);
        s->NudgeCount = 1;
    }
    BeginCommandStep();
    SetFormatImage(CurrentFormat(), ShiftedCopy(CurrentImage(), dx, dy));
    FormPaint(this);
    RebuildWithThumbnails();
    EndCommandStep();
}

void Tnewiconview::BitBtn32Click(TObject*) { ShiftFormat(0, -1); }
void Tnewiconview::BitBtn33Click(TObject*) { ShiftFormat(-1, 0); }
void Tnewiconview::BitBtn34Click(TObject*) { ShiftFormat(1, 0); }
void Tnewiconview::BitBtn35Click(TObject*) { ShiftFormat(0, 1); }

void Tnewiconview::BitBtn36Click(TObject*)
{
    State()->NudgeCount = 0;
    TRotateDialogFields& dialog = RotateDialog();
    if (!dialog.PreNudgeImage)
        return;
    if (dialog.PreNudgeOwner != TagOf(*this, objectName())) {
        dialog.DiscardPreNudgeImage();
        return;
    }
    GpImage* copy = dialog.PreNudgeImage;
    dialog.PreNudgeImage = nullptr;
    dialog.DiscardPreNudgeImage();
    BeginCommandStep();
    SetFormatImage(CurrentFormat(), copy);
    FormPaint(this);
    RebuildWithThumbnails();
    EndCommandStep();
}

// ---------------------------------------------------------------------------------------------
// A dialog working on the picture

void Tnewiconview::BeginDialogStep()
{
    if (dialogStart_ || !CurrentImage())
        return;
    dialogStart_ = CloneImage(CurrentImage());
    dialogBaseSaved_ = QFile::exists(StateFilePath(CurrentFormat(), 1));
    BeginStepGroup();
}

void Tnewiconview::EndDialogStep()
{
    if (!dialogStart_)
        return;
    const bool unchanged = SamePixels(CurrentImage(), dialogStart_);
    ReplaceImage(dialogStart_, nullptr);
    if (!unchanged) {
        EndStepGroup();
        return;
    }
    AbandonStepGroup();
    // The base state that the dialog's first change saved goes with it.
    if (!dialogBaseSaved_)
        QFile::remove(StateFilePath(CurrentFormat(), 1));
}

void Tnewiconview::CancelDialogStep()
{
    if (!dialogStart_)
        return;
    const TSize size = ImageSize(dialogStart_);
    // A quarter turn gave a format whose sides differ the turned size: it takes its own back.
    if (size.cx == CurrentHeight && size.cy == CurrentWidth && CurrentWidth != CurrentHeight && !TurnedSizeTaken())
        TakeTurnedSize();
    if (size.cx == CurrentWidth && size.cy == CurrentHeight && !SamePixels(CurrentImage(), dialogStart_)) {
        SetFormatImage(CurrentFormat(), CloneImage(dialogStart_));
        FormPaint(this);
        RebuildWithThumbnails();
    }
    EndDialogStep();
}

// ---------------------------------------------------------------------------------------------
// Pattern path and clear

void Tnewiconview::BitBtn14Click(TObject*)
{
    FormatTable.SetPatternPath(0, State()->PatternFile);
}

void Tnewiconview::BitBtn42Click(TObject*)
{
    if (CurrentWidth < 1 || CurrentHeight < 1)
        return;
    BeginCommandStep();
    SetFormatImage(CurrentFormat(), NewTransparentBitmap(CurrentWidth, CurrentHeight));
    FormPaint(this);
    RebuildWithThumbnails();
    EndCommandStep();
}

// ---------------------------------------------------------------------------------------------
// Replace or exchange colours

void Tnewiconview::BitBtn43Click(TObject*)
{
    TReplaceColorsFields& d = ReplaceColorsDialog();
    if (!CurrentImage())
        return;
    const TPictureTag tag = TagOf(*this, objectName());
    const QString backup = ColorReplaceBackupPath();
    if (d.ApplyState == 1) {
        // The undo file holds this picture as it was before this showing's first Apply.
        if (d.ApplyPhase == 1 || d.BackupOwner != tag) {
            d.DiscardBackup();
            if (SavePng(CurrentImage(), backup))
                d.BackupOwner = tag;
        }
        const bool leftToRight = d.ReplaceMode == 1 || d.Direction == 2;
        const ARGB find = ColorOf(leftToRight ? d.LeftColor : d.RightColor);
        const ARGB replacement = ColorOf(leftToRight ? d.RightColor : d.LeftColor);
        GpImage* replaced = nullptr;
        GdipCloneImage(CurrentImage(), &replaced);
        // A colour that no pixel has changes nothing and is no step.
        if (ReplaceExactColor(replaced, find, replacement) == 0) {
            GdipDisposeImage(replaced);
            return;
        }
        BeginCommandStep();
        SetFormatImage(CurrentFormat(), replaced);
        // A new colour outside a palette format's table becomes the table's nearest one; a partly
        // transparent one on a format without alpha becomes what its file will hold.
        ReduceFormatToKind(*this);
    } else if (d.ApplyState == 2) {
        GpImage* saved = nullptr;
        if (d.BackupOwner == tag)
            GdipLoadImageFromFile(backup, &saved);
        if (!saved) {
            Tell(QStringLiteral("There is no colour change of this image to undo"));
            return;
        }
        GpBitmap* restored = NewTransparentBitmap(CurrentWidth, CurrentHeight);
        GpGraphics* g = nullptr;
        GdipGetImageGraphicsContext(restored, &g);
        GdipDrawImageI(g, saved, 0, 0);
        GdipDeleteGraphics(g);
        GdipDisposeImage(saved);
        BeginCommandStep();
        SetFormatImage(CurrentFormat(), restored);
    } else {
        return;
    }
    RebuildWithThumbnails();
    EndCommandStep();
}

// ---------------------------------------------------------------------------------------------
// Rotation by an angle and resize

void Tnewiconview::BitBtn45Click(TObject*)
{
    // A text that is no number stops here, before the picture is touched.
    const int angle = StrToInt(RotateDialog().AngleText());
    if (!CurrentImage())
        return;
    BeginCommandStep();
    SetFormatImage(CurrentFormat(), RotatedCopy(CurrentImage(), angle));
    PlacedOnFormat();
    EndCommandStep();
}

void Tnewiconview::Button8Click(TObject*)
{
    TResizeDialogFields& d = ResizeDialog();
    // Both sizes are checked before anything of the picture is cleared.
    if (const QString refusal = d.SizeRefusal(); !refusal.isEmpty()) {
        Tell(refusal);
        return;
    }
    const int nw = d.WidthText().trimmed().toInt();
    const int nh = d.HeightText().trimmed().toInt();
    if (!CurrentImage())
        return;
    BeginCommandStep();
    SetFormatImage(CurrentFormat(), ResizedCopy(CurrentImage(), nw, nh));
    PlacedOnFormat();
    EndCommandStep();
}

void Tnewiconview::PlacedOnFormat()
{
    // A format without an alpha channel holds what its file will hold from the moment a picture
    // lands in it (a palette format its table's colours): a rotation's soft edges too.
    ReduceFormatToKind(*this);
    SortFormatsKeepingCurrent();
    UpdateThumbnails();
    MyListBox1Click(this);
}

// ---------------------------------------------------------------------------------------------
// Effect and colour-balance hand-overs

GpBitmap* Tnewiconview::PictureForDialog()
{
    // What floats is part of the picture the user means: it is taken where it lies, and keeps
    // floating.
    if (GpBitmap* landed = LandedCopy())
        return landed;
    return StretchedCopy(CurrentImage(), CurrentWidth, CurrentHeight);
}

void Tnewiconview::ShowResultOver(GpImage* result)
{
    // The result is shown over the format, at its size and as its kind holds it, and is no part
    // of it until the dialog's OK.
    GpBitmap* preview = StretchedCopy(result, CurrentWidth, CurrentHeight);
    if (!preview)
        return;
    if (GpBitmap* reduced = KindReducedCopy(*this, preview)) {
        GdipDisposeImage(preview);
        preview = reduced;
    }
    ShowDialogPreview(preview);
}

void Tnewiconview::Button2Click(TObject*)
{
    TEffectsDialogFields& d = EffectsDialog();
    GdipDisposeImage(d.OriginalImage);
    d.OriginalImage = PictureForDialog();
}

void Tnewiconview::Button3Click(TObject*)
{
    ShowResultOver(EffectsDialog().PreviewBitmap);
}

void Tnewiconview::Button4Click(TObject*)
{
    HideDialogPreview();
}

bool Tnewiconview::ApplyDialogPreview()
{
    GpBitmap* result = TakeDialogPreview();
    if (!result)
        return false;
    // The result was computed from the picture with the piece where it lies: the piece lands
    // there first, as a step of its own, so that the result is what the canvas showed and Undo
    // takes back the result alone.
    if (HasFloatingPixels())
        BitBtn1Click(this);
    BeginCommandStep();
    SetFormatImage(CurrentFormat(), result);
    RebuildWithThumbnails();
    EndCommandStep();
    return true;
}

void Tnewiconview::Button5Click(TObject*)
{
    GpBitmap* picture = PictureForDialog();
    QImage* pixels = GdipImageData(picture);
    if (!pixels) {
        GdipDisposeImage(picture);
        return;
    }
    // A filter's preview shown over the picture goes from sight while the balance works on it;
    // the filter shows it again once the balance is applied or let go.
    TakeBackDialogPreview();
    // The colour-balance dialog's work copy keeps the format's alpha in a 32-bit bitmap.
    TBitmap work(pixels->width(), pixels->height(), pf32bit);
    for (int y = 0; y < pixels->height(); ++y) {
        const auto* line = reinterpret_cast<const ARGB*>(pixels->constScanLine(y));
        for (int x = 0; x < pixels->width(); ++x)
            work.SetPixelArgb(x, y, line[x]);
    }
    work.SaveToFile(ScratchPath(QStringLiteral("temp.bmp")));
    TColorBalanceFields& d = ColorBalanceDialog();
    GdipDisposeImage(d.OriginalImage);
    d.OriginalImage = picture;
}

void Tnewiconview::Button6Click(TObject*)
{
    // Like a filter's, the balance is shown over the picture and is no part of it until OK.
    ShowResultOver(ColorBalanceDialog().ResultBitmap);
}

void Tnewiconview::Button7Click(TObject*)
{
    HideDialogPreview();
    // A filter that works on the picture shows its result again.
    TellDialogOfChange();
}

// ---------------------------------------------------------------------------------------------
// Screen-capture take-over

void Tnewiconview::BitBtn39Click(TObject*)
{
    TCaptureWindowFields& capture = CaptureWindow();
    capture.HandOffStage = 2;
    // The capture window's confirmation marks the template once a capture is taken over.
    Tnewiconview* templ = TemplateDocument();
    const int state = (templ ? templ : this)->FormatTable.CaptureState();
    if (capture.CaptureArmed != 1 || state != 1 || capture.ConfirmDone != 0)
        return;
    Application->Restore();
    capture.Confirm();
    capture.ConfirmDone = 1;
    const int answer = Application->MessageBox(QStringLiteral("Image file has changed, Save changes or not?"),
                                               kProgramCaption, MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return;
    const bool pasting = capture.PasteConfirmed == 1;
    if (pasting)
        BeginCommandStep();
    LoadUndoState(QStringLiteral("dorvelt"));
    if (pasting) {
        EndCommandStep();
        // The tile and the preview show the pasted picture, not the one before it.
        UpdateThumbnails();
    }
}
