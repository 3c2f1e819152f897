// Text Options open when the user picks the Text tool or clicks with it, not when a document
// comes to the front with the Text tool chosen (a new project, one restored).

#include "app/start/testing_window_seams.h"

#include "document/iconset.h"

TEST_F(WindowSeams, TextOptionsOpenOnlyWhenTheTextToolIsPicked)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_8"));
    ASSERT_TRUE(iconset && iconset->isVisible()) << "picking the Text tool did not open Text Options";
    iconset->Close();
    ASSERT_FALSE(iconset->isVisible());

    Tnewiconview* second = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(second);
    EXPECT_FALSE(iconset->isVisible()) << "a new project opened Text Options";
    second->SetWindowState(wsMinimized);
    second->SetWindowState(wsNormal);
    ClickTitleBar(doc);
    EXPECT_FALSE(iconset->isVisible()) << "a document coming to the front opened Text Options";
    EXPECT_EQ(iconmain->CurrentTool, 9);

    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_8"));
    EXPECT_TRUE(iconset->isVisible());
}
