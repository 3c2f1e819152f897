/*
 * Drives the web window and the image search dialog end to end against a local HTTP server. Each
 * page the server sends paints its own colour, so a test checks what the browser drew by sampling
 * the middle pixel of the view, not by load signals alone. The fixture points both search services
 * at that server. It answers every message box with OK and records the text in Asked, and after
 * each test it frees every form. Tests read the window's public state and click controls by their
 * definition names, so renaming a control in a definition breaks them.
 */
#include "web/brelnovaforum.h"

#include "framework/application.h"
#include "framework/combo_box.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/edit.h"
#include "framework/forms.h"
#include "framework/menus.h"
#include "framework/string_list.h"
#include "framework/testing_forms.h"
#include "import/capture_devices.h"
#include "import/selectimage.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/web_window.h"
#include "platform/program_paths.h"
#include "skin/controls/check_box.h"
#include "skin/form.h"
#include "skin/title_bar.h"
#include "web/seach_internet.h"
#include "web/web_addresses.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A web server on 127.0.0.1 that answers every request with a small page naming its path, in a
// colour of its own so that a test can see which page is drawn, and remembers the requests'
// paths as sent. The path "/slow" is never answered.
class LoopbackServer : public QObject {
public:
    LoopbackServer()
    {
        // Listens on any free loopback port; SetUp fails each test when listening failed.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->readAll();
                    // The path is the second space-separated word of what arrived, so "GET /one
                    // HTTP/1.1" records /one.
                    const QList<QByteArray> words = request.split(' ');
                    // Data with fewer than two words is ignored and gets no reply.
                    if (words.size() < 2)
                        return;
                    Paths << QString::fromLatin1(words[1]);
                    // /slow is recorded but never answered, so its load ends only when the browser
                    // stops it.
                    if (words[1] == "/slow")
                        return;
                    const QByteArray body = "<html><head><title>" + words[1] + "</title></head><body style=\"background:"
                                            + Colour(QString::fromLatin1(words[1])).name().toLatin1() + "\">" + words[1]
                                            + "</body></html>";
                    // Content-Length and "Connection: close" mark where the page ends.
                    // disconnectFromHost closes the socket once the written data has gone out.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    static QColor Colour(const QString& path)
    {
        // The colour is the first three bytes of the path's MD5 hash as red, green and blue. The
        // same path gives the same colour both in the served page and in the test's expectation.
        const QByteArray h = QCryptographicHash::hash(path.toLatin1(), QCryptographicHash::Md5);
        return QColor(uint8_t(h[0]), uint8_t(h[1]), uint8_t(h[2]));
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }
    QTcpServer server;
    QStringList Paths;
};

class WebWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set once for the whole suite, before any window makes a browser view, when the tests run
        // as root.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.server.isListening());
        // Both services point at the loopback server, so every search loads a page the server
        // records.
        WebAddresses().ImageSearch1 = server.Base();
        WebAddresses().ImageSearch2 = server.Base();
        // Each message box is answered OK without being shown, and its text is kept in Asked so
        // tests can count messages instead of blocking on them.
        SetDialogAnswerer([this](TDialogRequest& r) {
            Asked << r.Text;
            r.Result = IDOK;
            return true;
        });
    }
    void TearDown() override
    {
        // The answerer is removed first. Then every form is freed, and the destructors of these
        // windows clear their global pointers. Last, the capture devices are reset.
        SetDialogAnswerer(nullptr);
        FreeEveryForm();
        Tselectimage::SetDevices(nullptr, nullptr);
    }
    // Waits for the next load of the window to finish; true when one did.
    static bool LoadFinishes(web::Tbrelnovaforum* w, const std::function<void()>& action)
    {
        // The spy listens before the action runs. The wait returns false when no load finishes
        // within 20 seconds.
        QSignalSpy finished(w->WebBrowser1, &QWebEngineView::loadFinished);
        action();
        return finished.wait(20000);
    }
    static QString Path(web::Tbrelnovaforum* w) { return w->WebBrowser1->url().path(); }
    // The page may be drawn before its load is reported finished: waits up to 20 s for done.
    static bool WaitUntil(const std::function<bool()>& done)
    {
        QElapsedTimer deadline;
        deadline.start();
        // Events run in slices of up to 20 ms. done is checked once more after the deadline, so a
        // success at the last moment still counts.
        while (!done() && deadline.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // Waits until the browser draws the page of path: its colour fills the middle of the view.
    static bool Shows(web::Tbrelnovaforum* w, const QString& path)
    {
        // The wanted colour is opaque, and ORing 0xFF000000 makes the sampled pixel opaque too, so
        // only red, green and blue are compared.
        const QRgb want = LoopbackServer::Colour(path).rgb();
        QElapsedTimer deadline;
        deadline.start();
        while (deadline.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const QImage shot = w->WebBrowser1->grab().toImage();
            // Shots of 8 pixels or fewer on a side are not sampled.
            if (shot.width() > 8 && shot.height() > 8 && (shot.pixel(shot.width() / 2, shot.height() / 2) | 0xFF000000u) == want)
                return true;
        }
        return false;
    }

    // Gtest makes a new fixture for each test, so Paths holds only the current test's requests.
    LoopbackServer server;
    QStringList Asked;
};

} // namespace

