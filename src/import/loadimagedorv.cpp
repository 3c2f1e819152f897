/*
 * An import window that works in two modes sharing one form definition, each hiding the other's
 * controls. In picture mode a file or the clipboard is read into Picture and painted on a
 * checkered preview with a raised frame. The user drags a rectangle to cut SelectedPicture from
 * it, and Import turns that cut into a new icon document with the formats the check boxes plan. In
 * library mode an icon library is loaded, its groups are drawn seven to a grid row, and the images
 * of the chosen group are listed in reverse order; groups and images can be saved, added and
 * removed. The global loadimagedorv names the newest window, and file hosts come from a maker set
 * at start-up.
 */
#include "import/loadimagedorv.h"
#include "import/picture_depth.h"

#include "document/editor_state.h"
#include "document/format_list.h"
#include "document/newiconview.h"
#include "document/scratch_folder.h"
#include "framework/beep.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/clipboard.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/edit.h"
#include "framework/exceptions.h"
#include "framework/grids.h"
#include "framework/list_box.h"
#include "framework/menus.h"
#include "framework/qimage_bridge.h"
#include "skin/controls/status_bar.h"
#include "framework/string_list.h"
#include "imaging/bitmap/bitmap32.h"
#include "imaging/bitmap/image32.h"
#include "imaging/icons/file_icon.h"
#include "imaging/icons/icon_file_fault.h"
#include "imaging/icons/icon_library.h"
#include "imaging/icons/icon_xp_format.h"
#include "imaging/icons/multi_icon.h"
#include "imaging/toolkit/imaging_control.h"
#include "imaging/toolkit/imaging_files.h"
#include "import/import_fonts.h"
#include "import/import_rules.h"
#include "mainwindow/file_host.h"
#include "mainwindow/icon_project.h"
#include "mainwindow/save_dispatch.h"
#include "platform/atomic_file.h"
#include "platform/gdip.h"
#include "platform/icon_handle.h"
#include "platform/program_paths.h"
#include "skin/file_theme.h"
#include "skin/theme_manager.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>
#include <cstring>

// Set by each constructor; the destructor clears it only while it still names that window, so
// closing the newest window leaves it null even when older ones stay open.
Tloadimagedorv* loadimagedorv = nullptr;

