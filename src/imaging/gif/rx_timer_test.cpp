/*
 * Tests TRxTimer's defaults, when its worker runs, ticking in threaded and window modes, where
 * handler errors go, and destruction while a tick is queued or running. Ticks handed to the GUI
 * thread only run while the Qt event loop is pumped, so the helpers pump events while waiting, and
 * SleepWithoutEvents lets a worker block on a tick that the GUI thread has not processed yet.
 */
#include "imaging/gif/rx_timer.h"

#include "framework/application.h"
#include "imaging/gif/graphic_utils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Processes events until cond holds or ms pass.
bool RxTimerWaitFor(const std::function<bool()>& cond, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        // Up to 5 ms of events, then a 1 ms sleep, until the condition holds or time runs out.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Pump(int ms)
{
    // A condition that never holds turns the wait into pumping events for the whole time.
    RxTimerWaitFor([] { return false; }, ms);
}

void SleepWithoutEvents(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct ExceptionCatcher {
    ExceptionCatcher()
    {
        // Application errors are captured for the test; the count is atomic because checks read it
        // while waiting.
        Application->OnException = [this](TObject*, const Exception& e) {
            ++count;
            message = e.Message();
        };
    }
    ~ExceptionCatcher() { Application->OnException = nullptr; }
    std::atomic<int> count{0};
    QString message;
};

} // namespace

TEST(RxTimer, DefaultsAndIdleStates)
{
    TRxTimer timer(nullptr);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_TRUE(timer.SyncEvent());
    EXPECT_TRUE(timer.Threaded());
    EXPECT_EQ(timer.ThreadPriority(), tpNormal);
    // Without a handler the thread stays suspended.
    EXPECT_FALSE(timer.ThreadRunning());

    std::atomic<int> ticks{0};
    // The interval is set to 0 before the handler, so adding the handler does not start the
    // worker.
    timer.SetInterval(0);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    EXPECT_FALSE(timer.ThreadRunning()) << "interval 0 never ticks";
    timer.SetInterval(5);
    EXPECT_TRUE(timer.ThreadRunning());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.ThreadRunning());
    // No tick arrives while the timer is disabled.
    Pump(60);
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(true);
    // Clearing the handler suspends the worker even though the timer is enabled.
    timer.SetOnTimer(nullptr);
    EXPECT_FALSE(timer.ThreadRunning());
}

TEST(RxTimer, ThreadedTicksRunOnTheGuiThreadWithTheTimerAsSender)
{
    TRxTimer timer(nullptr);
    timer.SetInterval(10);
    int ticks = 0;
    bool onGui = true;
    TObject* sender = nullptr;
    timer.SetOnTimer([&](TObject* s) {
        ++ticks;
        onGui = onGui && QThread::currentThread() == qApp->thread();
        sender = s;
    });
    // SyncEvent is on by default, so every tick runs on the GUI thread.
    ASSERT_TRUE(RxTimerWaitFor([&] { return ticks >= 3; }));
    EXPECT_TRUE(onGui);
    EXPECT_EQ(sender, &timer);
}

TEST(RxTimer, IntervalChangeWhileRunningTakesEffect)
{
    TRxTimer timer(nullptr);
    timer.SetInterval(100000);
    std::atomic<int> ticks{0};
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    Pump(50);
    EXPECT_EQ(ticks, 0);
    // The resume raises the generation, cutting the 100-second sleep short.
    timer.SetInterval(5);
    EXPECT_TRUE(RxTimerWaitFor([&] { return ticks >= 2; }));
}

TEST(RxTimer, ReplacingTheHandlerDoesNotRestartTheClock)
{
    TRxTimer timer(nullptr);
    timer.SetInterval(150);
    std::atomic<int> first{0}, second{0};
    timer.SetOnTimer([&](TObject*) { ++first; });
    // A reconfiguration restarts the sleep; swapping handlers every 30 ms would then starve it.
    QElapsedTimer t;
    t.start();
    bool useSecond = false;
    while (first + second < 2 && t.elapsed() < 20000) {
        useSecond = !useSecond;
        if (useSecond)
            timer.SetOnTimer([&](TObject*) { ++second; });
        else
            timer.SetOnTimer([&](TObject*) { ++first; });
        Pump(30);
    }
    EXPECT_GE(first + second, 2) << "no tick in " << t.elapsed() << " ms of handler swaps";
}

