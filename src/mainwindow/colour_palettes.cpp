#include "mainwindow/colour_palettes.h"

#include "document/front_document.h"
#include "document/newiconview.h"
#include "framework/bitmap.h"
#include "framework/exceptions.h"
#include "framework/qimage_bridge.h"
#include "framework/sysutils.h"
#include "framework/timer.h"
#include "imaging/bitmap/image32.h"
#include "mainwindow/colour_panel.h"
#include "mainwindow/command_routing.h"
#include "mainwindow/iconmain.h"
#include "platform/program_paths.h"

#include <QFileInfo>
#include <QImage>
#include <algorithm>

int PatternNumberAt(int x, int y)
{
    if (x < 0 || y < 0 || x / 12 >= 8)
        return 0;
    return x / 12 + 8 * (y / 12) + 1;
}

int PaletteStepTop(int top, int step, int lowest, bool down)
{
    return down ? std::max(top - step, lowest) : std::min(top + step, 0);
}

int TabStripStepTop(int top, bool down)
{
    int next = down ? top - 47 : top + 47;
    if (down && next <= -304)
        next = -288;
    return std::clamp(next, -288, 0);
}

namespace {

struct TPaletteScroll {
    const char* Name;
    int Step;
    int Lowest;
};

constexpr TPaletteScroll kPalettes[] = {
    {"colorxp", 10, -304},
    {"color256", 12, -288},
    {"color16", 12, -60},
    {"color1", 12, -60},
};

const char* const kUpArrow[3] = {"move_ok", "move_up", "move_down"};
const char* const kDownArrow[3] = {"down_ok", "down_up", "down_down"};

} // namespace

// ---------------------------------------------------------------------------------------------
// Picks

void Ticonmain::PickPaletteColor(const QString& palette, int x, int y)
{
    // With the button held the pointer may leave the picture; there is no colour out there.
    const QImage picture = Picture(palette);
    if (!picture.valid(x, y))
        return;
    const QRgb c = picture.pixel(x, y);
    SetEditText(QStringLiteral("colorr"), QString::number(qRed(c)));
    SetEditText(QStringLiteral("colorg"), QString::number(qGreen(c)));
    SetEditText(QStringLiteral("colorb"), QString::number(qBlue(c)));
    SetEditText(QStringLiteral("colora"), QStringLiteral("255"));
}

void Ticonmain::PickPattern(const QString& palette, const QString& folder, int x, int y)
{
    const QImage picture = Picture(palette);
    const int n = PatternNumberAt(x, y);
    if (n == 0 || !picture.valid(x, y))
        return;
    // The document takes the cell's path as chosen, whether or not its file is installed.
    PatternFile = folder + QString::number(n) + QStringLiteral(".bmp");
    RunDocumentCommand(*this, QStringLiteral("BitBtn14"));
    const Tnewiconview* doc = TFrontWatch::Instance().Document();
    ShowPattern(doc ? doc->CurrentKind : NewImageKind);
}

// The pattern as a stroke on a format of the kind draws it (its colours reduced to the format's
// table: the front format's own when it is of the kind, else the kind's), or a null picture when
// its file cannot be read.
static QImage PatternAsDrawn(const QString& path, const QString& kind)
{
    const Tnewiconview* front = TFrontWatch::Instance().Document();
    const TPaletteEntries* table = front && front->CurrentKind == kind ? &front->ActiveFormatPalette() : nullptr;
    QImage pattern;
    try {
        const QString file = ProgramPath(path);
        if (QFileInfo(file).isFile()) {
            TBitmap bitmap;
            bitmap.LoadFromFile(file);
            pattern = BitmapToQImage(bitmap).convertToFormat(QImage::Format_ARGB32);
        }
    } catch (const Exception&) {
        pattern = QImage();
    }
    if (pattern.isNull() || pattern.width() < 1 || pattern.height() < 1)
        return QImage();
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, ReduceToFormatPalette(kind, pattern.pixel(x, y), table) | 0xFF000000u);
    return pattern;
}

void Ticonmain::ShowPattern(const QString& kind)
{
    // The swatch shows the pattern, or with none readable nothing but the transparency pattern;
    // the readout shows the pattern's colour when it has one colour, else no colour at all.
    const QImage pattern = PatternAsDrawn(PatternFile, kind);
    // Either button draws it there.
    for (const char* swatch : {"up", "down"})
        PaintSwatch(qobject_cast<TImage32*>(FindComponent(QLatin1String(swatch))),
                    pattern.isNull() ? Picture(QStringLiteral("upok")) : pattern, 0);
    SwatchShowsPattern = true;
    bool oneColour = !pattern.isNull();
    const QRgb first = oneColour ? pattern.pixel(0, 0) : 0;
    for (int y = 0; oneColour && y < pattern.height(); ++y)
        for (int x = 0; oneColour && x < pattern.width(); ++x)
            oneColour = pattern.pixel(x, y) == first;
    const uint32_t colour = first | 0xFF000000u;
    ShowReadout(oneColour ? &colour : nullptr);
}

