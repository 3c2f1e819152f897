/*
 * Lets the user pick the centre of the radial gradient. The centre comes from the editor state as
 * a fraction, is scaled by 100 into preview pixels, and is drawn as an elliptical path gradient
 * between the "down" and "up" colours over an optional tiled background. Dragging on Image1 moves
 * the centre: DragActive links the mouse handlers, and CenterX/CenterY carry the last position to
 * the accepting button, which divides by 100 when writing it back. Timer1 draws the first preview
 * once and then switches itself off.
 */
#include "mainwindow/xyset.h"

#include "document/editor_state.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/image.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "framework/sysutils.h"
#include "framework/timer.h"
#include "mainwindow/iconmain.h"
#include "platform/gdip.h"
#include "skin/file_theme.h"
#include "skin/theme_manager.h"

#include <QImage>
#include <cmath>

// Cleared by the destructor when it still points at this form.
Txyset* xyset = nullptr;

namespace {

// Reads the edits prefix+"a", "r", "g" and "b" and keeps the low 8 bits of each, so 300 becomes
// 44. With a=255, r=0, g=128 and b=0, the result is 0xFF008000.
ARGB ColourOf(const TEditorState& state, const char* prefix)
{
    // A colour edit that holds no number fails with the conversion error, as elsewhere.
    auto part = [&](const char* c) { return uint32_t(StrToInt(state.EditText(QLatin1String(prefix) + QLatin1String(c)))) & 0xFF; };
    return part("a") << 24 | part("r") << 16 | part("g") << 8 | part("b");
}

} // namespace

Txyset::Txyset(QWidget* owner) : TForm(owner)
{
    RegisterMainWindowClasses();
    LoadDefinition(QStringLiteral(":/mainwindow/xyset.wdf"));
}

Txyset::~Txyset()
{
    if (xyset == this)
        xyset = nullptr;
}

// A state centre of 0.456 gives CenterX 46 after rounding, while the preview is drawn at the
// unrounded 45.6; any drag in progress is dropped.
void Txyset::StartFromCentre()
{
    TEditorState* state = EditorState();
    if (!state)
        return;
    DragActive = false;
    CenterX = int(std::lround(state->RadialCenterX * 100));
    CenterY = int(std::lround(state->RadialCenterY * 100));
    ShowPosition(CenterX, CenterY);
    DrawPreview(state->RadialCenterX * 100, state->RadialCenterY * 100);
}

void Txyset::FormShow(TObject*)
{
    if (!iconmain)
        return;
    if (auto* theme = qobject_cast<TsuiFileTheme*>(FindComponent(QStringLiteral("suiFileTheme1"))))
        theme->SetThemeFile(iconmain->MainThemeFile());
    if (auto* manager = qobject_cast<TsuiThemeManager*>(FindComponent(QStringLiteral("suiThemeManager1"))))
        manager->SetUIStyle(TsuiUIStyle(iconmain->MainUIStyle()));
}

