// Tab moves through the main window's controls: it brings no document forward. A document comes to
// the front by the user's click, its tile or a command that names it; the keys and strokes after
// Tab go to the document the user works on.

#include "app/start/testing_window_seams.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

namespace {

class TabFocus : public WindowSeams {};

// Two projects, the second in front; Tab and Shift+Tab from the colour panel's B box, as often as
// the main window has controls: the second stays in front and active, no control of a document
// takes the focus, and a pencil click after them lands in the second.
TEST_F(TabFocus, TabBringsNoDocumentForward)
{
    Fill(doc, qRgba(200, 200, 200, 255));
    const QImage first = Picture(doc);
    Tnewiconview* second = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(second);
    LetEventsRun();
    ASSERT_EQ(iconmain->ActiveDocumentName, second->objectName());
    auto* b = qobject_cast<QWidget*>(iconmain->FindComponent("colorb"))->findChild<QLineEdit*>();
    ASSERT_TRUE(b && b->isVisible());
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        b->setFocus(Qt::MouseFocusReason);
        QSet<QWidget*> visited;
        for (int i = 0; i < 60; ++i) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_TRUE(focused);
            QTest::keyClick(focused, Qt::Key_Tab, mods);
            LetEventsRun();
            SCOPED_TRACE(i);
            ASSERT_EQ(iconmain->ActiveDocumentName.toStdString(), second->objectName().toStdString()) << "Tab brought another document forward";
            ASSERT_EQ(iconmain->ClientArea()->activeSubWindow(), second->MdiFrame());
            QWidget* now = QApplication::focusWidget();
            ASSERT_TRUE(now);
            EXPECT_FALSE(iconmain->ClientArea()->isAncestorOf(now)) << "a control of a document took the focus";
            visited << now;
        }
        EXPECT_GT(visited.size(), 3) << "Tab did not move through the main window's controls";
    }
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1")); // pencil
    const int z = second->Zoom;
    QTest::mouseClick(second->iconview, Qt::LeftButton, {}, QPoint(4 * z + z / 2, 4 * z + z / 2));
    EXPECT_NE(qAlpha(Picture(second).pixel(4, 4)), 0) << "the click did not land in the document in front";
    EXPECT_EQ(Picture(doc), first) << "the click landed in the document behind";
}

} // namespace
