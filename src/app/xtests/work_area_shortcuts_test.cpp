// The main window's shortcuts work whichever window of the work area is in front, or say why
// not, as a user meets them through the X server: with the import window (a picture), the import
// window's icon grid (an executable) and the multi-frame viewer (a GIF) each in front, Ctrl+O
// shows the Open dialog, F2 says that Save As acts on the project behind the window, and Ctrl+W
// closes the window in front, not the project behind it.

#include "app/xtests/testing_user_session.h"

#include <QFile>

#include <set>
#include <vector>

namespace {

class WorkAreaShortcuts : public UserSession {
protected:
    std::vector<uint32_t> WorkAreaSeen(const XWindowInfo& main) const
    {
        return x.Grab(main.Left + workArea.left(), main.Top + workArea.top(), workArea.width(), workArea.height()).Pixels;
    }
    // Ctrl+O, then the file typed into the Open dialog: the window it opens comes over the work
    // area.
    void OpenWithCtrlO(const XWindowInfo& main, const QString& file)
    {
        const std::vector<uint32_t> before = WorkAreaSeen(main);
        x.Key("ctrl+o");
        const XWindowInfo open = InFront("Open");
        ASSERT_TRUE(open.Id) << "Ctrl+O showed no Open dialog; shown: " << ShownTitles();
        x.Type(file.toStdString());
        x.Key("Return");
        ASSERT_TRUE(Gone(open, "Return"));
        ASSERT_TRUE(BackInFront(main));
        // The dialog's completion list holds the keyboard a moment after it closed.
        ASSERT_TRUE(WaitFor([&] { return x.KeyboardFree(); })) << "the keyboard stayed grabbed after the Open dialog";
        ASSERT_TRUE(WaitFor([&] { return WorkAreaSeen(main) != before; })) << file.toStdString() << " showed no window";
    }
    // F2 says why Save As does not act here, and the window in front stays: the work area does
    // not show what it showed without it.
    void F2SaysWhyNot(const XWindowInfo& main, const std::vector<uint32_t>& without)
    {
        const std::set<unsigned long> before = ShownNow();
        x.Key("F2");
        const XWindowInfo said = NewInFront(before);
        ASSERT_TRUE(said.Id) << "F2 said nothing; shown: " << ShownTitles();
        EXPECT_EQ(said.Title, "Brelnova Studio");
        EXPECT_FALSE(Shown("Save As").Id) << "F2 saved the project hidden behind the window";
        x.Key("Escape");
        ASSERT_TRUE(Gone(said, "Escape"));
        ASSERT_TRUE(BackInFront(main));
        EXPECT_NE(WorkAreaSeen(main), without) << "the window in front did not stay";
    }
    // Ctrl+O shows the Open dialog; Escape cancels it.
    void CtrlOShowsOpen(const XWindowInfo& main)
    {
        x.Key("ctrl+o");
        const XWindowInfo open = InFront("Open");
        ASSERT_TRUE(open.Id) << "Ctrl+O showed no Open dialog; shown: " << ShownTitles();
        x.Key("Escape");
        ASSERT_TRUE(Gone(open, "Escape"));
        ASSERT_TRUE(BackInFront(main));
        ASSERT_TRUE(WaitFor([&] { return x.KeyboardFree(); })) << "the keyboard stayed grabbed after the Open dialog";
    }
};

} // namespace

TEST_F(WorkAreaShortcuts, CtrlOF2AndCtrlWFromEveryWindowInFront)
{
    const QString picture = session.Path(QStringLiteral("files/p.png"));
    const QString library = session.Path(QStringLiteral("files/many_groups.dll"));
    const QString animation = session.Path(QStringLiteral("files/test-animation.gif"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/bmp/html/rgb24.png"), picture));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/iconlib/many_groups.dll"), library));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/gif/other/test-animation.gif"), animation));
    Measure({}, [](InProcessProgram&) {});
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");
    const std::vector<uint32_t> projectOnly = WorkAreaSeen(main);

    // Each window opened with Ctrl+O from the one before it; each says why F2 does not act.
    std::vector<std::vector<uint32_t>> seen{projectOnly};
    for (const QString& file : {picture, library, animation}) {
        SCOPED_TRACE(file.toStdString());
        OpenWithCtrlO(main, file);
        seen.push_back(WorkAreaSeen(main));
        F2SaysWhyNot(main, seen[seen.size() - 2]);
    }
    {
        SCOPED_TRACE("the viewer in front");
        CtrlOShowsOpen(main);
    }
    // Ctrl+W closes the window in front, one after another, down to the project.
    for (size_t k = seen.size() - 1; k > 0; --k) {
        SCOPED_TRACE(testing::Message() << "closing window " << k);
        x.Key("ctrl+w");
        EXPECT_TRUE(WaitFor([&] { return WorkAreaSeen(main) != seen[k]; })) << "Ctrl+W left the window in front open";
    }
    EXPECT_TRUE(WaitFor([&] { return WorkAreaSeen(main) == projectOnly; })) << "the project did not come back as it was";
    EXPECT_TRUE(MainWindowAnswers(main));
}
