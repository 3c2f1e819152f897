#include "app/start/testing_window_seams.h"

#include "document/myiconshow.h"
#include "import/loadimagedorv.h"
#include "import/openimage.h"
#include "import/searchimage.h"
#include "skin/form.h"
#include "skin/title_bar.h"
#include "testsupport/testdata.h"

#include <QFile>

#include <QImage>

namespace {

class ImportWindowTitle : public WindowSeams {
protected:
    // The window comes up as a window of its own in the work area: not maximised, its title bar
    // (with its name and its buttons) on show.
    static void ExpectTitleBar(TForm* window)
    {
        ASSERT_TRUE(window);
        EXPECT_EQ(window->WindowState(), wsNormal);
        auto* skin = qobject_cast<TsuiForm*>(window->FindComponent(QStringLiteral("suiForm1")));
        ASSERT_TRUE(skin && skin->TitleBar());
        EXPECT_TRUE(skin->TitleBar()->isVisible());
        EXPECT_GT(skin->TitleBar()->Height(), 0);
    }
};

} // namespace

// With the document in front maximised, a picture opened by File > Open or File > Import, and
// a frame handed on by the multi-frame viewer, come up in an import window with its title bar.
TEST_F(ImportWindowTitle, TheImportWindowHasItsTitleBarOverAMaximisedDocument)
{
    const QString png = dir.filePath(QStringLiteral("red.png"));
    QImage red(60, 40, QImage::Format_ARGB32);
    red.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(red.save(png));
    const QString gif = dir.filePath(QStringLiteral("blues.gif"));
    ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("gif/suite/all-blues.gif")), gif));

    for (const char* road : {"ToolButton2", "Import1", "viewer"}) {
        SCOPED_TRACE(road);
        TForm* document = FindForm(iconmain->ActiveDocumentName);
        ASSERT_TRUE(document);
        document->SetWindowState(wsMaximized);
        ASSERT_EQ(document->WindowState(), wsMaximized);
        TForm* window = nullptr;
        if (QLatin1String(road) == QLatin1String("viewer")) {
            auto* viewer = qobject_cast<Topenimage*>(OpenFile(gif));
            ASSERT_TRUE(viewer);
            window = WindowOpenedBy([&] { ClickComponentByName(viewer, "N1"); });
            viewer->Close();
        } else {
            TDialogAnswererScope person([&](TDialogRequest& r) {
                if (r.Kind != TDialogRequest::dkOpen)
                    return false;
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(png);
                r.Result = 1;
                return true;
            });
            window = WindowOpenedBy([road] { ClickComponentByName(iconmain, QLatin1String(road)); });
        }
        ASSERT_TRUE(qobject_cast<Tloadimagedorv*>(window));
        ExpectTitleBar(window);
        window->Close();
        LetEventsRun();
    }
}

// Every other window the work area shows over a maximised document comes up the same way: an
// executable's icons in the import window, a GIF and a layered picture in the multi-frame
// viewer, the disk search and the icon snapshot.
TEST_F(ImportWindowTitle, EveryWindowOfTheWorkAreaHasItsTitleBarOverAMaximisedDocument)
{
    const QString dll = dir.filePath(QStringLiteral("many.dll"));
    ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("iconlib/many_groups.dll")), dll));
    const QString gif = dir.filePath(QStringLiteral("blues.gif"));
    ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("gif/suite/all-blues.gif")), gif));
    struct Road {
        const char* Name;
        std::function<TForm*()> Open;
        const char* Class;
    };
    const std::vector<Road> roads = {
        {"library", [&] { return OpenFile(dll); }, "Tloadimagedorv"},
        {"gif", [&] { return OpenFile(gif); }, "Topenimage"},
        {"disk search", [] { return WindowOpenedBy([] { ClickComponentByName(iconmain, "OntheComputer1"); }); }, "Tsearchimage"},
        {"snapshot", [] { return WindowOpenedBy([] { ClickComponentByName(iconmain, "N34"); }); }, "Tmyiconshow"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.Name);
        TForm* document = FindForm(iconmain->ActiveDocumentName);
        ASSERT_TRUE(document);
        document->SetWindowState(wsMaximized);
        ASSERT_EQ(document->WindowState(), wsMaximized);
        TForm* window = road.Open();
        ASSERT_TRUE(window);
        EXPECT_STREQ(window->metaObject()->className(), road.Class);
        ExpectTitleBar(window);
        // Over the documents, as large as a document of the work area.
        EXPECT_EQ(window->Width(), FindForm(QStringLiteral("newiconview"))->Width());
        window->Close();
        LetEventsRun();
    }
}
