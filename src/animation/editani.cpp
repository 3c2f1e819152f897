#include "animation/editani.h"

#include "animation/animated_cursor.h"
#include "animation/animation_skin.h"
#include "document/command_dialog.h"
#include "animation/ani_writer.h"
#include "animation/frame_points.h"
#include "animation/selectinput.h"
#include "animation/sethot.h"
#include "animation/slot_picture.h"
#include "animation/tool_pictures.h"
#include "animation/user_folder.h"
#include "mainwindow/dialog_skin.h"
#include "document/scratch_folder.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/graphics.h"
#include "framework/icon.h"
#include "framework/image.h"
#include "framework/imagelist.h"
#include "framework/menus.h"
#include "framework/tool_bar.h"
#include "framework/sysutils.h"
#include "imaging/icons/file_icon.h"
#include "imaging/icons/hot_spot.h"
#include "imaging/icons/icon_file_fault.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "imaging/icons/image_size.h"
#include "imaging/icons/readable_images.h"
#include "imaging/toolkit/imaging_files.h"
#include "mainwindow/cursor_reading.h"
#include "mainwindow/icon_project.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/iconmain_files.h"
#include "mainwindow/keyboard_dispatch.h"
#include "platform/help_viewer.h"
#include "platform/icon_handle.h"
#include "platform/program_paths.h"
#include "skin/controls/spin_edit.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <utility>

Teditani* editani = nullptr;

namespace {

const QString kMarker = QStringLiteral("dorvelt");
// Asked of an image that is not 32 by 32, by "+" and by the document's hand-over alike.
constexpr char kNot32Question[] = "Current icon is not 32*32,Do you still want to insert.";

// A frame's thumbnail: its icon on white, at the image list's 32 by 32. Loading raises the
// picture-load error for a file that is no icon.
QImage Thumbnail(const QString& iconFile)
{
    TIcon icon;
    icon.LoadFromFile(iconFile);
    QImage thumb(32, 32, QImage::Format_ARGB32);
    thumb.fill(Qt::white);
    QPainter painter(&thumb);
    painter.drawImage(QRect(0, 0, 32, 32), icon.ToImage());
    return thumb;
}

void ReplaceFile(const QString& source, const QString& target)
{
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw EFCreateError(QString::fromLatin1(FrameworkText::FCreateError).arg(target));
}

// The tool buttons' pictures, in the order of their image indexes. Without a main window the
// buttons keep their captions.
void PrepareToolImages(TForm& form)
{
    auto* bar = qobject_cast<TToolBar*>(form.FindComponent(QStringLiteral("ToolBar1")));
    auto* images = qobject_cast<TImageList*>(form.FindComponent(QStringLiteral("ToolImages")));
    if (!bar || !images || BuilderToolPicture(TBuilderTool::New).isNull())
        return;
    images->Clear();
    for (TBuilderTool tool : {TBuilderTool::New, TBuilderTool::Open, TBuilderTool::Save, TBuilderTool::Insert,
                              TBuilderTool::Cut, TBuilderTool::Copy, TBuilderTool::Paste, TBuilderTool::Delete,
                              TBuilderTool::MoveBackward, TBuilderTool::MoveForward})
        images->AddImage(BuilderToolPicture(tool));
    bar->SetImages(images);
    bar->SetShowCaptions(false);
}

// The hot spot of a cursor file's first image; (-1, -1) for a file that is no cursor.
QPoint CursorHotSpot(const QByteArray& file)
{
    if (file.size() < 22 || uint8_t(file[2]) != 2 || file[3] != 0)
        return QPoint(-1, -1);
    return QPoint(uint8_t(file[10]) | uint8_t(file[11]) << 8, uint8_t(file[12]) | uint8_t(file[13]) << 8);
}

// Whether an icon file's header and directory read as the icon road reads them.
bool DirectoryReads(const QString& iconFile)
{
    try {
        return TFileIcon(iconFile).Valid();
    } catch (const Exception&) {
        return false;
    }
}

void Say(const QString& text)
{
    MessageDlg(text, mtInformation, MsgDlgButtons({mbOK}));
}

// A file Insert takes nothing from: its name and why.
void RefuseInsert(const QString& fileName, QString why)
{
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    MessageDlg(QStringLiteral("Unable to insert %1: %2.").arg(fileName, why), mtWarning, MsgDlgButtons({mbOK}));
}

} // namespace