namespace {

std::function<std::unique_ptr<TFileHost>()>& HostMaker()
{
    // A function-local static, so the maker exists before any window does; it stays empty until
    // SetImportFileHostMaker is called.
    static std::function<std::unique_ptr<TFileHost>()> maker;
    return maker;
}

// Extensions read as pictures; any other goes to the outside image control, which shows nothing
// and refuses the import with its message.
bool IsPictureExtension(const QString& path)
{
    // The path is lowercased before the test, so "PIC.JPG" matches; only the end of the name is
    // looked at, never the file's content.
    static const QStringList known = {".bmp", ".gif", ".png", ".ico", ".jpg", ".jpeg", ".tiff", ".exif", ".emf", ".tif"};
    const QString name = path.toLower();
    for (const QString& ext : known)
        if (name.endsWith(ext))
            return true;
    return false;
}

const QString kExchangeBitmap = QStringLiteral("c:\\deduriveredovizur.bmp");
// Where Paste keeps the clipboard's picture, which Reload reads again.
const QString kPastedPicture = QStringLiteral("c:\\ttt.bmp");

void ToBitmap32(const QImage& image, TBitmap32* target)
{
    // The rows are copied one by one, each written at y * width pixels into the target, so the
    // source's row padding never reaches the target.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    target->SetSize(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(target->Bits() + size_t(y) * src.width(), src.constScanLine(y), size_t(src.width()) * 4);
}

QImage CellBackground(bool selected)
{
    // A 66 by 104 cell face: a light blue fill and blue border when selected, grey otherwise; the
    // border is drawn one pixel in from each edge.
    QImage cell(66, 104, QImage::Format_ARGB32);
    cell.fill(selected ? qRgb(0xDD, 0xE8, 0xF8) : qRgb(0xF4, 0xF4, 0xF4));
    QPainter p(&cell);
    p.setPen(selected ? QColor(0x3A, 0x6E, 0xC8) : QColor(0xD0, 0xD0, 0xD0));
    p.drawRect(1, 1, 63, 101);
    return cell;
}

// The tile behind the preview: a light checkerboard of 24 by 24.
QImage BackgroundTile()
{
    // Each 8 by 8 square alternates by the parity of x/8 + y/8: (0,0) is white and (8,0) grey, so
    // a 24-pixel tile repeats seamlessly as a 3 by 3 board.
    QImage tile(24, 24, QImage::Format_ARGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            tile.setPixel(x, y, ((x / 8 + y / 8) & 1) ? qRgb(0xCC, 0xCC, 0xCC) : qRgb(0xFF, 0xFF, 0xFF));
    return tile;
}

QImage GroupImage(TMultiIcon* icon, int index)
{
    // An index outside the group, such as -1 from ItemImage without a group, gives a null image,
    // which every caller skips.
    if (!icon || index < 0 || index >= icon->Count())
        return {};
    return IconToImage(icon->GetIconHandle(uint16_t(index)));
}

} // namespace

void SetImportFileHostMaker(std::function<std::unique_ptr<TFileHost>()> maker)
{
    HostMaker() = std::move(maker);
}

std::unique_ptr<TFileHost> MakeImportFileHost()
{
    // The installed maker wins; without one, a host over the editor state is made, and that state
    // must exist.
    if (HostMaker())
        return HostMaker()();
    return std::make_unique<TFileHost>(*RequiredEditorState());
}

Tloadimagedorv::Tloadimagedorv(QWidget* owner) : TForm(owner)
{
    // The classes are registered before the definition is loaded, so its parts can be built.
    RegisterImportClasses();
    LoadDefinition(QStringLiteral(":/import/loadimagedorv.wdf"));
    // The newest window is the one the program names.
    loadimagedorv = this;
}

Tloadimagedorv::~Tloadimagedorv()
{
    if (loadimagedorv == this)
        loadimagedorv = nullptr;
}

QObject* Tloadimagedorv::Part(const char* name) const
{
    // Looks up a child by object name; every helper below tolerates a null result, so a part the
    // definition lacks is skipped.
    return FindComponent(QLatin1String(name));
}

void Tloadimagedorv::SetVisible(const char* name, bool visible)
{
    if (auto* c = qobject_cast<TControl*>(Part(name)))
        c->SetVisible(visible);
}

void Tloadimagedorv::SetCaptionOf(const char* name, const QString& text)
{
    if (QObject* o = Part(name))
        o->setProperty("Caption", text);
}

bool Tloadimagedorv::Checked(int box) const
{
    // Box numbers follow suiCheckBoxN: suiButton1Click reads 1 to 7 as sizes and 8 to 12 as kinds;
    // a box that is not found counts as unchecked.
    QObject* o = FindComponent(QStringLiteral("suiCheckBox") + QString::number(box));
    return o && o->property("Checked").toBool();
}

void Tloadimagedorv::FormCreate(TObject*)
{
    // Dragging on the preview picks pixels: a cross shows where.
    if (auto* up = qobject_cast<QWidget*>(Part("up")))
        up->setCursor(Qt::CrossCursor);
    // Without editor state the theme parts keep what the definition gives them.
    TEditorState* state = EditorState();
    if (!state)
        return;
    if (auto* theme = qobject_cast<TsuiFileTheme*>(Part("suiFileTheme1")))
        theme->SetThemeFile(state->MainThemeFile());
    if (auto* manager = qobject_cast<TsuiThemeManager*>(Part("suiThemeManager1")))
        manager->SetUIStyle(TsuiUIStyle(state->MainUIStyle()));
}

void Tloadimagedorv::FormClose(TObject*, TCloseAction& Action)
{
    // Removes the exchange bitmap only for a source-119 window, then enables Timer2 again and
    // frees the form once it closes.
    DeleteExchangeBitmap();
    if (TEditorState* state = EditorState())
        state->SetControlEnabled(QStringLiteral("Timer2"), true);
    Action = caFree;
}

void Tloadimagedorv::DeleteExchangeBitmap()
{
    // Only a window opened with source code 119 removes the exchange bitmap; a window with any
    // other source leaves the file alone.
    if (SourceCode == 119)
        QFile::remove(LocalPath(kExchangeBitmap));
}

// ---------------------------------------------------------------------------------------------
// Picture mode

QString Tloadimagedorv::NameToSay(const QString& path, const QString& userFile)
{
    // A user file given by the caller always names the picture, even when the path itself is a
    // scratch copy.
    if (!userFile.isEmpty())
        return userFile;
    // A scratch file another window handed over is the program's, not the user's; so is the file
    // Paste keeps the clipboard's picture in.
    if (path == kPastedPicture)
        return QStringLiteral("the pasted picture");
    // Scratch-folder files are described rather than named, so a converted copy shows as "the
    // picture handed over".
    return InScratchFolder(LocalPath(path)) ? QStringLiteral("the picture handed over") : path;
}

void Tloadimagedorv::OpenPictureFile(const QString& path, int sourceCode, const QString& userFile)
{
    // The picture is read first, through the gate every picture that comes in passes: one that is
    // refused leaves the window as it was, and a window opened for it goes.
    QImage picture;
    // Known extensions are read here; any other goes to ShowPictureFile with a null image, which
    // then loads it through the outside control.
    if (IsPictureExtension(path)) {
        QString fault, damage;
        // The fault and damage texts are kept apart: fault explains a null result, damage what is
        // missing from a picture read only in part.
        picture = ReadPicture(LocalPath(path), &fault, &damage);
        if (picture.isNull()) {
            MessageDlg(QStringLiteral("Unable to open %1: %2.")
                           .arg(NameToSay(path, userFile),
                                fault.isEmpty() ? QStringLiteral("the picture in it cannot be read") : fault),
                       mtWarning, MsgDlgButtons({mbOK}));
            // An empty PictureFile means the window has shown nothing yet, so it was opened for
            // this picture and closes; a failed reload keeps the earlier picture.
            if (PictureFile.isEmpty())
                Close();
            return;
        }
        ShowPictureFile(path, sourceCode, userFile, picture);
        // The damage note comes after showing, so the partly read picture is already on screen
        // while the user reads it.
        if (!damage.isEmpty())
            MessageDlg(NameToSay(path, userFile) + QStringLiteral(":\n") + damage, mtInformation, MsgDlgButtons({mbOK}));
        return;
    }
    ShowPictureFile(path, sourceCode, userFile, QImage());
}

void Tloadimagedorv::ShowPictureFile(const QString& path, int sourceCode, const QString& userFile, const QImage& picture)
{
    SourceCode = sourceCode;
    UserFile = userFile;
    // Picture-mode parts are turned on and library-mode parts off, the reverse of
    // OpenIconLibraryFile's lists.
    for (const char* name : {"suiTabControl1", "suiTabControl3", "Image1", "Image2", "Label1", "Label2", "Label3",
                             "Label4", "Label5", "Label6", "ScrollBox1", "suiButton1", "suiButton2", "suiButton3",
                             "suiButton4", "suiButton5", "suiButton6", "suiButton7"})
        SetVisible(name, true);
    for (const char* name : {"ToolBar1", "DrawGrid1", "ListBox1", "Splitter1"})
        SetVisible(name, false);
    if (auto* tab = qobject_cast<TControl*>(Part("suiTabControl2"))) {
        tab->SetAlign(alNone);
        // Alignment is cleared first so the fixed bounds are not overridden by the align that
        // library mode sets.
        tab->SetBounds(168, 64, 497, 313);
    }
    LibraryMode = false;
    if (auto* bar = qobject_cast<TsuiStatusBar*>(Part("suiStatusBar1"))) {
        bar->Panels()->Clear();
        TStatusPanel* caption = bar->Panels()->Add();
        caption->SetText(QStringLiteral("Import from : "));
        caption->SetWidth(90);
        // Never a file of the program's own that the user did not choose.
        bar->Panels()->Add()->SetText(NameToSay(path, userFile));
        bar->Invalidate();
    }
    PictureFile = path;
    // The name becomes a local path here, once; every reader below is handed that.
    PictureLocalFile = LocalPath(path);

    // The outside control of the previous picture goes before the next load;
    // LoadThroughOutsideControl makes a new one only for unknown extensions.
    delete ImagingHost;
    ImagingHost = nullptr;
    Picture = IsPictureExtension(path) ? picture : LoadThroughOutsideControl(PictureLocalFile);
    if (!Picture.isNull()) {
        // Shown as width * height, e.g. "640 * 480"; a null picture leaves both labels as they
        // were.
        SetCaptionOf("Label5", QString::number(Picture.width()) + QStringLiteral(" * ") + QString::number(Picture.height()));
        // The depth of the user's file, not of a copy converted for the window; a depth without a
        // name leaves the label as it was.
        if (const QString depth = PictureFileDepthText(userFile.isEmpty() ? PictureLocalFile : LocalPath(userFile));
            !depth.isEmpty())
            SetCaptionOf("Label6", depth);
    }
    // The preview is rebuilt for every picture, including a null one, which shows only the
    // checkerboard and frame.
    DrawPreview();
    SourceCode = sourceCode;
    // Resets the selection to a copy of the whole new picture, so Import without a drag takes all
    // of it.
    suiButton7Click(this);
}

QImage Tloadimagedorv::LoadThroughOutsideControl(const QString& localFile)
{
    auto* box = qobject_cast<TWinControl*>(Part("ScrollBox1"));
    // The new control fills ScrollBox1 and stays as ImagingHost until the next picture or library
    // replaces it.
    ImagingHost = new ImagingControl(this);
    ImagingHost->SetParent(box);
    ImagingHost->SetAlign(alClient);
    ImagingHost->SetBorderStyle(2);
    ImagingHost->OnESelectionStart = [this](TObject*) { ImagingHost->SetMousePointer(1); };
    ImagingHost->OnESelectionEnd = [this](TObject*) { ImagingHost->SetMousePointer(2); };
    // Said of the file the user named, not of a scratch copy.
    const QString named = UserFile.isEmpty() ? PictureFile : UserFile;
    // The handler reads ImagingHost when it runs, so it shows the plain message when the host is
    // already gone or gives no reason.
    ImagingHost->OnEUnrecognizedFormat = [this, named](TObject*) {
        const QString why = ImagingHost ? ImagingHost->LoadRefusal() : QString();
        ShowMessage(why.isEmpty() ? QStringLiteral("Unable to load image (unsupported format): %1").arg(named)
                                  : QStringLiteral("Unable to load image (unsupported format): %1: %2.").arg(named, why));
    };
    try {
        ImagingHost->LoadFile(localFile);
    } catch (const Exception&) {
        // A file that cannot be opened is reported as one the control cannot read.
        ImagingHost->OnEUnrecognizedFormat(ImagingHost);
    }
    const TRGBABuffer& picture = ImagingHost->Picture();
    QString status = QStringLiteral("No image loaded");
    QImage image;
    // An empty buffer gives a null image and "No image loaded"; a 3 by 2 picture gives "Width = 3
    // pixels, Height = 2 pixels".
    if (!picture.Empty()) {
        status = QStringLiteral("Width = ") + QString::number(picture.Width) + QStringLiteral(" pixels, ") +
                 QStringLiteral("Height = ") + QString::number(picture.Height) + QStringLiteral(" pixels");
        // The QImage only wraps the control's buffer; the conversion to ARGB32 makes a separate
        // image, so the result does not depend on that buffer.
        image = QImage(picture.Pixels.data(), picture.Width, picture.Height, picture.Width * 4, QImage::Format_RGBA8888)
                    .convertToFormat(QImage::Format_ARGB32);
    }
    if (auto* bar = qobject_cast<TsuiStatusBar*>(Part("suiStatusBar1")))
        bar->SetSimpleText(status);
    ImagingHost->Show();
    return image;
}

void Tloadimagedorv::DrawPreview()
{
    auto* up = qobject_cast<TImage32*>(Part("up"));
    auto* clean = qobject_cast<TImage32*>(Part("bgimageok"));
    auto* box = qobject_cast<TControl*>(Part("ScrollBox1"));
    if (!up || !clean)
        return;
    // The preview matches the scroll box's client area, at least 1 by 1, or 495 by 261 without a
    // box. A side over those limits grows to the picture's size plus one: a 600 by 100 picture
    // gives 601 by the box height.
    int w = box ? std::max(box->ClientWidth(), 1) : 495;
    int h = box ? std::max(box->ClientHeight(), 1) : 261;
    if (Picture.width() > 495)
        w = Picture.width() + 1;
    if (Picture.height() > 261)
        h = Picture.height() + 1;
    up->SetBounds(0, 0, w, h);
    clean->SetBounds(0, 0, w, h);

    QImage preview(w, h, QImage::Format_ARGB32);
    {
        QPainter p(&preview);
        p.fillRect(preview.rect(), QBrush(BackgroundTile()));
        // A raised frame: light on the top and left, dark on the bottom and right.
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, 0, w - 1, 0);
        p.drawLine(0, 0, 0, h - 1);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        // The picture sits 2 pixels in from the frame; upMouseUp takes that offset back out of the
        // selection.
        if (!Picture.isNull())
            p.drawImage(2, 2, Picture);
    }
    // PreviewImage stays clean: RestorePreview and every drag rectangle start from it, and
    // bgimageok keeps a copy too.
    PreviewImage = preview;
    ToBitmap32(preview, clean->Bitmap());
    ShowPreviewImage(preview);
}