TEST(RxTimer, WindowTimerModeAndBack)
{
    TRxTimer timer(nullptr);
    timer.SetInterval(10);
    int ticks = 0;
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    EXPECT_TRUE(timer.ThreadRunning());
    timer.SetThreaded(false);
    // Leaving threaded mode suspends the worker and starts the Qt timer.
    EXPECT_FALSE(timer.ThreadRunning());
    EXPECT_TRUE(timer.WindowTimerActive());
    ASSERT_TRUE(RxTimerWaitFor([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    // Disabling kills the Qt timer.
    EXPECT_FALSE(timer.WindowTimerActive());
    timer.SetEnabled(true);
    timer.SetThreaded(true);
    // Returning to threaded mode releases the hidden window and its timer.
    EXPECT_FALSE(timer.WindowTimerActive());
    EXPECT_TRUE(timer.ThreadRunning());
    const int before = ticks;
    EXPECT_TRUE(RxTimerWaitFor([&] { return ticks >= before + 2; }));
}

TEST(RxTimer, WindowTimerErrorsGoToTheApplication)
{
    ExceptionCatcher catcher;
    TRxTimer timer(nullptr);
    timer.SetThreaded(false);
    timer.SetInterval(5);
    // In window mode the handler runs through RunGuarded, which passes the error to
    // Application->OnException.
    timer.SetOnTimer([](TObject*) { throw EConvertError(QStringLiteral("bad tick")); });
    ASSERT_TRUE(RxTimerWaitFor([&] { return catcher.count > 0; }));
    EXPECT_EQ(catcher.message, QStringLiteral("bad tick"));
}

TEST(RxTimer, UnsynchronisedTicksRunOnTheWorkerAndReportErrorsOnTheGuiThread)
{
    ExceptionCatcher catcher;
    TRxTimer timer(nullptr);
    timer.SetSyncEvent(false);
    timer.SetInterval(5);
    std::atomic<int> ticks{0};
    std::atomic<bool> offGui{true};
    timer.SetOnTimer([&](TObject*) {
        offGui = offGui && QThread::currentThread() != qApp->thread();
        // The first tick aborts silently and the second raises a reported error; a third tick
        // shows that ticking goes on after errors.
        if (++ticks == 1)
            throw EAbort(QString()); // silent
        if (ticks == 2)
            throw EConvertError(QStringLiteral("worker tick"));
    });
    ASSERT_TRUE(RxTimerWaitFor([&] { return ticks >= 3 && catcher.count > 0; }));
    timer.SetEnabled(false);
    EXPECT_TRUE(offGui);
    Pump(20);
    // Only the second tick is counted; the EAbort is never reported.
    EXPECT_EQ(catcher.count, 1);
    EXPECT_EQ(catcher.message, QStringLiteral("worker tick"));
}

// The worker hands a tick to the GUI thread and waits; the GUI thread destroys the timer before
// it processes the queued tick. Neither side may wait for the other, and the tick must not run.
TEST(RxTimer, DestructionWhileATickIsQueued)
{
    for (int round = 0; round < 40; ++round) {
        std::atomic<int> ticks{0};
        auto* timer = new TRxTimer(nullptr);
        timer->SetInterval(1);
        timer->SetOnTimer([&](TObject*) { ++ticks; });
        SleepWithoutEvents(5); // the worker is now waiting for the GUI thread
        // The destructor cancels the queued tick before joining the worker, so neither side waits
        // for the other.
        delete timer;
        // The cancelled call is processed here and must not run the handler.
        Pump(5);
        EXPECT_EQ(ticks, 0);
    }
}

TEST(RxTimer, DestructionFromItsOwnTickAndFromAWaitingWorker)
{
    // Destroyed inside its own handler on the GUI thread.
    for (int round = 0; round < 20; ++round) {
        auto* timer = new TRxTimer(nullptr);
        timer->SetInterval(1);
        bool gone = false;
        timer->SetOnTimer([&](TObject* sender) {
            // The destructor runs inside the queued call: it cancels the worker's wait and joins
            // it, and the call's finish marker afterwards touches only the shared call record.
            delete dynamic_cast<TRxTimer*>(sender);
            gone = true;
        });
        ASSERT_TRUE(RxTimerWaitFor([&] { return gone; }));
    }
    // An unsynchronised tick that hands work to the GUI thread is let go by the destruction.
    for (int round = 0; round < 20; ++round) {
        auto* timer = new TRxTimer(nullptr);
        timer->SetSyncEvent(false);
        timer->SetInterval(1);
        std::atomic<int> handed{0}, refused{0};
        timer->SetOnTimer([&, timer](TObject*) {
            // From an unsynchronised tick the handler hands work to the GUI thread; once
            // destruction starts, the hand-off is refused and returns false.
            if (timer->RunOnGuiThread([&] { ++handed; }))
                return;
            ++refused;
        });
        SleepWithoutEvents(5);
        // The cancellation releases a worker blocked in the hand-off, so it can finish its handler
        // and be joined.
        delete timer;
        // No events were processed since the sleep, so no hand-off could have run.
        EXPECT_EQ(handed, 0);
    }
}

TEST(RxTimer, RunOnGuiThreadFromTheGuiThreadRunsAtOnce)
{
    TRxTimer timer(nullptr);
    int ran = 0;
    // Called on the GUI thread, the method runs at once and the call reports success.
    EXPECT_TRUE(timer.RunOnGuiThread([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
}

TEST(RxTimer, PrioritySurvivesAndStillTicks)
{
    TRxTimer timer(nullptr);
    // Set before the handler; the worker applies tpLower when it is first resumed, and lowering
    // needs no special rights.
    timer.SetThreadPriority(tpLower);
    timer.SetInterval(5);
    int ticks = 0;
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    EXPECT_TRUE(RxTimerWaitFor([&] { return ticks >= 2; }));
    EXPECT_EQ(timer.ThreadPriority(), tpLower);
}
