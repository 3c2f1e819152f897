/*
 * Holds one project's formats: pictures in FormatImages slots numbered from 1, each format's own
 * palette, hot spot and image as read from a file, an undo history per format kept as PNG files in
 * a scratch folder, and a preview a dialog lays over the current format. The format table carries
 * each format's state count and each state's file number, and UndoneCount how many states Undo has
 * stepped back over. RecordStep and its variants save the next state, UndoStep and RedoStep load
 * one, and BeginCommandStep/EndCommandStep bracket a command, with step groups making several
 * commands one state. Reordering or removing formats moves histories, their files and per-format
 * data together.
 */
#include "document/icon_document.h"

#include "document/editor_state.h"
#include "document/scratch_folder.h"
#include "framework/exceptions.h"
#include "imaging/icons/hot_spot.h"
#include "imaging/icons/image_size.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

namespace {

CLSID PngEncoder()
{
    // Looked up once and kept for every later save.
    static const CLSID clsid = [] {
        CLSID c;
        FindEncoderByMimeType(QStringLiteral("image/png"), &c);
        return c;
    }();
    return clsid;
}

} // namespace

// Palette kinds give their bit depth; XP, 16.8M and any other kind give 0.
int PaletteBitsOfKind(const QString& kind)
{
    if (kind == QLatin1String("256"))
        return 8;
    if (kind == QLatin1String("16"))
        return 4;
    if (kind == QLatin1String("Mono"))
        return 1;
    return 0;
}

bool KindWithoutAlpha(const QString& kind)
{
    return kind == QLatin1String("16.8M") || PaletteBitsOfKind(kind) != 0;
}

void SetUndoControls(bool enabled)
{
    if (TEditorState* s = EditorState()) {
        s->SetControlEnabled(QStringLiteral("ToolButton5"), enabled);
        s->SetControlEnabled(QStringLiteral("Undo1"), enabled);
    }
}

void SetRedoControls(bool enabled)
{
    if (TEditorState* s = EditorState()) {
        s->SetControlEnabled(QStringLiteral("ToolButton6"), enabled);
        s->SetControlEnabled(QStringLiteral("Redo1"), enabled);
    }
}

TIconDocument::TIconDocument() = default;

TIconDocument::~TIconDocument()
{
    // Each slot is disposed and nulled, so no bitmap stored here may be used past the document.
    for (GpBitmap*& image : FormatImages) {
        GdipDisposeImage(image);
        image = nullptr;
    }
    GdipDisposeImage(EraseBaseImage);
    GdipDisposeImage(OpacityBase);
    GdipDisposeImage(dialogWatch_.Preview);
}

void TIconDocument::SetFormatImage(int f, GpBitmap* image)
{
    // at() rejects a format number outside the slots; the old bitmap is freed unless it is the
    // very one being stored, which would otherwise be freed while kept.
    GpBitmap*& slot = FormatImages.at(size_t(f));
    if (slot != image)
        GdipDisposeImage(slot);
    slot = image;
}

GpBitmap* TIconDocument::NewTransparentBitmap(int width, int height)
{
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    return bitmap;
}

void TIconDocument::InitFormatTable(int width, int height, const QString& kind)
{
    // Every standard entry is reset unticked with its own size and kind, then the first format's
    // entry is ticked when it is a square 16, 32 or 48 and StandardIndexOf finds it: 48 by 48 XP
    // ticks its entry, 32 by 16 none.
    for (int j = 1; j <= TFormatTable::StandardFormatCount; ++j) {
        const TStandardFormat& s = StandardFormats[j - 1];
        FormatTable.SetStandardFormat(j, QString::number(s.Width), QString::number(s.Height),
                                      QLatin1String(s.Kind), false);
    }
    if (width == height && (width == 16 || width == 32 || width == 48)) {
        if (const int j = TFormatTable::StandardIndexOf(width, height, kind))
            FormatTable.SetStandardFormat(j, QString::number(width), QString::number(height), kind, true);
    }
    CurrentWidth = width;
    CurrentHeight = height;
    CurrentKind = kind;
    FormatTable.SetFormat(1, width, height, kind);
}

