/*
 * Replaces the program's tooltips with hint windows drawn by the framework canvas. A HintManager
 * filters every application event. A tooltip request on a widget with tooltip text lazily creates
 * a window from the installed class, sizes it with CalcHintRect and shows it with ActivateHint.
 * Leaving that widget, a press, a key, the wheel, deactivation or the hide timer releases it.
 * TRxHintWindow adds rounded or elliptic bodies, a dithered shadow and a tail pointing at the
 * cursor, driven by four globals that InstallStyledHintWindow sets before installing its class;
 * its CalcHintRect stores the body and text rectangles that ActivateHintAt shifts and PaintHint
 * draws.
 */
#include "controls/hint_window.h"

#include "controls/button_glyph.h"
#include "controls/control_text.h"
#include "framework/application.h"
#include "framework/canvas.h"
#include "framework/forms.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <cmath>

// Body shape of the styled window: 0 rectangle, 1 rounded rectangle, 2 ellipse, as BuildRegion
// draws them.
uint8_t HintShape = 0;
// Width in pixels of the shadow added at the right and bottom; 0 draws none.
uint8_t HintShadowSize = 0;
bool HintTail = false;
// Text alignment for TextFlags: 1 right, 2 centre, anything else left.
int HintAlignment = 0;

namespace {

// nearbyint in the default rounding mode rounds halves to even, so 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double x) { return int(std::nearbyint(x)); }

// A canvas over the pixels of an image.
struct ImageCanvas {
    TCanvas canvas;
    // Points the canvas at the image's own pixels, so drawing lands in the image, which must
    // outlive this object.
    explicit ImageCanvas(QImage& image, TFont* font)
    {
        canvas.SetBits(image.bits(), image.width(), image.height(), int(image.bytesPerLine()));
        canvas.Font()->Assign(font);
    }
    // Detaches the canvas before the image can be freed.
    ~ImageCanvas() { canvas.SetBits(nullptr, 0, 0, 0); }
};

// Shows each hint of the program in a window of the hint window class: on the tooltip request
// of a control with a hint, until the mouse leaves that control, a key or button is pressed or
// the application's hide pause has passed.
class HintManager : public QObject {
public:
    HintManager()
    {
        hideTimer_.setSingleShot(true);
        connect(&hideTimer_, &QTimer::timeout, this, [this] { HideHint(); });
        // Filtering at application level sees the events of every widget, so no control needs its
        // own hook.
        qApp->installEventFilter(this);
        // Clears any desktop tooltip already showing when the manager takes over.
        QToolTip::hideText();
    }
    ~HintManager() override
    {
        qApp->removeEventFilter(this);
        delete window_.data();
    }

    void SetClass(THintWindowClass c)
    {
        class_ = std::move(c);
        // The window of the old class goes and the QPointer nulls itself, so the next hint builds
        // one of the new class.
        delete window_.data();
    }
    THintWindow* Window() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip:
            // Returning true only when a hint was shown consumes the event, so the desktop tooltip
            // does not appear as well; otherwise Qt handles it as usual.
            return watched->isWidgetType() && ShowHintFor(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(e));
        case QEvent::Leave:
            // Only the control whose hint is showing hides it on leave; leaving other widgets is
            // ignored.
            if (watched == control_)
                HideHint();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::ApplicationDeactivate:
            HideHint();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool ShowHintFor(QWidget* w, QHelpEvent* e)
    {
        const QString text = w->toolTip();
        // Empty text, no installed class or hints turned off in the application leave the request
        // to Qt.
        if (text.isEmpty() || !class_ || !Application->ShowHint())
            return false;
        if (!window_)
            window_ = class_();
        // The class may return null; then nothing is shown and Qt keeps the event.
        if (!window_)
            return false;
        window_->SetColor(Application->HintColor());
        const int screenWidth = Screen->Width();
        // The screen width is the most the text may take before it wraps.
        TRect r = window_->CalcHintRect(screenWidth, text);
        // Below the cursor, clear of its picture.
        OffsetRect(r, e->globalPos().x(), e->globalPos().y() + 20);
        RunGuarded([&] { window_->ActivateHint(r, text); });
        control_ = w;
        // The pause is clamped to at least 1 ms.
        hideTimer_.start(std::max(1, Application->HintHidePause()));
        return true;
    }

    void HideHint()
    {
        hideTimer_.stop();
        control_ = nullptr;
        if (window_ && window_->isVisible())
            window_->ReleaseHint();
    }

    THintWindowClass class_;
    QPointer<THintWindow> window_;
    QPointer<QWidget> control_;
    QTimer hideTimer_;
};

// Null while no hint window class is installed; SetHintWindowClass creates and deletes it.
HintManager* manager = nullptr;

} // namespace

// ---- THintWindow --------------------------------------------------------------------------------

