/*
 * Drives the real program as a user would, inside a gtest fixture. SetUp starts a private X
 * display with the session's environment. A test then calls Measure, which records the main
 * window's work area from an in-process copy, before StartProgram launches the real program and
 * waits for it. Every later helper polls through WaitFor, which tries its condition every 50 ms
 * and gives up at a limit or when the program has ended. Helpers that see something go wrong
 * record a gtest failure themselves, and TearDown adds a screen picture and the program's output
 * when the test failed.
 */
#include "app/xtests/testing_user_session.h"

#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "mainwindow/iconmain.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <set>
#include <thread>

void UserSession::SetUp()
{
    // A fatal failure in SetUp keeps gtest from running the test body, so no scenario runs without
    // its folders and display.
    ASSERT_TRUE(session.Error().isEmpty()) << session.Error().toStdString();
    // The display's own logs go into the session folder beside program.log.
    const std::string error = x.Start(session.Path(QStringLiteral(".")).toStdString(), session.Environment());
    ASSERT_EQ(error, "");
}

void UserSession::TearDown()
{
    // Name stays empty when the display never got a number, and then there is no screen to grab.
    if (HasFailure() && !x.Name().empty()) {
        // What the screen showed when the scenario failed, beside the test's other output.
        const XScreenPicture screen = x.Grab(0, 0, XDisplay::ScreenWidth, XDisplay::ScreenHeight);
        if (!screen.Pixels.empty()) {
            QImage picture(screen.Width, screen.Height, QImage::Format_RGB32);
            for (int y = 0; y < screen.Height; ++y)
                for (int x0 = 0; x0 < screen.Width; ++x0)
                    picture.setPixel(x0, y, screen.Pixel(x0, y));
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            const QString file = QDir::current().filePath(
                QStringLiteral("%1.%2.png").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name())));
            if (picture.save(file))
                std::cerr << "The screen at the failure: " << file.toStdString() << "\n";
        }
        std::cerr << "Windows shown: " << ShownTitles() << "\nThe program's output:\n"
                  << session.Log().right(4000).toStdString() << "\n";
    }
    session.Stop();
}

void UserSession::Measure(const QStringList& files, const std::function<void(InProcessProgram&)>& measure)
{
    InProcessProgram program(files);
    ASSERT_TRUE(program.Started());
    // The work area is read while the in-process program still exists. StartProgram refuses to run
    // while workArea is empty.
    workArea = WorkArea();
    measure(program);
}

void UserSession::StartProgram(const QStringList& files)
{
    ASSERT_FALSE(workArea.isEmpty()) << "measure before the start";
    ASSERT_TRUE(session.Start(x.Name(), files));
    // A user starts working once the program shows its first document; keys pressed before that
    // reach a program still starting up.
    ASSERT_TRUE(WaitFor(
        [&] {
            const XWindowInfo main = Shown("Brelnova Studio");
            // All three must hold before any key is typed: the window is listed, the server's
            // focus is inside it, and its work area shows a document.
            return main.Id && x.ActiveWindow() == main.Id && ShowsDocument(main);
        },
        kStartLimit))
        << "the main window did not come up in front with a document";
}

bool UserSession::ShowsDocument(const XWindowInfo& main) const
{
    // An empty work area is one plain colour; a document window brings its frame, title and
    // picture.
    const XScreenPicture area = x.Grab(main.Left + workArea.left(), main.Top + workArea.top(), workArea.width(),
                                       workArea.height());
    // More than eight different colours counts as a document. The ninth new colour ends the scan
    // at once, and an empty grab, or one with eight colours or fewer, gives false.
    std::set<uint32_t> colours;
    for (uint32_t pixel : area.Pixels)
        if (colours.insert(pixel).second && colours.size() > 8)
            return true;
    return false;
}

bool UserSession::WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The condition is tried before the program's state, so a condition already met when the
        // program ends still counts as success.
        if (condition())
            return true;
        if (!session.Running()) {
            ADD_FAILURE() << "the program ended";
            return false;
        }
        if (std::chrono::steady_clock::now() > until)
            return false;
        // At the 60 second default this makes about 1200 tries.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

XWindowInfo UserSession::Shown(const std::string& title) const
{
    for (const XWindowInfo& w : x.Windows())
        if (w.Title.rfind(title, 0) == 0)
            return w;
    return {};
}

std::string UserSession::ShownTitles() const
{
    std::string titles;
    for (const XWindowInfo& w : x.Windows())
        titles += (titles.empty() ? "\"" : ", \"") + w.Title + "\"";
    return titles;
}

std::set<unsigned long> UserSession::ShownNow() const
{
    std::set<unsigned long> ids;
    for (const XWindowInfo& w : x.Windows())
        ids.insert(w.Id);
    return ids;
}

