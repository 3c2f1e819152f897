// Tools > Send to Desktop takes the whole program down with the project written; whichever of its
// windows the user then brings back (the main window, or a builder), every window it had open
// comes back with it.

#include "app/start/testing_builders.h"

#include "animation/animator_form.h"
#include "animation/editani.h"
#include "framework/commands.h"

#include <QTest>

namespace {

using WindowsComeBackTogether = BuilderSession;

} // namespace

TEST_F(WindowsComeBackTogether, EveryWindowComesBackWithTheOneRestored)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(AnimatorForm && editani);
    const std::vector<QWidget*> windows{iconmain, AnimatorForm, editani};
    for (QWidget* restored : windows) {
        SCOPED_TRACE(restored->objectName().toStdString());
        for (QWidget* w : windows)
            ASSERT_TRUE(w->isVisible() && !w->isMinimized()) << w->objectName().toStdString();
        ASSERT_TRUE(ClickComponentByName(iconmain, "Senddasktop1"));
        for (QWidget* w : windows)
            EXPECT_TRUE(w->isMinimized()) << w->objectName().toStdString() << " stayed on screen";
        // The window manager brings one back, as a click on it in the task bar does.
        restored->setWindowState(restored->windowState() & ~Qt::WindowMinimized);
        restored->show();
        for (QWidget* w : windows)
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->isVisible() && !w->isMinimized(); }))
                << w->objectName().toStdString() << " stayed down";
    }
}