// ---------------------------------------------------------------------------------------------
// Colour tables

const TPaletteEntries& TIconDocument::FormatPalette(int f) const
{
    static const TPaletteEntries none;
    // Formats outside the table and kinds without a palette get the empty table.
    if (f < 1 || f > TFormatTable::MaxFormats)
        return none;
    const int bits = PaletteBitsOfKind(FormatTable.Kind(f));
    if (bits == 0)
        return none;
    const TOwnPalette& own = ownPalettes_[size_t(f)];
    // An own palette counts only while its depth matches the kind's: one of 8 bits on a format now
    // of kind 16 falls back to the fixed 4-bit palette.
    return own.Bits == bits ? own.Colors : FixedPaletteForBits(bits);
}

void TIconDocument::SetFormatPalette(int f, const TPaletteEntries& colors, int bits)
{
    TOwnPalette& own = ownPalettes_.at(size_t(f));
    // Cleared first, so rejected input leaves the format with no palette of its own.
    own = TOwnPalette();
    // Accepted only for 1, 4 or 8 bits and 1 to 2^bits colours, such as up to 16 for 4 bits; alpha
    // is stripped from each entry.
    if ((bits == 1 || bits == 4 || bits == 8) && !colors.empty() && colors.size() <= (size_t(1) << bits)) {
        own.Bits = bits;
        for (const QRgb c : colors)
            own.Colors.push_back(c & 0xFFFFFFu);
    }
}

// ---------------------------------------------------------------------------------------------
// Images as they were read

void TIconDocument::KeepReadImage(int f, const QByteArray& iconFile)
{
    TReadImage& read = readImages_.at(size_t(f));
    // Cleared first: with no picture or no file bytes the format keeps no read image.
    read = TReadImage();
    const QImage* picture = GdipImageData(FormatImages[size_t(f)]);
    if (!picture || iconFile.isEmpty())
        return;
    read.Icon = iconFile;
    read.Picture = picture->convertToFormat(QImage::Format_ARGB32);
    read.Kind = FormatTable.Kind(f);
}

QByteArray TIconDocument::UnchangedReadImage(int f) const
{
    if (f < 1 || f > TFormatTable::MaxFormats)
        return QByteArray();
    const TReadImage& read = readImages_[size_t(f)];
    const QImage* picture = GdipImageData(FormatImages[size_t(f)]);
    // The bytes read come back only while the kind, the table size and every pixel still match
    // what was kept; any edit, resize or change of kind gives an empty array.
    if (read.Icon.isEmpty() || !picture || read.Kind != FormatTable.Kind(f) ||
        FormatTable.Width(f).trimmed().toInt() != read.Picture.width() ||
        FormatTable.Height(f).trimmed().toInt() != read.Picture.height())
        return QByteArray();
    // Converted only when the picture is not already ARGB32.
    const bool same = picture->format() == QImage::Format_ARGB32 ? *picture == read.Picture
                                                                  : picture->convertToFormat(QImage::Format_ARGB32) == read.Picture;
    return same ? read.Icon : QByteArray();
}

// ---------------------------------------------------------------------------------------------
// Cursor hot spots

QSize TIconDocument::FormatSize(int f) const
{
    // Outside the formats the size is empty; a picture's own size wins over the table text.
    if (f < 1 || f > FormatCount())
        return QSize();
    if (const QImage* image = GdipImageData(FormatImages[size_t(f)]))
        return image->size();
    return QSize(FormatTable.Width(f).toInt(), FormatTable.Height(f).toInt());
}

QPoint TIconDocument::DocumentHotSpot(QSize imageSize) const
{
    // The stored point belongs to HotSpotSize and is scaled to the size asked for.
    return ScaleHotSpot(QPoint(HotSpotX, HotSpotY), HotSpotSize, imageSize);
}

QPoint TIconDocument::FormatHotSpot(int f) const
{
    // A hot spot set for the format wins over the document's scaled one.
    if (f >= 1 && f <= TFormatTable::MaxFormats && ownHotSpots_[size_t(f)].Set)
        return ownHotSpots_[size_t(f)].At;
    return DocumentHotSpot(FormatSize(f));
}

