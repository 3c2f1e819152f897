/*
 * Runs a private Xvfb server with openbox on it and drives it through one Xlib connection. Start
 * picks the display number, checks for XTest and waits until the window manager announces itself.
 * Every other member uses the connection Start opens, so each needs a successful Start first.
 * Windows and ActiveWindow read the EWMH properties the window manager keeps on the root window,
 * while Popups walks the root's children for windows the window manager does not manage. Input is
 * faked with XTest, each event flushed with XSync and followed by a short pause, and Grab reads
 * pixels from the root window.
 */
#include "app/xtests/x_display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstring>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A window may go away between being listed and being looked at; that is no error here.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Returning 0 lets Xlib carry on after the error instead of ending the process. Start installs
    // this handler for the whole process.
    return 0;
}

// The X server writes the display number it chose, then a newline, into the descriptor.
std::string ReadDisplayNumber(int fd, int seconds)
{
    // Reads one byte at a time: when the server writes "7" and a newline, the result is "7". End
    // of file, a read error, or the time running out without a newline all give an empty string,
    // which Start takes as failure.
    std::string number;
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // A 100 ms poll keeps the loop checking the deadline while the server is slow to answer.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return number;
        number += c;
    }
    return {};
}

std::vector<Window> WindowList(Display* display, const char* property)
{
    std::vector<Window> out;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, property, False);
    // Reads up to 4096 window ids from the root window's property. A missing property, or one of
    // another type, leaves the list empty.
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success && data) {
        if (format == 32) {
            // Xlib hands format 32 data to the client as an array of long, whatever the size of
            // long, so the ids are read as unsigned long.
            auto* ids = reinterpret_cast<unsigned long*>(data);
            out.assign(ids, ids + count);
        }
        XFree(data);
    }
    return out;
}

std::string Title(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The UTF-8 _NET_WM_NAME is tried first. The older WM_NAME, read with XFetchName, is used only
    // when that is missing or empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after, &data)
            == Success
        && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

bool Describe(Display* display, Window window, XWindowInfo& info)
{
    XWindowAttributes attributes{};
    // Only viewable windows are described, so windows that are unmapped, or whose parent is, drop
    // out of every list.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    Window child = 0;
    int x = 0, y = 0;
    // Gives the window's origin in root coordinates. For a managed window this is its content
    // inside the window manager's frame, which is why callers add positions measured in the
    // window's own pixels to Left and Top.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return false;
    info = {window, Title(display, window), x, y, attributes.width, attributes.height};
    return true;
}

} // namespace

XDisplay::~XDisplay()
{
    // The connection is closed before the server it talks to is stopped.
    if (display_)
        XCloseDisplay(display_);
    windowManager_.Stop();
    server_.Stop();
}

std::string XDisplay::Start(const std::string& folder, std::vector<std::string> environment)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe for the X server's display number";
    // Width by height, at 24 bits per pixel.
    const std::string size = std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24";
    // -displayfd makes Xvfb choose a free display and write its number to the descriptor handed to
    // it. -noreset keeps the server from resetting when its last client disconnects.
    const bool started = server_.Start({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", size,
                                        "-nolisten", "tcp", "-noreset"},
                                       environment, folder + "/xvfb.log", pipeFds[1]);
    ::close(pipeFds[1]);
    // The write end was closed just before, so a server that dies shuts the pipe. The read then
    // ends at once with an empty number instead of waiting the full 30 seconds.
    const std::string number = started ? ReadDisplayNumber(pipeFds[0], 30) : std::string();
    ::close(pipeFds[0]);
    if (number.empty())
        return "the X server (Xvfb) did not start; see " + folder + "/xvfb.log";
    name_ = ":" + number;

    // Installed before the first request, so errors from windows vanishing during queries never
    // end the run.
    XSetErrorHandler(IgnoreErrors);
    display_ = XOpenDisplay(name_.c_str());
    if (!display_)
        return "cannot open the X display " + name_;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
        return "the X server has no XTest extension";

    // environment is a copy, so DISPLAY is added only for openbox and not for the caller.
    environment.push_back("DISPLAY=" + name_);
    if (!windowManager_.Start({"openbox"}, environment, folder + "/openbox.log"))
        return "the window manager (openbox) did not start";
    // The window manager is at work once it names itself on the root window.
    const auto until = Clock::now() + std::chrono::seconds(30);
    // An EWMH window manager puts _NET_SUPPORTING_WM_CHECK on the root window once it has taken
    // over. A window manager that exits first ends the wait early.
    while (WindowList(display_, "_NET_SUPPORTING_WM_CHECK").empty()) {
        if (Clock::now() > until || !windowManager_.Running())
            return "the window manager (openbox) did not come up; see " + folder + "/openbox.log";
        Pause(50);
    }
    return {};
}