void Tloadimagedorv::ShowPreviewImage(const QImage& image)
{
    if (auto* up = qobject_cast<TImage32*>(Part("up"))) {
        ToBitmap32(image, up->Bitmap());
        up->Changed();
    }
}

void Tloadimagedorv::RestorePreview()
{
    ShowPreviewImage(PreviewImage);
}

void Tloadimagedorv::suiButton7Click(TObject*)
{
    // Clears any drawn rectangle and makes the whole picture the selection; with a null picture
    // the selection is null too, and Import refuses it.
    RestorePreview();
    RectangleDrawn = false;
    SelectionRect = QRect();
    SelectedPicture = Picture.isNull() ? QImage() : Picture.copy();
}

void Tloadimagedorv::upMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y, TCustomLayer*)
{
    Dragging = true;
    RectangleDrawn = false;
    // Each drag starts afresh: earlier rectangles are forgotten and both labels show the start
    // point, which Label2 then follows.
    DragStart = DragCurrent = QPoint(X, Y);
    const QString point = QString::number(X) + QLatin1Char(',') + QString::number(Y);
    SetCaptionOf("Label1", point);
    SetCaptionOf("Label2", point);
}

void Tloadimagedorv::upMouseMove(TObject*, TShiftState, int X, int Y, TCustomLayer*)
{
    if (!Dragging)
        return;
    DragCurrent = QPoint(X, Y);
    SetCaptionOf("Label2", QString::number(X) + QLatin1Char(',') + QString::number(Y));
    // A move on the start's row or column would make an empty rectangle, so the clean preview is
    // shown and nothing is drawn.
    if (X == DragStart.x() || Y == DragStart.y()) {
        RestorePreview();
        return;
    }
    // Normalised so that any drag direction works: from (50,40) to (20,10) gives x 20, y 10, 30 by
    // 30.
    SelectionRect = QRect(std::min(X, DragStart.x()), std::min(Y, DragStart.y()), std::abs(X - DragStart.x()),
                          std::abs(Y - DragStart.y()));
    RectangleDrawn = true;
    // The rectangle is drawn on a copy, so PreviewImage stays clean for the next move.
    QImage shown = PreviewImage;
    QPainter p(&shown);
    p.setPen(QColor(0, 0, 0));
    p.drawRect(SelectionRect);
    p.end();
    ShowPreviewImage(shown);
}