bool TIconDocument::HasFormatHotSpot(int f) const
{
    return f >= 1 && f <= TFormatTable::MaxFormats && ownHotSpots_[size_t(f)].Set;
}

bool TIconDocument::HasCursorHotSpot() const
{
    return hotSpotGiven_;
}

void TIconDocument::SetFormatHotSpot(int f, QPoint hotSpot)
{
    ownHotSpots_.at(size_t(f)) = {true, hotSpot};
}

void TIconDocument::ForgetFormatHotSpot(int f)
{
    ownHotSpots_.at(size_t(f)) = TOwnHotSpot();
}

void TIconDocument::SetDocumentHotSpot(QPoint hotSpot, QSize imageSize)
{
    HotSpotX = hotSpot.x();
    HotSpotY = hotSpot.y();
    HotSpotSize = imageSize;
    hotSpotGiven_ = true;
}

bool TIconDocument::CursorImagesDiffer() const
{
    // Images differ only when a hot spot was given and the sizes do not share one point, as
    // OneHotSpot decides.
    return hotSpotGiven_ && !OneHotSpot(CursorHotSpots());
}

THotSpotsBySize TIconDocument::CursorHotSpots() const
{
    THotSpotsBySize points;
    // Formats with a non-empty size first, then each kept icon at the size of its first image,
    // with its own hot spot or the document's scaled to it.
    for (int f = 1; f <= FormatCount(); ++f)
        if (!FormatSize(f).isEmpty())
            points.push_back({FormatSize(f), FormatHotSpot(f)});
    for (const TKeptIconImage& kept : KeptImages) {
        const std::vector<QSize> sizes = IconFileImageSizes(kept.Icon);
        const QSize keptSize = sizes.empty() ? QSize() : sizes.front();
        if (!keptSize.isEmpty())
            points.push_back({keptSize, kept.OwnHotSpot ? kept.HotSpot : DocumentHotSpot(keptSize)});
    }
    return points;
}

void TIconDocument::SetCursorHotSpot(QPoint hotSpot)
{
    const int c = CurrentFormat();
    const QSize size = FormatSize(c);
    const QPoint inside = ScaleHotSpot(hotSpot, QSize(), size);
    SetDocumentHotSpot(inside, size);
    // Every image read from a file gives up its own: the others take the document's, scaled.
    for (TOwnHotSpot& own : ownHotSpots_)
        own = TOwnHotSpot();
    for (TKeptIconImage& kept : KeptImages)
        kept.OwnHotSpot = false;
    // The current format keeps the point as its own, so it comes back unscaled.
    if (c >= 1 && c <= TFormatTable::MaxFormats)
        SetFormatHotSpot(c, inside);
}

// ---------------------------------------------------------------------------------------------
// Undo history

QString TIconDocument::HistoryFolder() const
{
    const QString name = DocumentName();
    const QString folder = ScratchPath(name + QLatin1Char('/'));
    // Later calls return at once, so states this document wrote stay in place.
    if (folder == claimedHistoryFolder_)
        return folder;
    // Whatever stands under this name was left by a document closed before this one (or by an
    // earlier run): its states must never come back through this document's Undo. Only a plain
    // name can be a history folder; a link is removed, never followed.
    const bool plainName = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    if (plainName)
        RemoveScratchSubfolder(folder);
    // A name that is not plain is claimed without removing anything.
    claimedHistoryFolder_ = folder;
    return folder;
}

int TIconDocument::StateFileNumber(int f, int n) const
{
    // The writers store each state's own number; the cell is empty for a base state, and holds
    // another number once old states were dropped to make room.
    const int stored = FormatTable.UndoFileNumber(f, n);
    // After DropOldestState, state 1 may live in file 2; a cell of 0 means the state was never
    // numbered.
    return stored != 0 ? stored : n;
}

QString TIconDocument::StateFilePath(int f, int n) const
{
    // Format 2, state 3 stored under number 3, gives "2_3.png" in the history folder.
    return HistoryFolder() + QString::number(f) + QLatin1Char('_') + QString::number(StateFileNumber(f, n)) +
           QStringLiteral(".png");
}