void Txyset::DrawPreview(double cx, double cy)
{
    auto* preview = qobject_cast<TImage*>(FindComponent(QStringLiteral("Image1")));
    auto* tile = qobject_cast<TImage*>(FindComponent(QStringLiteral("bgimage")));
    TEditorState* state = EditorState();
    if (!preview || !state)
        return;
    // The centre takes the "down" colours and the edge of the ellipse the "up" colours.
    const ARGB rim = ColourOf(*state, "up");
    const ARGB centre = ColourOf(*state, "down");
    const int w = preview->Width(), h = preview->Height();

    QImage canvas(w, h, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    GpImage* target = GdipImageFromQImage(canvas);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(target, &g);
    // Nearest-neighbour keeps the tiled pixels sharp, and high-quality smoothing antialiases the
    // ellipse's edge.
    GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor);
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    GdipSetSmoothingMode(g, SmoothingModeHighQuality);

    TGraphic* tileGraphic = tile ? tile->Picture()->Graphic() : nullptr;
    // The tile is painted first, so wherever the gradient colours are not opaque the tile shows
    // through them.
    if (tileGraphic && !tileGraphic->Empty()) {
        TBitmap bitmap;
        // Copying the graphic into a bitmap of its own size gives a QImage source whatever kind of
        // graphic the picture holds.
        bitmap.SetSize(tileGraphic->Width(), tileGraphic->Height());
        bitmap.Canvas()->Draw(0, 0, tileGraphic);
        GpImage* tileImage = GdipImageFromQImage(BitmapToQImage(bitmap));
        GpTexture* brush = nullptr;
        GdipCreateTexture(tileImage, WrapModeTile, &brush);
        GdipFillRectangleI(g, brush, 0, 0, w, h);
        GdipDeleteBrush(brush);
        GdipDisposeImage(tileImage);
    }

    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    // The ellipse fills the whole preview, so the corners keep only the background.
    GdipAddPathEllipseI(path, 0, 0, w, h);
    GpPathGradient* brush = nullptr;
    GdipCreatePathGradientFromPath(path, &brush);
    // The centre is in preview pixels and may lie outside the ellipse.
    const GpPointF point{REAL(cx), REAL(cy)};
    GdipSetPathGradientCenterPoint(brush, &point);
    GdipSetPathGradientCenterColor(brush, centre);
    // One surround colour applies to every point of the path.
    INT one = 1;
    GdipSetPathGradientSurroundColorsWithCount(brush, &rim, &one);
    GdipFillPath(g, brush, path);
    GdipDeleteBrush(brush);
    GdipDeletePath(path);
    // Brushes, path and graphics are released before the pixels are read back into a bitmap.
    GdipDeleteGraphics(g);

    TBitmap result;
    QImageToBitmap(*GdipImageData(target), result);
    GdipDisposeImage(target);
    preview->Picture()->Assign(&result);
}

// Integer halves: a position of 125 shows as 62.
void Txyset::ShowPosition(int x, int y)
{
    // Inside the preview the halves are the position in per cent.
    const QString px = QString::number(x / 2), py = QString::number(y / 2);
    if (QObject* label = FindComponent(QStringLiteral("Label2")))
        label->setProperty("Caption", px + QLatin1Char(',') + py);
    if (QObject* edit = FindComponent(QStringLiteral("Edit1")))
        edit->setProperty("Text", px);
    if (QObject* edit = FindComponent(QStringLiteral("Edit2")))
        edit->setProperty("Text", py);
}

void Txyset::Image1MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    // Pressing only arms the drag; the position changes on the first move.
    DragActive = true;
}

void Txyset::Image1MouseMove(TObject*, TShiftState, int X, int Y)
{
    if (!DragActive)
        return;
    ShowPosition(X, Y);
    // Repainted at once, so the label keeps pace with the drag.
    if (QWidget* label = qobject_cast<QWidget*>(FindComponent(QStringLiteral("Label2"))))
        label->repaint();
    // Stored in preview pixels, not in the halved form that is shown.
    CenterX = X;
    CenterY = Y;
    DrawPreview(X, Y);
}

void Txyset::Image1MouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    DragActive = false;
}

void Txyset::suiButton1Click(TObject*)
{
    // Closes without touching the editor state.
    Close();
}

void Txyset::suiButton2Click(TObject*)
{
    if (TEditorState* state = EditorState()) {
        // CenterX 120 is stored as 1.2.
        state->RadialCenterX = CenterX / 100.0;
        state->RadialCenterY = CenterY / 100.0;
    }
    Close();
}

void Txyset::Timer1Timer(TObject*)
{
    // Switching itself off makes this a one-time first draw. It truncates where StartFromCentre
    // rounds, so 0.456 shows 45 here but 46 there.
    if (auto* timer = qobject_cast<TTimer*>(FindComponent(QStringLiteral("Timer1"))))
        timer->SetEnabled(false);
    TEditorState* state = EditorState();
    if (!state)
        return;
    DrawPreview(state->RadialCenterX * 100, state->RadialCenterY * 100);
    ShowPosition(int(std::trunc(state->RadialCenterX * 100)), int(std::trunc(state->RadialCenterY * 100)));
}

#include "moc_xyset.cpp"
