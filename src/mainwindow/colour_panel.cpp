#include "mainwindow/colour_panel.h"
#include "mainwindow/command_routing.h"

#include "framework/application.h"
#include "framework/beep.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/ini_file.h"
#include "framework/palette.h"
#include "framework/sysutils.h"
#include "framework/timer.h"
#include "imaging/bitmap/image32.h"
#include "document/canvas_mouse.h"
#include "document/front_document.h"
#include "document/newiconview.h"
#include "framework/forms.h"
#include "mainwindow/configuration_file.h"
#include "mainwindow/entercolor.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/panel_art.h"
#include "platform/gdip.h"

#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <cctype>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Rules

bool IsPaletteKind(const QString& kind)
{
    return kind == QLatin1String("256") || kind == QLatin1String("16") || kind == QLatin1String("Mono");
}

QRgb ReduceToFormatPalette(const QString& kind, QRgb rgb, const std::vector<QRgb>* ownTable)
{
    // The tables the icon writer saves these kinds with; a one-bit format holds black and white.
    int bits = 0;
    if (kind == QLatin1String("256"))
        bits = 8;
    else if (kind == QLatin1String("16"))
        bits = 4;
    else if (kind == QLatin1String("Mono"))
        bits = 1;
    else
        return rgb & 0xFFFFFFu;
    const TPaletteEntries& table = ownTable && !ownTable->empty() ? *ownTable : FixedPaletteForBits(bits);
    return table[size_t(NearestColorIndex(table, rgb & 0xFFFFFFu))] & 0xFFFFFFu;
}

uint32_t ColourAsDrawnInFront(uint32_t argb)
{
    Tnewiconview* doc = TFrontWatch::Instance().Document();
    return doc ? ColourAsDrawn(*doc, argb) : argb;
}

QString HtmlColorText(int red, int green, int blue)
{
    return IntToHex(red, 2) + IntToHex(green, 2) + IntToHex(blue, 2);
}

bool ParseHtmlColor(const QString& text, int& red, int& green, int& blue)
{
    const QString t = text.trimmed();
    if (t.size() != 6)
        return false;
    // All six characters at once, so that a fault in the last pair sets none of the three.
    for (QChar c : t)
        if (!isxdigit(c.toLatin1()))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(t));
    const int v = StrToInt(QLatin1Char('$') + t);
    red = (v >> 16) & 0xFF;
    green = (v >> 8) & 0xFF;
    blue = v & 0xFF;
    return true;
}

void PaintSwatch(TImage32* swatch, const QImage& pattern, uint32_t argb)
{
    if (!swatch)
        return;
    TBitmap32* bitmap = swatch->Bitmap();
    swatch->BeginUpdate();
    bitmap->SetSize(26, 26);
    const QImage tile = pattern.isNull() ? QImage() : pattern.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 26; ++x)
            *bitmap->PixelAddress(x, y) =
                tile.isNull() ? 0xFFFFFFFFu : (tile.pixel(x % tile.width(), y % tile.height()) | 0xFF000000u);
    bitmap->FillRectBlend(0, 0, 25, 25, argb);
    swatch->EndUpdate();
    swatch->Changed();
}

// ---------------------------------------------------------------------------------------------
// The panel on the main window

void PreparePanels(Ticonmain& main)
{
    InstallPanelPictures(main);
    // The box is read-only and acts as a button: its clicks belong to it, not to its text part.
    if (QObject* edit = main.FindComponent(QStringLiteral("coloredit")))
        for (QLineEdit* text : edit->findChildren<QLineEdit*>())
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The window definition's edit holds the bar's own scale; from the start it speaks per cent.
    ShowMasterOpacity(main);
    main.MasterOpacityFromTrackBar = false;
    QObject::connect(&TFrontWatch::Instance(), &TFrontWatch::Changed, &main,
                     [&main](TFrontChange change) {
                         ShowOpacityOfFront(main);
                         if (change != TFrontChange::Picture)
                             main.ShowDrawingColourOfFront();
                     });
}