void TIconDocument::MakeHistoryFolder() const
{
    const QString folder = HistoryFolder();
    if (QDir(folder).exists())
        return;
    // errno, or 5 when errno is 0, goes into the message.
    if (!QDir().mkdir(folder))
        throw EInOutError(QStringLiteral("I/O error %1").arg(errno != 0 ? errno : 5));
}

void TIconDocument::SaveState(int f, int fileNumber)
{
    const CLSID png = PngEncoder();
    // fileNumber is the file's number, not the state's; callers pass StateFileNumber.
    const QString path = HistoryFolder() + QString::number(f) + QLatin1Char('_') + QString::number(fileNumber) +
                         QStringLiteral(".png");
    GdipSaveImageToFile(FormatImages[size_t(f)], path, &png, nullptr);
}

void TIconDocument::EnsureBaseState()
{
    const int f = CurrentFormat();
    // The base state is written once per format and kept while its file exists.
    if (QFile::exists(StateFilePath(f, 1)))
        return;
    MakeHistoryFolder();
    SaveState(f, StateFileNumber(f, 1));
}

void TIconDocument::DropRedoTail()
{
    HistoryWentOn();
    const int f = CurrentFormat();
    int& undone = UndoneCount[size_t(f)];
    // The states after the one shown are given up: count 5 with 2 undone becomes count 3, and the
    // next record reuses slots 4 and 5.
    if (undone != 0) {
        FormatTable.SetUndoStateCount(f, FormatTable.UndoStateCount(f) - undone);
        undone = 0;
    }
}

void TIconDocument::DropOldestState(int f)
{
    const int last = TFormatTable::MaxUndoState;
    // File numbers rotate: each state takes the next one's number and the last takes the oldest's,
    // so 1, 2, ..., M become 2, 3, ..., M, 1 and the oldest file is overwritten by the next state;
    // the count falls to M-1.
    const int oldest = StateFileNumber(f, 1);
    for (int n = 1; n < last; ++n)
        FormatTable.SetUndoFileNumber(f, n, StateFileNumber(f, n + 1));
    FormatTable.SetUndoFileNumber(f, last, oldest);
    FormatTable.SetUndoStateCount(f, last - 1);
}

void TIconDocument::AfterRecord(int)
{
    ShowHistoryControls();
    TellDialogOfChange();
}

void TIconDocument::ShowHistoryControls() const
{
    const int f = CurrentFormat();
    const int undone = f >= 1 && f <= TFormatTable::MaxFormats ? UndoneCount[size_t(f)] : 0;
    // Undo needs a state before the one shown or a change not yet recorded; Redo needs an undone
    // state or a piece RedoBringsBackPiece can return.
    SetUndoControls(FormatTable.UndoStateCount(f) - undone >= 2 || HoldsUnrecordedChange());
    SetRedoControls(undone >= 1 || RedoBringsBackPiece());
}

int TIconDocument::ShownState() const
{
    const int f = CurrentFormat();
    const int undone = f >= 1 && f <= TFormatTable::MaxFormats ? UndoneCount[size_t(f)] : 0;
    return FormatTable.UndoStateCount(f) - undone;
}

bool TIconDocument::IsActiveDocument() const
{
    const TEditorState* s = EditorState();
    // Names compare case-insensitively.
    return s && s->ActiveDocumentName.compare(DocumentName(), Qt::CaseInsensitive) == 0;
}

void TIconDocument::RecordStep()
{
    DropRedoTail();
    const int f = CurrentFormat();
    // Without the folder, it is made and the picture saved as state 1, leaving the count as it
    // was; with the folder but no base file, nothing is saved.
    if (QDir(HistoryFolder()).exists()) {
        if (QFile::exists(StateFilePath(f, 1))) {
            if (FormatTable.UndoStateCount(f) >= TFormatTable::MaxUndoState)
                DropOldestState(f);
            int n = FormatTable.UndoStateCount(f) + 1;
            // Count 0 with a base file on disk means that file is state 1, so the first step
            // becomes state 2.
            if (n == 1)
                n = 2;
            FormatTable.SetUndoStateCount(f, n);
            // A slot never numbered takes its own index as file number.
            if (FormatTable.UndoFileNumber(f, n) == 0)
                FormatTable.SetUndoFileNumber(f, n, n);
            SaveState(f, StateFileNumber(f, n));
        }
    } else {
        MakeHistoryFolder();
        SaveState(f, StateFileNumber(f, 1));
    }
    AfterRecord(f);
}

