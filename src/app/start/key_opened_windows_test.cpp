#include "app/start/testing_whole_program.h"

#include "framework/dialogs.h"
#include "platform/registry_store.h"
#include "settings/desktop_metrics.h"
#include "skin/controls/page_control.h"
#include "skin/controls/tab_control.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>

namespace {

// A window that a key of the main window opens modally, met as a user meets it: the key pressed
// while a document has the focus, the page chosen by a click on its tab and the closing button
// clicked once with the mouse.
class KeyOpenedWindows : public WholeProgram {
protected:
    void SetUp() override
    {
        // No start-up update check: its answer would come while a window is open.
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        QFile ini(dir.filePath(QStringLiteral("data/rozazuvidodiro.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[liveupdate]\r\nopenorclose=close\r\n");
        ini.close();
        WholeProgram::SetUp();
    }
    static void ClickAt(QWidget* widget, const QPoint& at)
    {
        QWidget* window = widget->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
    }
    static void ClickTab(TsuiPageControl* pages, int index)
    {
        TsuiTabControlTopPanel* strip = pages->Strip();
        // Tabs beyond the strip's width come into view with its right scroll button.
        for (int i = 0; i < 8 && strip->TabRect(index).Width() <= 0 && strip->ScrollButtonsShown(); ++i) {
            const TRect r = strip->RightScrollButtonRect();
            ClickAt(strip, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        }
        const TRect r = strip->TabRect(index);
        ClickAt(strip, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    // Presses key where the document's focus is and, each time the window of that name is
    // shown modally, shows it, goes to page (when there is one), clicks first (when named) and
    // then button, and sees whether the window went. The number of showings.
    int PressAndClick(int key, const char* window, int page, const char* first, const char* button, bool* closed)
    {
        int shown = 0;
        TDialogAnswererScope answers([&](TDialogRequest& r) {
            auto* form = qobject_cast<TForm*>(r.Dialog);
            if (r.Kind != TDialogRequest::dkForm || !form || form->objectName().compare(QLatin1String(window), Qt::CaseInsensitive) != 0)
                return false;
            ++shown;
            form->Show();
            if (auto* pages = qobject_cast<TsuiPageControl*>(form->FindComponent(QStringLiteral("suiPageControl1"))); pages && page >= 0) {
                ClickTab(pages, page);
                EXPECT_EQ(pages->TabIndex(), page);
            }
            for (const char* name : {first, button}) {
                auto* control = name ? qobject_cast<QWidget*>(form->FindComponent(QLatin1String(name))) : nullptr;
                EXPECT_TRUE(!name || (control && control->isVisible() && control->isEnabled())) << name;
                if (control)
                    ClickAt(control, control->rect().center());
            }
            *closed = !form->isVisible();
            form->Hide();
            r.Result = mrCancel;
            return true;
        });
        // The format list has a document's focus; the key, ignored there, travels on to its parents.
        QWidget* target = doc->focusWidget() ? doc->focusWidget() : doc;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
        return shown;
    }
};

TEST_F(KeyOpenedWindows, OneClickOnAClosingButtonClosesTheWindowTheKeyOpened)
{
    const struct {
        int Key;
        const char* Window;
        int Page;
        const char* First;
        const char* Button;
    } rows[] = {
        {Qt::Key_F9, "set_window_icon", 0, nullptr, "suiButton3"},    // System Setting: OK
        {Qt::Key_F9, "set_window_icon", 0, nullptr, "suiButton4"},    // Cancel
        {Qt::Key_F9, "set_window_icon", 0, "icon_size2", "suiButton5"}, // Big icons, Apply
        {Qt::Key_F9, "set_window_icon", 1, nullptr, "suiButton12"},   // Folders: OK
        {Qt::Key_F9, "set_window_icon", 1, nullptr, "suiButton13"},   // Cancel
        {Qt::Key_F9, "set_window_icon", 1, nullptr, "suiButton14"},   // Apply
        {Qt::Key_F9, "set_window_icon", 2, nullptr, "suiButton15"},   // Start Menu: Cancel
        {Qt::Key_F9, "set_window_icon", 3, nullptr, "suiButton19"},   // Desktop: Cancel
        {Qt::Key_F9, "set_window_icon", 4, nullptr, "suiButton27"},   // System Icons: Cancel
        {Qt::Key_F9, "set_window_icon", 5, nullptr, "suiButton31"},   // Drives: Cancel
        {Qt::Key_F6, "liveupdate", -1, nullptr, "suiButton2"},        // Live Update: Quit
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Window) + " " + row.Button);
        bool closed = false;
        EXPECT_EQ(PressAndClick(row.Key, row.Window, row.Page, row.First, row.Button, &closed), 1);
        EXPECT_TRUE(closed);
    }
    // Apply wrote what it closed with.
    RegistryValue size;
    ASSERT_TRUE(RegistryStore::GetValue(HKEY_CURRENT_USER, DesktopMetrics::kWindowMetricsKey, "Shell Icon Size", &size));
    EXPECT_EQ(size.Text(), "48");
}

} // namespace