void Tloadimagedorv::upMouseUp(TObject*, TMouseButton, TShiftState, int, int, TCustomLayer*)
{
    if (!Dragging)
        return;
    Dragging = false;
    // Releasing without a drawn rectangle keeps the earlier selection.
    if (!RectangleDrawn || Picture.isNull())
        return;
    // The preview draws the picture 2 pixels in; what lies outside the picture stays transparent.
    QImage part(SelectionRect.size(), QImage::Format_ARGB32);
    part.fill(0);
    QPainter p(&part);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The offset of -2 turns preview points into picture points: a 10 by 10 rectangle at (12,12)
    // takes picture pixels (10,10) to (19,19). Source composition copies alpha unchanged, and
    // parts beyond the picture stay transparent from the fill.
    p.drawImage(QPoint(0, 0), Picture, SelectionRect.translated(-2, -2));
    p.end();
    SelectedPicture = part;
}

void Tloadimagedorv::suiButton1Click(TObject*)
{
    TEditorState* state = EditorState();
    if (!state)
        return;
    // Nothing selected means nothing could be loaded, so the window reports the file as unreadable
    // and creates no document.
    if (SelectedPicture.isNull()) {
        const QString named = UserFile.isEmpty() ? PictureFile : UserFile;
        MessageDlg(named.isEmpty() ? QStringLiteral("Unable to load image (unsupported format)")
                                   : QStringLiteral("Unable to load image (unsupported format): %1").arg(named),
                   mtWarning, MsgDlgButtons({mbOK}));
        return;
    }
    bool sizes[7], kinds[5];
    // Boxes 1 to 7 are the sizes and 8 to 12 the kinds, in the order ImportFormatPlan expects.
    for (int i = 0; i < 7; ++i)
        sizes[i] = Checked(i + 1);
    for (int k = 0; k < 5; ++k)
        kinds[k] = Checked(k + 8);
    int customWidth = 0, customHeight = 0;
    // The custom sides are read and checked only when box 7 is checked; otherwise both stay 0 and
    // the plan ignores them.
    if (sizes[6]) {
        const QString w = Part("Edit1") ? Part("Edit1")->property("Text").toString() : QString();
        const QString h = Part("Edit2") ? Part("Edit2")->property("Text").toString() : QString();
        QString refusal = CheckCustomSide(w, QStringLiteral("width"));
        if (refusal.isEmpty())
            refusal = CheckCustomSide(h, QStringLiteral("height"));
        if (!refusal.isEmpty()) {
            MessageDlg(refusal, mtWarning, MsgDlgButtons({mbOK}));
            return;
        }
        // Trimmed, as CheckCustomSide accepts it, so " 32 " gives 32.
        customWidth = w.trimmed().toInt();
        customHeight = h.trimmed().toInt();
    }
    // The fallback is the editor's last new-image format, used where no size or kind is checked;
    // plan[0] then becomes the next default.
    const std::vector<TImportFormat> plan =
        ImportFormatPlan(sizes, customWidth, customHeight, kinds, {state->NewImageWidth, state->NewImageHeight, state->NewImageKind});
    state->NewImageWidth = plan[0].Width;
    state->NewImageHeight = plan[0].Height;
    state->NewImageKind = plan[0].Kind;

    // The first number from 2 that no window holds, else a new one past the counter.
    const QList<QWidget*> widgets = QApplication::allWidgets();
    auto exists = [&](int n) {
        const QString name = QStringLiteral("iconview") + QString::number(n);
        for (QWidget* w : widgets)
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // With the counter at 5 and iconview2 and iconview3 open, 4 is taken; with 2 to 5 all open,
    // the counter becomes 6 and 6 is used.
    int n = 0;
    for (int i = 2; i <= state->DocumentCounter && n == 0; ++i)
        if (!exists(i))
            n = i;
    if (n == 0)
        n = ++state->DocumentCounter;
    state->ActiveDocumentNumber = n;

    // A new host each time, over the main window when one is installed; a null document window
    // ends the import with no further change.
    std::unique_ptr<TFileHost> host = MakeImportFileHost();
    Tnewiconview* doc = host->NewDocumentWindow(QStringLiteral("iconview") + QString::number(n),
                                                QStringLiteral("New Icon ") + QString::number(n));
    if (!doc)
        return;
    // Placed like every document: at (-4, -2) with the template document's size, when the template
    // is found.
    if (TForm* tmpl = host->FindDocument(QStringLiteral("newiconview")))
        doc->SetBounds(-4, -2, tmpl->Width(), tmpl->Height());
    state->ActiveDocumentName = doc->objectName();
    doc->FormatTable.SetCurrentFormat(1);
    doc->FormatTable.SetFormat(1, plan[0].Width, plan[0].Height, plan[0].Kind);
    UpdateStandardChecklist(*doc);
    state->HighlightDocumentTab(n + 3);

    // Format 1 is the picture stretched to the first size; every further format is drawn from it.
    QImage first = SelectedPicture.scaled(plan[0].Width, plan[0].Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    // Stretched without keeping the aspect ratio: a 100 by 50 selection is squashed into a 48 by
    // 48 format.
    doc->SetFormatImage(1, GdipImageFromQImage(first));
    doc->RebuildView();
    // Each further format is appended with source format 1, so it is built from the first one; the
    // loop stops at TFormatTable::MaxFormats and drops the rest of the plan.
    for (size_t i = 1; i < plan.size(); ++i) {
        if (doc->FormatCount() >= TFormatTable::MaxFormats)
            break;
        doc->SourceFormat = 1;
        doc->AddingStandardFormat = false;
        AppendFormat(*doc, true, plan[i].Width, plan[i].Height, plan[i].Kind);
        BuildFormatImage(*doc, QStringLiteral("dorvelt"));
        UpdateStandardChecklist(*doc);
    }
    doc->SyncFormatListItems();
    doc->UpdateThumbnails();
    doc->Show();
    ImportedDocument = doc;

    DeleteExchangeBitmap();
    // A source-1 picture file is removed after the import, made writable first; the exchange
    // bitmap was removed just before for source 119.
    if (SourceCode == 1) {
        const QString& file = PictureLocalFile;
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        if (!QFile::remove(file))
            QFile::remove(file);
    }
    state->SetControlEnabled(QStringLiteral("Timer2"), true);
    // Format 1 is made current again after the appends, and the document's list click handler runs
    // as if its list were clicked.
    MakeFormatCurrent(*doc, 1);
    doc->FormatTable.SetCurrentFormat(1);
    doc->SyncFormatListItems();
    doc->MyListBox1Click(doc);
    doc->OpacityBaseStale = true;
    Close();
}

void Tloadimagedorv::suiButton2Click(TObject*)
{
    Close();
}

void Tloadimagedorv::suiButton4Click(TObject*)
{
    // Without a selection the button only beeps.
    if (SelectedPicture.isNull()) {
        MessageBeep(0);
        return;
    }
    // A 32-bit device-independent bitmap, which other programs also find as an image.
    TBitmap bitmap;
    QImageToBitmap(SelectedPicture.convertToFormat(QImage::Format_ARGB32), bitmap);
    // A picture is now on the clipboard, so the paste button is enabled.
    Clipboard()->Assign(&bitmap);
    if (auto* c = qobject_cast<TControl*>(Part("suiButton3")))
        c->SetEnabled(true);
}

namespace {

// A BMP file of the picture that keeps what it shows: 24 bits for an opaque picture, 32 bits with
// an alpha mask (a 108-byte header) for one with transparent pixels. Rows bottom up.
QByteArray BmpKeepingAlpha(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // One scan looks for any alpha below 255 and stops at the first it finds.
    bool opaque = true;
    for (int y = 0; y < argb.height() && opaque; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width() && opaque; ++x)
            opaque = qAlpha(row[x]) == 255;
    }
    const int w = argb.width(), h = argb.height();
    const int headerSize = opaque ? 40 : 108;
    // 24-bit rows are padded to 4 bytes: width 5 gives 15 bytes, rounded up to 16; 32-bit rows are
    // already whole multiples of 4.
    const int stride = opaque ? (w * 3 + 3) & ~3 : w * 4;
    // The 14-byte file header comes before the info header, so pixels start at byte 54 for a
    // 24-bit picture or 122 for a 32-bit one.
    const qint64 offset = 14 + headerSize;
    // Zero-filled, so every header field not written here and all row padding stay 0.
    QByteArray bmp(qsizetype(offset + qint64(stride) * h), '\0');
    auto* p = reinterpret_cast<uchar*>(bmp.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), p + 2);
    qToLittleEndian<quint32>(quint32(offset), p + 10);
    uchar* header = p + 14;
    qToLittleEndian<quint32>(quint32(headerSize), header);
    qToLittleEndian<qint32>(w, header + 4);
    // A positive height marks the rows as stored bottom up.
    qToLittleEndian<qint32>(h, header + 8);
    qToLittleEndian<quint16>(1, header + 12);
    qToLittleEndian<quint16>(opaque ? 24 : 32, header + 14);
    qToLittleEndian<quint32>(quint32(qint64(stride) * h), header + 20);
    if (!opaque) {
        // Compression 3 means bit fields: the four masks at offset 40 place blue, green, red and
        // alpha in that byte order.
        qToLittleEndian<quint32>(3, header + 16);
        const quint32 masks[] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
        for (int i = 0; i < 4; ++i)
            qToLittleEndian<quint32>(masks[i], header + 40 + 4 * i);
        // The colours are the usual screen's.
        std::memcpy(header + 56, "BGRs", 4);
    }
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Row y is written at h - 1 - y, so the picture's top row comes last in the file.
        uchar* out = p + offset + qint64(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            *out++ = uchar(qBlue(row[x]));
            *out++ = uchar(qGreen(row[x]));
            *out++ = uchar(qRed(row[x]));
            if (!opaque)
                *out++ = uchar(qAlpha(row[x]));
        }
    }
    return bmp;
}

} // namespace