TEST_F(WebWindow, NavigatesBackForwardRefreshesStopsAndReportsAFailedLoad)
{
    // The window is made and sent off by the call; its first page arrives afterwards.
    web::Tbrelnovaforum* w = web::OpenWebWindow(server.Base() + "one", TAddressBox::Show);
    ASSERT_TRUE(Shows(w, "/one"));
    EXPECT_TRUE(WaitUntil([w] { return w->LastLoadOk; }));
    EXPECT_EQ(w->Address(), server.Base() + "one");
    EXPECT_EQ(w->StatusText(1), "Status: completed");

    w->ShowAddress(server.Base() + "two", false);
    ASSERT_TRUE(Shows(w, "/two"));
    ClickComponent(w->FindComponent("ToolButton1"));
    ASSERT_TRUE(Shows(w, "/one"));
    ClickComponent(w->FindComponent("ToolButton2"));
    ASSERT_TRUE(Shows(w, "/two"));
    // Refresh must reach the server again: the number of /two requests before the click is
    // compared with the number after it.
    const int asked = int(server.Paths.count("/two"));
    ASSERT_TRUE(LoadFinishes(w, [&] { ClickComponent(w->FindComponent("ToolButton3")); }));
    EXPECT_GT(server.Paths.count("/two"), asked);
    ASSERT_TRUE(Shows(w, "/two"));

    // Stop ends a load the server never answers; the page drawn stays.
    QSignalSpy started(w->WebBrowser1, &QWebEngineView::loadStarted);
    w->ShowAddress(server.Base() + "slow", false);
    // loadStarted either came during ShowAddress or is waited for here, so stop is clicked while
    // the load is under way and its finish reads as stopped.
    ASSERT_TRUE(started.count() > 0 || started.wait(20000));
    ASSERT_TRUE(LoadFinishes(w, [&] { ClickComponent(w->FindComponent("ToolButton4")); }));
    EXPECT_FALSE(w->LastLoadOk);
    EXPECT_EQ(w->StatusText(1), "Status: stopped");
    EXPECT_TRUE(Shows(w, "/two"));

    // Nothing listens on a port just freed: the load fails, and its flag says so.
    QTcpServer closed;
    // The port is taken and then freed, so nothing answers on it. The load fails while the stop
    // mark is clear, which gives the cannot-be-loaded text.
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    ASSERT_TRUE(LoadFinishes(w, [&] { w->ShowAddress(QStringLiteral("http://127.0.0.1:%1/gone").arg(port), false); }));
    EXPECT_FALSE(w->LastLoadOk);
    EXPECT_EQ(w->StatusText(1), "Status: the page cannot be loaded");

    // Typing in the address box goes to the address as it stands after each letter.
    auto* edit = w->FindComponent("suiComboBox1")->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    w->ShowAddress(server.Base() + "typ", false);
    ASSERT_TRUE(Shows(w, "/typ"));
    edit->setFocus();
    // The cursor goes to the end first, so E turns typ into type, and the change handler navigates
    // to the new text.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_E);
    ASSERT_TRUE(Shows(w, "/type"));
    EXPECT_EQ(w->Address(), server.Base() + "type");
}

