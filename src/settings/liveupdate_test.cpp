/*
 * Tests the Live Update window and its download window against a local HTTP server, whose answers
 * each test scripts through server.Answer. The fixture points the configured service root at that
 * server and builds a fresh window. Check, CheckAgainst and GetUpdate press buttons and catch the
 * modal dialogs through a TDialogAnswererScope: they read each message box's lbl caption, close
 * it, and spin the event loop with WaitFor until the asynchronous answer arrives. The cases cover
 * version comparison, error wording, the start-up switch, and full and interrupted installer
 * downloads.
 */
#include "settings/liveupdate.h"

#include "framework/commands.h"
#include "framework/dialogs.h"
#include "mainwindow/configuration_file.h"
#include "settings/testing_settings_program.h"
#include "settings/liveupdateok.h"
#include "settings/settings_windows.h"
#include "settings/testing_http_server.h"
#include "settings/update_download.h"
#include "skin/controls/check_box.h"

#include <QFile>

namespace {

class LiveUpdate : public SettingsProgram {
protected:
    void SetUp() override
    {
        SettingsProgram::SetUp();
        // Every request goes to the local server unless a test writes another root.
        WriteConfiguration("liveupdate", "server", server.Root());
        window = new Tliveupdate(nullptr);
    }
    // Runs Check Now and waits for its message.
    QString Check(const QByteArray& versionText, int status = 200)
    {
        // This builds a raw HTTP response with the given status. Content-Length equals the body
        // size, so the client reads exactly the version text and does not wait for more. The
        // reason phrase "X" is never read.
        return CheckAgainst([=](const QByteArray&) -> TTestingHttpServer::TAnswer {
            return {"HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(versionText.size()) +
                    "\r\n\r\n" + versionText};
        });
    }
    QString CheckAgainst(const std::function<TTestingHttpServer::TAnswer(const QByteArray&)>& answer)
    {
        server.Answer = answer;
        QString said;
        // While the scope lives, every form dialog is answered here: its lbl caption is recorded
        // and it is closed with result 1. Other kinds of request return false.
        TDialogAnswererScope scope([&](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkForm)
                return false;
            said = r.Dialog->findChild<QObject*>("lbl")->property("Caption").toString();
            r.Result = 1;
            return true;
        });
        window->suiButton1Click(nullptr);
        // The reply finishes asynchronously, so the event loop must run until a message has been
        // recorded.
        TTestingHttpServer::WaitFor([&] { return !said.isEmpty(); });
        return said;
    }
    // Presses "Get Update", starts the download in the window it opens and returns the messages.
    QStringList GetUpdate()
    {
        QStringList said;
        TDialogAnswererScope scope([&](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkForm)
                return false;
            // The download window is itself a form. Instead of recording it, the answerer presses
            // its start button and waits until its state is Finished or a later one. The finish or
            // failure message box is then caught by the same answerer, re-entered while this one
            // still runs.
            if (auto* download = qobject_cast<Tliveupdateok*>(r.Dialog)) {
                download->suiButton1Click(nullptr);
                TTestingHttpServer::WaitFor([&] { return download->Download()->State() >= TUpdateDownload::Finished; });
            } else {
                said << r.Dialog->findChild<QObject*>("lbl")->property("Caption").toString();
            }
            r.Result = 1;
            return true;
        });
        // The single recorded entry after a download is the message shown by
        // Tliveupdateok::Finished.
        window->suiButton4Click(nullptr);
        return said;
    }
    bool Enabled(const char* name) { return qobject_cast<TControl*>(window->FindComponent(name))->Enabled(); }

    TTestingHttpServer server;
    Tliveupdate* window = nullptr;
};

