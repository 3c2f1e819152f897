/*
 * Runs a viewer that splits a GIF or a layered image into numbered PNG frames in the scratch
 * folder, lists them as thumbnails in a draw grid and shows the chosen frame scaled to fit over a
 * checkered backdrop. Choosing a row calls ShowFrame, which reads that frame's file, sets the zoom
 * and clears the selection; DrawShown then paints ShownPicture at that zoom, with the dragged
 * rectangle when asked. The mouse handlers keep Selection in zoomed, shown coordinates, and
 * ico1Click divides it back into picture pixels. HandOver saves the chosen picture to its own
 * scratch PNG and opens an import window on it.
 */
#include "import/openimage.h"

#include "document/editor_state.h"
#include "document/scratch_folder.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/dialogs.h"
#include "framework/grids.h"
#include "framework/image.h"
#include "framework/menus.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "import/formscreen.h"
#include "import/import_fonts.h"
#include "import/import_rules.h"
#include "import/import_windows.h"
#include "import/loadimagedorv.h"
#include "skin/file_theme.h"
#include "skin/theme_manager.h"

#include <QCursor>
#include <QPainter>

// Points at the first viewer built while none is registered; only that viewer's destructor clears
// it.
Topenimage* openimage = nullptr;

namespace {

QImage ThumbBackground(bool selected)
{
    QImage cell(125, 67, QImage::Format_ARGB32);
    cell.fill(selected ? qRgb(0x3A, 0x6E, 0xC8) : qRgb(0xF2, 0xF2, 0xF2));
    return cell;
}

QImage ViewerTile()
{
    QImage tile(24, 24, QImage::Format_ARGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            tile.setPixel(x, y, ((x / 8 + y / 8) & 1) ? qRgb(0xCC, 0xCC, 0xCC) : qRgb(0xFF, 0xFF, 0xFF));
    return tile;
}

} // namespace

Topenimage::Topenimage(QWidget* owner) : TForm(owner)
{
    RegisterImportClasses();
    LoadDefinition(QStringLiteral(":/import/openimage.wdf"));
    // A later viewer leaves an existing registration alone.
    if (!openimage)
        openimage = this;
}

Topenimage::~Topenimage()
{
    if (openimage == this)
        openimage = nullptr;
}

void Topenimage::FormCreate(TObject*)
{
    SetBounds(-2, -2, 732, 614);
}

void Topenimage::FormShow(TObject*)
{
    TEditorState* state = EditorState();
    // Without an editor state the theme components keep their loaded settings.
    if (!state)
        return;
    if (auto* theme = qobject_cast<TsuiFileTheme*>(FindComponent(QStringLiteral("suiFileTheme1"))))
        theme->SetThemeFile(state->MainThemeFile());
    if (auto* manager = qobject_cast<TsuiThemeManager*>(FindComponent(QStringLiteral("suiThemeManager1"))))
        manager->SetUIStyle(TsuiUIStyle(state->MainUIStyle()));
}

void Topenimage::FormClose(TObject*, TCloseAction& Action)
{
    // caFree makes closing destroy the viewer, and the destructor then drops the global.
    Action = caFree;
}

QString Topenimage::FrameFile(int i) const
{
    // Frame files carry ViewerNumber as well as the index, so viewers do not share files: viewer
    // 3's frame 0 is gif_3_0.png.
    return ScratchPath(QStringLiteral("gif_%1_%2.png").arg(ViewerNumber).arg(i));
}

void Topenimage::AfterSplit(int count)
{
    FrameCount = count;
    // Image layers are marked "gif" too, so the grid draws and selects them the same way.
    SourceKind = QStringLiteral("gif");
    if (auto* grid = qobject_cast<TDrawGrid*>(FindComponent(QStringLiteral("suiDrawGrid1")))) {
        grid->SetRowCount(std::max(count, 1));
        grid->Invalidate();
    }
}

// What was wrong with the user's file, named by its own path: the frames are written to scratch
// files the user never chose.
void Topenimage::TellAbout(const QString& path, const QString& why, bool opened)
{
    // Opened means some frames were read, so the message is informational and the path has no
    // "Unable to open" before it.
    const QString text = (opened ? path : QStringLiteral("Unable to open ") + path) + QStringLiteral(":\n") + why;
    MessageDlg(text, opened ? mtInformation : mtWarning, MsgDlgButtons({mbOK}));
}

bool Topenimage::ExtractGifFrames(const QString& path)
{
    SourceFile = path;
    QString why;
    // chopped(5) drops "0.png" from frame 0's name, leaving the prefix that every FrameFile(i)
    // name starts with.
    const QString prefix = FrameFile(0).chopped(5);
    const int count = SplitGifFrames(path, prefix, &why);
    // A count of zero means nothing was read, and why then holds the reason.
    if (count == 0) {
        TellAbout(path, why, false);
        return false;
    }
    AfterSplit(count);
    ShowFrame(0);
    // The frames read stay usable; the user learns that they are not the whole file.
    if (!why.isEmpty())
        TellAbout(path, why, true);
    return true;
}

bool Topenimage::ExtractImagePages(const QString& path)
{
    SourceFile = path;
    QString why;
    const QString prefix = FrameFile(0).chopped(5);
    const int count = SplitImageLayers(path, prefix, &why);
    if (count == 0) {
        TellAbout(path, why, false);
        return false;
    }
    // Unlike the GIF path, no page is shown until one is chosen in the grid.
    AfterSplit(count);
    return true;
}

void Topenimage::suiDrawGrid1DrawCell(TObject* Sender, int, int ARow, TRect Rect, TGridDrawState)
{
    // Rows are 0-based and frame numbers 1-based; rows past FrameCount stay blank.
    const int n = ARow + 1;
    auto* grid = dynamic_cast<TDrawGrid*>(Sender);
    if (!grid || SourceKind != QLatin1String("gif") || n > FrameCount)
        return;
    QPainter* p = grid->Canvas()->Handle();
    if (!p)
        return;
    // Cells are 75 high; the 67-high background is centred and then lifted 2 pixels, landing at
    // Top + 2.
    p->drawImage(Rect.Left, Rect.Top + (75 - 67) / 2 - 2, ThumbBackground(n == SelectedFrame));
    const QImage picture = ReadPicture(FrameFile(ARow));
    if (!picture.isNull()) {
        // The frame is read again on each paint and scaled into a box of at most 80 by 50: a 200
        // by 30 frame becomes 80 by 30 at Left + 17.
        const int w = std::min(picture.width(), 80), h = std::min(picture.height(), 50);
        p->drawImage(QRect(Rect.Left + (125 - w) / 2 - 5, Rect.Top + (75 - 67) / 2 + 3, w, h), picture);
    }
    QFont font(ImportFontFamily(QStringLiteral("MS PGothic")));
    font.setPixelSize(10);
    p->setFont(font);
    p->setPen(n == SelectedFrame ? Qt::white : Qt::black);
    // The label starts 42 pixels in, and its top sits 18 pixels above the cell's bottom; adding
    // the ascent turns that top into a baseline.
    p->drawText(Rect.Left + (125 - 40) / 2, Rect.Top + 75 - 18 + QFontMetrics(font).ascent(), QStringLiteral("Layer ") + QString::number(n));
}

void Topenimage::suiDrawGrid1SelectCell(TObject*, int, int ARow, bool&)
{
    if (SourceKind == QLatin1String("gif"))
        ShowFrame(ARow);
}

void Topenimage::ShowFrame(int r)
{
    // r is the 0-based row; SelectedFrame keeps r + 1 so that it matches the draw handler's
    // 1-based n.
    const QImage picture = ReadPicture(FrameFile(r));
    // A picture that cannot be read is not shown.
    if (picture.isNull())
        return;
    SelectedFrame = r + 1;
    ShownPicture = picture;
    // A new frame drops the old selection, which was in the old frame's zoomed coordinates.
    Selection = QRect();
    auto* area = qobject_cast<TControl*>(FindComponent(QStringLiteral("Image17")));
    auto* shown = qobject_cast<TControl*>(FindComponent(QStringLiteral("showimage")));
    // Without the Image17 area the fit assumes 400 by 300.
    const int aw = area ? area->ClientWidth() : 400, ah = area ? area->ClientHeight() : 300;
    ZoomX = ZoomY = FitZoom(aw, ah, picture.width(), picture.height());
    const int w = picture.width() * ZoomX, h = picture.height() * ZoomY;
    // The shown image is centred in the area, then shifted 21 pixels right.
    if (shown)
        shown->SetBounds((aw - w) / 2 + 21, (ah - h) / 2, w, h);
    DrawShown(false);
    // Repainting the grid moves the highlight to the new frame.
    if (auto* grid = qobject_cast<TControl*>(FindComponent(QStringLiteral("suiDrawGrid1"))))
        grid->Invalidate();
}

void Topenimage::DrawShown(bool withSelection)
{
    auto* shown = qobject_cast<TImage*>(FindComponent(QStringLiteral("showimage")));
    if (!shown || ShownPicture.isNull())
        return;
    // The canvas has the zoomed size, and the checker tile fills it first so transparent parts of
    // the picture show it.
    const int w = ShownPicture.width() * ZoomX, h = ShownPicture.height() * ZoomY;
    QImage canvas(w, h, QImage::Format_ARGB32);
    QPainter p(&canvas);
    p.fillRect(canvas.rect(), QBrush(ViewerTile()));
    p.drawImage(QRect(0, 0, w, h), ShownPicture);
    if (withSelection && !Selection.isEmpty()) {
        p.setPen(QPen(Qt::black, 2));
        // The rectangle is drawn in canvas pixels, the zoomed coordinates the mouse handlers
        // record.
        p.drawRect(Selection);
    }
    p.end();
    TBitmap bitmap;
    QImageToBitmap(canvas, bitmap);
    shown->Picture()->Assign(&bitmap);
}

void Topenimage::showimage0MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    // The test is strict and QRect's right() and bottom() are the last pixels inside, so border
    // pixels count as outside; an empty Selection is never inside.
    const bool inside = X > Selection.left() && X < Selection.right() && Y > Selection.top() && Y < Selection.bottom();
    // A right click inside the selection keeps it and opens the selection menu.
    if (Button == mbRight && inside) {
        if (auto* menu = qobject_cast<TPopupMenu*>(FindComponent(QStringLiteral("suiPopupMenu1"))))
            menu->Popup(QCursor::pos().x(), QCursor::pos().y());
        return;
    }
    // Any other press starts over with no selection; a right press then ends the drag, erases the
    // old border and opens the other menu.
    Dragging = true;
    DragStart = QPoint(X, Y);
    Selection = QRect();
    if (Button == mbRight) {
        Dragging = false;
        DrawShown(false);
        if (auto* menu = qobject_cast<TPopupMenu*>(FindComponent(QStringLiteral("suiPopupMenu2"))))
            menu->Popup(QCursor::pos().x(), QCursor::pos().y());
    }
}

