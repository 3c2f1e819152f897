// Tools that draw nothing themselves, clicked on the canvas as a person clicks: the Text tool asks
// for its text and leaves the picture and its history alone, and the colour picker hands back to
// whichever tool was chosen before it.

#include "app/start/testing_window_seams.h"

#include "document/iconset.h"

#include <QTest>

namespace {

void ClickCanvas(Tnewiconview* document)
{
    QTest::mouseClick(document->iconview, Qt::LeftButton, {}, QPoint(5, 5));
}

bool Enabled(const char* control)
{
    auto* c = qobject_cast<TControl*>(iconmain->FindComponent(QLatin1String(control)));
    return c && c->Enabled();
}

} // namespace

TEST_F(WindowSeams, AClickOnTheCanvasWithTheTextToolShowsItsOptionsAndDrawsNothing)
{
    Fill(doc, qRgba(240, 240, 240, 255));
    // A dot drawn and taken back: the dot stays to be redone.
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
    ClickCanvas(doc);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
    ASSERT_TRUE(Enabled("ToolButton6"));
    const QImage before = Picture(doc);
    const int steps = doc->FormatTable.UndoStateCount(doc->CurrentFormat());

    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_8"));
    ASSERT_TRUE(iconset && iconset->isVisible());
    // Open, and closed by Cancel: a click shows the options again.
    for (const char* state : {"open", "closed"}) {
        SCOPED_TRACE(state);
        ClickCanvas(doc);
        EXPECT_TRUE(iconset->isVisible());
        EXPECT_EQ(iconmain->CurrentTool, 9);
        EXPECT_EQ(Picture(doc), before);
        EXPECT_EQ(doc->FormatTable.UndoStateCount(doc->CurrentFormat()), steps);
        EXPECT_TRUE(Enabled("ToolButton6")) << "the dot can no longer be redone";
        ASSERT_TRUE(ClickComponentByName(iconset, "suiButton2"));
        ASSERT_FALSE(iconset->isVisible());
    }
}

TEST_F(WindowSeams, TheColourPickerHandsBackToTheToolChosenBeforeIt)
{
    Fill(doc, qRgba(20, 120, 220, 255));
    // Palette image and the tool it stands for.
    const struct {
        int Image;
        int Tool;
    } tools[] = {{0, 1}, {1, 12}, {2, 2}, {5, 6}, {7, 8}, {10, 11}, {11, 3}};
    for (const auto& t : tools) {
        SCOPED_TRACE(t.Image);
        ASSERT_TRUE(ClickComponentByName(iconmain, QStringLiteral("tool_%1").arg(t.Image)));
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_9"));
        ASSERT_EQ(iconmain->CurrentTool, 10);
        ClickCanvas(doc);
        EXPECT_EQ(iconmain->CurrentTool, t.Tool);
        EXPECT_EQ(iconmain->ToolImageIndex, t.Image);
        EXPECT_EQ(iconmain->EditText("upb"), "220");
    }
}