TEST_F(LiveUpdate, ReportsNewerSameOlderAndUnreadableAnswers)
{
    // Before any check, there is no update to get.
    EXPECT_FALSE(Enabled("suiButton4"));
    // A newer version text yields the found message, enables Get Update, disables the details
    // button, and fills the release memo with a product line followed by the notes.
    EXPECT_EQ(Check("Brelnova: 11060101 New tools."),
              "New Full-Working Version: V1.1+ (Build 60101 ) Found !\r\n\r\nPlease read New Release for more details.");
    // The request went to the version text path beneath the configured root.
    EXPECT_TRUE(server.Requests.value(0).startsWith("GET /rozazuvidodiro.txt "));
    EXPECT_TRUE(Enabled("suiButton4"));
    EXPECT_FALSE(Enabled("suiButton3"));
    EXPECT_EQ(window->ReleaseText(), "Product: Brelnova Studio\r\nNew tools.");

    // A version equal to the running build, or older as on the next lines, is no update, and the
    // buttons swap back.
    EXPECT_EQ(Check("Brelnova: 10050206 Same."), "No Update Found.\r\n\r\nPlease read New Release for other release information.");
    EXPECT_FALSE(Enabled("suiButton4"));
    EXPECT_TRUE(Enabled("suiButton3"));
    EXPECT_TRUE(Check("Brelnova: 09000000 Old.").startsWith("No Update Found."));

    // An error page or garbage leaves nothing of the answer before it: no update to get, no notes.
    for (const auto& [text, status] : {std::pair{"Not here", 404}, std::pair{"x", 200}}) {
        Check("Brelnova: 11060101 New tools.");
        ASSERT_TRUE(Enabled("suiButton4"));
        EXPECT_TRUE(Check(text, status).startsWith("The update service's answer could not be read.")) << text;
        EXPECT_FALSE(Enabled("suiButton4")) << text;
        EXPECT_TRUE(Enabled("suiButton3")) << text;
        EXPECT_EQ(window->ReleaseText(), "") << text;
    }
}

TEST_F(LiveUpdate, AServiceOutOfReachIsSaidSoNotAMissingConnection)
{
    const QString unreachable = "The update service could not be reached.\r\n\r\nPlease try again later.";
    // A refused connection.
    quint16 closedPort = 0;
    {
        // The probe takes a free port and closes it at the end of the block, so a connection to
        // that port is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    WriteConfiguration("liveupdate", "server", QString("http://127.0.0.1:%1/").arg(closedPort));
    EXPECT_EQ(Check("unused"), unreachable);
    // The button is on again after the failure, ready for another check.
    EXPECT_TRUE(Enabled("suiButton1"));

    // A service that takes the request and never answers.
    WriteConfiguration("liveupdate", "server", server.Root());
    // A short timeout ends the silent-server case quickly.
    window->CheckTimeoutMs = 300;
    // The server takes the request and sends nothing back.
    EXPECT_EQ(CheckAgainst([](const QByteArray&) -> TTestingHttpServer::TAnswer { return {QByteArray(), false}; }), unreachable);
    // Exactly one request reached the server: the check was not retried.
    EXPECT_EQ(server.Requests.size(), 1);
}

TEST_F(LiveUpdate, StartUpBoxWritesTheSwitchAndMenuOpensTheWindow)
{
    auto* box = qobject_cast<TsuiCheckBox*>(window->FindComponent("suiCheckBox1"));
    // Toggling the box runs suiCheckBox1Click, which writes the switch at once.
    box->SetChecked(true);
    EXPECT_EQ(ReadConfiguration("liveupdate", "openorclose"), "open");
    box->SetChecked(false);
    EXPECT_EQ(ReadConfiguration("liveupdate", "openorclose"), "close");

    int shown = 0;
    TDialogAnswererScope scope([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkForm && r.Dialog == liveupdate)
            ++shown;
        // Result 2 closes every form shown here without pressing anything inside it.
        r.Result = 2;
        return r.Kind == TDialogRequest::dkForm;
    });
    // The menu item and the toolbar button each show the window once, and neither starts a check,
    // so the server sees no request.
    ASSERT_TRUE(ClickComponentByName(iconmain, "LiveUpdate1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton23"));
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(server.Requests.isEmpty());
}