void Topenimage::showimageMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
    // The selection grows only during a drag begun here while the left button is still held.
    if (!Dragging || !Shift.testFlag(ssLeft))
        return;
    // Taking the min and max of both corners makes every drag direction give the same rectangle.
    Selection = QRect(QPoint(std::min(X, DragStart.x()), std::min(Y, DragStart.y())),
                      QPoint(std::max(X, DragStart.x()), std::max(Y, DragStart.y())));
    DrawShown(true);
}

void Topenimage::showimageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // The selection stays as last drawn.
    Dragging = false;
}

void Topenimage::HandOver(const QImage& picture)
{
    // Each hand-over its own file: an import window reloads its picture from there.
    static int handOvers = 0;
    const QString file = ScratchPath(QStringLiteral("myselect%1.png").arg(++handOvers));
    // A null picture or a failed save stops here with a message and opens nothing.
    if (picture.isNull() || !picture.save(file, "PNG")) {
        MessageDlg(QStringLiteral("Please choose a picture first."), mtInformation, MsgDlgButtons({mbOK}));
        return;
    }
    LastImportWindow = OpenImportWindow(file, 1, SourceFile);
}

void Topenimage::ico1Click(TObject*)
{
    // A zoom below 1 is refused with the same message as a missing selection.
    if (ShownPicture.isNull() || Selection.isEmpty() || ZoomX < 1) {
        MessageDlg(QStringLiteral("Please drag out a part of the picture first."), mtInformation, MsgDlgButtons({mbOK}));
        return;
    }
    // Dividing by the zoom takes the selection back to picture pixels, with the far edges one
    // less: at zoom 2 the corners (10, 10) and (29, 29) give (5, 5)..(13, 13), 9 by 9 pixels.
    const QRect part(QPoint(Selection.left() / ZoomX, Selection.top() / ZoomY),
                     QPoint(Selection.right() / ZoomX - 1, Selection.bottom() / ZoomY - 1));
    // A small selection can shrink to nothing: at zoom 2 the corners (10, 10) and (11, 11) give
    // (5, 5)..(4, 4), which is empty.
    if (part.isEmpty()) {
        MessageDlg(QStringLiteral("Please drag out a part of the picture first."), mtInformation, MsgDlgButtons({mbOK}));
        return;
    }
    HandOver(ShownPicture.copy(part));
}

