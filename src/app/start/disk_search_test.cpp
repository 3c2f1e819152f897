#include "app/start/testing_window_seams.h"

#include "framework/edit.h"
#include "framework/list_view.h"
#include "import/searchimage.h"
#include "skin/controls/status_bar.h"

#include <QFile>
#include <unistd.h>

namespace {

// Search > On the Computer over a folder chosen with "....", a name typed into its box.
class DiskSearch : public WindowSeams {
protected:
    void SetUp() override
    {
        WindowSeams::SetUp();
        // Icons one and two folders down in folders whose names do not hold the name searched
        // for, and a link to a folder outside, which is not followed.
        root = dir.filePath(QStringLiteral("icons"));
        for (const char* file : {"animals/llama-grey.ico", "animals/wild/llama-brown.ico", "animals/cat.ico",
                                 "llama-top.ico", "../outside/llama-linked.ico"}) {
            const QString path = root + "/" + file;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(symlink(dir.filePath(QStringLiteral("outside")).toUtf8().constData(), (root + "/animals/link").toUtf8().constData()), 0);
        ASSERT_TRUE(ClickComponentByName(iconmain, "OntheComputer1"));
        window = searchimage;
        ASSERT_TRUE(window);
        TDialogAnswererScope person([&](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkBrowseFolder)
                return false;
            r.Text = root;
            r.Result = 1;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(window, "suiButton5"));
    }
    // The names found by a search for name.
    QStringList Search(const QString& name)
    {
        qobject_cast<TCustomEdit*>(window->FindComponent(QStringLiteral("find")))->SetText(name);
        EXPECT_TRUE(ClickComponentByName(window, "suiButton2"));
        window->WaitForWorker();
        QStringList found;
        for (const TSearchResult& r : window->Results)
            found << r.Address.mid(root.size() + 1);
        found.sort();
        return found;
    }
    QString StatusFolder() const
    {
        auto* bar = qobject_cast<TsuiStatusBar*>(window->FindComponent(QStringLiteral("suiStatusBar1")));
        return bar->Panels()->Items(1)->Text();
    }

    QString root;
    Tsearchimage* window = nullptr;
};

} // namespace

// The name picks the files; every folder under the location is looked into, whatever it is
// called, and a link is not followed.
TEST_F(DiskSearch, ANameFindsItsFilesInEveryFolderDown)
{
    EXPECT_EQ(Search("llama"), QStringList({"animals/llama-grey.ico", "animals/wild/llama-brown.ico", "llama-top.ico"}));
    EXPECT_EQ(Search("GREY"), QStringList({"animals/llama-grey.ico"}));
    EXPECT_EQ(StatusFolder(), root + "/animals/");
    // A search that finds nothing leaves no folder of the one before on the status bar.
    EXPECT_EQ(Search("zebra"), QStringList());
    EXPECT_EQ(StatusFolder(), "");
    EXPECT_EQ(qobject_cast<TListView*>(window->FindComponent(QStringLiteral("ListView")))->Items()->Count(), 0);
}

// Closing the window while it searches is refused with a warning titled with the program's name.
TEST_F(DiskSearch, ClosingWhileSearchingAsksToStopUnderTheProgramsName)
{
    qobject_cast<TCustomEdit*>(window->FindComponent(QStringLiteral("find")))->SetText("llama");
    ASSERT_TRUE(ClickComponentByName(window, "suiButton2"));
    ASSERT_TRUE(window->Searching);
    QStringList said;
    {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            said << r.Caption + ": " + r.Text;
            r.Result = 1;
            return true;
        });
        window->Close();
    }
    window->WaitForWorker();
    EXPECT_EQ(said, QStringList{"Brelnova Studio: Please stop searching."});
    EXPECT_TRUE(window->isVisible());
}
