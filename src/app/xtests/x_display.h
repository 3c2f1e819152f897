#pragma once

// A private X server with a window manager, and a person's mouse and keyboard on it: keys and
// clicks go through the X server (its XTest extension) and the window manager, as a user's do,
// instead of being sent to widgets inside the program.

#include "app/xtests/child_process.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct _XDisplay;

struct XWindowInfo {
    unsigned long Id = 0;
    std::string Title;
    // The window's own area (without a frame the window manager draws) in screen pixels.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// One screen pixel as 0xRRGGBB.
struct XScreenPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t Pixel(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

// The pointer the X server shows: its size and the pixel it clicks at.
struct XPointerShown {
    int Width = 0;
    int Height = 0;
    int HotX = -1;
    int HotY = -1;
    bool operator==(const XPointerShown&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const XPointerShown& p)
{
    return out << p.Width << "x" << p.Height << " clicking at " << p.HotX << "," << p.HotY;
}

class XDisplay {
public:
    static constexpr int ScreenWidth = 1600;
    static constexpr int ScreenHeight = 1000;

    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts the X server on a free display and the window manager with the given environment
    // ("NAME=value"); logs go into folder. Empty on success, else what went wrong.
    std::string Start(const std::string& folder, std::vector<std::string> environment);
    // ":N", the display a program is started on.
    std::string Name() const { return name_; }

    // The windows the window manager shows, bottom to top.
    std::vector<XWindowInfo> Windows() const;
    // Windows shown past the window manager (menus, drop-down lists, hints), bottom to top.
    std::vector<XWindowInfo> Popups() const;
    // The window the window manager has made active, once the input focus has reached it (0: none
    // yet).
    unsigned long ActiveWindow() const;
    // No client holds the keyboard grabbed (a grab of our own is taken and let go at once).
    bool KeyboardFree() const;

    // A click as a hand makes it: the pointer moved there, pressed and released a moment apart
    // (button 1 the left, 3 the right).
    void Click(int x, int y, unsigned button = 1);
    // Two clicks as quick as a hand makes a double click, the second press held a moment.
    void DoubleClick(int x, int y);
    // The left button pressed at one place, the pointer moved in steps to another and released
    // there.
    void Drag(int fromX, int fromY, int toX, int toY);
    // One key with its modifiers, written as "ctrl+n", "Return", "F9", "Down", "alt+f".
    void Key(const std::string& keys);
    // Text typed key by key (printable ASCII).
    void Type(const std::string& text);
    // One key ("Return") pressed and held, without repeats, and let go: a key held across what
    // its press does.
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);

    XScreenPicture Grab(int left, int top, int width, int height) const;
    // The pointer as the X server shows it now (read through its XFixes extension).
    XPointerShown PointerShown() const;
    // The pointer moved there as a hand moves it, without a click.
    void MoveTo(int x, int y);

private:
    void Press(unsigned keycode, bool down);
    unsigned Keycode(unsigned long keysym, bool& shifted) const;

    ChildProcess server_;
    ChildProcess windowManager_;
    std::string name_;
    _XDisplay* display_ = nullptr;
};