void ShowOpacityOfFront(Ticonmain& main)
{
    // The number in the box means the picture in front as it now is: 100, and a number typed
    // next fades that picture. With no picture in sight it means nothing: blank, and the bar and
    // the box take nothing.
    Tnewiconview* doc = TFrontWatch::Instance().Document();
    if (doc)
        doc->OpacityBaseStale = true;
    main.OpacityNumberTyped = false;
    main.SetTrackBarPosition(QStringLiteral("layer_a"), 255);
    for (const char* control : {"layer_a", "opacity"})
        main.SetControlEnabled(QLatin1String(control), doc != nullptr);
    if (doc) {
        ShowMasterOpacity(main);
        return;
    }
    main.SetLabelText(QStringLiteral("layerok"), QString());
    main.MasterOpacityFromTrackBar = true;
    main.SetEditText(QStringLiteral("opacity"), QString());
}

void ShowMasterOpacity(Ticonmain& main)
{
    const int percent = main.TrackBarPosition(QStringLiteral("layer_a")) * 100 / 255;
    main.SetLabelText(QStringLiteral("layerok"), QString::number(percent) + QLatin1Char('%'));
    // Written back, the box would round each digit typed through the bar: "5" would become "4"
    // before the "0" of 50 came.
    if (main.MasterOpacityFromEdit)
        return;
    main.MasterOpacityFromTrackBar = true;
    main.SetEditText(QStringLiteral("opacity"), QString::number(percent));
}

namespace {

const char* const kChannels[4] = {"a", "r", "g", "b"};

int BarPosition(const Ticonmain* main, const QString& name)
{
    QObject* c = main->FindComponent(name);
    return c ? c->property("Position").toInt() : 0;
}

// A whole decimal number with an optional sign; digits beyond any range still count as whole.
bool WholeDecimal(const QString& text, qint64& value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) ? 1 : 0;
    if (i == t.size())
        return false;
    for (int k = i; k < t.size(); ++k)
        if (!t[k].isDigit() || t[k].unicode() > '9')
            return false;
    bool ok = false;
    value = t.toLongLong(&ok);
    if (!ok)
        value = t[0] == QLatin1Char('-') ? -1 : 256;
    return true;
}

// Digits and backspace pass; every key sounds, as the panel always has.
void FilterDigitKey(QChar& key)
{
    if (!(key.unicode() >= '0' && key.unicode() <= '9') && key != QChar(8))
        key = QChar();
    MessageBeep(1);
}

uint32_t Argb(int a, int r, int g, int b)
{
    return (uint32_t(a & 0xFF) << 24) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
}

// Moves the four bars to argb without their change handlers storing anything.
void ShowOnBars(Ticonmain& main, uint32_t argb)
{
    const bool live = main.ColorPanelLive;
    main.ColorPanelLive = false;
    const int v[4] = {qAlpha(argb), qRed(argb), qGreen(argb), qBlue(argb)};
    for (int i = 0; i < 4; ++i)
        main.SetTrackBarPosition(QStringLiteral("colorbar") + QLatin1String(kChannels[i]), v[i]);
    main.ColorPanelLive = live;
}

// The colour stored for the swatch target ("up" or "down").
uint32_t StoredColour(const Ticonmain& main, const QString& target)
{
    int v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = StrToIntDef(main.EditText(target + QLatin1String(kChannels[i])), 0);
    return Argb(v[0], v[1], v[2], v[3]);
}

// The swatch the panel's bars and boxes set: "up" (the foreground) or "down".
QString SwatchTargetOf(const Ticonmain& main)
{
    return main.SwatchTarget == QLatin1String("up") ? QStringLiteral("up") : QStringLiteral("down");
}

} // namespace

// The colour table of the active document's current format, when that format is the one the
// panel's kind describes: a format opened from a file offers the colours it will be saved with.
static const TPaletteEntries* ActiveFormatTable(const Ticonmain& main)
{
    auto* doc = qobject_cast<Tnewiconview*>(FindForm(main.ActiveDocumentName));
    if (!doc || doc->FormatCount() < 1 || doc->FormatTable.Kind(doc->CurrentFormat()) != main.NewImageKind)
        return nullptr;
    return &doc->ActiveFormatPalette();
}