void Tloadimagedorv::suiButton3Click(TObject*)
{
    // Only a device-independent bitmap on the clipboard is taken; anything else is refused with a
    // message.
    if (!Clipboard()->HasFormat(CF_DIB)) {
        MessageDlg(QStringLiteral("There is no picture on the clipboard to paste."), mtInformation, MsgDlgButtons({mbOK}));
        return;
    }
    // Read as every picture that comes in is, its claims weighed first: a picture refused is said,
    // and the window keeps what it showed; nothing is written for it.
    QImage image;
    QString why, damage;
    if (ReadClipboardPicture(image, &why, &damage) != TPictureReadResult::Ok) {
        MessageDlg(UnreadableClipboardPicture(why), mtWarning, MsgDlgButtons({mbOK}));
        return;
    }
    // The pasted picture is kept in the drive folder's file, which Reload reads again.
    const QString target = kPastedPicture;
    const QString local = LocalPath(target);
    // Written before showing, so Reload finds the same picture; if the write fails, the window
    // keeps what it showed.
    if (!WriteFileAtomically(local, BmpKeepingAlpha(image))) {
        MessageDlg(QStringLiteral("Unable to paste the picture on the clipboard: it could not be written to %1 (%2).")
                       .arg(local, LastWriteFailure()),
                   mtWarning, MsgDlgButtons({mbOK}));
        return;
    }
    // Source 0 and no user file, so the status bar says "the pasted picture" and Import never
    // deletes the file.
    ShowPictureFile(target, 0, QString(), image);
    if (!damage.isEmpty())
        MessageDlg(QStringLiteral("The picture on the clipboard:\n") + damage, mtInformation, MsgDlgButtons({mbOK}));
}

void Tloadimagedorv::suiButton5Click(TObject*)
{
    // Runs the main window's command by name; without editor state the button does nothing.
    if (TEditorState* state = EditorState())
        state->RunMainCommand(QStringLiteral("ToolButton2Click"));
}

