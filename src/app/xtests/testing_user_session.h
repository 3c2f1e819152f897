#pragma once

// Test support: the built program on a private X display with a window manager, driven as a user
// drives it (keys and clicks through the X server). Every step waits on what a user would see (a
// window shown or gone, the window in front, a file written) with a time limit, never a fixed
// sleep, so a loaded machine makes a scenario slower but not wrong.

#include "app/xtests/layout_probe.h"
#include "app/xtests/program_session.h"
#include "app/xtests/x_display.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <set>
#include <vector>
#include <gtest/gtest.h>

class UserSession : public ::testing::Test {
protected:
    // Generous: other builds and tests share the machine.
    static constexpr std::chrono::seconds kWindowLimit{60};
    static constexpr std::chrono::seconds kStartLimit{90};

    void SetUp() override;
    void TearDown() override;

    // Builds the program's windows in this process, started with files as the real one will be
    // (layout_probe.h), notes where the main window's work area lies and lets measure learn where
    // the scenario's controls lie.
    void Measure(const QStringList& files, const std::function<void(InProcessProgram&)>& measure);
    // Starts the program with files and waits for its main window in front, showing a document in
    // its work area.
    void StartProgram(const QStringList& files = {});
    // Whether the main window's work area shows a document window.
    bool ShowsDocument(const XWindowInfo& main) const;
    // Waits until condition holds; false at the time limit or when the program ended.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = kWindowLimit);
    // The shown window whose title begins with title, once the window manager has put it in front
    // (Id 0, and a failure recorded, when it does not come).
    XWindowInfo InFront(const std::string& title);
    // Waits until the window is no longer shown (a failure recorded when it stays).
    bool Gone(const XWindowInfo& window, const std::string& after);
    // Waits until window is the active one again, as it is before a key meant for it is pressed
    // (a failure recorded when it does not come back).
    bool BackInFront(const XWindowInfo& window);
    // Whether the main window, back in front, answers a key: Ctrl+N opens "Create a New Icon" and
    // Escape closes it. A window still open modally, or opened again, would hold the key.
    bool MainWindowAnswers(const XWindowInfo& main);
    // The Open dialog in front takes a file's name typed and Return; it goes, and backTo comes back
    // in front (failures recorded).
    bool ChooseInOpenDialog(const QString& file, const XWindowInfo& backTo);
    // The key says in a box of the program why it does not act; Escape closes the box and backTo
    // comes back in front (failures recorded).
    bool SaysWhyNot(const std::string& key, const XWindowInfo& backTo);
    // The question the cursor builder asks of a picture that is not 32 by 32 (the document's
    // first project is 48), in front: Return answers OK and it goes (failures recorded).
    bool InsertsThePictureAsked();
    // Runs action (a click that drops a list or a menu down) and waits for the window it drops
    // down, past the window manager (Id 0, and a failure recorded, when none comes).
    XWindowInfo DroppedBy(const std::function<void()>& action);
    // Waits until the window dropped down has gone up again.
    bool WentUp(const XWindowInfo& dropped);
    // The shown window whose title begins with title (Id 0: none).
    XWindowInfo Shown(const std::string& title) const;
    // The ids of the windows shown now.
    std::set<unsigned long> ShownNow() const;
    // The window that came to the front since before (ShownNow), whatever its title (Id 0 when
    // none came).
    XWindowInfo NewInFront(const std::set<unsigned long>& before);
    // The titles of the shown windows, for failure messages.
    std::string ShownTitles() const;

    // The screen's pixels of part of window (in the window's pixels).
    std::vector<uint32_t> SeenPart(const XWindowInfo& window, const QRect& part) const
    {
        return x.Grab(window.Left + part.left(), window.Top + part.top(), part.width(), part.height()).Pixels;
    }
    // File > Open in the program built in this process (Measure), with file chosen in its dialog.
    static void OpenInProcess(const QString& file);

    void Click(const XWindowInfo& window, QPoint place, unsigned button = 1)
    {
        x.Click(window.Left + place.x(), window.Top + place.y(), button);
    }
    void DoubleClick(const XWindowInfo& window, QPoint place)
    {
        x.DoubleClick(window.Left + place.x(), window.Top + place.y());
    }

    ProgramSession session;
    XDisplay x;
    // In the main window's pixels.
    QRect workArea;
};
