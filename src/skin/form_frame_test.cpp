#include "framework/forms.h"
#include "skin/form_frame.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A key the focused control ignores travels on to its parents; the hook hears it once however
// the handler's work goes on: a window it opens runs its own events, or a hook is added while the
// key is being heard (every skinned window made adds one).
TEST(ApplicationKeys, AKeyIsHeardOnceWhateverItsHandlerDoes)
{
    std::vector<std::unique_ptr<TsuiApplicationKeys>> added;
    const struct {
        const char* Name;
        std::function<void()> Work;
    } cases[] = {
        {"nothing", [] {}},
        {"a loop of its own",
         [] {
             QEventLoop loop;
             QTimer::singleShot(20, &loop, &QEventLoop::quit);
             loop.exec();
         }},
        {"a skinned window made",
         [&added] {
             added.push_back(std::make_unique<TsuiApplicationKeys>([](QWidget*, QKeyEvent*) { return false; }));
             QWidget made;
             made.show();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget window;
        auto* panel = new QWidget(&window);
        auto* field = new QWidget(panel);
        int heard = 0;
        TsuiApplicationKeys keys([&](QWidget*, QKeyEvent* e) {
            if (e->key() == Qt::Key_F9 && ++heard == 1)
                c.Work();
            return false;
        });
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        QApplication::sendEvent(field, &down);
        EXPECT_EQ(heard, 1);
        // A key pressed again is a new one.
        const int before = heard;
        QKeyEvent again(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        QApplication::sendEvent(field, &again);
        EXPECT_EQ(heard, before + 1);
    }
}

} // namespace