// Writes the four stored components of one colour to its section of the configuration file.
static void StoreColorInConfiguration(const Ticonmain& main, const QString& target)
{
    const QString section = target == QLatin1String("up") ? QStringLiteral("up_color") : QStringLiteral("down_color");
    try {
        TIniFile ini(ConfigurationFileName());
        for (const char* c : kChannels)
            ini.WriteString(section, QLatin1String(c), main.EditText(target + QLatin1String(c)));
    } catch (const Exception&) {
        // The colours live on in the panel; a configuration that cannot be written only loses
        // them at the next start, which is not worth a box on every move of a slider.
    }
}

void Ticonmain::ColorBarChanged(bool opacity, bool fromDocument)
{
    const QString target = SwatchTargetOf(*this);
    const Tnewiconview* front = TFrontWatch::Instance().Document();
    const QString kind = front ? front->CurrentKind : QString();
    const bool pattern = kind == QLatin1String("16") || kind == QLatin1String("Mono");
    // A format without alpha shows and draws the colour chosen opaque, a palette format as its
    // table holds it: the bars show it so, and the opacity chosen stays for the other formats.
    const bool asDrawn = front && KindWithoutAlpha(kind) && !pattern;
    if (ColorPanelLive && fromDocument && ReadoutOnBars) {
        // The bars show how the format before drew the colour; the format now shown takes the
        // colour chosen, not that one.
        ShowOnBars(*this, StoredColour(*this, target));
        ReadoutOnBars = false;
    }
    if (ColorPanelLive) {
        const uint32_t stored = StoredColour(*this, target);
        const uint32_t bars = Argb(BarPosition(this, QStringLiteral("colorbara")), BarPosition(this, QStringLiteral("colorbarr")),
                                   BarPosition(this, QStringLiteral("colorbarg")), BarPosition(this, QStringLiteral("colorbarb")));
        // The colour chosen, unchanged: shown as the format in front draws it.
        if (asDrawn && bars == stored) {
            ShowDrawingColourOfFront();
            return;
        }
        uint32_t chosen = bars;
        if (asDrawn) {
            // The colour set is the one a stroke leaves there, whichever bar moved; its opacity is
            // the one chosen (a pick on the palette gives an opaque colour).
            const uint32_t shown = ColourAsDrawnInFront(bars);
            ShowOnBars(*this, shown);
            chosen = (PaletteDragging ? 0xFF000000u : stored & 0xFF000000u) | (shown & 0x00FFFFFFu);
        } else if (opacity && IsPaletteKind(NewImageKind)) {
            const QRgb reduced = ReduceToFormatPalette(
                NewImageKind, qRgb(BarPosition(this, QStringLiteral("colorbarr")), BarPosition(this, QStringLiteral("colorbarg")),
                                   BarPosition(this, QStringLiteral("colorbarb"))),
                ActiveFormatTable(*this));
            SetTrackBarPosition(QStringLiteral("colorbara"), 255);
            SetTrackBarPosition(QStringLiteral("colorbarr"), qRed(reduced));
            SetTrackBarPosition(QStringLiteral("colorbarg"), qGreen(reduced));
            SetTrackBarPosition(QStringLiteral("colorbarb"), qBlue(reduced));
        }
        int v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = BarPosition(this, QStringLiteral("colorbar") + QLatin1String(kChannels[i]));
        if (!asDrawn)
            chosen = Argb(v[0], v[1], v[2], v[3]);
        for (int i = 0; i < 4; ++i)
            SetEditText(QStringLiteral("color") + QLatin1String(kChannels[i]), QString::number(v[i]));
        const QString code = HtmlColorText(v[1], v[2], v[3]);
        SetEditText(QStringLiteral("coloredit"), code);
        SetEditText(target + QStringLiteral("code"), code);
        const int c[4] = {int(chosen >> 24), qRed(chosen), qGreen(chosen), qBlue(chosen)};
        for (int i = 0; i < 4; ++i)
            SetEditText(target + QLatin1String(kChannels[i]), QString::number(c[i]));
        // On a format without alpha the bars and the swatch show the colour as drawn there.
        ReadoutOnBars = asDrawn;
        SwatchShowsPattern = SwatchShowsPattern || asDrawn;
        PaintSwatch(qobject_cast<TImage32*>(FindComponent(target)), Picture(QStringLiteral("upok")),
                    Argb(v[0], v[1], v[2], v[3]));
        // Every live change, not only the opacity's, so that the last colour survives a restart.
        StoreColorInConfiguration(*this, target);
        // A 16-colour or two-colour format draws with its pattern whatever colour was stored:
        // the swatch and the readout go on showing that (the colour picker and the colour
        // dialogs store a colour there for the other formats).
        if (pattern) {
            ShowDrawingColourOfFront();
            return;
        }
    }
    const char* const labels[4] = {"alabel", "rlabel", "glabel", "blabel"};
    const char* const prefixes[4] = {"A:", "R:", "G:", "B:"};
    for (int i = 0; i < 4; ++i)
        SetLabelText(QLatin1String(labels[i]),
                     QLatin1String(prefixes[i]) +
                         QString::number(BarPosition(this, QStringLiteral("colorbar") + QLatin1String(kChannels[i]))));
}