Teditani* AniBuilder()
{
    if (!editani)
        editani = new Teditani;
    return editani;
}

Teditani::Teditani(QWidget* owner) : TForm(owner)
{
    RegisterAnimationClasses();
    LoadDefinition(QStringLiteral(":/animation/editani.wdf"));
    KeepDialogTitleButtons(*this, true);
    // The builder stands beside the main window: its shortcuts work from here too.
    TKeyboardDispatch::ServeMainShortcuts(this, [this] { HelpClick(this, 0); });
    SetImage(qobject_cast<TImage*>(FindComponent(QStringLiteral("bgimage"))), CheckerTile());
    PrepareToolImages(*this);
    RedrawStrip();
    ShowTotal();
    ShowCurrent();
}

Teditani::~Teditani()
{
    if (editani == this)
        editani = nullptr;
    TAnimatedCursor::Instance().Stop();
}

int Teditani::SlotFrame(int slot) const
{
    const int first = CurrentFrame <= 7 ? 1 : CurrentFrame - 6;
    const int frame = first + slot - 1;
    return slot >= 1 && slot <= 7 && frame <= FrameCount() ? frame : 0;
}

TImage* Teditani::Slot(int slot) const
{
    return qobject_cast<TImage*>(FindComponent(QStringLiteral("Image%1").arg(slot)));
}

QImage Teditani::SlotImage(int slot) const
{
    return ImageOf(Slot(slot));
}

int Teditani::SlotOf(QObject* sender) const
{
    for (int s = 1; s <= 7; ++s)
        if (sender && sender == Slot(s))
            return s;
    return 0;
}

void Teditani::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Teditani::FormCloseQuery(TObject*, bool& CanClose)
{
    const bool unsaved = Modified && FrameCount() > 0;
    CanClose = AskSaveChanges();
    // "No" lets the frames go: the builder does not bring back an animation the user chose not
    // to keep, nor ask about it again.
    if (CanClose && unsaved && Modified) {
        ClearFrames();
        Modified = false;
    }
}

void Teditani::FormClose(TObject*, TCloseAction&)
{
    EndTest();
}

void Teditani::EndTest()
{
    // The animation under test is this window's: it goes with it, and the pointer another command
    // put up, or every control's own, shows again. The hot-spot dialog shown for it goes too: its
    // Apply would test the animation again with no builder on screen.
    TAnimatedCursor::Instance().Stop();
    if (sethot && sethot->isVisible() && !sethot->ForCursor)
        sethot->Close();
}

bool Teditani::AskSaveChanges()
{
    if (!Modified || FrameCount() == 0)
        return true;
    return AskToSaveAnimation(*this, QStringLiteral("Animation Cursor Builder"), [this] { SaveBtnClick(this); },
                              [this] { return !Modified; });
}

// ---- adding frames ----

bool Teditani::AddAniFrame(const QString& source, const QString&, QPoint hotSpot, const QString& cursorName)
{
    return AddFrame(source, hotSpot, true, cursorName);
}

bool Teditani::TakeHandOver(const QString& mode, QPoint hotSpot)
{
    // The hand-off of a format that is not 32 by 32 is asked about as "+" asks of such an icon.
    const std::vector<QSize> sizes =
        IconFileImageSizes(FrameFileBytes(ScratchPath(QStringLiteral("ani_ico%1.ico").arg(FrameCount()))));
    if (!sizes.empty() && sizes.front() != QSize(AniFrameSide, AniFrameSide) &&
        MessageDlg(QString::fromLatin1(kNot32Question), mtWarning, mbOKCancel) != mrOk)
        return false;
    Show();
    return AddAniFrame(kMarker, mode, hotSpot);
}

