// With every document minimised the Effects and Filters menus grey every command on the picture
// alike, the effects and the shifts, turns, flips and colour replacements; once the menu closes
// those commands take their keys again and say why they do nothing.

#include "app/start/testing_window_seams.h"

#include "framework/menus.h"

#include <QMenu>

TEST_F(WindowSeams, EveryPictureCommandOfTheEffectMenusIsGreyWithNothingInSight)
{
    QStringList told;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        told << r.Text;
        r.Result = mrOk;
        return true;
    });
    doc->SetWindowState(wsMinimized);
    LetEventsRun();
    const auto item = [](const char* name) { return qobject_cast<TMenuItem*>(iconmain->FindComponent(name)); };
    const char* const commands[] = {"ShiftLeft1", "Rotate90Right1", "ArbitraryRotation1", "FlipVertical1", "ReplaceColors1",
                                    "ExchangeColors1"};
    for (const char* menu : {"Effects1", "Filters1"}) {
        SCOPED_TRACE(menu);
        QMenu* shown = item(menu)->SubMenu();
        emit shown->aboutToShow();
        EXPECT_FALSE(item("Mosaic1")->Enabled());
        for (const char* command : commands)
            EXPECT_FALSE(item(command)->Enabled()) << command << " offered with nothing in sight";
        emit shown->aboutToHide();
        for (const char* command : commands) {
            ASSERT_TRUE(item(command)->Enabled()) << command;
            told.clear();
            ASSERT_TRUE(ClickComponentByName(iconmain, command));
            EXPECT_EQ(told, QStringList{"Open or create an icon project first."}) << command;
        }
    }
    doc->SetWindowState(wsNormal);
    LetEventsRun();
    emit item("Effects1")->SubMenu()->aboutToShow();
    for (const char* command : commands)
        EXPECT_TRUE(item(command)->Enabled()) << command;
    EXPECT_TRUE(item("Mosaic1")->Enabled());
}

// With every document minimised Ctrl+V, as Edit > Paste and the tool bar's Paste, says why it
// pastes nothing instead of offering the paste box.
TEST_F(WindowSeams, PasteSaysWhyNotWithNothingInSight)
{
    PressInMainWindow(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9")); // Copy
    doc->SetWindowState(wsMinimized);
    LetEventsRun();
    for (const auto& [name, paste] : {std::pair<const char*, std::function<void()>>{"Ctrl+V", [] { PressInMainWindow(Qt::Key_V, Qt::ControlModifier); }},
                                      {"Paste button", [] { ClickComponentByName(iconmain, "ToolButton10"); }}}) {
        SCOPED_TRACE(name);
        QStringList told;
        TDialogAnswererScope person([&](TDialogRequest& r) {
            told << r.Text;
            r.Result = mrOk;
            return true;
        });
        paste();
        EXPECT_EQ(told, QStringList{"Open or create an icon project first."});
        const TForm* box = FindForm(QStringLiteral("copyimageokok"));
        EXPECT_FALSE(box && box->isVisible()) << "the paste box was offered";
    }
}