void TIconDocument::RecordStepWithoutBaseCheck()
{
    DropRedoTail();
    const int f = CurrentFormat();
    if (QDir(HistoryFolder()).exists()) {
        if (FormatTable.UndoStateCount(f) >= TFormatTable::MaxUndoState)
            DropOldestState(f);
        // Unlike RecordStep, no base file is required: count 0 becomes state 1.
        const int n = FormatTable.UndoStateCount(f) + 1;
        FormatTable.SetUndoStateCount(f, n);
        if (FormatTable.UndoFileNumber(f, n) == 0)
            FormatTable.SetUndoFileNumber(f, n, n);
        SaveState(f, StateFileNumber(f, n));
    } else {
        MakeHistoryFolder();
        SaveState(f, StateFileNumber(f, 1));
    }
    AfterRecord(f);
}

void TIconDocument::RenewNewestState()
{
    const int f = CurrentFormat();
    const int n = FormatTable.UndoStateCount(f);
    // The newest state's file is overwritten in place when nothing is undone and it exists;
    // otherwise a new state is recorded.
    if (n >= 1 && UndoneCount[size_t(f)] == 0 && QFile::exists(StateFilePath(f, n)))
        SaveState(f, StateFileNumber(f, n));
    else
        RecordStep();
}

void TIconDocument::ForgetStatesAfter(int count)
{
    const int f = CurrentFormat();
    // The count only shrinks, and only when nothing is undone.
    if (count >= 0 && count < FormatTable.UndoStateCount(f) && UndoneCount[size_t(f)] == 0)
        FormatTable.SetUndoStateCount(f, count);
    ShowHistoryControls();
}

void TIconDocument::BeginCommandStep()
{
    TakeBackDialogPreview();
    // Inside a group the base state is ensured at the first command only; the redo tail goes when
    // the group records.
    if (stepGroupDepth_ > 0) {
        if (!stepGroupBegun_)
            EnsureBaseState();
        stepGroupBegun_ = true;
        return;
    }
    EnsureBaseState();
    DropRedoTail();
}

void TIconDocument::EndCommandStep()
{
    // Inside a group the state is recorded by EndStepGroup instead.
    if (stepGroupDepth_ == 0)
        RecordStep();
}

void TIconDocument::BeginStepGroup()
{
    // Only the outermost group starts fresh.
    if (stepGroupDepth_++ == 0)
        stepGroupBegun_ = false;
}

void TIconDocument::EndStepGroup()
{
    // An end without a group is ignored; only the outermost end records, and only when a command
    // began inside it.
    if (stepGroupDepth_ < 1 || --stepGroupDepth_ > 0)
        return;
    if (stepGroupBegun_)
        RecordStep();
    stepGroupBegun_ = false;
}

void TIconDocument::AbandonStepGroup()
{
    // The group ends with no state recorded for what its commands did.
    if (stepGroupDepth_ < 1 || --stepGroupDepth_ > 0)
        return;
    stepGroupBegun_ = false;
}

void TIconDocument::UndoStep()
{
    TakeBackDialogPreview();
    const int f = CurrentFormat();
    const int count = FormatTable.UndoStateCount(f);
    int& undone = UndoneCount[size_t(f)];
    // The state before the one shown; the oldest has none.
    if (count - undone >= 2) {
        ++undone;
        LoadUndoState(StateFilePath(f, count - undone));
    }
    // Loading may have given the format another number: the controls follow the current one.
    ShowHistoryControls();
    TellDialogOfChange();
}

