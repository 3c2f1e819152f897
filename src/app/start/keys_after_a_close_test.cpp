// Keys typed faster than the program takes them: a window of the work area that a Ctrl+W has
// just closed still holds the focus when the next Ctrl+W arrives, and that key belongs to the
// window now in front, not to the closed one (where it was lost, and a window stayed open).

#include "app/start/testing_window_seams.h"

#include "testsupport/testdata.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

class KeysAfterAClose : public WindowSeams {
protected:
    // Ctrl+W as the next key of a queue: sent where the focus is now, with nothing run between.
    static void CtrlWWhereTheFocusIs()
    {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = iconmain;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_W, Qt::ControlModifier);
        QApplication::sendEvent(target, &up);
    }
};

} // namespace

TEST_F(KeysAfterAClose, EachCtrlWOfAQuickRunClosesTheWindowInFrontThen)
{
    std::vector<QPointer<TForm>> opened;
    for (const char* file : {"bmp/html/rgb24.png", "iconlib/many_groups.dll", "gif/other/test-animation.gif"}) {
        SCOPED_TRACE(file);
        opened.emplace_back(OpenFile(TestDataPath(file)));
        ASSERT_TRUE(opened.back());
        opened.back()->SetFocus();
        LetEventsRun();
    }
    for (size_t i = 0; i < opened.size(); ++i)
        CtrlWWhereTheFocusIs();
    LetEventsRun();
    for (const QPointer<TForm>& window : opened)
        EXPECT_TRUE(!window || !window->isVisible()) << window->objectName().toStdString() << " stayed open";
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->isVisible()) << "a key for a window closed the project behind it";
}