TEST_F(WebWindow, AnAddressItCannotShowIsRefusedAndChangesNothing)
{
    // Before the window exists: a message, and no window.
    EXPECT_EQ(web::OpenWebWindow(QStringLiteral("mailto:someone@example.com"), TAddressBox::ShowAndList), nullptr);
    EXPECT_EQ(web::brelnovaforum, nullptr);
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains("cannot open \"mailto:someone@example.com\"")) << Asked[0].toStdString();

    web::Tbrelnovaforum* w = web::OpenWebWindow(server.Base() + "good", TAddressBox::ShowAndList);
    ASSERT_TRUE(Shows(w, "/good"));
    const QStringList list = w->AddressList();
    const int loads = w->LoadsFinished;
    // A blank, a scheme with no host and a javascript address each bring one message, return the
    // existing window, and leave both the list and the text as they were.
    for (const QString& bad : {QStringLiteral("  "), QStringLiteral("http://"), QStringLiteral("javascript:alert(1)")}) {
        Asked.clear();
        EXPECT_EQ(web::OpenWebWindow(bad, TAddressBox::ShowAndList), w);
        EXPECT_EQ(Asked.size(), 1) << bad.toStdString();
        EXPECT_EQ(w->AddressList(), list) << bad.toStdString();
        EXPECT_EQ(w->Address(), server.Base() + "good") << bad.toStdString();
    }

    // Pasted into the address box, the status bar says so at once; no box interrupts the typing.
    Asked.clear();
    auto* edit = w->FindComponent("suiComboBox1")->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    // insert goes through the box's change handler, which navigates quietly. The status is set
    // before insert returns, and no message is raised.
    edit->insert("mailto:x");
    EXPECT_EQ(w->StatusText(1), "Status: not a web address");
    EXPECT_TRUE(Asked.isEmpty());
    // After pending events have run, no further load has finished and the view still shows /good.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->LoadsFinished, loads);
    EXPECT_EQ(w->WebBrowser1->url().path(), "/good");
}

TEST_F(WebWindow, TheSitesButtonListsTheSixSitesAndEachOpensItsPage)
{
    // FormCreate copies the sites into the box, so they are pointed at the server before the
    // window is made.
    for (int i = 0; i < WebAddresses().Sites.size(); ++i)
        WebAddresses().Sites[i] = server.Base() + QStringLiteral("site%1").arg(i + 1);
    web::Tbrelnovaforum* w = web::OpenWebWindow(server.Base() + "start", TAddressBox::Show);
    EXPECT_EQ(CommandsWithoutHandler(w), QStringList());
    ClickComponent(w->FindComponent("ToolButton5"));
    auto* menu = qobject_cast<TPopupMenu*>(w->FindComponent("suiPopupMenu2"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->PopupQMenu()->isVisible());
    menu->PopupQMenu()->hide();
    // Each item Site1 to Site6 must set the box text to its own site and bring up that site's
    // page.
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("Site%1").arg(i);
        ClickComponent(w->FindComponent(name));
        EXPECT_EQ(w->Address(), server.Base() + QStringLiteral("site%1").arg(i));
        ASSERT_TRUE(Shows(w, QStringLiteral("/site%1").arg(i))) << name.toStdString();
    }
}