bool Teditani::AddFrame(const QString& source, QPoint hotSpot, bool takeShownPoint, const QString& cursorName)
{
    if (FrameCount() >= FrameCapacity) {
        Say(QStringLiteral("The animation already holds %1 frames, the most it can hold.").arg(FrameCapacity));
        return false;
    }
    SavePath.clear();
    // The document writes its hand-off under a name taken from the frame count, which a delete
    // makes the name of a frame still held: every frame gets a copy of its own.
    const QString file = source == kMarker ? ScratchPath(QStringLiteral("ani_ico%1.ico").arg(FrameCount())) : source;
    const QImage thumb = Thumbnail(file);
    const QString copy = ScratchPath(QStringLiteral("icotocur%1.ico").arg(FileCounter));
    // The animation has one point: the first frame that brings one gives it, to the pixel of
    // each of its images; every later frame takes the point Test shows, scaled to each of its
    // images.
    const bool cursor = hotSpot.x() >= 0 && hotSpot.y() >= 0 && !hotSpotGiven_;
    const TAniPointBySize ownPoints = hotSpot.x() >= 0 && source != kMarker ? FilePointsBySize(FrameFileBytes(file)) : TAniPointBySize();
    const int shownFor = CurrentFrame;
    const auto shown = PointShown();
    const bool framesDiffered = takeShownPoint && !cursor && FrameCount() > 0 && FramesDiffer();
    if (takeShownPoint && !cursor)
        TakeShownPoint();
    if (cursor && source == kMarker) {
        // The hand-off is an icon: its entry holds planes and bit count where a cursor's holds
        // the hot spot, which the copy gets.
        const QByteArray handedOver = FrameFileBytes(file);
        const std::vector<QSize> sizes = IconFileImageSizes(handedOver);
        WriteFrameFile(copy, IconWithHotSpots(handedOver, hotSpot, sizes.empty() ? QSize() : sizes.front()));
    } else {
        ReplaceFile(file, copy);
    }
    ++FileCounter;
    AppendFrame(copy, thumb, cursor);
    if (cursor)
        TakePointOf(FrameCount() - 1);
    else if (takeShownPoint)
        SayWhereAddedFrameClicks(cursorName, ownPoints, framesDiffered, shownFor, shown);
    return true;
}

void Teditani::AppendFrame(const QString& file, const QImage& icon, bool ownHotSpots)
{
    FrameFiles.push_back(file);
    FrameDurations.push_back(QStringLiteral("10"));
    Thumbnails.push_back(icon);
    FramePoints.emplace_back();
    FrameHotSpots.emplace_back();
    FrameSizes.emplace_back();
    FrameImagesDiffer.push_back(false);
    NotePoints(FrameFiles.size() - 1, ownHotSpots);
    Modified = true;
    CurrentFrame = FrameCount();
    ShowTotal();
    ShowCurrent();
    ShowDuration();
    EnableAfterAdd();
    RedrawStrip();
}

void Teditani::LoadFrames(const QStringList& files, const QStringList& durations, const QList<QPoint>& hotSpots)
{
    ClearFrames();
    for (int i = 0; i < files.size(); ++i) {
        if (!AddFrame(files[i], QPoint(-1, -1), false, QString()))
            break;
        FrameDurations.back() = i < durations.size() ? durations[i] : QStringLiteral("10");
        if (hotSpots.value(i, QPoint(-1, -1)).x() >= 0)
            NotePoints(FrameFiles.size() - 1, true);
    }
    // The builder's hot spot, for the frames added later, is the point the file's frames click
    // at: the first cursor frame's of the largest size, else the first cursor frame's.
    const QSize largest = HotSpotImageSize();
    for (int pass = 0; pass < 2 && !hotSpotGiven_; ++pass)
        for (size_t i = 0; i < FrameFiles.size() && !hotSpotGiven_; ++i)
            if (FrameHotSpots[i].x() >= 0 && (pass == 1 || FrameSizes[i] == largest))
                TakePointOf(int(i));
    // Frames added later click, at every size the opened frames hold, at the pixel those frames
    // do, not at a pixel scaled from the largest.
    TakePointsBySizeOfOwnFrames();
    ShowDuration();
    Modified = false;
    // Only frames opened together keep points that differ, until a point is applied.
    if (FramesDiffer())
        Say(QStringLiteral("The frames of this animation click at different points (%1); Test and Save keep each "
                           "frame's own until a hot spot is applied in Test.")
                .arg(WhereFramesClick()));
    else if (ImagesDiffer())
        Say(QStringLiteral("The images of this animation's frames click at different points (%1); Test and Save keep "
                           "each image's own until a hot spot is applied in Test.")
                .arg(WhereImagesClick()));
}