void Tloadimagedorv::suiButton6Click(TObject*)
{
    // Reload reads again the file the window names. A converted copy of the user's file is
    // converted again from it: the scratch copy may since hold another file's picture.
    const QString named = UserFile.isEmpty() ? PictureFile : UserFile;
    if (PictureFile.isEmpty()) {
        MessageDlg(QStringLiteral("There is no picture to reload."), mtInformation, MsgDlgButtons({mbOK}));
        return;
    }
    // Existence is checked on the user's file when there is one, else on PictureFile itself.
    if (!QFileInfo::exists(LocalPath(named))) {
        MessageDlg(QStringLiteral("Unable to reload %1: the file is no longer there.").arg(NameToSay(PictureFile, UserFile)), mtWarning,
                   MsgDlgButtons({mbOK}));
        return;
    }
    // The converted copy is made again only when the window shows exactly that scratch file and a
    // user file is known; any other file is simply read again.
    const QString converted = ScratchPath(QStringLiteral("emforwmf.png"));
    QString why;
    if (!UserFile.isEmpty() && PictureLocalFile == converted &&
        !ConvertPictureFileToPng(LocalPath(UserFile), converted, &why)) {
        MessageDlg(QStringLiteral("Unable to reload %1: %2.")
                       .arg(UserFile, why.isEmpty() ? QStringLiteral("the picture in it cannot be read") : why),
                   mtWarning, MsgDlgButtons({mbOK}));
        return;
    }
    // Reloaded with source 0, so a later Import does not delete the file as it would a source-1
    // picture.
    OpenPictureFile(PictureFile, 0, UserFile);
}

void Tloadimagedorv::suiCheckBox7Click(TObject*)
{
    // Enables the custom-size group, its labels and both edits.
    for (const char* name : {"suiGroupBox1", "Label7", "Label8", "Edit1", "Edit2"})
        if (auto* c = qobject_cast<TControl*>(Part(name)))
            c->SetEnabled(true);
}

void Tloadimagedorv::Edit1KeyPress(TObject*, QChar& Key)
{
    MessageBeep(0);
    // Keeps digits and backspace (8) and turns every other key into 0; the beep sounds for every
    // key.
    if (!Key.isDigit() && Key != QChar(8))
        Key = QChar(0);
}

void Tloadimagedorv::Edit2KeyPress(TObject* Sender, QChar& Key)
{
    Edit1KeyPress(Sender, Key);
}

// ---------------------------------------------------------------------------------------------
// Library mode

void Tloadimagedorv::OpenIconLibraryFile(const QString& path)
{
    LibraryMode = true;
    delete ImagingHost;
    ImagingHost = nullptr;
    // Library mode starts by looking for 48-pixel, 32-bit images in each group.
    SizeFilter = 48;
    DepthFilter = 32;
    for (const char* name : {"suiTabControl1", "suiTabControl3", "ScrollBox1", "Image1", "Image2", "Label1", "Label2",
                             "Label3", "Label4", "Label5", "Label6", "suiButton1", "suiButton2", "suiButton3",
                             "suiButton4", "suiButton5", "suiButton6", "suiButton7"})
        SetVisible(name, false);
    SetVisible("ToolBar1", true);
    SetVisible("DrawGrid1", true);
    if (auto* tab = qobject_cast<TControl*>(Part("suiTabControl2")))
        tab->SetAlign(alClient);
    if (auto* list = qobject_cast<TControl*>(Part("ListBox1")))
        list->SetWidth(175);

    // A file that gives no icon says so, and the window it would have filled goes.
    auto library = std::make_unique<TIconLibrary>();
    try {
        library->LoadFromFile(LocalPath(path));
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtWarning, MsgDlgButtons({mbOK}));
        Close();
        return;
    }
    if (library->Icons()->Count() == 0) {
        // A directory that was refused is said in the reader's words.
        const QString fault = library->DirectoryFault();
        MessageDlg(fault.isEmpty() ? QStringLiteral("This file holds no icons.")
                                   : QStringLiteral("Unable to open %1: %2.").arg(path, fault),
                   fault.isEmpty() ? mtInformation : mtWarning, MsgDlgButtons({mbOK}));
        Close();
        return;
    }
    Library = std::move(library);
    // A new library clears every selection, since cells and list items from the old one no longer
    // apply.
    CurrentGroup = nullptr;
    SelectedCell = 0;
    SelectedFormatItem = 0;
    GroupCount = Library->Icons()->Count();
    if (auto* list = qobject_cast<TListBox*>(Part("ListBox1")))
        list->Items()->Clear();
    FillGrid();
}

void Tloadimagedorv::FillGrid()
{
    if (auto* grid = qobject_cast<TDrawGrid*>(Part("DrawGrid1"))) {
        // Seven columns and at least one row: 0 groups give 1 row, 7 give 1 and 8 give 2.
        grid->SetRowCount(std::max(1, GridRowCount(GroupCount, 7)));
        grid->SetVisible(true);
        grid->Invalidate();
    }
}

TMultiIcon* Tloadimagedorv::Group(int n) const
{
    if (!Library || n < 1 || n > Library->Icons()->Count())
        return nullptr;
    // Groups are numbered from 1, so group n is object n - 1 of the library's list.
    return static_cast<TMultiIcon*>(Library->Icons()->Objects(n - 1));
}

int Tloadimagedorv::ItemImage(int item) const
{
    // The list runs in reverse: with 5 images, item 0 is image 4 and item 4 is image 0.
    return CurrentGroup ? CurrentGroup->Count() - 1 - item : -1;
}

void Tloadimagedorv::DrawGrid1DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState)
{
    // Cell (column 2, row 1) is group 10.
    const int n = ARow * 7 + ACol + 1;
    TMultiIcon* icon = Group(n);
    auto* grid = dynamic_cast<TDrawGrid*>(Sender);
    // Cells past GroupCount are left blank.
    if (!icon || !grid || n > GroupCount)
        return;
    QPainter* p = grid->Canvas()->Handle();
    if (!p)
        return;
    const int index = PickCellImage(icon, SizeFilter, DepthFilter);
    const TIconEntryInfo info = IconEntryInfo(icon, index);
    p->drawImage(Rect.Left, Rect.Top, CellBackground(n == SelectedCell));
    const QImage image = GroupImage(icon, index);
    const int cellW = Rect.Right - Rect.Left, cellH = Rect.Bottom - Rect.Top;
    // Scaled to SizeFilter whatever the image's own size, centred across the cell and 15 pixels
    // above its middle to leave room for the texts.
    if (!image.isNull())
        p->drawImage(QRect(Rect.Left + (cellW - SizeFilter) / 2, Rect.Top + (cellH - SizeFilter) / 2 - 15, SizeFilter, SizeFilter),
                     image);
    QFont font(ImportFontFamily(QStringLiteral("MS gothic")));
    font.setPixelSize(10);
    font.setStyleStrategy(QFont::PreferAntialias);
    p->setFont(font);
    const QFontMetrics metrics(font);
    p->setPen(QColor(0, 0, 255));
    p->drawText(Rect.Left + 5, Rect.Top + 68 + metrics.ascent(), DepthText(info.BitCount));
    p->setPen(n == SelectedCell ? QColor(255, 0, 0) : QColor(0, 0, 0));
    p->drawText(Rect.Left + 5, Rect.Top + 84 + metrics.ascent(),
                QString::number(info.Width) + QLatin1Char('*') + QString::number(info.Height) + QLatin1Char('-') + DepthTag(info.BitCount));
}

