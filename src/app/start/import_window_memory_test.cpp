// A closed import window gives back what it held, as a user meets it: ten windows opened one
// over the other on a small bitmap and all closed with File > Close (which closes the window in
// front, not the project behind it) leave the program's resident memory where one window opened
// and closed left it, once the program's periodic trim has run.

#include "app/start/testing_window_seams.h"

#include "import/loadimagedorv.h"
#include "mainwindow/program_start.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPointer>

namespace {

class ImportWindowMemory : public WindowSeams {
protected:
    // The resident memory of this process, in KB.
    static long ResidentKb()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        return statm.readAll().split(' ').value(1).toLong() * 4;
    }
    // Opens the file n times, each window over the last, then closes them all with File > Close,
    // which closes the window in front (the project behind them stays), and lets them go.
    void OpenAndCloseAll(const QString& file, int n)
    {
        std::vector<QPointer<Tloadimagedorv>> windows;
        for (int i = 0; i < n; ++i) {
            windows.push_back(qobject_cast<Tloadimagedorv*>(OpenFile(file)));
            ASSERT_TRUE(windows.back());
        }
        const QString project = iconmain->ActiveDocumentName;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(ClickComponentByName(iconmain, "Close1"));
            LetEventsRun();
        }
        EXPECT_TRUE(FindForm(project)) << "File > Close closed the project behind the windows";
        for (int i = 0; i < 3; ++i) {
            LetEventsRun();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (const auto& window : windows)
            EXPECT_FALSE(window);
        TrimWorkingSet();
    }
};

} // namespace

TEST_F(ImportWindowMemory, ClosedWindowsGiveBackWhatTheyHeld)
{
    if (ResidentKb() == 0)
        GTEST_SKIP() << "no /proc/self/statm here";
    QImage picture(48, 24, QImage::Format_RGB32);
    picture.fill(qRgb(220, 30, 30));
    const QString file = dir.filePath(QStringLiteral("small.bmp"));
    ASSERT_TRUE(picture.save(file, "BMP"));

    OpenAndCloseAll(file, 1);
    const long before = ResidentKb();
    OpenAndCloseAll(file, 10);
    // Each window holds about 3 MB while open; what stays is the heap's own bookkeeping.
    EXPECT_LT(ResidentKb() - before, 8 * 1024) << before << " KB before, " << ResidentKb() << " KB after";
}