void Teditani::SetEnabled(const char* button, const char* item, bool enabled)
{
    if (QObject* b = FindComponent(QLatin1String(button)))
        b->setProperty("Enabled", enabled);
    if (QObject* i = FindComponent(QLatin1String(item)))
        i->setProperty("Enabled", enabled);
}

void Teditani::EnableAfterAdd()
{
    // One frame is already an animation that can be saved, cut or deleted.
    SetEnabled("CopyBtn", "Copy1", true);
    SetEnabled("SaveBtn", "Save1", true);
    SetEnabled("CutBtn", "Cut1", true);
    SetEnabled("DeleteBtn", "Delete1", true);
    if (CurrentFrame > 1) {
        SetEnabled("UpBtn", "MoveBackward1", true);
        SetEnabled("DownBtn", "MoveForward1", true);
    }
}

// ---- labels and the strip ----

void Teditani::ShowCurrent()
{
    if (QObject* label = FindComponent(QStringLiteral("cap")))
        label->setProperty("Caption", QStringLiteral("Current Frame : ") + QString::number(CurrentFrame));
    // Frames of an opened file may be larger than the 32 by 32 the builder makes.
    const QSize size = CurrentFrame > 0 ? FrameSizes[size_t(CurrentFrame - 1)] : QSize(32, 32);
    if (QObject* label = FindComponent(QStringLiteral("FrameW")))
        label->setProperty("Caption", QString::number(size.width()));
    if (QObject* label = FindComponent(QStringLiteral("FrameH")))
        label->setProperty("Caption", QString::number(size.height()));
}

void Teditani::ShowTotal()
{
    if (QObject* label = FindComponent(QStringLiteral("Label1")))
        label->setProperty("Caption", QStringLiteral("Total : ") + QString::number(FrameCount()));
}

void Teditani::ShowDuration()
{
    auto* edit = qobject_cast<TsuiSpinEdit*>(FindComponent(QStringLiteral("DelayTime")));
    if (!edit)
        return;
    loadingDuration_ = true;
    edit->SetText(CurrentFrame > 0 ? FrameDurations[size_t(CurrentFrame - 1)] : QStringLiteral("10"));
    loadingDuration_ = false;
}

void Teditani::RedrawStrip()
{
    for (int s = 1; s <= 7; ++s) {
        const int frame = SlotFrame(s);
        SetImage(Slot(s), SlotPicture(frame ? Thumbnails[size_t(frame - 1)] : QImage()));
        if (QObject* label = FindComponent(QStringLiteral("No%1").arg(s))) {
            label->setProperty("Caption", QStringLiteral("Frame# ") + QString::number(frame));
            label->setProperty("Visible", frame != 0);
        }
    }
    OutlineCurrent();
}

void Teditani::OutlineCurrent()
{
    for (int s = 1; s <= 7; ++s) {
        if (!CurrentFrame || SlotFrame(s) != CurrentFrame)
            continue;
        QImage picture = SlotImage(s);
        const TColor c = ColorToRGB(clActiveCaption);
        const uint32_t argb = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        // A 2-pixel frame, 2 pixels in from the slot's edge.
        for (int i = 2; i < SlotSize - 2; ++i)
            for (int w : {2, 3, SlotSize - 4, SlotSize - 3}) {
                picture.setPixel(i, w, argb);
                picture.setPixel(w, i, argb);
            }
        SetImage(Slot(s), picture);
    }
}

// ---- selecting ----

void Teditani::Image1MouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    const int frame = SlotFrame(SlotOf(dynamic_cast<QObject*>(Sender)));
    if (!frame)
        return;
    CurrentFrame = frame;
    ShowCurrent();
    ShowDuration();
    RedrawStrip();
}

void Teditani::Image1DblClick(TObject*)
{
    OpenFrameAsProject();
}

void Teditani::suiButton1Click(TObject*)
{
    if (CurrentFrame <= 1)
        return;
    --CurrentFrame;
    ShowCurrent();
    ShowDuration();
    RedrawStrip();
}

void Teditani::suiButton2Click(TObject*)
{
    if (CurrentFrame >= FrameCount())
        return;
    ++CurrentFrame;
    ShowCurrent();
    ShowDuration();
    RedrawStrip();
}