std::vector<XWindowInfo> XDisplay::Windows() const
{
    std::vector<XWindowInfo> out;
    // The EWMH stacking list runs from bottom to top, and the returned windows keep that order.
    for (Window w : WindowList(display_, "_NET_CLIENT_LIST_STACKING")) {
        XWindowInfo info;
        if (Describe(display_, w, info))
            out.push_back(info);
    }
    return out;
}

// Menus and drop-down lists are override-redirect windows, which the window manager neither frames
// nor lists, so they are found as direct children of the root.
std::vector<XWindowInfo> XDisplay::Popups() const
{
    std::vector<XWindowInfo> out;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        XWindowInfo info;
        if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.override_redirect
            && Describe(display_, children[i], info))
            out.push_back(info);
    }
    if (children)
        XFree(children);
    return out;
}

// A window of a closed dialog (a completion list, a menu) can keep the keyboard grabbed for a
// moment after the focus moved on: a key sent then goes to it and is lost. A grab of our own
// succeeds only when no other client holds one; it is let go at once.
bool XDisplay::KeyboardFree() const
{
    // When another client holds a grab, this one fails and the keyboard counts as taken.
    const int grabbed = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grabbed != GrabSuccess)
        return false;
    XUngrabKeyboard(display_, CurrentTime);
    // XSync makes sure the server has released this grab before the next faked key is sent.
    XSync(display_, False);
    return true;
}

unsigned long XDisplay::ActiveWindow() const
{
    const std::vector<Window> active = WindowList(display_, "_NET_ACTIVE_WINDOW");
    // Zero when no window is active.
    if (active.empty() || active.front() == 0)
        return 0;
    // The window manager names the window it activates before the server's input focus may have
    // reached it; until it has, a key still goes where the focus was.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    const Window top = DefaultRootWindow(display_);
    // Walks up from the focused window, which may be a child of the client window, until the
    // active window is met. Reaching the root, PointerRoot or no focus means the focus is not
    // inside it yet, and 0 is returned.
    for (Window w = focus; w != 0 && w != PointerRoot && w != top;) {
        if (w == active.front())
            return w;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        w = parent;
    }
    return 0;
}

void XDisplay::Click(int x, int y, unsigned button)
{
    // Screen -1 means the current screen. Each step is flushed and followed by 100 ms, so press
    // and release arrive as separate events at the pointer's new place.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
    Pause(100);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
    Pause(100);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
    Pause(100);
}

void XDisplay::Drag(int fromX, int fromY, int toX, int toY)
{
    XTestFakeMotionEvent(display_, -1, fromX, fromY, CurrentTime);
    XSync(display_, False);
    Pause(100);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    Pause(100);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        // Eight evenly spaced moves using integer division: going from x 0 to 80, the pointer
        // passes 10, 20, and so on up to 80, so the program sees a drag, not a jump.
        XTestFakeMotionEvent(display_, -1, fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps,
                             CurrentTime);
        XSync(display_, False);
        Pause(40);
    }
    Pause(100);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    Pause(100);
}