void Ticonmain::TakeTypedColour(int red, int green, int blue)
{
    // The three bars take the colour before it is stored: one by one, each would be reduced to
    // the table with the others still holding the colour before.
    const bool live = ColorPanelLive;
    ColorPanelLive = false;
    SetTrackBarPosition(QStringLiteral("colorbarr"), red);
    SetTrackBarPosition(QStringLiteral("colorbarg"), green);
    SetTrackBarPosition(QStringLiteral("colorbarb"), blue);
    ColorPanelLive = live;
    ColorBarChanged(false, false);
    const QString target = SwatchTargetOf(*this);
    const Tnewiconview* front = TFrontWatch::Instance().Document();
    if (live && front && IsPaletteKind(front->CurrentKind))
        ColourTyped = {Argb(0, red, green, blue), StoredColour(*this, target), target, front, front->CurrentFormat()};
    else
        ColourTyped = {};
}

void Ticonmain::colorbaraChange(TObject* Sender) { ColorBarChanged(true, Sender == this); }
void Ticonmain::colorbarrChange(TObject* Sender) { ColorBarChanged(false, Sender == this); }
void Ticonmain::colorbargChange(TObject*) { ColorBarChanged(false, false); }
void Ticonmain::colorbarbChange(TObject*) { ColorBarChanged(false, false); }

void Ticonmain::ColorEditChanged(const char* channel, bool typed)
{
    const QString edit = QStringLiteral("color") + QLatin1String(channel);
    const QString bar = QStringLiteral("colorbar") + QLatin1String(channel);
    const QString stored = SwatchTargetOf(*this) + QLatin1String(channel);
    if (ShowingDrawingColour)
        return;
    // A palette format would take each digit as a colour of its table, and the next digit would
    // then add to that colour's number: a number typed there is taken whole, when it is done.
    if (ColourNumberTyped == QLatin1String(channel)) {
        const Tnewiconview* front = TFrontWatch::Instance().Document();
        if (front && IsPaletteKind(front->CurrentKind))
            return;
    }
    qint64 value = 0;
    if (!WholeDecimal(EditText(edit), value)) {
        ShowMessage(QStringLiteral("please enter a positive integer."));
        SetEditText(edit, EditText(stored));
        return;
    }
    // A number typed whole on a palette format completes the colour typed before it, when that
    // is still the colour chosen, or else the colour the bars show.
    if (typed && qstrcmp(channel, "a") != 0 && value >= 0 && value < 256) {
        const QString target = SwatchTargetOf(*this);
        const Tnewiconview* front = TFrontWatch::Instance().Document();
        if (front && IsPaletteKind(front->CurrentKind)) {
            uint32_t base = Argb(0, BarPosition(this, QStringLiteral("colorbarr")), BarPosition(this, QStringLiteral("colorbarg")),
                                 BarPosition(this, QStringLiteral("colorbarb")));
            if (ColourTyped.Document == front && ColourTyped.Format == front->CurrentFormat() &&
                ColourTyped.Target == target && ColourTyped.Chosen == StoredColour(*this, target))
                base = ColourTyped.Typed;
            const int shift = qstrcmp(channel, "r") == 0 ? 16 : qstrcmp(channel, "g") == 0 ? 8 : 0;
            base = (base & ~(0xFFu << shift)) | (uint32_t(value) << shift);
            TakeTypedColour(qRed(base), qGreen(base), qBlue(base));
            return;
        }
    }
    if (value >= 256) {
        ShowMessage(qstrcmp(channel, "a") == 0 ? QStringLiteral("please enter numbers < 256")
                                               : QStringLiteral("please input numbers < 256"));
        SetTrackBarPosition(bar, 255);
    } else {
        SetTrackBarPosition(bar, int(std::max<qint64>(value, -1)));
    }
    // A number the bar could not take is shown as the value the colour got.
    if (value < 0 || value >= 256)
        SetEditText(edit, QString::number(BarPosition(this, bar)));
}

