/*
 * Tests the colour panel: first the free rules of palette reduction and colour-value text, then a
 * primed main window driven through its track bars, edits, swatch clicks, timer and answered
 * dialogs. Each window test reads back the bars, the hidden stored edits, the hex codes, the
 * labels, the swatch pixels and the configuration file. The configuration lives under the
 * fixture's directory, so a window deleted and started again shows what the last one stored.
 * Dialogs are answered by a scoped answerer that records their text and sets their result.
 */
#include "mainwindow/colour_panel.h"

#include "document/newiconview.h"
#include "mainwindow/document_windows.h"

#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "imaging/bitmap/image32.h"
#include "mainwindow/entercolor.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/testing_main_window.h"

#include <QCoreApplication>
#include <QFile>

namespace {

class ColourPanel : public MainWindowTest {
protected:
    // Writes the whole configuration before Start, so priming reads it; a failed open ends only
    // this helper, through the assertion.
    void WriteConfiguration(const QByteArray& text)
    {
        QFile f(ConfigPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString ConfigPath() const { return dir_.path() + "/data/rozazuvidodiro.ini"; }
    // An absent file reads as empty, so tests can compare the exact contents.
    QByteArray ConfigText() const
    {
        QFile f(ConfigPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A main window whose panel holds the stored colours, as after the start-up.
    Ticonmain* Start()
    {
        auto* main = new Ticonmain;
        main->PrimeColorPanel();
        return main;
    }

    // The channel letter completes the component name, e.g. "r" gives "colorbarr".
    static int Bar(Ticonmain* main, const char* channel)
    {
        return main->FindComponent(QStringLiteral("colorbar") + channel)->property("Position").toInt();
    }
    static QString Edit(Ticonmain* main, const QString& name) { return main->EditText(name); }
    // Alpha, red, green, blue, in that order, from the hidden edits of "up" or "down"; opaque
    // black reads "255,0,0,0".
    static QString Stored(Ticonmain* main, const char* target)
    {
        QStringList v;
        for (const char* c : {"a", "r", "g", "b"})
            v << main->EditText(QLatin1String(target) + c);
        return v.join(',');
    }
    static QString Bars(Ticonmain* main)
    {
        return QStringLiteral("%1,%2,%3,%4").arg(Bar(main, "a")).arg(Bar(main, "r")).arg(Bar(main, "g")).arg(Bar(main, "b"));
    }
    // An x outside the bitmap's width gives 0, which fails any colour comparison instead of
    // reading past the row; y is not checked.
    static uint32_t SwatchPixel(Ticonmain* main, const char* swatch, int x = 5, int y = 5)
    {
        auto* image = qobject_cast<TImage32*>(main->FindComponent(swatch));
        return image->Bitmap()->Width() > x ? *image->Bitmap()->PixelAddress(x, y) : 0;
    }
    static QString Label(Ticonmain* main, const char* name)
    {
        return main->FindComponent(name)->property("Caption").toString();
    }
};

} // namespace

TEST(ColourRules, PaletteReductionUsesTheFormatsTable)
{
    // No table is passed, so each palette kind uses its fixed table: "16" takes 0xC81E1E to pure
    // red and 0x7F7F7F to 0x808080, while "Mono" sends 0x303030 to black and 0xC0C0C0 to white.
    const struct {
        const char* Kind;
        QRgb In, Out;
    } cases[] = {
        {"XP", 0xC81E1E, 0xC81E1E},   {"16.8M", 0x123456, 0x123456}, {"16", 0xC81E1E, 0xFF0000},
        {"16", 0x7F7F7F, 0x808080},   {"256", 0x303132, 0x313131},   {"Mono", 0x303030, 0x000000},
        {"Mono", 0xC0C0C0, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReduceToFormatPalette(c.Kind, c.In), c.Out) << c.Kind << " " << std::hex << c.In;
    EXPECT_TRUE(IsPaletteKind("Mono"));
    EXPECT_FALSE(IsPaletteKind("16.8M"));
}

TEST(ColourRules, HtmlColorText)
{
    int r = -1, g = -1, b = -1;
    // Digits are read without regard to case, and surrounding spaces are trimmed before the length
    // is checked.
    EXPECT_TRUE(ParseHtmlColor("FF8000", r, g, b));
    EXPECT_EQ(QString("%1,%2,%3").arg(r).arg(g).arg(b), "255,128,0");
    EXPECT_TRUE(ParseHtmlColor("  0a0B0c ", r, g, b));
    EXPECT_EQ(QString("%1,%2,%3").arg(r).arg(g).arg(b), "10,11,12");
    r = g = b = -1;
    // Each of these has a length other than six ("#FF8000" has seven), so false comes back and r
    // stays -1.
    for (const char* other : {"#FF8000", "FF80", "", "FF80000"})
        EXPECT_FALSE(ParseHtmlColor(other, r, g, b)) << other;
    EXPECT_EQ(r, -1);
    // Each of these is exactly six characters, so the length check passes and the conversion
    // itself throws, still before r is set.
    for (const char* bad : {"GG8000", "FF80 0", "-FFFFF", "0x1234"})
        EXPECT_THROW(ParseHtmlColor(bad, r, g, b), EConvertError) << bad;
    EXPECT_EQ(r, -1);
    EXPECT_EQ(HtmlColorText(255, 128, 0), "FF8000");
}

TEST_F(ColourPanel, BarsEditsHexAndSwatchesFollowTheEditedColour)
{
    // With no configuration written, the primary starts opaque black and the secondary opaque
    // white.
    Ticonmain* main = Start();
    EXPECT_EQ(Stored(main, "up"), "255,0,0,0");
    EXPECT_EQ(SwatchPixel(main, "up"), 0xFF000000u);
    EXPECT_EQ(SwatchPixel(main, "down"), 0xFFFFFFFFu);

    main->SetTrackBarPosition("colorbarr", 255);
    EXPECT_EQ(Edit(main, "colorr"), "255");
    EXPECT_EQ(Edit(main, "coloredit"), "FF0000");
    EXPECT_EQ(Edit(main, "upcode"), "FF0000");
    EXPECT_EQ(Stored(main, "up"), "255,255,0,0");
    EXPECT_EQ(Label(main, "rlabel"), "R:255");
    EXPECT_EQ(SwatchPixel(main, "up"), 0xFFFF0000u);
    // Every live change reaches the configuration, red alone included.
    EXPECT_TRUE(ConfigText().contains("r=255"));

    // The secondary colour: its swatch, hidden edits and section change, the primary's do not.
    main->downClick(nullptr);
    // The click on the secondary pauses the panel until the timer fires, while the bars already
    // show the secondary, all 255.
    EXPECT_FALSE(main->ColorPanelLive);
    EXPECT_EQ(Bars(main), "255,255,255,255");
    main->Timer1Timer(nullptr);
    EXPECT_TRUE(main->ColorPanelLive);
    main->SetTrackBarPosition("colorbarg", 10);
    main->SetTrackBarPosition("colorbara", 128);
    // Green and alpha went to the secondary only; its code "FF0AFF" leaves alpha out.
    EXPECT_EQ(Stored(main, "down"), "128,255,10,255");
    EXPECT_EQ(Stored(main, "up"), "255,255,0,0");
    EXPECT_EQ(Edit(main, "downcode"), "FF0AFF");
    EXPECT_EQ(Label(main, "alabel"), "A:128");
    // Half transparent: the pattern shows through, and the last column is the pattern alone.
    EXPECT_NE(SwatchPixel(main, "down", 5, 5) & 0xFFFFFF, 0xFF0AFFu);
    EXPECT_NE(SwatchPixel(main, "down", 1, 1), SwatchPixel(main, "down", 5, 1));
    // Column 24 still carries the colour; column 25, the swatch's last, shows the pattern alone.
    EXPECT_EQ(SwatchPixel(main, "up", 24, 5), 0xFFFF0000u);
    EXPECT_NE(SwatchPixel(main, "up", 25, 5), 0xFFFF0000u);

    // Back on the primary: the panel shows it again, with its code.
    main->upClick(nullptr);
    EXPECT_EQ(Bars(main), "255,255,0,0");
    EXPECT_EQ(Edit(main, "coloredit"), "FF0000");
    EXPECT_EQ(Edit(main, "colora"), "255");
}

TEST_F(ColourPanel, TheStoredColoursComeBackAfterARestartUnmixed)
{
    // Every value differs between the sections, so a colour read into the wrong one would show.
    WriteConfiguration("[up_color]\na=200\nr=10\ng=20\nb=30\n[down_color]\na=100\nr=40\ng=50\nb=60\n");
    Ticonmain* main = Start();
    EXPECT_EQ(Stored(main, "up"), "200,10,20,30");
    EXPECT_EQ(Stored(main, "down"), "100,40,50,60");
    EXPECT_EQ(Bars(main), "200,10,20,30");
    EXPECT_EQ(main->SwatchTarget, "up");
    // The secondary's code comes from 40, 50 and 60, which are 0x28, 0x32 and 0x3C.
    EXPECT_EQ(Edit(main, "downcode"), "28323C");
    // Priming wrote nothing.
    EXPECT_EQ(ConfigText(), "[up_color]\na=200\nr=10\ng=20\nb=30\n[down_color]\na=100\nr=40\ng=50\nb=60\n");

    // Blue 99 goes to the primary; after the click and the timer, red 7 goes to the secondary.
    // Each change reaches the configuration before the window is deleted.
    main->SetTrackBarPosition("colorbarb", 99);
    main->downClick(nullptr);
    main->Timer1Timer(nullptr);
    main->SetTrackBarPosition("colorbarr", 7);
    delete main;

    main = Start();
    EXPECT_EQ(Stored(main, "up"), "200,10,20,99");
    EXPECT_EQ(Stored(main, "down"), "100,7,50,60");
}

TEST_F(ColourPanel, NumberEditsRefuseWhatIsNoColourComponent)
{
    Ticonmain* main = Start();
    QStringList boxes;
    // Every message box is answered with OK, and its text is recorded.
    TDialogAnswererScope answers([&](TDialogRequest& r) {
        boxes << r.Text;
        r.Result = IDOK;
        return true;
    });
    const struct {
        const char* Edit;
        const char* Text;
        const char* Message;
        int Bar;
        const char* Shown;
    } cases[] = {
        {"colorg", "300", "please input numbers < 256", 255, "255"},
        {"colora", "300", "please enter numbers < 256", 255, "255"},
        {"colorb", "", "please enter a positive integer.", 0, "0"},
        {"colorr", "12a", "please enter a positive integer.", 0, "0"},
        {"colorr", "-5", "", 0, "0"},
        {"colorr", "42", "", 42, "42"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        main->SetEditText(c.Edit, c.Text);
        EXPECT_EQ(boxes.join('|'), c.Message) << c.Edit << " " << c.Text;
        // Dropping the five letters of "color" leaves the channel letter, so "colorg" reads the
        // bar "colorbarg".
        EXPECT_EQ(Bar(main, c.Edit + 5), c.Bar) << c.Edit << " " << c.Text;
        EXPECT_EQ(Edit(main, c.Edit), c.Shown) << c.Edit << " " << c.Text;
    }
    // Alpha 255 from the clamp, red 42 from the last case, green 255 from the clamp, blue 0 from
    // the empty text.
    EXPECT_EQ(Stored(main, "up"), "255,42,255,0");

    // Only digits and backspace are typed.
    for (const auto& [key, kept] : {std::pair{'7', true}, {'\b', true}, {'x', false}, {'-', false}, {' ', false}}) {
        QChar k(key);
        // A refused key comes back as a null character; a kept one is left as it was.
        main->colorrKeyPress(nullptr, k);
        EXPECT_EQ(!k.isNull(), kept) << key;
    }
}

TEST_F(ColourPanel, SwapAndDefaults)
{
    Ticonmain* main = Start();
    main->SetTrackBarPosition("colorbarr", 255);
    // The swap exchanges the stored colours, the codes and the swatches: the primary becomes
    // white, the secondary red.
    main->Image43Click(nullptr);
    EXPECT_EQ(Stored(main, "up"), "255,255,255,255");
    EXPECT_EQ(Stored(main, "down"), "255,255,0,0");
    EXPECT_EQ(Edit(main, "upcode"), "FFFFFF");
    EXPECT_EQ(Edit(main, "downcode"), "FF0000");
    EXPECT_EQ(SwatchPixel(main, "up"), 0xFFFFFFFFu);
    EXPECT_EQ(SwatchPixel(main, "down"), 0xFFFF0000u);
    // The bars keep the colour edited before the swap until the next change writes them all.
    EXPECT_EQ(Bars(main), "255,255,0,0");
    main->SetTrackBarPosition("colorbarg", 1);
    // The change writes all four bars into the primary, so it becomes red with green 1, not white
    // with green 1.
    EXPECT_EQ(Stored(main, "up"), "255,255,1,0");

    main->downClick(nullptr);
    main->Timer1Timer(nullptr);
    // The defaults return: primary opaque black, secondary opaque white, and the bars show the
    // secondary, which is the current target.
    main->Image42Click(nullptr);
    EXPECT_EQ(Stored(main, "up"), "255,0,0,0");
    EXPECT_EQ(Stored(main, "down"), "255,255,255,255");
    EXPECT_EQ(Bars(main), "255,255,255,255");
    EXPECT_EQ(Edit(main, "upcode"), "000000");
    EXPECT_EQ(Edit(main, "downcode"), "FFFFFF");
    EXPECT_EQ(SwatchPixel(main, "up"), 0xFF000000u);
    EXPECT_EQ(SwatchPixel(main, "down"), 0xFFFFFFFFu);
    delete main;
    main = Start();
    EXPECT_EQ(Stored(main, "up"), "255,0,0,0");
    EXPECT_EQ(Stored(main, "down"), "255,255,255,255");
}

TEST_F(ColourPanel, TheColourDialogGivesAnOpaqueColourTheFormatCanHold)
{
    Ticonmain* main = Start();
    // Alpha 90 is set first, so the 255 in each result shows that the dialog's colour comes back
    // opaque.
    main->SetTrackBarPosition("colorbara", 90);
    const struct {
        const char* Kind;
        QRgb Chosen;
        const char* Bars;
    } cases[] = {
        {"XP", 0xC81E1E, "255,200,30,30"},
        {"16", 0xC81E1E, "255,255,0,0"},
        {"Mono", 0x303030, "255,0,0,0"},
    };
    for (const auto& c : cases) {
        main->NewImageKind = c.Kind;
        TColor offered = 0;
        TDialogAnswererScope answers([&](TDialogRequest& r) {
            auto* dialog = qobject_cast<TColorDialog*>(r.Dialog);
            offered = dialog->Color();
            // The dialog's colour holds red in its low byte and blue in its high one, so 0xC81E1E
            // goes in as red 200, green 30, blue 30.
            dialog->SetColor(TColor(qRed(c.Chosen) | qGreen(c.Chosen) << 8 | qBlue(c.Chosen) << 16));
            r.Result = 1;
            return true;
        });
        // The click that comes with the double-click starts the pause; the choice ends it.
        main->downClick(nullptr);
        main->downDblClick(nullptr);
        EXPECT_EQ(Bars(main), c.Bars) << c.Kind;
        EXPECT_EQ(Stored(main, "down"), c.Bars) << c.Kind;
        // The secondary is white on every pass, because the defaults reset it at the end of the
        // one before.
        EXPECT_EQ(offered, TColor(0xFFFFFF)) << c.Kind;
        main->Image42Click(nullptr);
    }
    // Cancel changes nothing.
    TDialogAnswererScope cancel([](TDialogRequest& r) {
        r.Result = 0;
        return true;
    });
    // With the result 0 the dialog chooses nothing, so the secondary stays white.
    main->upDblClick(nullptr);
    EXPECT_EQ(Stored(main, "down"), "255,255,255,255");
}

TEST_F(ColourPanel, OpacityOnAPaletteFormatReducesTheBarsColour)
{
    Ticonmain* main = Start();
    main->SetTrackBarPosition("colorbarr", 200);
    main->SetTrackBarPosition("colorbarg", 30);
    main->SetTrackBarPosition("colorbarb", 30);
    main->NewImageKind = "16";
    // On "16" the alpha change replaces the whole bar colour with the reduced one: 200,30,30
    // becomes pure red and alpha 255.
    main->SetTrackBarPosition("colorbara", 100);
    EXPECT_EQ(Bars(main), "255,255,0,0");
    EXPECT_EQ(Stored(main, "up"), "255,255,0,0");
    EXPECT_EQ(Edit(main, "colora"), "255");
}

TEST_F(ColourPanel, APaletteFormatOpenedFromAFileOffersItsOwnColours)
{
    Ticonmain* main = Start();
    auto* document = qobject_cast<Tnewiconview*>(CreateDocumentWindow("iconview1", "Project 1"));
    ASSERT_NE(document, nullptr);
    document->InitFormatTable(16, 16, "16");
    document->SetFormatPalette(1, {0x303030, 0x101010, 0xFF0000}, 4);
    main->ActiveDocumentName = "iconview1";
    main->NewImageKind = "16";
    main->SetTrackBarPosition("colorbarr", 60);
    main->SetTrackBarPosition("colorbarg", 50);
    main->SetTrackBarPosition("colorbarb", 50);
    main->SetTrackBarPosition("colorbara", 100);
    // The document's own table of "16" offers 0x303030, the nearest to 60,50,50, instead of a
    // colour from the fixed table.
    EXPECT_EQ(Bars(main), "255,48,48,48");
    // Another kind than the document's current format: the fixed table of the panel's kind.
    main->NewImageKind = "Mono";
    // The panel's kind is not the document's format, so the fixed "Mono" table takes 48,48,48 to
    // black.
    main->SetTrackBarPosition("colorbara", 100);
    EXPECT_EQ(Bars(main), "255,0,0,0");
}

TEST_F(ColourPanel, TheColourValueDialogSetsRedGreenAndBlue)
{
    Ticonmain* main = Start();
    main->SetTrackBarPosition("colorbara", 77);
    const struct {
        const char* Text;
        const char* Bars;
    } cases[] = {
        {"FF8000", "77,255,128,0"},
        {"  ff8000 ", "77,255,128,0"},
        {"#123456", "77,0,0,0"},
        {"1234", "77,0,0,0"},
    };
    for (const auto& c : cases) {
        // The defaults make the primary black before each case, and alpha is put back to 77 so it
        // can be checked as kept.
        main->Image42Click(nullptr);
        main->SetTrackBarPosition("colorbara", 77);
        QString shown;
        TDialogAnswererScope answers([&](TDialogRequest& r) {
            auto* dialog = qobject_cast<Tentercolor*>(r.Dialog);
            EXPECT_EQ(dialog, entercolor);
            dialog->FormShow(nullptr);
            shown = dialog->FindComponent("Edit1")->property("Text").toString();
            dialog->FindComponent("Edit1")->setProperty("Text", QString(c.Text));
            dialog->suiButton1Click(nullptr);
            r.Result = mrOk;
            return true;
        });
        main->coloreditClick(nullptr);
        // The dialog opens with the current colour, black; the texts of the wrong length leave it
        // black, with alpha still 77.
        EXPECT_EQ(shown, "000000") << c.Text;
        EXPECT_EQ(Bars(main), c.Bars) << c.Text;
    }
    // Once deferred deletions run, the dialog has gone and the global pointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(entercolor, nullptr);

    // Six characters that are no colour: the conversion error, nothing set, the dialog open.
    auto* dialog = new Tentercolor;
    dialog->Show();
    dialog->FindComponent("Edit1")->setProperty("Text", QString("GG8000"));
    // The six non-hex characters throw before anything is set, so the bars keep the last case's
    // "77,0,0,0" and the dialog stays open.
    EXPECT_THROW(dialog->suiButton1Click(nullptr), EConvertError);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Bars(main), "77,0,0,0");
    EXPECT_EQ(dialog->Caption(), "Enter Color Value");
    // The second button closes the dialog and sets no colour.
    dialog->suiButton2Click(nullptr);
    EXPECT_FALSE(dialog->isVisible());
    delete dialog;
}

TEST_F(ColourPanel, OpacityPercentMovesTheMasterOpacity)
{
    Ticonmain* main = Start();
    QStringList boxes;
    TDialogAnswererScope answers([&](TDialogRequest& r) {
        boxes << r.Text;
        r.Result = IDOK;
        return true;
    });
    auto layer = [&] { return main->FindComponent("layer_a")->property("Position").toInt(); };
    // The position that reads as 50% again; the box keeps the number.
    main->SetEditText("opacity", "50");
    // 50 per cent moves the layer bar to 128; 128 of 255 is 50.2 per cent, which reads back as 50.
    EXPECT_EQ(layer(), 128);
    EXPECT_EQ(main->EditText("opacity"), "50");
    // Each typed change starts with a key press, which lifts the track bar's guard.
    main->MasterOpacityFromTrackBar = false;
    main->SetEditText("opacity", "900");
    EXPECT_EQ(layer(), 255);
    main->MasterOpacityFromTrackBar = false;
    main->SetEditText("opacity", "abc");
    EXPECT_EQ(layer(), 255);
    // 900 clamps to 255 with no message; "abc" gives the single box and leaves 255.
    EXPECT_EQ(boxes.size(), 1);
    // The track bar writing its own percent does not come back.
    main->MasterOpacityFromTrackBar = true;
    main->SetEditText("opacity", "10");
    // With the guard set, the typed 10 is ignored and the layer bar keeps 255.
    EXPECT_EQ(layer(), 255);
    QChar k('5');
    main->opacityKeyPress(nullptr, k);
    EXPECT_FALSE(main->MasterOpacityFromTrackBar);
}