THintWindow::THintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
    , font_(std::make_unique<TFont>())
    , color_(Application->HintColor())
{
    // Showing without activation keeps keyboard focus in the form under the hint.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Opaque because paintEvent covers every pixel with the image, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // The system's small interface font; the framework's default when there is none.
    const QFont system = QGuiApplication::font();
    // Both a family and a positive point size are needed; a font given in pixels reports a point
    // size of -1 and takes the fallback.
    if (!system.family().isEmpty() && system.pointSize() > 0) {
        font_->SetName(system.family());
        font_->SetSize(system.pointSize());
    } else {
        font_->SetName(QStringLiteral("MS Sans Serif"));
        font_->SetSize(8);
    }
    font_->SetColor(clInfoText);
}

THintWindow::~THintWindow() = default;

// Every hint wraps at word breaks without prefix handling; alignment only picks the horizontal
// flag.
uint32_t THintWindow::TextFlags(int alignment) const
{
    const uint32_t align = alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : DT_LEFT;
    return DT_NOPREFIX | DT_WORDBREAK | align;
}

TRect THintWindow::CalcHintRect(int maxWidth, const QString& hint, void*)
{
    // The 1×1 image only gives the canvas a surface to measure text on.
    QImage scratch(1, 1, QImage::Format_RGB32);
    ImageCanvas c(scratch, font_.get());
    TRect r = Rect(0, 0, maxWidth, 0);
    // DT_CALCRECT resizes r to the wrapped text within maxWidth; the 8 and 4 pixels added after
    // are the margins around it.
    DrawText(&c.canvas, hint, r, TextFlags(0) | DT_CALCRECT);
    r.Right += 8;
    r.Bottom += 4;
    return r;
}

void THintWindow::ActivateHint(const TRect& rect, const QString& hint)
{
    caption_ = hint;
    // A width and height of at least 1 keep the geometry valid for empty text.
    setGeometry(rect.Left, rect.Top, std::max(1, rect.Width()), std::max(1, rect.Height()));
    show();
    raise();
    update();
}

void THintWindow::PaintHint(QImage& target)
{
    ImageCanvas c(target, font_.get());
    TRect r = Rect(0, 0, target.width(), target.height());
    c.canvas.Brush()->SetColor(color_);
    c.canvas.FillRect(r);
    Frame3D(&c.canvas, r, cl3DLight, cl3DDkShadow);
    r.Left += 1;
    c.canvas.Brush()->SetStyle(bsClear);
    DrawText(&c.canvas, caption_, r, TextFlags(0));
    c.canvas.FinishDrawing();
}

void THintWindow::paintEvent(QPaintEvent*)
{
    // Built off screen and copied in one block.
    QImage picture(size(), QImage::Format_RGB32);
    PaintHint(picture);
    QPainter p(this);
    p.drawImage(0, 0, picture);
}

// ---- TRxHintWindow ------------------------------------------------------------------------------

TRxHintWindow::TRxHintWindow(QWidget* parent) : THintWindow(parent) {}
TRxHintWindow::~TRxHintWindow() = default;

// Any non-default style setting switches to the styled painting; all defaults paint like the base
// class.
bool TRxHintWindow::Styled() { return HintShape != 0 || HintShadowSize != 0 || HintTail; }

TRect TRxHintWindow::CalcHintRect(int maxWidth, const QString& hint, void*)
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    ImageCanvas c(scratch, Font());
    TRect r = Rect(0, 0, maxWidth, 0);
    DrawText(&c.canvas, hint, r, TextFlags(HintAlignment) | DT_CALCRECT);
    r.Right += 8;
    r.Bottom += 4;

    // Both rectangles start as the measured one, the text one pixel in on each side; they are
    // state shared with ActivateHintAt, BuildRegion and PaintHint.
    body_ = r;
    text_ = r;
    InflateRect(text_, -1, -1);
    // Right-aligned text moves 4 pixels left and centred text 1.
    if (HintAlignment == 1)
        OffsetRect(text_, -4, 0);
    else if (HintAlignment == 2)
        OffsetRect(text_, -1, 0);
    // For a 100×24 body this gives max(6, 24/4) = 6; the rounded shape then grows 6/4 = 1 pixel
    // each way, and BuildRegion uses a corner radius of 3.
    cornerSize_ = std::max(6, std::min(r.Width(), r.Height()) / 4);
    if (HintShape == 1) {
        InflateRect(body_, cornerSize_ / 4, cornerSize_ / 4);
    } else if (HintShape == 2) {
        // The ellipse grows until it encloses the text rectangle.
        const double a = body_.Width() / 2.0, b = body_.Height() / 2.0;
        if (a != 0 && b != 0) {
            const int rr = RoundEven(b / 3);
            const double t = (b + rr) * (b + rr);
            InflateRect(body_, RoundEven(std::sqrt(a * a * t / (t - b * b))) - RoundEven(a), rr);
        }
    }
    TRect result = body_;
    // Moves everything so the body's top left is the origin; the text keeps its place relative to
    // the body.
    OffsetRect(text_, -body_.Left, -body_.Top);
    OffsetRect(result, -body_.Left, -body_.Top);
    OffsetRect(body_, -body_.Left, -body_.Top);
    result.Right += HintShadowSize;
    result.Bottom += HintShadowSize;
    if (HintTail) {
        // For a 98×22 text rectangle, 22/2 = 11 is below the minimum, so the tail is 14 high and
        // the window grows 6 pixels wider and 14 taller.
        tailSize_ = std::max(14, std::min(text_.Width(), text_.Height()) / 2);
        tailShift_ = tailSize_ - 8;
        result.Right += tailShift_;
        result.Bottom += tailSize_;
    }
    return result;
}

