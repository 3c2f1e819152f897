/*
 * Draws the main window's panel pictures in code: colour palettes, arrow bars, tile backgrounds,
 * fold bars and two small button pictures. PanelPicture picks one by the object name of the TImage
 * that shows it and returns a null image for any name it does not know. InstallPanelPictures walks
 * a form's TImage children, converts each picture it gets to a TBitmap and assigns it, leaving the
 * others untouched. The 16 and 1 colour palettes read their patterns from numbered BMP files under
 * the program's folder.
 */
#include "mainwindow/panel_art.h"

#include "framework/bitmap.h"
#include "framework/exceptions.h"
#include "framework/forms.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "platform/program_paths.h"

#include <QColor>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace {

// The face colour fills blank areas, including palette cells whose pattern is missing; the line
// colour draws cell grids and arrow bar borders.
constexpr QRgb kFace = 0xFFE4E7EC;
constexpr QRgb kLine = 0xFF8A919C;

// ARGB32 keeps an alpha channel, so a fill of 0 gives a transparent picture.
QImage Blank(int w, int h, QRgb fill = kFace)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// Hue across, white above the pure colours and black below them, greys at the foot.
QImage SpectrumPalette()
{
    // Rows 0 to 179 run from white to the pure hue and rows 180 to 359 from the pure hue to black.
    // Rows 360 and 361 keep the face colour as a gap, and rows 362 to 404 hold the grey ramp.
    QImage image = Blank(97, 405);
    for (int x = 0; x < 97; ++x) {
        // Dividing by 97 rather than 96 keeps the last column short of a full turn, so red does
        // not appear at both edges.
        const QColor hue = QColor::fromHsvF(double(x) / 97.0, 1.0, 1.0);
        for (int y = 0; y < 180; ++y) {
            const double t = double(y) / 179.0;
            image.setPixel(x, y, qRgb(int(255 + (hue.red() - 255) * t + 0.5), int(255 + (hue.green() - 255) * t + 0.5),
                                      int(255 + (hue.blue() - 255) * t + 0.5)));
        }
        for (int y = 180; y < 360; ++y) {
            const double t = 1.0 - double(y - 180) / 179.0;
            image.setPixel(x, y, qRgb(int(hue.red() * t + 0.5), int(hue.green() * t + 0.5), int(hue.blue() * t + 0.5)));
        }
        // x = 0 gives 0, x = 48 gives 127 and x = 96 gives 255.
        const int grey = x * 255 / 96;
        for (int y = 362; y < 405; ++y)
            image.setPixel(x, y, qRgb(grey, grey, grey));
    }
    return image;
}

// Cells of 12 pixels, eight to a row, with a one-pixel line to the right and below each.
void FillCell(QImage& image, int cell, const QImage& pattern, QRgb color)
{
    // Cell 9, for example, starts at (12, 12).
    const int x0 = (cell % 8) * 12, y0 = (cell / 8) * 12;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            QRgb c = kLine;
            // Column 11 and row 11 of each cell stay the line colour. Inside, a pattern is tiled
            // by taking coordinates modulo its size and is made opaque.
            if (x < 11 && y < 11)
                c = pattern.isNull() ? color : (pattern.pixel(x % pattern.width(), y % pattern.height()) | 0xFF000000u);
            // Cells reaching past the image are clipped rather than written out of range.
            if (image.valid(x0 + x, y0 + y))
                image.setPixel(x0 + x, y0 + y, c);
        }
    }
}

QImage TablePalette()
{
    // 256 cells at eight per row make 32 rows, 96 by 384 pixels; the extra column and row keep the
    // face colour.
    QImage image = Blank(99, 385);
    const TPaletteEntries& table = HalftonePalette();
    for (int i = 0; i < 256; ++i)
        FillCell(image, i, QImage(), table[size_t(i)] | 0xFF000000u);
    return image;
}

