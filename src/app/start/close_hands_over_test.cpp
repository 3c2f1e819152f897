// A key pressed as soon as a document's close question is answered acts on the document that then
// comes to the front, as a quick hand expects, not on the window that went and is not deleted yet.

#include "app/start/testing_window_seams.h"

#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "settings/settings_testing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>

namespace {

// The first pixel of the icon file's first image (0 when it holds none).
uint32_t FirstPixel(const QString& file)
{
    TIconXP icon;
    try {
        icon.LoadFromFile(file);
    } catch (...) {
        return 0;
    }
    return icon.Formats()->Count() > 0 ? icon.Formats()->GetItem(0)->Pixels().front() : 0;
}

// A key as the window system hands it to the main window, with no event of the program run after
// it: the next key of a quick hand may come before any.
void PressAtOnce(Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : iconmain;
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target, &release);
}

} // namespace

// Ctrl+W with a new project in front, No, and at once Ctrl+S: the icon behind it, now in front, is
// saved into its own file without a word, where the key found the closed project still the active
// one and asked for a file name.
TEST_F(WindowSeams, SaveRightAfterACloseSavesTheDocumentThatComesToTheFront)
{
    const QString a = dir.filePath(QStringLiteral("a.ico"));
    settingstest::WriteFile(a, settingstest::IconFileOfColour(0xFF2040C0u, 32));
    auto* iconA = qobject_cast<Tnewiconview*>(OpenFile(a));
    ASSERT_TRUE(iconA);
    Fill(iconA, qRgb(20, 200, 40));
    Tnewiconview* fresh = NewProject("iconsize48", "iconcolorxp");
    ASSERT_TRUE(fresh && fresh != iconA);
    const QString freshName = fresh->objectName();
    ASSERT_EQ(iconmain->ActiveDocumentName, freshName);

    QStringList asked;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        asked << (r.Kind == TDialogRequest::dkSave ? QStringLiteral("a file name") : r.Text);
        r.Result = r.Kind == TDialogRequest::dkSave ? 0 : mrNo;
        return true;
    });
    QApplication::setActiveWindow(iconmain);
    PressAtOnce(Qt::Key_W, Qt::ControlModifier);
    PressAtOnce(Qt::Key_S, Qt::ControlModifier);

    ASSERT_EQ(asked.size(), 1) << asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(asked.front().startsWith(QStringLiteral("Save changes to"))) << asked.front().toStdString();
    EXPECT_EQ(iconmain->ActiveDocumentName, iconA->objectName());
    EXPECT_EQ(FirstPixel(a), 0xFF14C828u);
    LetEventsRun();
    EXPECT_FALSE(FindForm(freshName));
    EXPECT_EQ(iconmain->ActiveDocumentName, iconA->objectName());
}
