/*
 * Checks the progress bar in each of the five built-in styles: default size, theme colours,
 * caption text and filled length for several ranges. Screenshots are then used to confirm that the
 * background shows just past the fill and that the border colour sits in the corner. A second test
 * draws the caption in red and scans screenshots for red pixels, to show that smart caption mode
 * hides the text only at min.
 */
#include "skin/controls/progress_bar.h"

#include "framework/forms.h"
#include "skin/skin_testing.h"
#include "skin/theme_items.h"

#include <gtest/gtest.h>
#include <memory>

using namespace SkinTest;

TEST(SuiProgressBar, CaptionAndFilledPart)
{
    for (TsuiUIStyle style : {MacOS, WinXP, DeepBlue, Protein, BlueGlass}) {
        TForm form;
        auto* p = new TsuiProgressBar(&form);
        p->SetParent(&form);
        p->SetUIStyle(style);
        EXPECT_EQ(p->Width(), 150);
        EXPECT_EQ(p->Height(), 12);
        const TColor back = GetBuiltinThemeColor(style, ThemeItem::ControlBackgroundColor);
        EXPECT_EQ(p->Color(), back);
        EXPECT_EQ(p->BorderColor(), GetBuiltinThemeColor(style, ThemeItem::ControlBorderColor));
        p->SetShowCaption(false);
        struct Case {
            int min, max, position;
            const char* text;
            int filled; // of 149
        } cases[] = {
            {0, 100, 37, "37%", 149 * 37 / 100},
            {0, 100, 150, "150%", 149},
            {5, 5, 5, "0%", 0},
            {0, 100, -20, "-20%", 0},
        };
        // The cases cover a normal share, a position past max (150% with a full fill), an empty
        // range (0% with no fill) and a position below min (-20% with no fill).
        for (const Case& c : cases) {
            p->SetMin(c.min);
            p->SetMax(c.max);
            p->SetPosition(c.position);
            EXPECT_EQ(p->Caption(), QString::fromLatin1(c.text));
            EXPECT_EQ(p->FilledLength(149), c.filled);
            const QImage shot = Shot(p);
            // Just past the filled part the background shows.
            if (c.filled < 147) {
                // Paint puts the fill edge at max(filled, 1), so the pixel one column further
                // right at mid height must be background. The check is skipped when the fill
                // reaches the right edge, as in the 150% case.
                EXPECT_EQ(Px(shot, std::max(c.filled, 1) + 1, 6), ColorToArgb(back) & 0xFFFFFF) << c.text << int(style);
            }
            // The corner pixel belongs to the one-pixel frame, and alpha is masked off on both
            // sides of the comparison.
            EXPECT_EQ(Px(shot, 0, 0), ColorToArgb(p->BorderColor()) & 0xFFFFFF);
        }
    }
}

TEST(SuiProgressBar, SmartCaptionHidesTheTextAtMin)
{
    TForm form;
    auto* p = new TsuiProgressBar(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 150, 20);
    p->SetCaptionColor(clRed);
    p->SetPosition(0);
    // Looks inside the frame for strongly red, weakly green pixels, which only the red caption
    // should produce.
    auto hasCaption = [&] {
        const QImage shot = Shot(p);
        for (int y = 1; y < shot.height() - 1; ++y)
            for (int x = 1; x < shot.width() - 1; ++x)
                if (qRed(shot.pixel(x, y)) > 150 && qGreen(shot.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasCaption());
    p->SetSmartShowCaption(true);
    EXPECT_FALSE(hasCaption());
    p->SetPosition(1);
    EXPECT_TRUE(hasCaption());
}