void Teditani::DelayTimeChange(TObject*)
{
    auto* edit = qobject_cast<TsuiSpinEdit*>(FindComponent(QStringLiteral("DelayTime")));
    if (loadingDuration_ || !edit || CurrentFrame == 0)
        return;
    // A text being typed that is no duration yet keeps the frame's own.
    int value = 0;
    if (TryStrToInt(edit->Text().trimmed(), value) && value >= edit->MinValue() && value <= edit->MaxValue()) {
        QString& duration = FrameDurations[size_t(CurrentFrame - 1)];
        if (duration != QString::number(value))
            Modified = true;
        duration = QString::number(value);
    }
}

// ---- frame list ----

void Teditani::SwapFrames(int a, int b)
{
    std::swap(FrameFiles[size_t(a - 1)], FrameFiles[size_t(b - 1)]);
    std::swap(FrameDurations[size_t(a - 1)], FrameDurations[size_t(b - 1)]);
    std::swap(Thumbnails[size_t(a - 1)], Thumbnails[size_t(b - 1)]);
    std::swap(FrameHotSpots[size_t(a - 1)], FrameHotSpots[size_t(b - 1)]);
    std::swap(FrameSizes[size_t(a - 1)], FrameSizes[size_t(b - 1)]);
    std::swap(FrameImagesDiffer[size_t(a - 1)], FrameImagesDiffer[size_t(b - 1)]);
    std::swap(FramePoints[size_t(a - 1)], FramePoints[size_t(b - 1)]);
    Modified = true;
}

void Teditani::ToolButton9Click(TObject*)
{
    if (CurrentFrame < 2)
        return;
    SwapFrames(CurrentFrame - 1, CurrentFrame);
    --CurrentFrame;
    ShowCurrent();
    ShowDuration();
    RedrawStrip();
}

void Teditani::UpBtnClick(TObject* Sender)
{
    ToolButton9Click(Sender);
}

void Teditani::DownBtnClick(TObject*)
{
    if (CurrentFrame < 1 || CurrentFrame >= FrameCount())
        return;
    SwapFrames(CurrentFrame, CurrentFrame + 1);
    ++CurrentFrame;
    ShowCurrent();
    ShowDuration();
    RedrawStrip();
}

void Teditani::CopyBtnClick(TObject*)
{
    if (CurrentFrame == 0) {
        Say(QStringLiteral("There is no frame to copy."));
        return;
    }
    CopiedFrame = FrameFiles[size_t(CurrentFrame - 1)];
    copiedOwnHotSpots_ = FrameHotSpots[size_t(CurrentFrame - 1)].x() >= 0;
    SetEnabled("PasteBtn", "Paste1", true);
}

void Teditani::CutBtnClick(TObject* Sender)
{
    CopyBtnClick(Sender);
    if (CurrentFrame)
        DeleteBtnClick(Sender);
}

void Teditani::PasteBtnClick(TObject*)
{
    if (CopiedFrame.isEmpty())
        return;
    if (FrameCount() >= FrameCapacity) {
        Say(QStringLiteral("The animation already holds %1 frames, the most it can hold.").arg(FrameCapacity));
        return;
    }
    SavePath.clear();
    // A pasted frame takes the point Test shows, as any later frame does; a cursor's frame gives
    // its own only to an animation that has none.
    const bool bringsPoint = copiedOwnHotSpots_ && !hotSpotGiven_;
    const int shownFor = CurrentFrame;
    const auto shown = PointShown();
    const bool framesDiffered = !bringsPoint && FrameCount() > 0 && FramesDiffer();
    if (!bringsPoint)
        TakeShownPoint();
    AppendFrame(CopiedFrame, Thumbnail(CopiedFrame), bringsPoint);
    if (bringsPoint)
        TakePointOf(FrameCount() - 1);
    else
        SayWhereAddedFrameClicks(QString(), {}, framesDiffered, shownFor, shown);
}