void Ticonmain::ShowReadout(const uint32_t* argb)
{
    // Shown only: the colours stored for the other formats stay as they are.
    const bool live = ColorPanelLive;
    ColorPanelLive = false;
    ShowingDrawingColour = true;
    const char* const channels[4] = {"a", "r", "g", "b"};
    const char* const labels[4] = {"alabel", "rlabel", "glabel", "blabel"};
    const char* const prefixes[4] = {"A:", "R:", "G:", "B:"};
    const int v[4] = {argb ? int(*argb >> 24) : 0, argb ? qRed(*argb) : 0, argb ? qGreen(*argb) : 0, argb ? qBlue(*argb) : 0};
    for (int i = 0; i < 4; ++i) {
        if (argb)
            SetTrackBarPosition(QStringLiteral("colorbar") + QLatin1String(channels[i]), v[i]);
        SetEditText(QStringLiteral("color") + QLatin1String(channels[i]), argb ? QString::number(v[i]) : QString());
        SetLabelText(QLatin1String(labels[i]), QLatin1String(prefixes[i]) + (argb ? QString::number(v[i]) : QString()));
    }
    SetEditText(QStringLiteral("coloredit"), argb ? HtmlColorText(v[1], v[2], v[3]) : QString());
    ShowingDrawingColour = false;
    ReadoutOnBars = ReadoutOnBars || argb;
    ColorPanelLive = live;
}

void Ticonmain::ShowDrawingColourOfFront()
{
    const Tnewiconview* doc = TFrontWatch::Instance().Document();
    const QString kind = doc ? doc->CurrentKind : QString();
    const bool pattern = kind == QLatin1String("16") || kind == QLatin1String("Mono");
    // No stroke on a pattern format reads the colour controls: they are not offered there, as
    // the opacity's are not on the formats without alpha.
    for (const char* c : {"colorlabela", "colorlabelr", "colorbarr", "colorr", "colorlabelg", "colorbarg", "colorg", "colorlabelb",
                          "colorbarb", "colorb", "htmllabel", "coloredit"})
        SetControlVisible(QLatin1String(c), !pattern);
    if (pattern) {
        // A stroke on these formats draws with the document's own pattern.
        PatternFile = doc->FormatTable.PatternPath(0);
        ShowPattern(kind);
        return;
    }
    if (doc && KindWithoutAlpha(kind)) {
        // The swatches and the readout show the colours as the format draws them, opaque (a
        // palette format's as its table holds them), which is what a stroke leaves there.
        uint32_t drawn[2] = {};
        const char* const targets[2] = {"up", "down"};
        for (int i = 0; i < 2; ++i) {
            const QString t = QLatin1String(targets[i]);
            const uint32_t stored = (uint32_t(StrToIntDef(EditText(t + "a"), 0) & 0xFF) << 24) |
                                    (uint32_t(StrToIntDef(EditText(t + "r"), 0) & 0xFF) << 16) |
                                    (uint32_t(StrToIntDef(EditText(t + "g"), 0) & 0xFF) << 8) |
                                    uint32_t(StrToIntDef(EditText(t + "b"), 0) & 0xFF);
            drawn[i] = ColourAsDrawnInFront(stored);
            PaintSwatch(qobject_cast<TImage32*>(FindComponent(t)), Picture(QStringLiteral("upok")), drawn[i]);
        }
        ShowReadout(&drawn[SwatchTarget == QLatin1String("up") ? 0 : 1]);
        SwatchShowsPattern = true;
        return;
    }
    if (!SwatchShowsPattern)
        return;
    SwatchShowsPattern = false;
    PaintSwatchFromStore(QStringLiteral("up"));
    PaintSwatchFromStore(QStringLiteral("down"));
    SelectSwatch(SwatchTarget);
    // The readout the pattern left blank shows the colour again, though no bar moved.
    colorbarrChange(nullptr);
}

void Ticonmain::colorxpMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    PaletteDragging = true;
    SetEditText(QStringLiteral("colora"), QStringLiteral("255"));
}

void Ticonmain::color256MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    colorxpMouseDown(Sender, Button, Shift, X, Y);
}

// A pattern pick leaves the colour panel's colours as they are chosen.
void Ticonmain::color16MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    PaletteDragging = true;
}

void Ticonmain::color1MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    PaletteDragging = true;
}

void Ticonmain::colorxpMouseMove(TObject*, TShiftState, int X, int Y)
{
    if (PaletteDragging)
        PickPaletteColor(QStringLiteral("colorxp"), X, Y);
}