void TRxHintWindow::ActivateHint(const TRect& rect, const QString& hint)
{
    // The live cursor position decides where the tail points and which spot must stay uncovered.
    const QPoint p = QCursor::pos();
    ActivateHintAt(rect, hint, {p.x(), p.y()});
}

void TRxHintWindow::ActivateHintAt(const TRect& rect, const QString& hint, TPoint cursor)
{
    // Only the top left of rect is used; CalcHintRect recomputes the size and resets body_ and
    // text_ to the origin, so shifts from an earlier call do not pile up.
    SetCaption(hint);
    tailPosition_ = 2;
    TRect r = CalcHintRect(Screen->Width(), hint);
    OffsetRect(r, rect.Left, rect.Top);
    const int w = r.Width(), h = r.Height();
    int left = r.Left, top = r.Top;
    // With a tail the window goes 3 pixels above the cursor, or at rect's top when that would
    // leave the screen, starting 1 pixel right of it.
    if (HintTail) {
        top = cursor.Y - h - 3;
        if (top < 0)
            top = rect.Top;
        left = cursor.X + 1;
    }
    // On the screen, never over the cursor (even when that puts part of it off the screen).
    const int screenW = Screen->Width(), screenH = Screen->Height();
    // For example, with a screen 1024 wide, w = 100 and left = 1000, left becomes 924; a cursor at
    // x 950 would then be covered, so left becomes 950 − 100 − 3 = 847. The vertical step works
    // the same way.
    if (top + h > screenH) {
        top = screenH - h;
        if (cursor.Y >= top)
            top = cursor.Y - h - 3;
    }
    if (left + w > screenW) {
        left = screenW - w;
        if (cursor.X >= left)
            left = cursor.X - w - 3;
    }
    // At the left or top edge the window moves to 0 unless it would then reach the cursor; in that
    // case it goes wholly before the cursor.
    if (left < 0) {
        left = 0;
        if (w >= cursor.X)
            left = cursor.X - w - 1;
    }
    if (top < 0) {
        top = 0;
        if (h >= cursor.Y)
            top = cursor.Y - h - 1;
    }

    background_ = QImage();
    // tailPosition_ ends as 0 when the window lies above and right of the cursor, 1 above and
    // left, 2 below and right, 3 below and left.
    if (Styled()) {
        tailPosition_ = 2;
        if (top + h < cursor.Y)
            tailPosition_ = 0;
        if (left + w < cursor.X)
            tailPosition_ += 1;
        if (HintTail) {
            // Below the cursor the tail sits on top, so body and text move down by the tail size;
            // right of it the tail sits at the left, so they move right by the shift.
            if (tailPosition_ >= 2) {
                OffsetRect(body_, 0, tailSize_);
                OffsetRect(text_, 0, tailSize_);
            }
            if (tailPosition_ == 0 || tailPosition_ == 2) {
                OffsetRect(body_, tailShift_, 0);
                OffsetRect(text_, tailShift_, 0);
            }
        }
        // The old hint leaves the screen before the screen is read.
        if (isVisible()) {
            hide();
            if (TForm* active = Screen->ActiveForm())
                active->repaint();
        }
        // Only on the xcb platform is the screen area the window will cover read, so the corners
        // outside the shape show what was beneath; elsewhere background_ stays null.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            if (QScreen* screen = QGuiApplication::primaryScreen())
                background_ = screen->grabWindow(0, left, top, w, h).toImage().convertToFormat(QImage::Format_RGB32);
    }
    setGeometry(left, top, std::max(1, w), std::max(1, h));
    show();
    raise();
    update();
}