void Tloadimagedorv::DrawGrid1SelectCell(TObject*, int ACol, int ARow, bool&)
{
    // The cell is remembered in both modes, but only library mode fills the list from it.
    SelectedCell = ARow * 7 + ACol + 1;
    if (!LibraryMode)
        return;
    if (TMultiIcon* icon = Group(SelectedCell)) {
        CurrentGroup = icon;
        SetVisible("Splitter1", true);
        if (auto* list = qobject_cast<TControl*>(Part("ListBox1"))) {
            list->SetWidth(175);
            list->SetVisible(true);
        }
        FillFormatList();
    }
    if (auto* grid = qobject_cast<TControl*>(Part("DrawGrid1")))
        grid->Invalidate();
}

void Tloadimagedorv::FillFormatList()
{
    auto* list = qobject_cast<TListBox*>(Part("ListBox1"));
    if (!list || !CurrentGroup)
        return;
    list->Items()->Clear();
    // Items are as tall as the largest side in the group, kept between 1 and 255 pixels.
    int tallest = 1;
    for (int i = 0; i < CurrentGroup->Count(); ++i) {
        list->Items()->Add(QString::number(i + 1));
        const TIconEntryInfo info = IconEntryInfo(CurrentGroup, i);
        tallest = std::max({tallest, info.Width, info.Height});
    }
    list->SetItemHeight(std::min(tallest, 255));
    SelectedFormatItem = 0;
    list->SetItemIndex(0);
    list->Invalidate();
}