bool TIconDocument::RedoStep()
{
    const int f = CurrentFormat();
    int& undone = UndoneCount[size_t(f)];
    // With nothing undone the next state would be one beyond the newest: a missing file, or an
    // old one of a dropped redo tail.
    if (undone < 1) {
        ShowHistoryControls();
        return false;
    }
    TakeBackDialogPreview();
    --undone;
    // Count 4 with 2 undone: undone becomes 1 and state 3 is loaded.
    LoadUndoState(StateFilePath(f, FormatTable.UndoStateCount(f) - undone));
    ShowHistoryControls();
    TellDialogOfChange();
    return true;
}

void TIconDocument::WatchForDialog(int f, std::function<void()> changed, std::function<void()> takeBack)
{
    // A dialog already watching is stopped first, which also hides its preview.
    StopWatchingForDialog();
    dialogWatch_.Format = f;
    dialogWatch_.Changed = std::move(changed);
    dialogWatch_.TakeBack = std::move(takeBack);
}

void TIconDocument::StopWatchingForDialog()
{
    HideDialogPreview();
    dialogWatch_.Format = 0;
    dialogWatch_.Changed = nullptr;
    dialogWatch_.TakeBack = nullptr;
}

QImage TIconDocument::PictureUnderPreview() const
{
    const QImage* picture = GdipImageData(CurrentImage());
    return picture ? *picture : QImage();
}

void TIconDocument::ShowDialogPreview(GpBitmap* preview)
{
    TDialogWatch& w = dialogWatch_;
    QImage source = PictureUnderPreview();
    // Without a dialog watching, the preview lies over the current format.
    if (!w.Changed && !w.TakeBack)
        w.Format = CurrentFormat();
    // The preview is owned from here: it is disposed when missing a picture to lie over or when
    // the watched format is not current.
    if (!preview || source.isNull() || w.Format != CurrentFormat()) {
        GdipDisposeImage(preview);
        HideDialogPreview();
        return;
    }
    GdipDisposeImage(w.Preview);
    w.Preview = preview;
    // A copy of its own: the format's picture is written in place by strokes.
    source.detach();
    w.Source = source;
    DialogPreviewChanged();
}

void TIconDocument::HideDialogPreview()
{
    TDialogWatch& w = dialogWatch_;
    if (!w.Preview)
        return;
    GdipDisposeImage(std::exchange(w.Preview, nullptr));
    w.Source = QImage();
    DialogPreviewChanged();
}

GpBitmap* TIconDocument::DialogPreview() const
{
    const TDialogWatch& w = dialogWatch_;
    // Only the watched format, while current, shows the preview.
    if (!w.Preview || w.Format != CurrentFormat())
        return nullptr;
    // The preview of a picture the format no longer holds shows nothing of it, and is computed
    // again from the picture as it now is.
    if (const QImage now = PictureUnderPreview(); !now.isNull() && now == w.Source)
        return w.Preview;
    // The out-of-date preview is reported but kept; RenewOutOfDateDialogPreview hides it.
    DialogPreviewFoundOutOfDate();
    return nullptr;
}

void TIconDocument::RenewOutOfDateDialogPreview()
{
    TDialogWatch& w = dialogWatch_;
    // Busy keeps a call made from inside the dialog's own functions from running again.
    if (w.Busy || !w.Preview || w.Format != CurrentFormat())
        return;
    if (const QImage now = PictureUnderPreview(); !now.isNull() && now == w.Source)
        return;
    HideDialogPreview();
    TellDialogOfChange();
}

GpBitmap* TIconDocument::TakeDialogPreview()
{
    // The caller owns the returned bitmap; the watch forgets it without disposing it.
    GpBitmap* shown = DialogPreview();
    if (!shown)
        return nullptr;
    TDialogWatch& w = dialogWatch_;
    w.Preview = nullptr;
    w.Source = QImage();
    DialogPreviewChanged();
    return shown;
}