void Ticonmain::coloraChange(TObject*) { ColorEditChanged("a"); }
void Ticonmain::colorrChange(TObject*) { ColorEditChanged("r"); }
void Ticonmain::colorgChange(TObject*) { ColorEditChanged("g"); }
void Ticonmain::colorbChange(TObject*) { ColorEditChanged("b"); }

void Ticonmain::ColorEditKey(const char* channel, QChar& key)
{
    if (key == QLatin1Char('\r')) {
        MessageBeep(1);
        key = QChar();
        TakeTypedColourNumber(channel);
        return;
    }
    FilterDigitKey(key);
    if (!key.isNull())
        ColourNumberTyped = QLatin1String(channel);
}

void Ticonmain::TakeTypedColourNumber(const char* channel)
{
    if (ColourNumberTyped != QLatin1String(channel))
        return;
    ColourNumberTyped.clear();
    ColorEditChanged(channel, true);
}

void Ticonmain::coloraKeyPress(TObject*, QChar& Key) { ColorEditKey("a", Key); }
void Ticonmain::colorrKeyPress(TObject*, QChar& Key) { ColorEditKey("r", Key); }
void Ticonmain::colorgKeyPress(TObject*, QChar& Key) { ColorEditKey("g", Key); }
void Ticonmain::colorbKeyPress(TObject*, QChar& Key) { ColorEditKey("b", Key); }

void Ticonmain::SelectSwatch(const QString& target)
{
    // The four values arrive one by one; while they do, a bar's change must not store a mixture
    // of the old and the new colour.
    ColorPanelLive = false;
    if (auto* timer = qobject_cast<TTimer*>(FindComponent(QStringLiteral("Timer1")))) {
        timer->SetEnabled(false);
        timer->SetEnabled(true);
    }
    SwatchTarget = target;
    ReadoutOnBars = false;
    SetEditText(QStringLiteral("coloredit"), EditText(target + QStringLiteral("code")));
    for (const char* c : kChannels) {
        const QString text = EditText(target + QLatin1String(c));
        SetEditText(QStringLiteral("color") + QLatin1String(c), text);
        SetTrackBarPosition(QStringLiteral("colorbar") + QLatin1String(c), StrToIntDef(text, 0));
    }
}

void Ticonmain::upClick(TObject*) { SelectSwatch(QStringLiteral("up")); }
void Ticonmain::downClick(TObject*) { SelectSwatch(QStringLiteral("down")); }

void Ticonmain::Timer1Timer(TObject*)
{
    if (auto* timer = qobject_cast<TTimer*>(FindComponent(QStringLiteral("Timer1"))))
        timer->SetEnabled(false);
    ColorPanelLive = true;
}

void Ticonmain::upDblClick(TObject*)
{
    auto* dialog = qobject_cast<TColorDialog*>(FindComponent(QStringLiteral("ColorDialog")));
    if (!dialog)
        return;
    // No stroke there reads a colour chosen now.
    if (const Tnewiconview* front = TFrontWatch::Instance().Document();
        front && (front->CurrentKind == QLatin1String("16") || front->CurrentKind == QLatin1String("Mono"))) {
        ShowMessage(QStringLiteral("A 16-colour or two-colour image is drawn with the pattern chosen on the palette."));
        return;
    }
    const int r = BarPosition(this, QStringLiteral("colorbarr")), g = BarPosition(this, QStringLiteral("colorbarg")),
              b = BarPosition(this, QStringLiteral("colorbarb"));
    dialog->SetColor(TColor(r | (g << 8) | (b << 16)));
    if (!dialog->Execute())
        return;
    // A choice is a deliberate change: it ends the pause of the click that came with the
    // double-click, however quickly the dialog was answered.
    if (!ColorPanelLive)
        Timer1Timer(this);
    const TColor chosen = dialog->Color();
    QRgb c = qRgb(int(chosen & 0xFF), int((chosen >> 8) & 0xFF), int((chosen >> 16) & 0xFF));
    if (IsPaletteKind(NewImageKind))
        c = ReduceToFormatPalette(NewImageKind, c, ActiveFormatTable(*this));
    SetTrackBarPosition(QStringLiteral("colorbara"), 255);
    SetTrackBarPosition(QStringLiteral("colorbarr"), qRed(c));
    SetTrackBarPosition(QStringLiteral("colorbarg"), qGreen(c));
    SetTrackBarPosition(QStringLiteral("colorbarb"), qBlue(c));
}