XWindowInfo UserSession::NewInFront(const std::set<unsigned long>& before)
{
    XWindowInfo found;
    // WaitFor's result is not needed here: found keeps Id 0 when the limit passes.
    WaitFor([&] {
        for (const XWindowInfo& w : x.Windows())
            if (!before.count(w.Id) && x.ActiveWindow() == w.Id)
                found = w;
        return found.Id != 0;
    });
    return found;
}

XWindowInfo UserSession::InFront(const std::string& title)
{
    XWindowInfo found;
    const bool inFront = WaitFor([&] {
        found = Shown(title);
        return found.Id && x.ActiveWindow() == found.Id;
    });
    if (!inFront) {
        ADD_FAILURE() << "\"" << title << "\" did not come to the front; shown: " << ShownTitles();
        return {};
    }
    return found;
}

bool UserSession::InsertsThePictureAsked()
{
    // The question's window title begins with Warning.
    const XWindowInfo asked = InFront("Warning");
    if (!asked.Id)
        return false;
    x.Key("Return");
    return Gone(asked, "Return at the question about a picture not 32 by 32");
}

bool UserSession::Gone(const XWindowInfo& window, const std::string& after)
{
    const bool gone = WaitFor([&] {
        // Windows lists only viewable windows, so a window that is unmapped but not yet destroyed
        // already counts as gone.
        for (const XWindowInfo& w : x.Windows())
            if (w.Id == window.Id)
                return false;
        return true;
    });
    if (!gone)
        ADD_FAILURE() << "\"" << window.Title << "\" stayed on screen after " << after;
    return gone;
}

bool UserSession::BackInFront(const XWindowInfo& window)
{
    const bool back = WaitFor([&] { return x.ActiveWindow() == window.Id; });
    if (!back)
        ADD_FAILURE() << "\"" << window.Title << "\" did not come back to the front; shown: " << ShownTitles();
    return back;
}

bool UserSession::MainWindowAnswers(const XWindowInfo& main)
{
    if (!BackInFront(main))
        return false;
    x.Key("ctrl+n");
    const XWindowInfo create = InFront("Create a New Icon");
    if (!create.Id)
        return false;
    x.Key("Escape");
    return Gone(create, "Escape");
}

bool UserSession::ChooseInOpenDialog(const QString& file, const XWindowInfo& backTo)
{
    const XWindowInfo open = InFront("Open");
    if (!open.Id)
        return false;
    x.Type(file.toStdString());
    x.Key("Return");
    // BackInFront is waited for only when the dialog went, so a stuck dialog records one failure,
    // not two.
    return Gone(open, "Return") && BackInFront(backTo);
}

bool UserSession::SaysWhyNot(const std::string& key, const XWindowInfo& backTo)
{
    const std::set<unsigned long> before = ShownNow();
    x.Key(key);
    const XWindowInfo said = NewInFront(before);
    if (!said.Id) {
        ADD_FAILURE() << key << " said nothing; shown: " << ShownTitles();
        return false;
    }
    // A wrong title is only an expectation failure, so the box is still closed with Escape and the
    // check goes on.
    EXPECT_EQ(said.Title, "Brelnova Studio") << key;
    x.Key("Escape");
    return Gone(said, "Escape") && BackInFront(backTo);
}

XWindowInfo UserSession::DroppedBy(const std::function<void()>& action)
{
    // Popups are read before the action, so a list that had already dropped down is not taken for
    // the new one.
    const std::vector<XWindowInfo> before = x.Popups();
    action();
    XWindowInfo dropped;
    const bool came = WaitFor([&] {
        for (const XWindowInfo& p : x.Popups())
            if (std::none_of(before.begin(), before.end(), [&](const XWindowInfo& b) { return b.Id == p.Id; }))
                dropped = p;
        return dropped.Id != 0;
    });
    if (!came)
        ADD_FAILURE() << "nothing dropped down";
    return dropped;
}

bool UserSession::WentUp(const XWindowInfo& dropped)
{
    const bool up = WaitFor([&] {
        const std::vector<XWindowInfo> now = x.Popups();
        return std::none_of(now.begin(), now.end(), [&](const XWindowInfo& p) { return p.Id == dropped.Id; });
    });
    if (!up)
        ADD_FAILURE() << "what dropped down stayed";
    return up;
}

void UserSession::OpenInProcess(const QString& file)
{
    // The answerer lives until this function returns, so it meets only the Open dialog raised by
    // the click below. It declines any other kind of request.
    TDialogAnswererScope opens([&](TDialogRequest& r) {
        if (r.Kind != TDialogRequest::dkOpen)
            return false;
        qobject_cast<TOpenDialog*>(r.Dialog)->SetFileName(file);
        r.Result = 1;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
}