void TIconDocument::TakeBackDialogPreview()
{
    TDialogWatch& w = dialogWatch_;
    if (w.Busy || !w.Preview || CurrentFormat() != w.Format)
        return;
    // Busy stops TakeBackDialogPreview and TellDialogOfChange re-entering while the dialog's
    // function runs.
    w.Busy = true;
    HideDialogPreview();
    // The dialog may stop watching from here: its function is kept alive for the call.
    if (const std::function<void()> takeBack = w.TakeBack)
        takeBack();
    w.Busy = false;
}

void TIconDocument::TellDialogOfChange()
{
    TDialogWatch& w = dialogWatch_;
    if (w.Busy || !w.Changed || CurrentFormat() != w.Format)
        return;
    w.Busy = true;
    // The dialog may stop watching from here: its function is kept alive for the call.
    const std::function<void()> changed = w.Changed;
    changed();
    w.Busy = false;
}

void TIconDocument::LoadUndoState(const QString& path)
{
    OpacityBaseStale = true;
    LoadStateImage(path);
}

bool TIconDocument::LoadStateImage(const QString& path)
{
    GpImage* image = nullptr;
    // A file that does not load leaves image null, and the overload returns false.
    GdipLoadImageFromFile(path, &image);
    const bool loaded = LoadStateImage(image);
    GdipDisposeImage(image);
    return loaded;
}

bool TIconDocument::LoadStateImage(GpImage* state)
{
    if (!state)
        return false;
    // A state of the format's size comes back exactly: drawn over transparency, fully transparent
    // pixels would lose the colour channels they keep.
    if (const QImage* pixels = GdipImageData(state);
        pixels && pixels->width() == CurrentWidth && pixels->height() == CurrentHeight) {
        SetFormatImage(CurrentFormat(), GdipImageFromQImage(pixels->convertToFormat(QImage::Format_ARGB32)));
        return true;
    }
    // A state of another size is drawn scaled into a new transparent bitmap of the format's size,
    // bicubic, with high-quality smoothing for XP only.
    GpBitmap* fresh = NewTransparentBitmap(CurrentWidth, CurrentHeight);
    if (!fresh)
        return false;
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(fresh, &g);
    GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
    if (CurrentKind == QLatin1String("XP"))
        GdipSetSmoothingMode(g, SmoothingModeHighQuality);
    GdipDrawImageRectI(g, state, 0, 0, CurrentWidth, CurrentHeight);
    GdipDeleteGraphics(g);
    SetFormatImage(CurrentFormat(), fresh);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Histories that follow their formats

void TIconDocument::MoveHistories(const std::vector<std::pair<int, int>>& moves)
{
    struct Saved {
        int count;
        int undone;
        std::vector<int> numbers;
    };
    std::map<int, Saved> saved;
    // Every source is read before any target is written, so a chain such as 3 to 2 and 2 to 1
    // gives format 1 format 2's old history, not the one just moved in.
    for (const auto& [from, to] : moves) {
        if (from == to)
            continue;
        Saved s{FormatTable.UndoStateCount(from), UndoneCount[size_t(from)], {}};
        s.numbers.resize(TFormatTable::MaxUndoState + 1);
        for (int n = 0; n <= TFormatTable::MaxUndoState; ++n)
            s.numbers[size_t(n)] = FormatTable.UndoFileNumber(from, n);
        saved.emplace(from, std::move(s));
    }
    // When one source is listed twice, the later target wins.
    std::map<int, int> target;
    for (const auto& [from, to] : moves)
        if (from != to)
            target[from] = to;
    if (target.empty())
        return;
    for (const auto& [from, to] : target) {
        const Saved& s = saved.at(from);
        FormatTable.SetUndoStateCount(to, s.count);
        UndoneCount[size_t(to)] = s.undone;
        for (int n = 0; n <= TFormatTable::MaxUndoState; ++n)
            FormatTable.SetUndoFileNumber(to, n, s.numbers[size_t(n)]);
    }

    // Files move in two passes so that a format taking another's number never meets its files.
    const QDir dir(HistoryFolder());
    if (!dir.exists())
        return;
    static const QRegularExpression stateFile(QStringLiteral("^(\\d+)_(\\d+)\\.png$"));
    QStringList parked;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const auto m = stateFile.match(name);
        if (!m.hasMatch())
            continue;
        const auto it = target.find(m.captured(1).toInt());
        if (it == target.end())
            continue;
        // Moving format 3 to 2, "3_5.png" is parked as "~2_5.png" and becomes "2_5.png" in the
        // second pass.
        const QString temp = QStringLiteral("~%1_%2.png").arg(it->second).arg(m.captured(2));
        // QFile::rename does not replace an existing file, so a leftover of the parked name is
        // removed first.
        QFile::remove(dir.filePath(temp));
        if (QFile::rename(dir.filePath(name), dir.filePath(temp)))
            parked << temp;
    }
    for (const QString& temp : parked) {
        const QString final = temp.mid(1);
        // A file already under the final name is removed for the same reason, so the moved state
        // takes its place.
        QFile::remove(dir.filePath(final));
        QFile::rename(dir.filePath(temp), dir.filePath(final));
    }
}