void Ticonmain::colorxpMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    PickPaletteColor(QStringLiteral("colorxp"), X, Y);
    PaletteDragging = false;
}

void Ticonmain::color256MouseMove(TObject*, TShiftState, int X, int Y)
{
    if (TControl* palette = qobject_cast<TControl*>(FindComponent(QStringLiteral("color256"))))
        palette->SetCursor(10);
    if (!PaletteDragging || X < 0 || Y < 0)
        return;
    // While dragging, the centre of the cell, so that the cell's border never gives a colour.
    PickPaletteColor(QStringLiteral("color256"), X / 12 * 12 + 6, Y / 12 * 12 + 6);
}

void Ticonmain::color256MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    PickPaletteColor(QStringLiteral("color256"), X, Y);
    PaletteDragging = false;
}

void Ticonmain::color16MouseMove(TObject*, TShiftState, int X, int Y)
{
    if (TControl* palette = qobject_cast<TControl*>(FindComponent(QStringLiteral("color16"))))
        palette->SetCursor(10);
    if (PaletteDragging)
        PickPattern(QStringLiteral("color16"), QStringLiteral("image\\16color\\"), X, Y);
}

void Ticonmain::color16MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    if (PaletteDragging)
        PickPattern(QStringLiteral("color16"), QStringLiteral("image\\16color\\"), X, Y);
    PaletteDragging = false;
}

void Ticonmain::color1MouseMove(TObject*, TShiftState, int X, int Y)
{
    if (TControl* palette = qobject_cast<TControl*>(FindComponent(QStringLiteral("color1"))))
        palette->SetCursor(10);
    if (PaletteDragging)
        PickPattern(QStringLiteral("color1"), QStringLiteral("image\\1color\\"), X, Y);
}

void Ticonmain::color1MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    if (PaletteDragging)
        PickPattern(QStringLiteral("color1"), QStringLiteral("image\\1color\\"), X, Y);
    PaletteDragging = false;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void Ticonmain::ShowArrowImages(const char* const names[3], int shown)
{
    for (int i = 0; i < 3; ++i)
        SetControlVisible(QLatin1String(names[i]), i == shown);
}

// One step of the palette shown; true while it can go further that way.
static bool StepShownPalette(Ticonmain& main, bool down)
{
    bool more = false;
    for (const TPaletteScroll& p : kPalettes) {
        auto* palette = qobject_cast<TControl*>(main.FindComponent(QLatin1String(p.Name)));
        if (!palette || !palette->Visible())
            continue;
        const int top = PaletteStepTop(palette->Top(), p.Step, p.Lowest, down);
        palette->SetTop(top);
        more = more || PaletteStepTop(top, p.Step, p.Lowest, down) != top;
    }
    return more;
}

void Ticonmain::ScrollPalettes()
{
    auto* timer = qobject_cast<TTimer*>(FindComponent(QStringLiteral("Timer4")));
    const bool more = StepShownPalette(*this, PaletteScrollDown);
    // At an end the timer has nothing left to do and stops, the arrow back to its normal look.
    if (!more) {
        if (timer)
            timer->SetEnabled(false);
        ShowArrowImages(PaletteScrollDown ? kDownArrow : kUpArrow, 0);
    }
}

void Ticonmain::move_okMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    PaletteScrollDown = false;
    if (auto* timer = qobject_cast<TTimer*>(FindComponent(QStringLiteral("Timer4"))))
        timer->SetEnabled(true);
    ShowArrowImages(kUpArrow, 2);
    ScrollPalettes();
}

void Ticonmain::down_okMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    PaletteScrollDown = true;
    if (auto* timer = qobject_cast<TTimer*>(FindComponent(QStringLiteral("Timer4"))))
        timer->SetEnabled(true);
    ShowArrowImages(kDownArrow, 2);
    ScrollPalettes();
}

void Ticonmain::move_okMouseMove(TObject*, TShiftState, int, int)
{
    PaletteScrollDown = false;
    if (auto* timer = qobject_cast<TTimer*>(FindComponent(QStringLiteral("Timer4"))))
        timer->SetEnabled(false);
    ShowArrowImages(kUpArrow, 1);
}

void Ticonmain::down_okMouseMove(TObject*, TShiftState, int, int)
{
    PaletteScrollDown = true;
    if (auto* timer = qobject_cast<TTimer*>(FindComponent(QStringLiteral("Timer4"))))
        timer->SetEnabled(false);
    ShowArrowImages(kDownArrow, 1);
}

void Ticonmain::Timer4Timer(TObject*)
{
    ShowArrowImages(PaletteScrollDown ? kDownArrow : kUpArrow, 2);
    ScrollPalettes();
}