// The Help menu's newsletter and forum pages, and the forum's tool button, open in the web window
// and leave its address box alone, its text and its list; the support pages put theirs there.
TEST_F(WebWindow, NewsletterAndForumLeaveTheAddressBoxAsItIs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath("data");
    SetProgramFolder(folder.path());
    auto* main = new Ticonmain;
    InstallWebWindows(main);
    // The maker's pages come from the loopback server, by their paths.
    const TWebWindowOpener real = WebWindowOpener();
    // Keeps the real opener but rewrites each address to the server's base plus its path, so
    // /forum/ becomes the server's /forum/. The box mode passes through unchanged.
    SetWebWindowOpener([&](const QString& url, TAddressBox box) { real(server.Base() + QUrl(url).path().mid(1), box); });

    web::Tbrelnovaforum* w = web::OpenWebWindow(server.Base() + "typed", TAddressBox::ShowAndList);
    ASSERT_TRUE(Shows(w, "/typed"));
    const QStringList list = w->AddressList();
    const struct {
        const char* Control;
        const char* Path;
    } pages[] = {{"SubscribeNewsletters1", "/subscribe.html"}, {"BRELNOVACommunityForum1", "/forum/"},
                 {"SubscribeNewsletters1", "/subscribe.html"}, {"ToolButton24", "/forum/"}};
    for (const auto& page : pages) {
        ASSERT_TRUE(ClickComponentByName(main, page.Control)) << page.Control;
        EXPECT_TRUE(Shows(w, page.Path)) << page.Control;
        EXPECT_EQ(w->Address().toStdString(), (server.Base() + "typed").toStdString()) << page.Control;
        EXPECT_EQ(w->AddressList().join(' ').toStdString(), list.join(' ').toStdString()) << page.Control;
    }
    // The FAQ page, unlike the pages above, sets the box text and appends its address to the list.
    ClickComponentByName(main, "FAQPage1");
    EXPECT_TRUE(Shows(w, "/faq.htm"));
    EXPECT_EQ(w->Address(), server.Base() + "faq.htm");
    EXPECT_EQ(w->AddressList(), list + QStringList{server.Base() + "faq.htm"});
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join('\n').toStdString();

    // The opener captures real and server by reference, so the real opener is put back before they
    // go out of scope. The program folder is cleared for later tests.
    SetWebWindowOpener(real);
    FreeEveryForm();
    SetProgramFolder(QString());
}

// The engine shown ticked is the one searched with: the first when the window opens, the other
// once a click has ticked it, also when the window is opened again.
TEST_F(WebWindow, ImageSearchShowsTickedTheEngineItSearchesWith)
{
    ShowImageSearch();
    ASSERT_NE(seach_internet, nullptr);
    auto* first = qobject_cast<TsuiRadioButton*>(seach_internet->FindComponent("click1"));
    auto* second = qobject_cast<TsuiRadioButton*>(seach_internet->FindComponent("click2"));
    ASSERT_TRUE(first && second);
    // The round picture at the left of a radio button, as drawn.
    auto picture = [](QWidget* radio) { return radio->grab().toImage().copy(0, 0, 16, radio->height()); };
    const QImage ticked = picture(first), unticked = picture(second);
    EXPECT_NE(ticked, unticked) << "one engine is shown ticked";
    EXPECT_TRUE(first->Checked());
    EXPECT_TRUE(seach_internet->SearchAddress().startsWith(server.Base() + "images?q="));

    // Clicked at x 6, half way down, inside the round mark.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(6, second->height() / 2));
    EXPECT_EQ(picture(second), ticked);
    EXPECT_EQ(picture(first), unticked);
    EXPECT_TRUE(seach_internet->SearchAddress().startsWith(server.Base() + "search/images?p="));

    ClickComponent(seach_internet->FindComponent("suiButton2"));
    // The dialog is closed and shown again. ShowImageSearch shows the kept dialog, so the second
    // engine stays ticked.
    ShowImageSearch();
    EXPECT_EQ(picture(second), ticked);
    EXPECT_EQ(picture(first), unticked);
    qobject_cast<TCustomEdit*>(seach_internet->FindComponent("seach"))->SetText("kiwi");
    ClickComponent(seach_internet->FindComponent("suiButton1"));
    ASSERT_NE(web::brelnovaforum, nullptr);
    // The server's page colour comes from the whole requested path, query included, so Shows is
    // given the path with its query.
    EXPECT_TRUE(Shows(web::brelnovaforum, "/search/images?p=kiwi&csz=&ei=UTF-8&fr=FP-tab-img-t-158&cop=mss&tab=3&toggle=1"));
}