void Topenimage::N1Click(TObject*)
{
    // Hands over the whole frame, whether or not a selection exists.
    HandOver(ShownPicture);
}

void Topenimage::suiDrawGrid1DblClick(TObject* Sender)
{
    // Double-clicking a thumbnail does the same as N1.
    N1Click(Sender);
}

void Topenimage::N3Click(TObject*)
{
    if (ShownPicture.isNull()) {
        MessageDlg(QStringLiteral("Please choose a picture first."), mtInformation, MsgDlgButtons({mbOK}));
        return;
    }
    auto* screen = new Tformscreen;
    screen->ShowPicture(ShownPicture);
    LastFullScreen = screen;
}

void Topenimage::DockThumbnails(bool right)
{
    // The thumbnail panel goes to the right or the left edge.
    if (auto* panel = qobject_cast<TControl*>(FindComponent(QStringLiteral("Panel1"))))
        panel->SetAlign(right ? alRight : alLeft);
}

// N7 and MenuItem9 dock the thumbnails left; N8 and MenuItem10 dock them right.
void Topenimage::N7Click(TObject*) { DockThumbnails(false); }
void Topenimage::N8Click(TObject*) { DockThumbnails(true); }
void Topenimage::MenuItem9Click(TObject*) { DockThumbnails(false); }
void Topenimage::MenuItem10Click(TObject*) { DockThumbnails(true); }

#include "moc_openimage.cpp"
