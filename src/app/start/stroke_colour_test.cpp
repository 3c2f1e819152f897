// A stroke paints what the swatch shows: on a two-, 16- and 256-colour format, after a colour was
// typed on a 32-bit one or a pattern picked, every pixel of a pencil stroke, a line and a single
// click is the swatch's own, and the readout agrees with the swatch.

#include "app/start/testing_window_seams.h"

#include "mainwindow/colour_panel.h"

#include <functional>

namespace {

class StrokeColour : public WindowSeams {
protected:
    void SetUp() override
    {
        WindowSeams::SetUp();
        InstallPatterns(dir.path());
    }
    // The primary swatch's pixel, opaque.
    static QRgb Swatch(int x, int y)
    {
        return *qobject_cast<TImage32*>(iconmain->FindComponent("up"))->Bitmap()->PixelAddress(x, y) | 0xFF000000u;
    }
    // Whether the swatch shows one colour all over.
    static bool SwatchOfOneColour()
    {
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (Swatch(x, y) != Swatch(0, 0))
                    return false;
        return true;
    }
    // What the swatch shows at a pixel of the format: the pattern tiled from the corner, as both
    // lay it.
    static QRgb SwatchAt(int x, int y) { return Swatch(x % 8, y % 8); }
    static std::string Edit(const char* name) { return iconmain->EditText(QLatin1String(name)).toStdString(); }
};

} // namespace

TEST_F(StrokeColour, EveryPixelOfAStrokeIsWhatTheSwatchShows)
{
    const struct {
        const char* Name;
        const char* Kind;
        // Run with the new project in front.
        std::function<void()> Choose;
    } cases[] = {
        {"orange typed, two colours", "iconcolor1", [] {}},
        {"orange typed, 16 colours", "iconcolor16", [] {}},
        {"orange typed, 256 colours", "iconcolor256", [] {}},
        // Pattern 11 (black and blue): the third cell of the second row.
        {"a pattern picked, 16 colours", "iconcolor16", [] {
             iconmain->color16MouseDown(nullptr, mbLeft, {}, 2 * 12 + 6, 12 + 6);
             iconmain->color16MouseUp(nullptr, mbLeft, {}, 2 * 12 + 6, 12 + 6);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ClickTitleBar(doc);
        LetEventsRun();
        TypeHtmlColour("FF8000");
        ASSERT_EQ(Edit("upr") + "," + Edit("upg") + "," + Edit("upb"), "255,128,0");
        Tnewiconview* front = NewProject("iconsize32", c.Kind);
        ASSERT_TRUE(front);
        LetEventsRun();
        c.Choose();
        Fill(front, qRgb(128, 128, 128));
        // The readout and the HTML box agree with the swatch: its colour when it shows one, no
        // colour when it shows a pattern of several.
        if (SwatchOfOneColour()) {
            const QRgb s = Swatch(3, 3);
            EXPECT_EQ(Edit("colorr") + "," + Edit("colorg") + "," + Edit("colorb"),
                      QString("%1,%2,%3").arg(qRed(s)).arg(qGreen(s)).arg(qBlue(s)).toStdString());
            EXPECT_EQ(Edit("coloredit"), HtmlColorText(qRed(s), qGreen(s), qBlue(s)).toStdString());
        } else {
            EXPECT_EQ(Edit("colorr") + Edit("colorg") + Edit("colorb"), "") << "the readout names a colour";
            EXPECT_EQ(Edit("coloredit"), "") << "the HTML box names a colour";
        }

        // A pencil stroke, a line and a single click.
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
        StrokeAlongRow(front, 10, 2, 12);
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_2"));
        StrokeAlongRow(front, 16, 3, 13);
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
        StrokeAlongRow(front, 22, 20, 20);
        const QImage drawn = Picture(front);
        std::vector<QPoint> cells = Row(10, 2, 12);
        for (const QPoint& c : Row(16, 3, 13))
            cells.push_back(c);
        cells.emplace_back(20, 22);
        EXPECT_EQ(CellsUnlike(drawn, cells, SwatchAt), "") << "pixels not as the swatch shows";

        // Saved, the file holds the same pixels.
        EXPECT_EQ(SavedAs(dir.filePath(QString::number(&c - cases) + ".ico")), drawn)
            << "the file holds other pixels than the canvas";
        CloseAnsweringNo(front);
    }
}