QImage PatternPalette(const QString& folder)
{
    // Eleven rows of figures, then two of solid colours.
    QImage image = Blank(97, 157);
    // 104 cells at eight per row make 13 rows, 156 pixels high.
    for (int n = 1; n <= 104; ++n) {
        QImage pattern;
        const QString file = ProgramPath(folder + QString::number(n) + QStringLiteral(".bmp"));
        // A file that is missing or fails to load leaves the pattern null.
        if (QFileInfo(file).isFile()) {
            try {
                TBitmap bitmap;
                bitmap.LoadFromFile(file);
                pattern = BitmapToQImage(bitmap);
            } catch (const Exception&) {
                pattern = QImage();
            }
        }
        // A cell whose pattern is not installed shows the face colour.
        FillCell(image, n - 1, pattern, kFace);
    }
    return image;
}

QImage Checker(int w, int h, int square)
{
    // Squares alternate white and light grey; squares of 4 in a 25 by 25 picture leave a partial
    // row and column at the edge.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, ((x / square + y / square) % 2) ? 0xFFCCCCCCu : 0xFFFFFFFFu);
    return image;
}

enum class TLook { Normal, Hover, Pressed };

// A bar with a triangle pointing up or down.
QImage ArrowBar(bool up, TLook look)
{
    const int w = 105, h = 11;
    // Each look has its own fill; the hover look also colours the arrow blue, and the pressed look
    // shifts it one pixel down.
    QImage image = Blank(w, h, look == TLook::Normal ? 0xFFD5DAE2 : look == TLook::Hover ? 0xFFE8EEF8 : 0xFFB4C0D2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(kLine));
    p.drawRect(0, 0, w - 1, h - 1);
    QPainterPath arrow;
    // The centre is (52.5, 5.5), or (52.5, 6.5) when pressed, and the triangle spans 10 pixels
    // across and 5 up and down around it.
    const double cx = w / 2.0, cy = h / 2.0 + (look == TLook::Pressed ? 1 : 0);
    if (up) {
        arrow.moveTo(cx - 5, cy + 2.5);
        arrow.lineTo(cx + 5, cy + 2.5);
        arrow.lineTo(cx, cy - 2.5);
    } else {
        arrow.moveTo(cx - 5, cy - 2.5);
        arrow.lineTo(cx + 5, cy - 2.5);
        arrow.lineTo(cx, cy + 2.5);
    }
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(look == TLook::Hover ? 0xFF2F6FC0 : 0xFF404854));
    return image;
}

QImage TileBackground(bool highlighted)
{
    // The rectangle covers the outer pixels of the 49 by 46 picture; highlighted tiles get a
    // second one inside it, making a two-pixel frame.
    QImage image = Blank(49, 46, highlighted ? 0xFF9CC2F0 : 0xFFEEF0F3);
    QPainter p(&image);
    p.setPen(QColor(highlighted ? 0xFF2F6FC0 : 0xFFC4C9D1));
    p.drawRect(0, 0, 48, 45);
    if (highlighted)
        p.drawRect(1, 1, 46, 43);
    return image;
}

QImage EmptyTile()
{
    QImage image = Blank(38, 38, 0xFFEEF0F3);
    QPainter p(&image);
    p.setPen(QColor(0xFFC4C9D1));
    p.drawRect(0, 0, 37, 37);
    return image;
}

// The folding buttons: a thin bar with a chevron pointing the way the panel will go.
QImage FoldBar(bool right, bool hover)
{
    QImage image = Blank(4, 60, hover ? 0xFF6E9FDB : 0xFFB9C1CC);
    for (int i = 0; i < 4; ++i) {
        // Column i covers rows 26 + i to 33 - i: eight pixels in the first column, two in the
        // last. For right the tallest column sits on the left, so the chevron points right.
        const int x = right ? i : 3 - i;
        for (int y = 26 + i; y < 34 - i; ++y)
            image.setPixel(x, y, hover ? 0xFFFFFFFFu : 0xFF404854u);
    }
    return image;
}

