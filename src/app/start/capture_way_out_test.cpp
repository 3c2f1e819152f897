// Every way out of the capture tool brings the main window back: the tool puts it out of the way
// while it samples, and under a window manager without a task bar nothing else would.

#include "app/start/testing_window_seams.h"

#include "import/selectimage.h"

TEST_F(WindowSeams, EveryWayOutOfTheCaptureToolBringsTheMainWindowBack)
{
    TDialogAnswererScope person([](TDialogRequest& r) {
        r.Result = r.Kind == TDialogRequest::dkMessageDlg ? int(mrOk) : IDOK;
        return true;
    });
    const struct {
        const char* Way;
        std::function<void()> Out;
    } ways[] = {
        {"the close box", [] { selectimage->Close(); }},
        {"Escape", [] {
             WORD key = VK_ESCAPE;
             selectimage->FormKeyDown(selectimage, key, {});
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.Way);
        ASSERT_TRUE(ClickComponentByName(iconmain, "CaptureTool1"));
        ASSERT_TRUE(selectimage && selectimage->isVisible());
        ASSERT_TRUE(iconmain->isMinimized()) << "the tool left the main window in the way";
        w.Out();
        EXPECT_FALSE(selectimage->isVisible());
        EXPECT_FALSE(iconmain->isMinimized());
    }
}