TEST_F(WebWindow, ProgressDotsGrowAndStartAgain)
{
    // Made directly, not through OpenWebWindow. StatusText(1) gives the texts here, so the status
    // panels exist once the constructor returns.
    web::Tbrelnovaforum w;
    w.ProgressDots = 0;
    QStringList seen;
    // Nine calls at 10 of 100: the dots go from 1 to 8, and then the ninth call finds the counter
    // past 7, resets it to 1 and shows 2 dots.
    for (int i = 0; i < 9; ++i) {
        w.WebBrowser1ProgressChange(10, 100);
        seen << w.StatusText(1);
    }
    EXPECT_EQ(seen[0], "Status: Load.");
    EXPECT_EQ(seen[1], "Status: Load..");
    EXPECT_EQ(seen[7], "Status: Load........");
    EXPECT_EQ(seen[8], "Status: Load..");
    // 100 of 100 replaces the dots with Completed and also rewrites panel 0.
    w.WebBrowser1ProgressChange(100, 100);
    EXPECT_EQ(w.StatusText(1), "Status: Completed");
    EXPECT_EQ(w.StatusText(0), "Browse webpage");
}

TEST_F(WebWindow, ImageSearchBuildsTheAddressesAndListsEachSearch)
{
    ShowImageSearch();
    ASSERT_NE(seach_internet, nullptr);
    EXPECT_EQ(CommandsWithoutHandler(seach_internet), QStringList());
    // Every control shows whole, below the skinned title bar.
    const QWidget* title = qobject_cast<TsuiForm*>(seach_internet->FindComponent("suiForm1"))->TitleBar();
    // below is the bottom edge of the title bar in the dialog's coordinates. Each control must
    // start at or below it and lie wholly inside the dialog.
    const int below = title->mapTo(seach_internet, QPoint(0, title->height())).y();
    for (const char* name : {"GroupBox1", "suiButton1", "suiButton2"}) {
        auto* part = qobject_cast<QWidget*>(seach_internet->FindComponent(name));
        const QRect at(part->mapTo(seach_internet, QPoint(0, 0)), part->size());
        EXPECT_GE(at.top(), below) << name;
        EXPECT_TRUE(seach_internet->rect().contains(at)) << name << " ends at " << at.bottom() << " of " << seach_internet->height();
    }
    auto* keywords = qobject_cast<TCustomEdit*>(seach_internet->FindComponent("seach"));
    // The blanks and tab around the words are trimmed, and the inner blank becomes %20.
    keywords->SetText("  red apple \t");
    EXPECT_EQ(seach_internet->SearchAddress(), server.Base() + "images?q=red%20apple&hl=en");
    qobject_cast<TsuiRadioButton*>(seach_internet->FindComponent("click2"))->SetChecked(true);
    EXPECT_EQ(seach_internet->SearchAddress(),
              server.Base() + "search/images?p=red%20apple&csz=&ei=UTF-8&fr=FP-tab-img-t-158&cop=mss&tab=3&toggle=1");
    // The first engine is ticked again, so the steps with empty keywords and with listing use it.
    qobject_cast<TsuiRadioButton*>(seach_internet->FindComponent("click1"))->SetChecked(true);

    // Only blanks: the user is asked for keywords, and no window opens.
    keywords->SetText(" \t ");
    // Blanks alone trim to empty: one message, no window and no request to the server.
    ClickComponent(seach_internet->FindComponent("suiButton1"));
    EXPECT_EQ(Asked, QStringList{"Please type the keywords to search for."});
    EXPECT_EQ(web::brelnovaforum, nullptr);
    EXPECT_TRUE(server.Paths.isEmpty());

    keywords->SetText(" red apple ");
    ClickComponent(seach_internet->FindComponent("suiButton1"));
    ASSERT_NE(web::brelnovaforum, nullptr);
    const int listed = int(web::brelnovaforum->AddressList().size());
    // A second identical search appends its address again, because ShowAddress appends without
    // looking for duplicates.
    ClickComponent(seach_internet->FindComponent("suiButton1"));
    EXPECT_EQ(web::brelnovaforum->AddressList().size(), listed + 1); // the same search is listed again
    ASSERT_TRUE(Shows(web::brelnovaforum, "/images?q=red%20apple&hl=en"));
    EXPECT_TRUE(server.Paths.contains("/images?q=red%20apple&hl=en")) << server.Paths.join(", ").toStdString();

    // Characters that mean something in an address reach the service as the keywords typed, on
    // either engine.
    const struct {
        const char* Engine;
        const char* Path;
        const char* Keywords;
        const char* Last;
        const char* Value;
    } engines[] = {{"click1", "/images", "q", "hl", "en"}, {"click2", "/search/images", "p", "toggle", "1"}};
    for (const auto& e : engines) {
        qobject_cast<TsuiRadioButton*>(seach_internet->FindComponent(e.Engine))->SetChecked(true);
        // SearchAddress percent-encodes &, # and +, so the fully decoded keyword item gives back
        // the typed text. The last item being present shows the query was not cut short.
        keywords->SetText("AT&T c# c++");
        server.Paths.clear();
        ClickComponent(seach_internet->FindComponent("suiButton1"));
        // The page before may still ask for its icon; the search is the request for its path.
        QString search;
        ASSERT_TRUE(WaitUntil([&] {
            for (const QString& p : server.Paths)
                if (p.startsWith(QLatin1String(e.Path) + '?'))
                    search = p;
            return !search.isEmpty();
        })) << e.Engine;
        // search starts with a slash, which is dropped because Base already ends in one.
        const QUrlQuery query(QUrl(server.Base() + search.mid(1)));
        EXPECT_EQ(query.queryItemValue(e.Keywords, QUrl::FullyDecoded), "AT&T c# c++") << search.toStdString();
        EXPECT_EQ(query.queryItemValue(e.Last), e.Value) << search.toStdString();
    }
    // The empty-keyword message is the only one raised in the whole test.
    EXPECT_EQ(Asked, QStringList{"Please type the keywords to search for."});
    EXPECT_TRUE(seach_internet->isVisible());
    ClickComponent(seach_internet->FindComponent("suiButton2"));
    EXPECT_FALSE(seach_internet->isVisible());
}

