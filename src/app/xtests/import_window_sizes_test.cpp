// The Return that confirms File > Open's dialog acts there alone: the import window it opens
// starts with its six sizes ticked, whether the key is let go at once or only once the import
// window is in sight, and Import Now makes every one of them.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/forms.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/iconmain.h"

#include <QDir>
#include <QFile>

#include <map>
#include <vector>

namespace {

using ImportWindowSizes = UserSession;

// How many images of each width the icon file holds (none when it cannot be read).
std::map<int, int> Widths(const QString& file)
{
    std::map<int, int> widths;
    TIconXP icon;
    try {
        icon.LoadFromFile(file);
    } catch (...) {
        return widths;
    }
    for (int i = 0; i < icon.Formats()->Count(); ++i)
        ++widths[icon.Formats()->GetItem(i)->Width()];
    return widths;
}

TEST_F(ImportWindowSizes, TheReturnOfTheOpenDialogTicksNothingOff)
{
    const QString picture = session.Path(QStringLiteral("files/p.png"));
    QDir().mkpath(session.Path(QStringLiteral("files")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/bmp/html/rgb24.png"), picture));
    QRect import;
    QPoint importNow;
    Measure({}, [&](InProcessProgram&) {
        OpenInProcess(picture);
        TForm* window = FindForm(QStringLiteral("loadimagedorv"));
        ASSERT_TRUE(window && window->isVisible());
        QWidget* frame = window->MdiFrame() ? window->MdiFrame() : window;
        import = QRect(frame->mapTo(iconmain, QPoint(0, 0)), frame->size());
        importNow = CentreOf(window, "suiButton1");
    });
    ASSERT_FALSE(import.isEmpty()) << "the picture opened no import window";
    ASSERT_GE(importNow.x(), 0);
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");

    const struct {
        const char* Name;
        bool HeldUntilShown;
    } presses[] = {{"Return pressed and let go", false}, {"Return let go with the import window in sight", true}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.Name);
        const std::vector<uint32_t> without = SeenPart(main, import);
        x.Key("ctrl+o");
        const XWindowInfo open = InFront("Open");
        ASSERT_TRUE(open.Id) << ShownTitles();
        x.Type(picture.toStdString());
        if (press.HeldUntilShown) {
            x.KeyDown("Return");
            ASSERT_TRUE(Gone(open, "Return"));
            const bool shown = WaitFor([&] { return SeenPart(main, import) != without; });
            x.KeyUp("Return");
            ASSERT_TRUE(shown) << "the import window did not show";
        } else {
            x.Key("Return");
            ASSERT_TRUE(Gone(open, "Return"));
            ASSERT_TRUE(WaitFor([&] { return SeenPart(main, import) != without; })) << "the import window did not show";
        }
        ASSERT_TRUE(BackInFront(main));
        ASSERT_TRUE(WaitFor([&] { return x.KeyboardFree(); })) << "the keyboard stayed grabbed after the Open dialog";

        // Import Now: a project of every size ticked, in the three kinds ticked, which Save writes.
        const std::vector<uint32_t> withImport = SeenPart(main, import);
        Click(main, importNow);
        ASSERT_TRUE(WaitFor([&] { return SeenPart(main, import) != withImport; })) << "Import Now made nothing";
        const QString file = session.Path(QStringLiteral("files/imported%1.ico").arg(&press - presses));
        x.Key("ctrl+s");
        const XWindowInfo save = InFront("Save");
        ASSERT_TRUE(save.Id) << ShownTitles();
        x.Key("ctrl+a");
        x.Type(file.toStdString());
        x.Key("Return");
        ASSERT_TRUE(WaitFor([&] { return !Widths(file).empty(); })) << "nothing was saved; shown: " << ShownTitles();
        const std::map<int, int> expected{{16, 3}, {32, 3}, {48, 3}, {64, 3}, {72, 3}, {96, 3}};
        EXPECT_EQ(Widths(file), expected) << "a size the import window starts with was not made";
        ASSERT_TRUE(BackInFront(main));
    }
}

} // namespace