void TIconDocument::ReorderFormatHistories(const std::vector<int>& newOrder)
{
    // Any format away from its old place means the history went on.
    for (size_t k = 1; k < newOrder.size(); ++k)
        if (newOrder[k] != int(k)) {
            HistoryWentOn();
            break;
        }
    std::vector<std::pair<int, int>> moves;
    // Copies first: newOrder[k] is the old number of the format now at k, and reads must come from
    // the old places; index 0 is skipped.
    const auto palettes = ownPalettes_;
    const auto hotSpots = ownHotSpots_;
    const auto readImages = readImages_;
    for (size_t k = 1; k < newOrder.size(); ++k) {
        moves.emplace_back(newOrder[k], int(k));
        // An old number outside the table leaves slot k's palette, hot spot and read image as they
        // were.
        if (newOrder[k] >= 1 && newOrder[k] <= TFormatTable::MaxFormats && k < palettes.size()) {
            ownPalettes_[k] = palettes[size_t(newOrder[k])];
            ownHotSpots_[k] = hotSpots[size_t(newOrder[k])];
            readImages_[k] = readImages[size_t(newOrder[k])];
        }
    }
    MoveHistories(moves);
}

void TIconDocument::ClearFormatHistory(int f)
{
    HistoryWentOn();
    FormatTable.SetUndoStateCount(f, 0);
    UndoneCount[size_t(f)] = 0;
    // Slot 0 is cleared too.
    for (int n = 0; n <= TFormatTable::MaxUndoState; ++n)
        FormatTable.SetUndoFileNumber(f, n, 0);
    const QDir dir(HistoryFolder());
    if (!dir.exists())
        return;
    const QString prefix = QString::number(f) + QLatin1Char('_');
    // The pattern "2_*.png" does not match "12_3.png", so other formats' files stay.
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*.png")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

void TIconDocument::RemoveFormatHistory(int f, int formatsBefore)
{
    HistoryWentOn();
    // The per-format data above f moves down one slot, capped at MaxFormats, and the freed last
    // slot is reset.
    const int last = std::min(formatsBefore, TFormatTable::MaxFormats);
    for (int g = f; g >= 1 && g < last; ++g) {
        ownPalettes_[size_t(g)] = ownPalettes_[size_t(g + 1)];
        ownHotSpots_[size_t(g)] = ownHotSpots_[size_t(g + 1)];
        readImages_[size_t(g)] = readImages_[size_t(g + 1)];
    }
    if (last >= f && last >= 1) {
        ownPalettes_[size_t(last)] = TOwnPalette();
        ownHotSpots_[size_t(last)] = TOwnHotSpot();
        readImages_[size_t(last)] = TReadImage();
    }
    ClearFormatHistory(f);
    // With 4 formats and f 2, format 3 moves to 2 and 4 to 3, then format 4's history is cleared
    // as it now belongs to format 3.
    std::vector<std::pair<int, int>> moves;
    for (int g = f + 1; g <= formatsBefore; ++g)
        moves.emplace_back(g, g - 1);
    MoveHistories(moves);
    // Removing the last format moves nothing, and its history was already cleared.
    if (formatsBefore > f)
        ClearFormatHistory(formatsBefore);
}