void Tloadimagedorv::ListBox1DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState)
{
    auto* list = qobject_cast<TListBox*>(Control);
    QPainter* p = list ? list->Canvas()->Handle() : nullptr;
    const int imageIndex = ItemImage(Index);
    if (!p || imageIndex < 0)
        return;
    const QRect r(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    p->fillRect(r, Qt::white);
    // Only the first column of an item gets an image and text; any other part is just painted
    // white.
    if (Rect.Left != 0)
        return;
    const TIconEntryInfo info = IconEntryInfo(CurrentGroup, imageIndex);
    const int side = r.height();
    // The image is capped at 48 pixels on each side and centred in a square as tall as the item.
    const int w = std::min(info.Width, 48), h = std::min(info.Height, 48);
    const QImage image = GroupImage(CurrentGroup, imageIndex);
    if (!image.isNull())
        p->drawImage(QRect(r.left() + (side - w) / 2, r.top() + (side - h) / 2, w, h), image);
    p->setPen(Qt::black);
    p->drawText(QRect(r.left() + side + 7, r.top(), r.width() - side - 7, side), Qt::AlignVCenter | Qt::AlignLeft,
                QString::number(info.Width) + QStringLiteral(" * ") + QString::number(info.Height) + QStringLiteral(" - ") +
                    QString::number(info.BitCount) + QStringLiteral(" Bit"));
}

void Tloadimagedorv::ListBox1Click(TObject*)
{
    if (auto* list = qobject_cast<TListBox*>(Part("ListBox1")))
        SelectedFormatItem = list->ItemIndex() + 1;
}

void Tloadimagedorv::ListBox1DblClick(TObject* Sender)
{
    ListBox1Click(Sender);
    MenuItem1Click(Sender);
}

void Tloadimagedorv::DrawGrid1DblClick(TObject* Sender)
{
    N1Click(Sender);
}

void Tloadimagedorv::SetDepthFilter(int depth)
{
    DepthFilter = depth;
    if (auto* grid = qobject_cast<TControl*>(Part("DrawGrid1")))
        grid->Invalidate();
}

void Tloadimagedorv::SetSizeFilter(int size)
{
    SizeFilter = size;
    if (auto* grid = qobject_cast<TControl*>(Part("DrawGrid1")))
        grid->Invalidate();
}

// The depth buttons look for the bit count their hints name.
void Tloadimagedorv::ToolButton1Click(TObject*) { SetDepthFilter(1); }
void Tloadimagedorv::ToolButton2Click(TObject*) { SetDepthFilter(4); }
void Tloadimagedorv::ToolButton3Click(TObject*) { SetDepthFilter(8); }
void Tloadimagedorv::ToolButton4Click(TObject*) { SetDepthFilter(32); }
// The size buttons set the cell's drawing size and the width PickCellImage looks for.
void Tloadimagedorv::ToolButton13Click(TObject*) { SetSizeFilter(16); }
void Tloadimagedorv::ToolButton14Click(TObject*) { SetSizeFilter(32); }
void Tloadimagedorv::ToolButton15Click(TObject*) { SetSizeFilter(48); }
// Toolbar twins of the menu commands: open as project, save group, remove group.
void Tloadimagedorv::ToolButton6Click(TObject* Sender) { N1Click(Sender); }
void Tloadimagedorv::ToolButton7Click(TObject* Sender) { N5Click(Sender); }
void Tloadimagedorv::ToolButton8Click(TObject* Sender) { N11Click(Sender); }
void Tloadimagedorv::ToolButton10Click(TObject* Sender) { N1Click(Sender); }
void Tloadimagedorv::ToolButton11Click(TObject* Sender) { N5Click(Sender); }

void Tloadimagedorv::OpenScratchAsProject(const QString& path)
{
    // A new host opens the scratch file as a project; the library's own name is kept for the
    // history.
    std::unique_ptr<TFileHost> host = MakeImportFileHost();
    // The history names the library the user opened, not the scratch copy.
    OpenIconAsProject(*host, path, {Library ? Library->FileName() : path, QString()});
}

TMultiIcon* Tloadimagedorv::ChosenGroup()
{
    // The selected cell may name no group, e.g. an empty cell past the last one; the user is then
    // told to choose first.
    TMultiIcon* icon = Group(SelectedCell);
    if (!icon) {
        MessageBeep(0);
        MessageDlg(QStringLiteral("Select an icon in the grid first."), mtInformation, MsgDlgButtons({mbOK}));
    }
    return icon;
}

void Tloadimagedorv::N1Click(TObject*)
{
    TMultiIcon* icon = ChosenGroup();
    if (!icon)
        return;
    // Each cell has its own scratch name, e.g. cell 3 gives usertoico3.ico.
    const QString path = ScratchPath(QStringLiteral("usertoico%1.ico").arg(SelectedCell));
    icon->SaveToFile(path);
    OpenScratchAsProject(path);
}

bool Tloadimagedorv::FormatItemChosen()
{
    // The item the list shows chosen is the one the commands take, however it was chosen (a
    // right click chooses without a click).
    if (auto* list = qobject_cast<TListBox*>(Part("ListBox1")); list && list->ItemIndex() >= 0)
        SelectedFormatItem = list->ItemIndex() + 1;
    // The chosen item must also map to an image: an item beyond the group's count gives a negative
    // ItemImage and is refused.
    if (CurrentGroup && SelectedFormatItem >= 1 && ItemImage(SelectedFormatItem - 1) >= 0)
        return true;
    MessageDlg(QStringLiteral("Please choose an icon, then one of its images in the list."), mtInformation,
               MsgDlgButtons({mbOK}));
    return false;
}

void Tloadimagedorv::MenuItem1Click(TObject*)
{
    if (!FormatItemChosen())
        return;
    const QString path = ScratchPath(QStringLiteral("usertoico_ch.ico"));
    // The list item is turned back into the group's image index, reversing the list's order.
    CurrentGroup->SaveImageToFile(path, uint16_t(ItemImage(SelectedFormatItem - 1)));
    OpenScratchAsProject(path);
}

void Tloadimagedorv::SaveGroup()
{
    auto* dialog = qobject_cast<TSaveDialog*>(Part("SaveICO"));
    // ChosenGroup is asked only when the dialog exists, so without it nothing is said at all.
    TMultiIcon* icon = dialog ? ChosenGroup() : nullptr;
    if (!icon) {
        return;
    }
    if (!dialog->Execute())
        return;
    const QString name = WithExtension(dialog->FileName(), QStringLiteral(".ico"));
    // Saves only when MaySaveTo allows the name and the user agrees to replace any file already
    // there.
    if (MaySaveTo(name) && ConfirmReplaceFile(name))
        icon->SaveToFile(name);
}

void Tloadimagedorv::N5Click(TObject*)
{
    SaveGroup();
}

void Tloadimagedorv::SaveImage()
{
    auto* dialog = qobject_cast<TSaveDialog*>(Part("SaveICO"));
    // The image must be chosen before the dialog opens, so a missing choice is said without asking
    // for a name.
    if (!dialog || !FormatItemChosen())
        return;
    if (!dialog->Execute())
        return;
    const QString name = WithExtension(dialog->FileName(), QStringLiteral(".ico"));
    if (MaySaveTo(name) && ConfirmReplaceFile(name))
        CurrentGroup->SaveImageToFile(name, uint16_t(ItemImage(SelectedFormatItem - 1)));
}

void Tloadimagedorv::MenuItem3Click(TObject*)
{
    SaveImage();
}

void Tloadimagedorv::MenuItem4Click(TObject*)
{
    SaveImage();
}

void Tloadimagedorv::ddddClick(TObject*)
{
    auto* dialog = qobject_cast<TOpenDialog*>(Part("OpenDialog1"));
    if (!Library || !dialog) {
        MessageBeep(0);
        return;
    }
    if (!dialog->Execute())
        return;
    // A file that is no sound icon beeps, says why and adds nothing: neither a blank group nor
    // one whose images cannot be read.
    const QString file = dialog->FileName();
    auto refuse = [&](const QString& why) {
        MessageBeep(0);
        MessageDlg(QStringLiteral("Unable to add %1: %2.").arg(file, why), mtWarning, MsgDlgButtons({mbOK}));
    };
    QFile opened(LocalPath(file));
    // At most 64 MiB (64 << 20 bytes) are read; a file that cannot be opened gives empty bytes for
    // IconFileFault to judge.
    const QByteArray bytes = opened.open(QIODevice::ReadOnly) ? ReadUpToLimit(opened, qint64(64) << 20) : QByteArray();
    const QString fault = IconFileFault(bytes, IconFileKindOf(file));
    std::unique_ptr<TFileIcon> icon;
    try {
        icon = std::make_unique<TFileIcon>(LocalPath(file));
    } catch (const Exception& e) {
        // The byte check's reason wins over the exception's, and trailing full stops go, because
        // refuse adds its own.
        QString why = fault.isEmpty() ? e.Message() : fault;
        while (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        refuse(why);
        return;
    }
    if (!icon->Valid() || icon->Count() == 0) {
        refuse(fault.isEmpty() ? QStringLiteral("it is no icon file") : fault);
        return;
    }
    // Refused when fewer images decode from the bytes than the icon lists.
    if (DecodableIconImages(bytes) < icon->Count()) {
        refuse(fault.isEmpty() ? QStringLiteral("an image in it cannot be read") : fault);
        return;
    }
    // Listed under the file's name without its folder; the library's list now holds the icon,
    // which N11Click deletes.
    Library->Icons()->AddObject(QFileInfo(dialog->FileName()).fileName(), icon.release());
    GroupCount += 1;
    FillGrid();
}

void Tloadimagedorv::N11Click(TObject*)
{
    if (!Library || !ChosenGroup())
        return;
    // The group object is deleted before its entry is removed, since the list itself does not
    // delete it.
    delete Library->Icons()->Objects(SelectedCell - 1);
    Library->Icons()->Delete(SelectedCell - 1);
    GroupCount -= 1;
    // The cell now names the next group; its images are the ones listed, or none.
    CurrentGroup = Group(SelectedCell);
    if (CurrentGroup)
        FillFormatList();
    else if (auto* list = qobject_cast<TListBox*>(Part("ListBox1")))
        list->Items()->Clear();
    // The grid loses a cell, so its row count is worked out again from the lowered GroupCount.
    FillGrid();
}

void Tloadimagedorv::ExportLibrary(bool appendExtension)
{
    // appendExtension picks the saveicl dialog and forces .icl; otherwise SaveICO is used and the
    // name stays as typed.
    auto* dialog = qobject_cast<TSaveDialog*>(Part(appendExtension ? "saveicl" : "SaveICO"));
    if (!Library || !dialog) {
        MessageBeep(0);
        return;
    }
    if (!dialog->Execute())
        return;
    const QString name = appendExtension ? WithExtension(dialog->FileName(), QStringLiteral(".icl")) : dialog->FileName();
    if (!MaySaveTo(name) || !ConfirmReplaceFile(name))
        return;
    try {
        // A failed save is reported as an error, and the window stays as it was.
        Library->SaveToFile(name);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, MsgDlgButtons({mbOK}));
    }
}

void Tloadimagedorv::ICL1Click(TObject*)
{
    ExportLibrary(true);
}

void Tloadimagedorv::MenuItem9Click(TObject*)
{
    ExportLibrary(false);
}

#include "moc_loadimagedorv.cpp"