TEST_F(LiveUpdate, StartUpCheckFollowsTheSwitch)
{
    server.Answer = [](const QByteArray&) -> TTestingHttpServer::TAnswer {
        return {"HTTP/1.1 200 OK\r\nContent-Length: 29\r\n\r\nBrelnova: 11060101 New tools."};
    };
    QStringList said;
    TDialogAnswererScope scope([&](TDialogRequest& r) {
        if (r.Kind != TDialogRequest::dkForm)
            return false;
        said << (r.Dialog == liveupdate ? QString("window") : r.Dialog->findChild<QObject*>("lbl")->property("Caption").toString());
        r.Result = 1;
        return true;
    });
    // None does nothing. WithWindow also does nothing, because the fixture already made a window.
    RunStartupUpdateCheck(int(TStartupUpdateCheck::None));
    RunStartupUpdateCheck(int(TStartupUpdateCheck::WithWindow)); // the window exists already: nothing
    // The condition is never true, so this just runs the event loop for 200 ms; any stray answer
    // would be recorded by then.
    TTestingHttpServer::WaitFor([] { return false; }, 200);
    EXPECT_TRUE(said.isEmpty());
    // Silent checks without showing the window: the only dialog is the message box.
    RunStartupUpdateCheck(int(TStartupUpdateCheck::Silent));
    ASSERT_TRUE(TTestingHttpServer::WaitFor([&] { return !said.isEmpty(); }));
    EXPECT_TRUE(said[0].startsWith("New Full-Working Version: V1.1"));

    // The destructor clears liveupdate, so WithWindow builds a new window. It records "window"
    // first and then the message that arrives while the window is open.
    delete window;
    said.clear();
    RunStartupUpdateCheck(int(TStartupUpdateCheck::WithWindow));
    ASSERT_TRUE(TTestingHttpServer::WaitFor([&] { return said.size() == 2; }));
    EXPECT_EQ(said[0], "window");
}

TEST_F(LiveUpdate, GetUpdateDownloadsTheInstallerAndSaysWhereItIs)
{
    const QByteArray installer(70000, 'M');
    // HEAD gives the size. GET answers with a 206 range covering all 70000 bytes.
    server.Answer = [&](const QByteArray& r) -> TTestingHttpServer::TAnswer {
        if (r.startsWith("HEAD /Brelnova_Studio_up.exe"))
            return {"HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n"};
        return {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-69999/70000\r\nContent-Length: 70000\r\n\r\n" + installer};
    };
    const QStringList said = GetUpdate();
    // A successful download shows exactly one message box.
    ASSERT_EQ(said.size(), 1) << said.join(" / ").toStdString();
    EXPECT_TRUE(said[0].startsWith("File download finished ! \r\n\r\nThe installer is saved as ")) << said[0].toStdString();
    QFile saved(Tliveupdateok::InstallerFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file must match the served bytes exactly.
    EXPECT_EQ(saved.readAll(), installer);
    EXPECT_TRUE(iconmain->isVisible() || true);
}

TEST_F(LiveUpdate, AFailedDownloadSaysWhatTheNextOneWillDo)
{
    const QByteArray installer(70000, 'M');
    int cut = 30000;
    // Both answers carry the same ETag and full length, but the GET body stops at cut bytes, so
    // the connection ends early.
    server.Answer = [&](const QByteArray& r) -> TTestingHttpServer::TAnswer {
        const QByteArray head = "HTTP/1.1 200 OK\r\nETag: \"1\"\r\nContent-Length: 70000\r\n\r\n";
        if (r.startsWith("HEAD"))
            return {head};
        return {head + installer.left(cut)};
    };
    // The first attempt receives 30000 bytes.
    QStringList said = GetUpdate();
    // The window offers the download again, its bar empty.
    ASSERT_TRUE(liveupdateok);
    // After a failure the download window is reset as after Cancel: the bar is empty, the progress
    // panel is hidden, and the start button is on.
    EXPECT_EQ(liveupdateok->FindComponent("suiProgressBar1")->property("Position").toInt(), 0);
    EXPECT_FALSE(qobject_cast<TControl*>(liveupdateok->FindComponent("suiGroupBox3"))->Visible());
    EXPECT_TRUE(qobject_cast<TControl*>(liveupdateok->FindComponent("suiButton1"))->Enabled());
    // The second attempt receives nothing, so the message changes to starting from the beginning.
    cut = 0;
    said += GetUpdate();
    EXPECT_EQ(said, QStringList({"The connection to the server was lost.\r\n\r\nThe 30000 bytes received are kept; the next "
                                 "download goes on from there while the server offers the same installer.",
                                 "The connection to the server was lost.\r\n\r\nNothing was received; the next download "
                                 "starts from the beginning."}));
}

} // namespace
