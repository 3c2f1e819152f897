/*
 * Tests help path mapping and the help window against a temporary program folder holding three
 * help pages and one page outside the help folder. It also checks that the shipped help holds
 * every page and anchor the program opens. Each fixture test closes the window afterwards, so none
 * carries over to the next.
 */
#include "platform/help_viewer.h"
#include "platform/program_paths.h"
#include "testsupport/testdata.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

class HelpViewer : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        // File names built on ProgramFolder now map to the help folder inside the temporary
        // directory.
        SetProgramFolder(dir.path());
        QDir(dir.path()).mkpath("help");
        for (const char* page : {"help/index.htm", "help/2_1.htm", "help/3_1.htm"}) {
            QFile f(dir.filePath(page));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Every page links to 2_1.htm, so each contents page yields the Contents entry and one
            // topic.
            f.write("<html><a href=\"2_1.htm\">Basics</a></html>");
        }
        // An empty page beside the help folder, which only a path climbing out of that folder
        // could reach.
        QFile outside(dir.filePath("secret.htm"));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        // Closing the shared window and resetting the folder keep one test's window and paths from
        // reaching the next.
        HtmlHelp(nullptr, QString(), HH_CLOSE_ALL, 0);
        SetProgramFolder(QString());
    }
};

TEST_F(HelpViewer, HelpPathsMapToPagesOfTheHelpFolder)
{
    // The file need not exist; only the folder beside it is used.
    const QString file = ProgramFolder() + "dodozizozodazo.zed";
    const QString folder = ProgramFolder() + "help/";
    struct Case {
        QString path;
        const char* page;
        const char* anchor;
        const char* window;
    } cases[] = {
        {file + "::/2_1.htm", "2_1.htm", "", ""},
        {file + "::/3_1.htm#15", "3_1.htm", "15", ""},
        {file + "::/2_1.htm#FiltersMenu>main", "2_1.htm", "FiltersMenu", "main"},
        {file, "index.htm", "", ""},
        {file + ">main", "index.htm", "", "main"},
        {file + "::/7_1.htm#x", "index.htm", "", ""},     // a missing topic: the contents
        {file + "::/../secret.htm", "index.htm", "", ""}, // never a page outside the folder
        {file + "::/", "index.htm", "", ""},
        // The program folder spelled Windows-style, with the doubled separator of one caller.
        {ProgramFolder() + "\\dodozizozodazo.zed::/2_1.htm", "2_1.htm", "", ""},
    };
    // Each case checks all four parts and prints the path when one fails.
    for (const Case& c : cases) {
        const HelpLocation where = MapHelpPath(c.path);
        EXPECT_EQ(where.Folder, folder) << c.path.toStdString();
        EXPECT_EQ(where.Page, c.page) << c.path.toStdString();
        EXPECT_EQ(where.Anchor, c.anchor) << c.path.toStdString();
        EXPECT_EQ(where.Window, c.window) << c.path.toStdString();
    }
}

TEST_F(HelpViewer, ShowsTheTopicInOneWindowAndFailsWithoutHelpPages)
{
    // HH_DISPLAY_TOC still opens the named topic with its anchor, not the contents page.
    QWidget* w = HtmlHelp(nullptr, ProgramFolder() + "dodozizozodazo.zed::/3_1.htm#15", HH_DISPLAY_TOC, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(HelpWindowPage(), "3_1.htm#15");
    // A second call reuses the open window instead of making another.
    EXPECT_EQ(HtmlHelp(nullptr, ProgramFolder() + "dodozizozodazo.zed::/2_1.htm", HH_DISPLAY_TOPIC, 0), w);
    EXPECT_EQ(HelpWindowPage(), "2_1.htm");

    // errno is cleared so that the ENOENT check proves this call set it.
    errno = 0;
    // No help folder exists beside nowhere/x.zed, so not even the contents page is found.
    EXPECT_EQ(HtmlHelp(nullptr, dir.filePath("nowhere/x.zed::/2_1.htm"), HH_DISPLAY_TOC, 0), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // 0x99 is none of the accepted commands.
    EXPECT_EQ(HtmlHelp(nullptr, ProgramFolder() + "dodozizozodazo.zed", 0x99, 0), nullptr);
    EXPECT_EQ(errno, EINVAL);
}

// The contents pane shows every topic name whole, the longest as well.
TEST_F(HelpViewer, TheContentsShowTheTopicNamesWhole)
{
    QFile index(dir.filePath("help/index.htm"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // Rewriting the contents page before the window opens gives two long names plus the Contents
    // entry, three entries in all.
    index.write("<html><a href=\"2_1.htm\">Getting started: projects, drawing and saving</a>"
                "<a href=\"3_1.htm\">Image formats of a project</a></html>");
    index.close();
    QWidget* w = HtmlHelp(nullptr, ProgramFolder() + "dodozizozodazo.zed", HH_DISPLAY_TOC, 0);
    ASSERT_NE(w, nullptr);
    auto* contents = w->findChild<QTreeWidget*>();
    ASSERT_NE(contents, nullptr);
    ASSERT_EQ(contents->topLevelItemCount(), 3);
    for (int i = 0; i < contents->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = contents->topLevelItem(i);
        // Each name must fit its column, and the column must fit the visible pane, so no name is
        // cut or scrolled away at the default window width.
        const int needed = contents->fontMetrics().horizontalAdvance(item->text(0));
        EXPECT_GE(contents->columnWidth(0), needed) << item->text(0).toStdString();
        EXPECT_GE(contents->viewport()->width(), contents->columnWidth(0)) << item->text(0).toStdString();
    }
}

// The pages the windows open exist in the shipped help, with their anchors, and every page is
// listed on the contents page.
TEST(HelpPages, TheShippedHelpHoldsEveryTopicTheWindowsOpen)
{
    const QString folder = TestDataPath("../assets/help/");
    const QString contents = QString::fromUtf8(ReadTestData("../assets/help/index.htm"));
    struct Topic {
        const char* page;
        const char* anchor;
    } topics[] = {{"2_1.htm", ""}, {"2_1.htm", "new"}, {"2_1.htm", "Text"}, {"2_1.htm", "FiltersMenu"},
                  {"3_1.htm", "15"}, {"6_1.htm", ""}, {"8_1.htm", ""}, {"9_1.htm", ""}};
    for (const Topic& t : topics) {
        const QString html = QString::fromUtf8(ReadTestData(QString("../assets/help/") + t.page));
        // Each page must be linked from the contents page in the exact href form that the contents
        // pane parses.
        EXPECT_TRUE(contents.contains(QString("href=\"%1\"").arg(t.page))) << t.page;
        if (*t.anchor) {
            // An anchor counts when a name or id attribute carries it.
            EXPECT_TRUE(html.contains(QRegularExpression(QString("(name|id)=\"%1\"").arg(t.anchor)))) << t.page << "#" << t.anchor;
        }
    }
}

} // namespace