void Teditani::DeleteBtnClick(TObject*)
{
    if (CurrentFrame == 0) {
        Say(QStringLiteral("There is no frame to delete."));
        return;
    }
    if (MessageDlg(QStringLiteral("Are you Sure ?"), mtWarning, mbOKCancel) != mrOk)
        return;
    const size_t at = size_t(CurrentFrame - 1);
    FrameFiles.erase(FrameFiles.begin() + ptrdiff_t(at));
    FrameDurations.erase(FrameDurations.begin() + ptrdiff_t(at));
    Thumbnails.erase(Thumbnails.begin() + ptrdiff_t(at));
    FrameHotSpots.erase(FrameHotSpots.begin() + ptrdiff_t(at));
    FrameSizes.erase(FrameSizes.begin() + ptrdiff_t(at));
    FrameImagesDiffer.erase(FrameImagesDiffer.begin() + ptrdiff_t(at));
    FramePoints.erase(FramePoints.begin() + ptrdiff_t(at));
    Modified = true;
    // The animation keeps its point with its last frame gone, until New or Open: the next frame
    // takes it, whatever point its own file holds.
    CurrentFrame = CurrentFrame > 1 ? CurrentFrame - 1 : (FrameCount() ? 1 : 0);
    ShowTotal();
    ShowDuration();
    ShowCurrent();
    RedrawStrip();
}

void Teditani::NewBtnClick(TObject*)
{
    if (!AskSaveChanges())
        return;
    ClearFrames();
    Modified = false;
}

void Teditani::ClearFrames()
{
    ForgetHotSpot();
    FrameFiles.clear();
    FrameDurations.clear();
    Thumbnails.clear();
    FrameHotSpots.clear();
    FrameSizes.clear();
    FrameImagesDiffer.clear();
    FramePoints.clear();
    CurrentFrame = 0;
    ShowTotal();
    ShowCurrent();
    ShowDuration();
    RedrawStrip();
}

// ---- files ----

void Teditani::OpenBtnClick(TObject*)
{
    auto* dialog = qobject_cast<TOpenDialog*>(FindComponent(QStringLiteral("OpenDialog2")));
    if (!dialog || !AskSaveChanges())
        return;
    OfferUserFolder(*dialog);
    if (!dialog->Execute())
        return;
    RememberUserFolder(*dialog);
    if (!iconmain) {
        Say(QStringLiteral("Animated cursors are opened through the main window, which is not open."));
        return;
    }
    TIconmainFiles files(*iconmain);
    OpenAniInEditor(files, dialog->FileName());
}

void Teditani::InsertBtnClick(TObject*)
{
    auto* dialog = qobject_cast<TOpenDialog*>(FindComponent(QStringLiteral("OpenDialog1")));
    if (!dialog)
        return;
    OfferUserFolder(*dialog);
    if (!dialog->Execute())
        return;
    RememberUserFolder(*dialog);
    InsertFile(dialog->FileName());
}