QPainterPath TRxHintWindow::BuildRegion(bool shadowed, bool outline) const
{
    // The shadow region is the same outline moved down and right by the shadow size.
    const int s = shadowed ? HintShadowSize : 0;
    TRect r = body_;
    OffsetRect(r, s, s);
    // An outline is drawn on the pixels just inside the filled area.
    const int inset = outline ? 1 : 0;
    // The outline box is 1 pixel smaller so its 1-pixel stroke falls on the last filled pixels
    // rather than outside them.
    const QRectF box(r.Left, r.Top, r.Width() - inset, r.Height() - inset);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (HintShape == 1)
        path.addRoundedRect(box, cornerSize_ / 2.0, cornerSize_ / 2.0);
    else if (HintShape == 2)
        path.addEllipse(box);
    else
        path.addRect(box);
    if (HintTail) {
        const int pos = tailPosition_;
        TRect t = text_;
        OffsetRect(t, s, s);
        // The tip is at the window corner nearest the cursor: the right edge for positions 1 and
        // 3, the bottom for 0 and 1; the base lies along the text's near edge.
        const int tipX = (pos == 1 || pos == 3 ? width() : 0) + s;
        const int tipY = pos <= 1 ? height() - HintShadowSize : 0;
        const int baseY = pos <= 1 ? t.Bottom : t.Top;
        // For a 98×22 text rectangle e = min(max(8, 5), 49) = 8, so the base runs from 2 to 16
        // pixels in from the text's left or right.
        const int e = std::min(std::max(8, std::min(t.Width(), t.Height()) / 4), t.Width() / 2);
        const int x1 = pos == 0 || pos == 2 ? t.Left + e / 4 : t.Right - e / 4;
        const int x2 = pos == 0 || pos == 2 ? t.Left + 2 * e : t.Right - 2 * e;
        QPainterPath tail;
        tail.setFillRule(Qt::WindingFill);
        tail.addPolygon(QPolygonF({QPointF(tipX, tipY), QPointF(x1, baseY), QPointF(x2, baseY)}));
        tail.closeSubpath();
        // Uniting makes body and tail one filled shape with no seam between them.
        path = path.united(tail);
    }
    return path;
}

void TRxHintWindow::PaintHint(QImage& target)
{
    if (!Styled()) {
        THintWindow::PaintHint(target);
        return;
    }
    ImageCanvas c(target, Font());
    QPainter* p = c.canvas.Handle();
    // A captured screen shows around the shape; otherwise the corners take the hint colour.
    if (!background_.isNull())
        p->drawImage(0, 0, background_);
    else
        p->fillRect(target.rect(), ColorToQColor(Color()));
    // Antialiasing off keeps every edge pixel either the shape colour or the background.
    p->setRenderHint(QPainter::Antialiasing, false);
    if (HintShadowSize > 0) {
        // An 8×8 checkerboard of window text and button face colours gives the shadow its dither.
        QImage dither(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                dither.setPixel(x, y, ColorToArgb((x + y) % 2 ? clWindowText : clBtnFace));
        p->fillPath(BuildRegion(true), QBrush(dither));
    }
    // The body is filled after the shadow so it covers the part they share.
    const QPainterPath shape = BuildRegion(false);
    p->fillPath(shape, ColorToQColor(Color()));
    // Shaped or tailed hints get a 1-pixel outline in the font colour; a plain rectangle keeps the
    // raised 3D frame.
    if (HintShape != 0 || HintTail) {
        p->setPen(QPen(ColorToQColor(Font()->Color()), 1));
        p->setBrush(Qt::NoBrush);
        p->drawPath(BuildRegion(false, true));
    } else {
        TRect edge = body_;
        Frame3D(&c.canvas, edge, cl3DLight, cl3DDkShadow);
    }
    TRect r = text_;
    if (HintAlignment == 0)
        r.Left += 2;
    c.canvas.Brush()->SetStyle(bsClear);
    DrawText(&c.canvas, Caption(), r, TextFlags(HintAlignment));
    c.canvas.FinishDrawing();
}

// ---- Installing -----------------------------------------------------------------------------------

void SetHintWindowClass(THintWindowClass windowClass)
{
    // A null class deletes the manager, removing its event filter and window, so Qt's own tooltips
    // come back.
    if (!windowClass) {
        delete manager;
        manager = nullptr;
        return;
    }
    if (!manager)
        manager = new HintManager;
    manager->SetClass(std::move(windowClass));
}

void InstallStyledHintWindow(uint8_t shape, uint8_t shadowSize, bool tail, int alignment)
{
    HintShape = shape;
    HintShadowSize = shadowSize;
    HintTail = tail;
    HintAlignment = alignment;
    // The globals are set first so windows of the new class pick up the style; SetClass drops the
    // old window, so the next hint uses it.
    SetHintWindowClass([] { return new TRxHintWindow; });
}

// Null before the first hint after an install and while no class is installed.
THintWindow* CurrentHintWindow() { return manager ? manager->Window() : nullptr; }

#include "moc_hint_window.cpp"
