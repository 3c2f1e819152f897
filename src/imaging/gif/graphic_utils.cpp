/*
 * Implements the shared helpers over Qt: byte and integer routines, a kernel release put into a
 * version layout, taking one posted event out of the queue, a nested wait cursor, drawing a bitmap
 * with a key colour, a disabled-looking bitmap copy, a focus frame shown as a masked window, and
 * the cursors and clipboard format registered at start-up. The wait cursor's nesting count is
 * shared by BeginWaitCursor and EndWaitCursor, and ShowNotImplemented takes down the same pointer.
 * DrawScreenFocusFrame keeps a static map of the frames it shows, so a second call with the same
 * rectangle and count removes the first. RegisterGraphicUtilities only registers what is still
 * missing.
 */
#include "imaging/gif/graphic_utils.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/clipboard.h"
#include "framework/cursors.h"
#include "framework/graphics.h"
#include "framework/icon.h"
#include "framework/picture.h"
#include "framework/program_pointer.h"

#include <QCursor>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <cstdlib>
#include <cstring>

namespace {
TColor RGBToColor(uint32_t argb)
{
    // Swaps red and blue and drops alpha: 0xFF112233 becomes 0x332211.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}
} // namespace

void SwapIntegers(int& a, int& b)
{
    std::swap(a, b);
}

int MaxInteger(int a, int b)
{
    return a > b ? a : b;
}

int MinInteger(int a, int b)
{
    return a < b ? a : b;
}

int RectWidth(const TRect& r)
{
    return r.Right - r.Left;
}

int RectHeight(const TRect& r)
{
    return r.Bottom - r.Top;
}

bool IsPointWithinBounds(const TPoint& p, const TRect& r)
{
    // Edges count as inside, so (10,5) lies within a rectangle whose Right is 10.
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

void* AllocGlobalBlock(int64_t size)
{
    if (size <= 0)
        return nullptr;
    // A size of 0 or less returns null before the cast, so a negative size never becomes a huge
    // size_t.
    return std::calloc(size_t(size), 1);
}

void FreeGlobalBlock(void*& block)
{
    if (block) {
        std::free(block);
        // Clearing the variable makes a second call free nothing.
        block = nullptr;
    }
}

void* OffsetPointer(void* p, int64_t offset)
{
    return static_cast<char*>(p) + offset;
}

void MoveBytes(void* target, const void* source, size_t count)
{
    // With a count of 0 memmove is never reached, so null pointers with no bytes are not passed
    // on.
    if (count > 0)
        std::memmove(target, source, count);
}

bool SameBytes(const void* a, const void* b, size_t count)
{
    // A count of 0 is equal without calling memcmp.
    return count == 0 || std::memcmp(a, b, count) == 0;
}

QString CopyText(const QString& text)
{
    return text;
}

QString FormatKernelVersion(const QString& release)
{
    // Takes the major number, an optional minor and patch, and the rest: "6.1.0-18-amd64" gives 6,
    // 1, 0 and "-18-amd64".
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?(.*)$"));
    const auto m = re.match(release.trimmed());
    if (!m.hasMatch())
        return QStringLiteral("Linux %1").arg(release).trimmed();
    // For "6.1.0-18-amd64" the leading '-' is stripped, leaving "18-amd64".
    QString rest = m.captured(4);
    // The part behind the numbers plays the service pack's role; its separator is no text of it.
    while (rest.startsWith(u'-') || rest.startsWith(u'.') || rest.startsWith(u'+'))
        rest.remove(0, 1);
    // Missing parts read as 0. The minor is padded to 2 digits and the patch to 3, so the example
    // becomes "Linux 6.01.000 18-amd64", and "5" becomes "Linux 5.00.000" once trimmed.
    return QStringLiteral("Linux %1.%2.%3 %4")
        .arg(m.captured(1).toInt())
        .arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'))
        .arg(m.captured(3).toInt(), 3, 10, QLatin1Char('0'))
        .arg(rest)
        .trimmed();
}

QString FormatWindowsVersion()
{
    return FormatKernelVersion(QSysInfo::kernelVersion());
}

void PlayMessageBeep()
{
    // Beeps only under a QApplication; a bare core application or none stays silent.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

namespace {

// Takes the posted events of one type for one receiver out of the queue while they are sent: the
// first is kept, the others are copied to be posted again. An event that cannot be copied whole
// (its class has no copy of its own) is let through instead, delivered as the queue would have.
class TPostedEventTaker : public QObject {
public:
    TPostedEventTaker(QObject* receiver, int type) : receiver_(receiver), type_(type) {}
    std::unique_ptr<QEvent> Taken;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> Later;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Events for other receivers or of other types pass untouched. DeferredDelete always
        // passes, so deleteLater still destroys its object.
        if ((receiver_ && watched != receiver_) || (type_ != 0 && e->type() != type_) ||
            e->type() == QEvent::DeferredDelete)
            return false;
        std::unique_ptr<QEvent> copy(e->clone());
        // The first matching event is consumed: returning true keeps it from delivery, and its
        // copy is kept only so a quit request can be posted again.
        if (!Taken) {
            Taken = std::move(copy);
            return true;
        }
        // A copy missing, or of a base class because the event's class has no clone of its own, is
        // delivered now instead of being reposted in part.
        if (!copy || typeid(*copy) != typeid(*e))
            return false;
        Later.emplace_back(watched, std::move(copy));
        return true;
    }

private:
    QObject* receiver_;
    int type_;
};

} // namespace

void DiscardPendingMessage(QObject* receiver, int eventType)
{
    // Qt offers no removal of a single posted event: the events of the type are sent to a filter
    // that keeps the first and queues the others again.
    QCoreApplication* app = QCoreApplication::instance();
    // Posted events can only be sent from the application's thread; otherwise the queue is left as
    // it is.
    if (!app || QThread::currentThread() != app->thread())
        return;
    TPostedEventTaker taker(receiver, eventType);
    // With no receiver the filter sits on the application, which sees events for every object.
    QObject* watched = receiver ? receiver : app;
    watched->installEventFilter(&taker);
    // Delivers the matching posted events now, through the filter.
    QCoreApplication::sendPostedEvents(receiver, eventType);
    watched->removeEventFilter(&taker);
    // Reposting puts them behind everything already queued. A QPointer target that was destroyed
    // meanwhile is skipped.
    for (auto& [target, event] : taker.Later)
        if (target)
            QCoreApplication::postEvent(target, event.release());
    if (taker.Taken && taker.Taken->type() == QEvent::Quit)
        QCoreApplication::postEvent(app, taker.Taken.release());
}

bool OwnsActiveWindow()
{
    // Every window of the program belongs to the GUI thread.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeWindow() != nullptr;
}

// ---- Wait cursor --------------------------------------------------------------------------------

namespace {
// Depth of BeginWaitCursor calls not yet matched by EndWaitCursor.
int waitNesting = 0;

TPointerOwner& WaitPointer()
{
    // Made on first use and shared by every caller of this file.
    static TPointerOwner owner("wait cursor");
    return owner;
}
} // namespace

void BeginWaitCursor()
{
    if (waitNesting++ == 0)
        WaitPointer().PutUp(CursorShape(crHourGlass));
}

void EndWaitCursor()
{
    // An unmatched end is ignored, so the count never goes below 0.
    if (waitNesting <= 0)
        return;
    if (--waitNesting == 0)
        WaitPointer().TakeDown();
}

int WaitCursorNesting()
{
    return waitNesting;
}

// ---- Messages -----------------------------------------------------------------------------------

std::function<void(const QString&)> ShowInformationMessage = [](const QString& text) {
    QMessageBox::information(nullptr, QCoreApplication::applicationName(), text, QMessageBox::Ok);
};

void ShowNotImplemented()
{
    // The message shows under no wait cursor of this file; other commands' pointers stay.
    WaitPointer().TakeDown();
    // The hook may be replaced by an empty function, which shows nothing.
    if (ShowInformationMessage)
        ShowInformationMessage(QStringLiteral("Function not yet implemented"));
    // The empty text makes the abort silent; the caller's operation unwinds through the exception.
    throw EAbort(QString());
}

// ---- Colours ------------------------------------------------------------------------------------

TColor ToPaletteRGB(TColor color)
{
    // Sets the top byte to 0x02, the palette-relative mark, on the resolved RGB value.
    return ColorToRGB(color) | 0x02000000;
}

int GetPaletteSize(const std::vector<uint32_t>& palette)
{
    // Tables larger than 65535 entries report 65535.
    return int(std::min<size_t>(palette.size(), 65535));
}

// ---- Text ---------------------------------------------------------------------------------------

QString FitTextWithEllipsis(const QString& text, TCanvas* canvas, int width)
{
    QString result = text;
    // Each round drops one more character; "abcdef" tries "abcd...", then "abc...", down to "...",
    // and past the text's length it returns "..." whatever its width.
    for (int i = 2; canvas->TextWidth(result) > width; ++i) {
        if (i > text.size())
            return QStringLiteral("...");
        result = text.left(text.size() - i) + QStringLiteral("...");
    }
    return result;
}

// ---- Drawing ------------------------------------------------------------------------------------

void DrawBitmapTransparent(TCanvas* canvas, int x, int y, int width, int height, TBitmap* bitmap,
                           int srcX, int srcY, int srcWidth, int srcHeight, TColor keyColor)
{
    // Draws nothing without a canvas or with a null or empty bitmap.
    if (!canvas || !bitmap || bitmap->Empty())
        return;
    if (width < 1)
        width = bitmap->Width();
    if (height < 1)
        height = bitmap->Height();
    // A source with either side below 1 falls back to the whole bitmap from its origin.
    if (srcWidth < 1 || srcHeight < 1) {
        srcX = srcY = 0;
        srcWidth = bitmap->Width();
        srcHeight = bitmap->Height();
    }
    TCanvas* source = bitmap->Canvas();
    source->Lock();
    // The catch unlocks before rethrowing, so the source canvas is never left locked.
    try {
        if (keyColor != clNone) {
            // clDefault takes the bottom-left pixel, converted from ARGB.
            if (keyColor == clDefault)
                keyColor = RGBToColor(bitmap->PixelArgb(0, bitmap->Height() - 1));
            // A monochrome bitmap always keys out white.
            keyColor = bitmap->Monochrome() ? clWhite : ColorToRGB(keyColor);
        }
        // Without a key the canvas's own copy mode applies; with one, a plain copy leaving out the
        // key colour.
        canvas->BlitImage(Bounds(x, y, width, height), bitmap->ToImage(), Bounds(srcX, srcY, srcWidth, srcHeight),
                          keyColor == clNone ? canvas->CopyMode() : cmSrcCopy, keyColor);
    } catch (...) {
        source->Unlock();
        throw;
    }
    source->Unlock();
}

void DrawBitmapRectTransparent(TCanvas* canvas, int x, int y, int width, int height, const TRect& source,
                               TBitmap* bitmap, TColor keyColor)
{
    DrawBitmapTransparent(canvas, x, y, width, height, bitmap, source.Left, source.Top, source.Width(),
                          source.Height(), keyColor);
}

TBitmap* MakeDisabledBitmapEx(TBitmap* bitmap, TColor backColor, TColor faceColor, bool highlight,
                              TColor shadowColor, TColor highlightColor)
{
    // On any exception the new bitmap is deleted, so the caller gets either a finished bitmap or
    // the exception.
    auto* result = new TBitmap(bitmap->Width(), bitmap->Height(), pf24bit);
    try {
        const int w = bitmap->Width(), h = bitmap->Height();
        const TColor back = ColorToRGB(backColor);
        // The shape: every pixel that is not of the background colour.
        std::vector<bool> shape(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                shape[size_t(y) * w + x] = RGBToColor(bitmap->PixelArgb(x, y)) != back;
        // Turns a resolved colour (0x00BBGGRR) into opaque ARGB.
        auto argb = [](TColor c) {
            c = ColorToRGB(c);
            return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        };
        const uint32_t face = argb(faceColor), shadow = argb(shadowColor), light = argb(highlightColor);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = face;
                // The highlight is the shape moved one pixel right and down; the shadow set after
                // it wins. A shape pixel at (3,4) gives shadow there and highlight at (4,5),
                // unless (4,5) is shape too.
                if (highlight && x > 0 && y > 0 && shape[size_t(y - 1) * w + x - 1])
                    c = light;
                if (shape[size_t(y) * w + x])
                    c = shadow;
                result->SetPixelArgb(x, y, c);
            }
    } catch (...) {
        delete result;
        throw;
    }
    return result;
}

TBitmap* MakeDisabledBitmap(TBitmap* bitmap, TColor backColor)
{
    return MakeDisabledBitmapEx(bitmap, backColor, clBtnFace, true, clBtnShadow, clBtnHighlight);
}

namespace {

// The frame's window shows only its lines: the rest is cut away by its mask, which needs no
// compositing window manager, so the screen behind shows through on every desktop.
class TScreenFocusFrame : public QWidget {
public:
    TScreenFocusFrame(const TRect& rect, int count)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), count_(count)
    {
        setObjectName(QStringLiteral("ScreenFocusFrame"));
        // Clicks pass through to what lies behind, and showing the frame takes no focus.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        const QRect area(0, 0, rect.Right - rect.Left, rect.Bottom - rect.Top);
        // The inset is the count, limited to half the smaller side rounded up: 10x6 with a count
        // of 5 gives 3, leaving no hole, so the whole area is kept.
        const int inset = std::min(count, (std::min(area.width(), area.height()) + 1) / 2);
        setGeometry(rect.Left, rect.Top, area.width(), area.height());
        // The mask keeps only the band between the outer rectangle and the inset one, where the
        // lines are drawn.
        setMask(QRegion(area).subtracted(QRegion(area.adjusted(inset, inset, -inset, -inset))));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Dots of black on white, seen on any background, as an inverted focus rectangle is.
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        QPen pen(QColor(0, 0, 0));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        // Rectangle i sits i pixels inside the edge; drawing stops once 2i reaches the smaller
        // side.
        for (int i = 0; i < count_ && 2 * i < std::min(width(), height()); ++i)
            p.drawRect(QRect(i, i, width() - 1 - 2 * i, height() - 1 - 2 * i));
    }

private:
    int count_;
};

} // namespace

void DrawScreenFocusFrame(const TRect& rect, int count)
{
    if (count <= 0 || rect.Right <= rect.Left || rect.Bottom <= rect.Top ||
        !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The frames on the screen; a frame drawn again is taken away, as inverting it twice would.
    static std::map<std::tuple<int, int, int, int, int>, QPointer<QWidget>> shown;
    const auto key = std::make_tuple(rect.Left, rect.Top, rect.Right, rect.Bottom, count);
    const auto it = shown.find(key);
    if (it != shown.end()) {
        delete it->second.data();
        shown.erase(it);
        return;
    }
    auto* frame = new TScreenFocusFrame(rect, count);
    frame->show();
    shown.emplace(key, frame);
}

// ---- Start-up -----------------------------------------------------------------------------------

uint32_t CF_ICON = 0;

namespace {

// The hand: a pointing hand in black with a white outline, hot spot at the finger tip.
QCursor MakeHandCursor()
{
    // 'X' is black, '.' is white and spaces stay transparent; the hot spot (6,0) is the top of the
    // finger.
    static const char* kRows[] = {
        "      XX        ", "     X..X       ", "     X..X       ", "     X..X       ",
        "     X..XXX     ", "     X..X..XXX  ", " XX  X..X..X..XX", "X..X X........X.",
        "X...XX........X ", " X.............X", "  X............X", "  X...........X ",
        "   X..........X ", "    X........X  ", "     X.......X  ", "     XXXXXXXXX  ",
    };
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = kRows[y][x];
            if (c == 'X')
                img.setPixel(x, y, qRgb(0, 0, 0));
            else if (c == '.')
                img.setPixel(x, y, qRgb(255, 255, 255));
        }
    return QCursor(QPixmap::fromImage(img), 6, 0);
}

// The drag cursor: the arrow with a small sheet below it.
QCursor MakeDragCursor()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // The arrow is outlined in black and filled white; the hot spot (0,0) is its tip.
    const QPoint arrow[] = {{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}};
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
    p.drawRect(10, 18, 10, 8);
    p.end();
    return QCursor(QPixmap::fromImage(img), 0, 0);
}

} // namespace

void RegisterGraphicUtilities()
{
    // Only missing shapes are set, so cursors set earlier stay.
    if (!HasCursorShape(CursorHand))
        SetCursorShape(CursorHand, MakeHandCursor());
    if (!HasCursorShape(CursorDrag))
        SetCursorShape(CursorDrag, MakeDragCursor());
    // A CF_ICON of 0 means the format is not registered yet; later calls register nothing.
    if (CF_ICON == 0) {
        CF_ICON = RegisterClipboardFormat(QStringLiteral("Brelnova Icon"));
        TPicture::RegisterClipboardFormat(CF_ICON, GraphicClass<TIcon>());
    }
}