void Ticonmain::downDblClick(TObject* Sender) { upDblClick(Sender); }

void Ticonmain::PaintSwatchFromStore(const QString& target)
{
    PaintSwatch(qobject_cast<TImage32*>(FindComponent(target)), Picture(QStringLiteral("upok")), StoredColour(*this, target));
}

void Ticonmain::Image43Click(TObject*)
{
    for (const char* c : {"a", "r", "g", "b", "code"}) {
        const QString up = QStringLiteral("up") + QLatin1String(c), down = QStringLiteral("down") + QLatin1String(c);
        const QString kept = EditText(up);
        SetEditText(up, EditText(down));
        SetEditText(down, kept);
    }
    PaintSwatchFromStore(QStringLiteral("up"));
    PaintSwatchFromStore(QStringLiteral("down"));
    StoreColorInConfiguration(*this, QStringLiteral("up"));
    StoreColorInConfiguration(*this, QStringLiteral("down"));
    // A format that draws a pattern, or the colours as its table holds them, goes on showing that.
    if (SwatchShowsPattern)
        ShowDrawingColourOfFront();
}

void Ticonmain::Image42Click(TObject*)
{
    for (const char* c : kChannels) {
        SetEditText(QStringLiteral("up") + QLatin1String(c), QStringLiteral("%1").arg(qstrcmp(c, "a") == 0 ? 255 : 0));
        SetEditText(QStringLiteral("down") + QLatin1String(c), QStringLiteral("255"));
    }
    SetEditText(QStringLiteral("upcode"), QStringLiteral("000000"));
    SetEditText(QStringLiteral("downcode"), QStringLiteral("FFFFFF"));
    // The edited colour's values are fixed here: its edits change under the bars' handlers.
    const bool up = SwatchTarget == QLatin1String("up");
    for (const char* c : kChannels)
        SetEditText(QStringLiteral("color") + QLatin1String(c),
                    QStringLiteral("%1").arg(up && qstrcmp(c, "a") != 0 ? 0 : 255));
    PaintSwatchFromStore(QStringLiteral("up"));
    PaintSwatchFromStore(QStringLiteral("down"));
    StoreColorInConfiguration(*this, QStringLiteral("up"));
    StoreColorInConfiguration(*this, QStringLiteral("down"));
    // A format that draws a pattern, or the colours as its table holds them, goes on showing that.
    if (SwatchShowsPattern)
        ShowDrawingColourOfFront();
}

void Ticonmain::coloreditClick(TObject*)
{
    auto* dialog = new Tentercolor(nullptr);
    dialog->ShowModal();
    dialog->Release();
}

void Ticonmain::opacityKeyPress(TObject*, QChar& Key)
{
    MasterOpacityFromTrackBar = false;
    FilterDigitKey(Key);
    // Without a project there is no picture the number could fade: the box keeps its 100.
    if (!ActiveProjectWindow(*this))
        Key = QChar();
    if (Key.isNull())
        return;
    // A key that replaces the whole text, or the first since the box was left, begins a new
    // number: the changes of its digits are one undo step, as those of one drag of the bar are.
    QObject* edit = FindComponent(QStringLiteral("opacity"));
    const QLineEdit* box = edit ? edit->findChild<QLineEdit*>() : nullptr;
    if (!OpacityNumberTyped || (box && box->hasSelectedText() && box->selectedText() == box->text())) {
        OpacityNumberTyped = true;
        ++OpacityBarDrags;
    }
}