void XDisplay::DoubleClick(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
    Pause(100);
    // Two press and release pairs, held 50 and 100 ms with an 80 ms gap, so the second press
    // follows the first release within 80 ms.
    for (int pressedFor : {50, 100}) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        Pause(pressedFor);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        Pause(80);
    }
}

unsigned XDisplay::Keycode(unsigned long keysym, bool& shifted) const
{
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    // A keysym found only on a key's shifted level needs Shift. With a US layout, '!' sits on the
    // '1' key's level 1, so shifted is set. A keysym with no key gives code 0 and shifted false.
    shifted = code && XkbKeycodeToKeysym(display_, code, 0, 0) != keysym
              && XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
    return code;
}

void XDisplay::Press(unsigned keycode, bool down)
{
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
    XSync(display_, False);
    Pause(20);
}

void XDisplay::Key(const std::string& keys)
{
    std::vector<unsigned> held;
    size_t start = 0;
    for (;;) {
        // Parts are split at '+': "ctrl+shift+a" holds Control and Shift, presses a, then lets go
        // in reverse order. Searching from start+1 lets a final part begin with '+' itself.
        const size_t plus = keys.find('+', start + 1);
        const std::string part = keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (plus == std::string::npos) {
            bool shifted = false;
            const unsigned code = Keycode(XStringToKeysym(part.c_str()), shifted);
            if (shifted)
                held.push_back(XKeysymToKeycode(display_, XK_Shift_L));
            for (unsigned m : held)
                Press(m, true);
            Press(code, true);
            Pause(30);
            Press(code, false);
            for (auto m = held.rbegin(); m != held.rend(); ++m)
                Press(*m, false);
            break;
        }
        // Any modifier name other than ctrl and shift is taken as Alt.
        const KeySym modifier = part == "ctrl" ? XK_Control_L : part == "shift" ? XK_Shift_L : XK_Alt_L;
        held.push_back(XKeysymToKeycode(display_, modifier));
        start = plus + 1;
    }
    Pause(50);
}

void XDisplay::KeyDown(const std::string& key)
{
    // Held without repeats, however long the wait: one press, then one release.
    XAutoRepeatOff(display_);
    bool shifted = false;
    Press(Keycode(XStringToKeysym(key.c_str()), shifted), true);
}

void XDisplay::KeyUp(const std::string& key)
{
    bool shifted = false;
    Press(Keycode(XStringToKeysym(key.c_str()), shifted), false);
    XAutoRepeatOn(display_);
    XSync(display_, False);
    Pause(50);
}

void XDisplay::Type(const std::string& text)
{
    const unsigned shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (unsigned char c : text) {
        // A printable ASCII character is its own keysym.
        bool shifted = false;
        // Only Shift is added for a character; keysyms on other levels are not reached this way.
        const unsigned code = Keycode(c, shifted);
        if (shifted)
            Press(shift, true);
        Press(code, true);
        Press(code, false);
        if (shifted)
            Press(shift, false);
    }
    Pause(50);
}

XPointerShown XDisplay::PointerShown() const
{
    XPointerShown shown;
    // XFixesGetCursorImage gives null when the request fails, and shown is then returned as
    // constructed.
    if (XFixesCursorImage* image = XFixesGetCursorImage(display_)) {
        shown = {image->width, image->height, image->xhot, image->yhot};
        XFree(image);
    }
    return shown;
}

void XDisplay::MoveTo(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

XScreenPicture XDisplay::Grab(int left, int top, int width, int height) const
{
    XScreenPicture picture;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), left, top, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    // An area that reaches outside the screen makes XGetImage fail, and an empty picture comes
    // back.
    if (!image)
        return picture;
    picture.Width = width;
    picture.Height = height;
    // Rows follow one another: in a picture 10 wide, pixel (3, 2) is at 2*10+3 = 23.
    picture.Pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    return picture;
}
