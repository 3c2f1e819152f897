// A maximised document keeps its state while a window of the work area is shown over it, used and
// closed: File > Import of a PNG, Search > On the Computer, Edit > Icon Snapshot and File > Open
// of a GIF. Its buttons on the "Recently Used:" bar stay what they say, and another project
// brought to the front still takes the maximised state over.

#include "app/start/testing_window_seams.h"

#include "testsupport/testdata.h"

#include <QFile>
#include <QImage>

namespace {

class MaximisedDocument : public WindowSeams {
protected:
    static bool ButtonsShown()
    {
        for (const char* panel : {"minok", "mnook", "clsok"}) {
            auto* c = qobject_cast<QWidget*>(iconmain->FindComponent(QLatin1String(panel)));
            if (!c || c->isHidden())
                return false;
        }
        return true;
    }
    static void Maximise(TForm* document)
    {
        // Shown and settled, as the user finds it.
        LetEventsRun();
        document->SetWindowState(wsMaximized);
        LetEventsRun();
    }
};

} // namespace

TEST_F(MaximisedDocument, StaysMaximisedUnderEveryWindowOfTheWorkArea)
{
    const QString png = dir.filePath("red.png");
    QImage red(60, 40, QImage::Format_ARGB32);
    red.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(red.save(png));
    const QString gif = dir.filePath("blues.gif");
    ASSERT_TRUE(QFile::copy(TestDataPath("gif/suite/all-blues.gif"), gif));
    const struct {
        const char* Road;
        std::function<TForm*()> Open;
    } roads[] = {
        {"File > Import of a PNG", [&] { return OpenFile(png, "Import1"); }},
        {"Search > On the Computer", [] { return WindowOpenedBy([] { ClickComponentByName(iconmain, "OntheComputer1"); }); }},
        {"Edit > Icon Snapshot", [] { return WindowOpenedBy([] { ClickComponentByName(iconmain, "N34"); }); }},
        {"File > Open of a GIF", [&] { return OpenFile(gif); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        Maximise(doc);
        ASSERT_EQ(doc->WindowState(), wsMaximized);
        ASSERT_TRUE(ButtonsShown());
        TForm* window = road.Open();
        ASSERT_TRUE(window);
        LetEventsRun();
        EXPECT_EQ(doc->WindowState(), wsMaximized) << "restored when the window came";
        EXPECT_EQ(window->WindowState(), wsNormal);
        // Used: a click on it brings it to the front.
        iconmain->ClientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->MdiFrame()));
        LetEventsRun();
        EXPECT_EQ(doc->WindowState(), wsMaximized) << "restored when the window was used";
        window->Close();
        LetEventsRun();
        EXPECT_EQ(doc->WindowState(), wsMaximized) << "restored when the window closed";
        EXPECT_TRUE(ButtonsShown());
        // In front again: the frame shows its buttons in the menu bar.
        EXPECT_EQ(iconmain->ClientArea()->activeSubWindow(), doc->MdiFrame());
        // The bar's restore button restores it, and its own maximise button maximises it again.
        ASSERT_TRUE(ClickComponentByName(iconmain, "mno"));
        LetEventsRun();
        EXPECT_EQ(doc->WindowState(), wsNormal);
        EXPECT_FALSE(ButtonsShown());
    }
}

// Two projects: the second brought to the front while the first is maximised comes up
// maximised, and the first is restored behind it, as before.
TEST_F(MaximisedDocument, AnotherProjectBroughtToTheFrontTakesTheMaximisedStateOver)
{
    Tnewiconview* second = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(second && second != doc);
    ClickTitleBar(doc);
    Maximise(doc);
    ASSERT_EQ(doc->WindowState(), wsMaximized);
    ClickTitleBar(second);
    LetEventsRun();
    EXPECT_EQ(second->WindowState(), wsMaximized);
    EXPECT_EQ(doc->WindowState(), wsNormal);
}