void Ticonmain::opacityChange(TObject*)
{
    if (MasterOpacityFromTrackBar)
        return;
    const QString text = EditText(QStringLiteral("opacity"));
    RunGuarded(
        [&] {
            const int64_t percent = std::clamp<int64_t>(StrToInt64(text), -1, 101);
            // The smallest position that reads as this percentage again: 50 is 128 of 255 (the
            // label says 50%, not 49%), and 100 is full opacity.
            const int position = percent < 0 ? -1 : int((percent * 255 + 99) / 100);
            MasterOpacityFromEdit = true;
            // The digits of one number go on one step as a held bar does.
            const bool held = OpacityBarHeld;
            OpacityBarHeld = held || OpacityNumberTyped;
            struct Done {
                Ticonmain& main;
                bool held;
                ~Done()
                {
                    main.MasterOpacityFromEdit = false;
                    main.OpacityBarHeld = held;
                }
            } done{*this, held};
            SetTrackBarPosition(QStringLiteral("layer_a"), position);
        },
        this);
}

void Ticonmain::PrimeColorPanel()
{
    // The document makes the changes of one drag of the master-opacity bar one undo step: it
    // reads whether the bar is held, and which drag it is, here.
    auto* opacityBar = qobject_cast<QWidget*>(FindComponent(QStringLiteral("layer_a")));
    if (auto* slider = opacityBar ? opacityBar->findChild<QSlider*>() : nullptr;
        slider && !slider->property("dragsCounted").toBool()) {
        slider->setProperty("dragsCounted", true);
        QObject::connect(slider, &QSlider::sliderPressed, this, [this] {
            OpacityBarHeld = true;
            OpacityNumberTyped = false;
            ++OpacityBarDrags;
        });
        QObject::connect(slider, &QSlider::sliderReleased, this, [this] { OpacityBarHeld = false; });
    }
    // A number typed into the box ends with Return or when the box is left.
    QObject* opacityEdit = FindComponent(QStringLiteral("opacity"));
    if (auto* box = opacityEdit ? opacityEdit->findChild<QLineEdit*>() : nullptr;
        box && !box->property("numbersCounted").toBool()) {
        box->setProperty("numbersCounted", true);
        // The box's text is the document's opacity: Undo and Redo typed there are the document's,
        // never an undo of the text alone that would leave the box and the picture apart.
        box->setProperty("documentUndo", true);
        QObject::connect(box, &QLineEdit::editingFinished, this, [this] { OpacityNumberTyped = false; });
    }
    // So does a number typed into a colour box.
    for (const char* channel : kChannels) {
        QObject* colourEdit = FindComponent(QStringLiteral("color") + QLatin1String(channel));
        if (auto* box = colourEdit ? colourEdit->findChild<QLineEdit*>() : nullptr;
            box && !box->property("numbersTaken").toBool()) {
            box->setProperty("numbersTaken", true);
            QObject::connect(box, &QLineEdit::editingFinished, this, [this, channel] { TakeTypedColourNumber(channel); });
        }
    }

    // Each colour is read whole before any bar moves, and nothing is stored while the bars take
    // it: a bar's change would otherwise write the other components from bars not yet set.
    for (const char* target : {"down", "up"}) {
        const QString t = QLatin1String(target);
        int v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = std::clamp(StrToIntDef(EditText(t + QLatin1String(kChannels[i])), 0), 0, 255);
        SwatchTarget = t;
        ColorPanelLive = false;
        for (int i = 0; i < 4; ++i)
            SetTrackBarPosition(QStringLiteral("colorbar") + QLatin1String(kChannels[i]), v[i]);
        for (int i = 0; i < 4; ++i)
            SetEditText(QStringLiteral("color") + QLatin1String(kChannels[i]), QString::number(v[i]));
        ColorPanelLive = true;
        const QString code = HtmlColorText(v[1], v[2], v[3]);
        SetEditText(t + QStringLiteral("code"), code);
        SetEditText(QStringLiteral("coloredit"), code);
        PaintSwatch(qobject_cast<TImage32*>(FindComponent(t)), Picture(QStringLiteral("upok")),
                    Argb(v[0], v[1], v[2], v[3]));
    }
}