void Teditani::InsertFile(const QString& fileName)
{
    const int place = CurrentFrame;
    const int before = FrameCount();
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("ico")) {
        std::unique_ptr<TFileIcon> opened;
        try {
            opened = std::make_unique<TFileIcon>(fileName, TFileIcon::TShortDirectory::EntriesHeld);
        } catch (const EFOpenError&) {
            throw;
        } catch (const Exception& e) {
            const QString fault = IconFileFault(FrameFileBytes(fileName), TIconFileKind::Icon);
            RefuseInsert(fileName, fault.isEmpty() ? e.Message() : fault);
            return;
        }
        TFileIcon& icon = *opened;
        const QByteArray bytes = FrameFileBytes(fileName);
        if (!icon.Valid()) {
            // The standard words, and which file and why in the user's own.
            ::MessageBox(QStringLiteral("这不是标准的ico\n\nUnable to insert %1: %2.")
                             .arg(fileName, IconFileFault(bytes, TIconFileKind::Icon)),
                         QString(), MB_OK);
            return;
        }
        // Only images that can be read are offered or taken; the others are said, as File > Open
        // says them, and none of them becomes a frame, blank or otherwise.
        const std::vector<bool> readable = ReadableIconImages(bytes);
        const int readableCount = int(std::count(readable.begin(), readable.end(), true));
        if (icon.Count() > 0 && readableCount == 0) {
            const QString fault = IconFileFault(bytes, TIconFileKind::Icon);
            RefuseInsert(fileName, fault.isEmpty() ? UnreadableImagesFault(bytes, readable) : fault);
            return;
        }
        int taken = 0;
        for (uint16_t i = 0; i < icon.Count(); ++i) {
            int w = 0, h = 0;
            if (i >= readable.size() || !readable[i] || !GetIconSize(icon.GetIconHandle(i), &w, &h) || w != 32 || h != 32)
                continue;
            const QString path = ScratchPath(QStringLiteral("openico%1.ico").arg(FileCounter));
            icon.SaveImageToFile(path, i);
            ++taken;
            const bool added = AddAniFrame(path, QStringLiteral("open"));
            ++FileCounter;
            if (!added)
                break;
        }
        if (const QString note = SkippedImagesNote(fileName, bytes, readable); readableCount < icon.Count() && !note.isEmpty())
            MessageDlg(note, mtInformation, MsgDlgButtons({mbOK}));
        if (taken == 0 && icon.Count() == 1) {
            if (MessageDlg(QString::fromLatin1(kNot32Question), mtWarning, mbOKCancel) != mrOk)
                return;
            ++FileCounter;
            const QString path = ScratchPath(QStringLiteral("openico%1.ico").arg(FileCounter));
            icon.SaveImageToFile(path, 0);
            AddAniFrame(path, QStringLiteral("open"));
        } else if (taken == 0 && icon.Count() >= 2) {
            if (MessageDlg(QStringLiteral("Current multi-format icons without 32*32 icon,Please select and insert."), mtWarning, mbOKCancel) != mrOk)
                return;
            // The picker lists the images that can be read, and only those.
            Tselectinput* picker = FramePicker();
            picker->SetIconPath(fileName);
            picker->ShowModal();
        }
    } else if (ext == QLatin1String("cur")) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(QString::fromLatin1(FrameworkText::FOpenError).arg(fileName));
        const QByteArray bytes = ReadUpToLimit(file, qint64(64) << 20);
        const QString path = ScratchPath(QStringLiteral("cur%1.ico").arg(FileCounter));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFCreateError(QString::fromLatin1(FrameworkText::FCreateError).arg(path));
        // Each image's point is taken inside the image, as Test shows it and Save writes it.
        out.write(CursorWithHotSpotsInside(CursorAsIcon(bytes)));
        out.close();
        // Read as File > Open reads a cursor: a header whose reserved word is not 0, or a
        // directory that ends before its count, is no cursor's, and what it holds where a cursor
        // keeps its hot spot cannot be trusted. A count 4 bytes past the end over a whole bitmap
        // (cursors cut from Windows modules) reads.
        if (!DirectoryReads(path) || DecodableIconImages(bytes) == 0) {
            QFile::remove(path);
            const QString fault = IconFileFault(bytes, TIconFileKind::Cursor);
            RefuseInsert(fileName, fault.isEmpty() ? QString::fromLatin1(IconXPText::InvalidIcon) : fault);
            return;
        }
        // A later cursor takes the point Test shows: where its own is another, the user hears
        // that the frame will not click where the file did.
        const bool added = AddAniFrame(path, QStringLiteral("open"), CursorHotSpot(bytes), fileName);
        ++FileCounter;
        // A cursor that gives the animation its point keeps its images' own; where they click at
        // different spots, the user hears it now, as an opened animation's are said.
        if (added && FrameHotSpots.back().x() >= 0 && FrameImagesDiffer.back())
            Say(QStringLiteral("The images of %1 click at different points (%2); Test and Save keep each image's own until "
                               "a hot spot is applied in Test, and frames added later click at the point Test shows.")
                    .arg(fileName, HotSpotsInWords(FramePoints.back())));
    } else {
        Say(QStringLiteral("Only icon files (*.ico) and cursor files (*.cur) can be inserted."));
        return;
    }
    // The last frame added moves to the place of the frame that was current.
    if (FrameCount() > before && FrameCount() >= place + 1)
        for (int i = FrameCount() - place; i > 0; --i)
            ToolButton9Click(nullptr);
}

QString Teditani::AniSaveName(const QString& chosen)
{
    return chosen.endsWith(QLatin1String(".ani")) && QFileInfo(chosen).suffix() == QLatin1String("ani")
               ? chosen
               : chosen + QStringLiteral(".ani");
}