// Two overlapping squares with a bent arrow: exchange the colours.
QImage SwapPicture()
{
    // A fill of 0 leaves the picture transparent around the drawing.
    QImage image = Blank(12, 12, 0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF303640), 1.2));
    // Qt gives arc angles in sixteenths of a degree, so this is a quarter arc from 0 to 90
    // degrees.
    p.drawArc(QRectF(1.5, 1.5, 9, 9), 0 * 16, 90 * 16);
    p.setBrush(QColor(0xFF303640));
    p.setPen(Qt::NoPen);
    // One arrowhead at each end of the arc.
    p.drawPolygon(QPolygonF({{8.5, 5.0}, {11.5, 5.0}, {10.0, 8.0}}));
    p.drawPolygon(QPolygonF({{5.0, 0.5}, {5.0, 3.5}, {2.0, 2.0}}));
    return image;
}

// A small black square over a white one: the default colours.
QImage DefaultsPicture()
{
    QImage image = Blank(12, 12, 0);
    QPainter p(&image);
    p.setPen(QColor(0xFF303640));
    p.setBrush(Qt::white);
    p.drawRect(4, 4, 7, 7);
    // The black square is drawn after the white one so that it lies on top.
    p.setBrush(Qt::black);
    p.drawRect(0, 0, 7, 7);
    return image;
}

} // namespace

QImage PanelPicture(const QString& name)
{
    // Names are matched exactly and with case, apart from the iconbg prefix below.
    if (name == QLatin1String("colorxp"))
        return SpectrumPalette();
    if (name == QLatin1String("color256"))
        return TablePalette();
    if (name == QLatin1String("color16"))
        return PatternPalette(QStringLiteral("image\\16color\\"));
    if (name == QLatin1String("color1"))
        return PatternPalette(QStringLiteral("image\\1color\\"));
    // The _list names get the same pictures as the plain ones.
    const struct {
        const char* Name;
        bool Up;
        TLook Look;
    } arrows[] = {
        {"move_ok", true, TLook::Normal},       {"move_up", true, TLook::Hover},
        {"move_down", true, TLook::Pressed},    {"down_ok", false, TLook::Normal},
        {"down_up", false, TLook::Hover},       {"down_down", false, TLook::Pressed},
        {"move_ok_list", true, TLook::Normal},  {"move_up_list", true, TLook::Hover},
        {"move_down_list", true, TLook::Pressed}, {"down_ok_list", false, TLook::Normal},
        {"down_up_list", false, TLook::Hover},  {"down_down_list", false, TLook::Pressed},
    };
    for (const auto& a : arrows)
        if (name == QLatin1String(a.Name))
            return ArrowBar(a.Up, a.Look);
    if (name == QLatin1String("Imageo15"))
        return TileBackground(false);
    if (name == QLatin1String("imagebgbg"))
        return TileBackground(true);
    // Any name beginning with iconbg gets the plain tile background.
    if (name.startsWith(QLatin1String("iconbg")))
        return TileBackground(false);
    // The picture below the strip stands for tile 2 and shows no document of its own: an empty
    // tile, so that with every document closed nothing looks taken.
    if (name == QLatin1String("bgokbg"))
        return EmptyTile();
    if (name == QLatin1String("upok"))
        return Checker(25, 25, 4);
    if (name == QLatin1String("move_ok_click"))
        return FoldBar(true, false);
    if (name == QLatin1String("move_ok_up"))
        return FoldBar(true, true);
    if (name == QLatin1String("Image19"))
        return FoldBar(false, false);
    if (name == QLatin1String("Image20"))
        return FoldBar(false, true);
    if (name == QLatin1String("Image43"))
        return SwapPicture();
    if (name == QLatin1String("Image42"))
        return DefaultsPicture();
    // A null image tells InstallPanelPictures to leave that TImage as it is.
    return QImage();
}

void InstallPanelPictures(TForm& form)
{
    // findChildren searches recursively by default, so images inside panels are reached too.
    for (TImage* image : form.findChildren<TImage*>()) {
        const QImage picture = PanelPicture(image->objectName());
        if (picture.isNull())
            continue;
        TBitmap bitmap;
        QImageToBitmap(picture, bitmap);
        image->Picture()->Assign(&bitmap);
    }
}