namespace {
// A screen that puts the pointer at 5,5 and grabs a solid colour, so the capture tool gets fixed
// input.
class QuietScreen : public TScreenSource {
public:
    QPoint PointerPos() override { return {5, 5}; }
    QImage Grab(const QRect& r) override
    {
        QImage i(r.size(), QImage::Format_ARGB32);
        i.fill(0xFF336699u);
        return i;
    }
};
class QuietKey : public THotKey {
public:
    bool held = false;
    // Registration always succeeds and only records that the key is held.
    bool Register(int, std::function<void(int)>) override { return held = true; }
    void Unregister(int) override { held = false; }
    bool IsRegistered(int) const override { return held; }
};
} // namespace

TEST_F(WebWindow, TheCaptureButtonStartsTheCaptureTool)
{
    // The fake devices are installed before the click, and TearDown puts null back.
    Tselectimage::SetDevices(std::make_unique<QuietScreen>(), std::make_unique<QuietKey>());
    web::Tbrelnovaforum* w = web::OpenWebWindow(server.Base() + "page", TAddressBox::Show);
    ClickComponent(w->FindComponent("ToolButton6"));
    ASSERT_NE(selectimage, nullptr);
    EXPECT_TRUE(selectimage->isVisible());
    // A registered hot key shows the capture tool started, and the web window stays visible next
    // to it.
    EXPECT_TRUE(Tselectimage::HotKey().IsRegistered(Tselectimage::kHotKeyId));
    EXPECT_TRUE(w->isVisible());
}