void Teditani::WriteAniFile(const QString& target)
{
    QStringList files, durations;
    QList<bool> keepOwnHotSpots;
    for (size_t i = 0; i < FrameFiles.size(); ++i) {
        files << FrameFiles[i];
        durations << FrameDurations[i];
        keepOwnHotSpots << (FrameHotSpots[i].x() >= 0);
    }
    const QSize largest = HotSpotImageSize();
    const QPoint point = AnimationPointAt(largest);
    ::WriteAniFile(files, durations, point.x(), point.y(), FileCounter + 1, target, keepOwnHotSpots, largest,
                   AnimationPointsBySize());
    ++FileCounter;
}

void Teditani::SaveBtnClick(TObject*)
{
    if (FrameCount() == 0) {
        Say(QStringLiteral("There are no frames to save."));
        return;
    }
    auto* dialog = qobject_cast<TSaveDialog*>(FindComponent(QStringLiteral("SaveDialog1")));
    if (!dialog)
        return;
    // The animation's own file, or no name: never the name of the one saved before.
    dialog->SetFileName(SavePath);
    OfferUserFolder(*dialog);
    if (!dialog->Execute())
        return;
    const QString target = AniSaveName(dialog->FileName());
    if (!MaySaveTo(target) || !ConfirmReplaceFile(target))
        return;
    RememberUserFolder(*dialog);
    WriteAniFile(target);
    SavePath = target;
    Modified = false;
    if (const bool frames = FramesDiffer(); frames || ImagesDiffer())
        Say(QStringLiteral("%1 was saved with the points its frames came with: they click at different points (%2) "
                           "until a hot spot is applied in Test.")
                .arg(target, frames ? WhereFramesClick() : WhereImagesClick()));
}

void Teditani::RunTest()
{
    if (FrameCount() == 0) {
        Say(QStringLiteral("There are no frames to test."));
        return;
    }
    const QString path = ScratchPath(QStringLiteral("testani%1.ani").arg(FileCounter + 1));
    WriteAniFile(path);
    TAnimatedCursor::Instance().Play(path);
    // The boxes speak of the largest image; the mark sits where the current frame clicks, on that
    // frame's picture.
    HotSpotDialog()->ShowForBuilder(SlotPicture(Thumbnails[size_t(std::max(CurrentFrame, 1) - 1)]), HotSpotShown(),
                                    HotSpotImageSize(), HotSpotNote());
}

void Teditani::suiButton3Click(TObject*)
{
    RunTest();
}

void Teditani::SpeedItem5Click(TObject*)
{
    RunTest();
}

void Teditani::OpenFrameAsProject()
{
    if (CurrentFrame == 0)
        return;
    if (!iconmain) {
        Say(QStringLiteral("Frames are edited in the main window, which is not open."));
        return;
    }
    // A copy of the frame in the scratch folder whose images click where the frame's do: the
    // project has no file of its own, and opens at those points.
    const QString copy = ScratchPath(QStringLiteral("icotocur%1.ico").arg(FileCounter));
    WriteFrameFile(copy, FrameWithHotSpots(size_t(CurrentFrame - 1)));
    ++FileCounter;
    TIconmainFiles files(*iconmain);
    OpenCursorFrameAsProject(files, copy, QStringLiteral("frame %1 of the animation").arg(CurrentFrame));
}

void Teditani::suiButton4Click(TObject*)
{
    // With no frame there is nothing to open: the builder stays and says so.
    if (CurrentFrame == 0) {
        Say(QStringLiteral("There are no frames to edit."));
        return;
    }
    Hide();
    // The builder leaves the screen: its test goes with it.
    EndTest();
    OpenFrameAsProject();
}

void Teditani::editClick(TObject*)
{
    OpenFrameAsProject();
}

void Teditani::suiButton6Click(TObject*)
{
    Close();
}

void Teditani::HelpClick(TObject*, int)
{
    if (!HtmlHelp(this, ProgramPath(QStringLiteral("dodozizozodazo.zed")) + QStringLiteral("::/3_1.htm#15"), HH_DISPLAY_TOPIC, 0))
        Say(QStringLiteral("The help pages are not installed beside the program."));
}

#include "moc_editani.cpp"
