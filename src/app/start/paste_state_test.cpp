// Edit > Paste and the tool bar's Paste show enabled exactly when Ctrl+V pastes: once pixels were
// cut or copied in the program, after a paste, Ctrl+D, another tool, another format or a delete,
// and never with nothing copied or no document in sight.

#include "app/start/testing_window_seams.h"

#include "document/testing_format_list.h"
#include "framework/menus.h"

TEST_F(WindowSeams, EveryPasteShowsEnabledExactlyWhenItPastes)
{
    Fill(doc, qRgb(20, 160, 90));
    const auto select = [] {
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_0"));
        DragOverlay(qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName)), 1, 1, 4, 4);
    };
    const struct {
        const char* Situation;
        std::function<void()> Reach;
        bool Pastes;
    } situations[] = {
        {"nothing copied yet", [] {}, false},
        {"a selection copied", [&] {
             select();
             ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9"));
         }, true},
        {"a paste at its own size", [] { PasteAs("suiRadioButton1"); }, true},
        {"Ctrl+D", [] { PressInMainWindow(Qt::Key_D, Qt::ControlModifier); }, true},
        {"a stretched paste", [] { PasteAs("suiRadioButton2"); }, true},
        {"another tool", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1")); }, true},
        {"another format", [&] {
             AddFormat(doc, "icon32", "size16");
             LetEventsRun();
         }, true},
        {"a selection deleted", [&] {
             select();
             ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton11"));
         }, true},
        {"no document in sight", [&] {
             doc->SetWindowState(wsMinimized);
             LetEventsRun();
         }, false},
        {"the document restored", [&] {
             doc->SetWindowState(wsNormal);
             LetEventsRun();
         }, true},
    };
    const auto enabled = [](const char* name) { return iconmain->FindComponent(QLatin1String(name))->property("Enabled").toBool(); };
    for (const auto& s : situations) {
        SCOPED_TRACE(s.Situation);
        s.Reach();
        LetEventsRun();
        const bool menu = enabled("Paste1"), button = enabled("ToolButton10");
        // Ctrl+V as a person presses it: the paste box comes, or a word says why not.
        QStringList told;
        {
            TDialogAnswererScope person([&](TDialogRequest& r) {
                told << r.Text;
                r.Result = mrOk;
                return true;
            });
            PressInMainWindow(Qt::Key_V, Qt::ControlModifier);
        }
        const bool pasted = copyimageokok && copyimageokok->isVisible();
        EXPECT_EQ(pasted, s.Pastes) << told.join(' ').toStdString();
        EXPECT_EQ(menu, pasted) << "Edit > Paste shows otherwise than Ctrl+V does";
        EXPECT_EQ(button, pasted) << "the tool bar's Paste shows otherwise than Ctrl+V does";
        if (pasted) {
            ASSERT_TRUE(ClickComponentByName(copyimageokok, "suiButton2")); // Cancel
        }
        LetEventsRun();
    }
}
