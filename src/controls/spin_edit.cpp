/*
 * Keeps a number as the text of an edit and steps it with buttons beside the text. Each step reads
 * the text in the current value type (integer, hexadecimal or float), adds or subtracts the
 * increment, clamps the result to the limits and writes it back as text, so the text is the only
 * stored value. The buttons are either a TRxUpDown or a TRxSpinButton; the spin button splits its
 * square along a diagonal into an upper and a lower half. The spin button keeps one pre-drawn
 * picture per pressed state and repeats its click from a timer while the mouse is held.
 * RecreateButtons has to run before ArrangeButtons, which sizes whichever buttons exist and keeps
 * the text clear of them.
 */
#include "controls/spin_edit.h"

#include "controls/control_text.h"
#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/forms.h"
#include "framework/timer.h"
#include "imaging/gif/graphic_utils.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <cmath>
#include <limits>

// The style's scroll bar width, capped at 15: a metric of 17 gives 15 and one of 12 gives 12.
// Without a style the fallback of 16 is also capped, so the result is 15.
int UpDownButtonWidth()
{
    const int scrollBar = QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    return std::min(scrollBar, 15);
}

namespace {

// ---- Numbers as text ---------------------------------------------------------------------------

QString DecimalSeparator() { return QLocale().decimalPoint(); }

// Rounding to the nearest integer with halves to the even neighbour, kept within 64 bits.
int64_t RoundEven64(double x)
{
    // A NaN has no integer value, so it gives 0 instead of being converted.
    if (std::isnan(x))
        return 0;
    // Just under the largest 64-bit value (about 9.22e18), so the conversion stays in range;
    // infinities are clamped the same way.
    constexpr double limit = 9.2e18;
    x = std::clamp(x, -limit, limit);
    // The default rounding mode rounds halves to the even neighbour.
    return int64_t(std::nearbyint(x));
}

// x with 15 significant digits in fixed-point form with `decimals` digits after the separator;
// numbers with more than 15 digits before the separator in exponent form. The rounding works on
// the decimal digits, so 2.675 with two decimals gives 2.68.
QString FormatFixed(double x, int decimals)
{
    // Values outside 0..18 are clamped, so a larger decimal setting still shows at most 18 digits.
    decimals = std::clamp(decimals, 0, 18);
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const QString sep = DecimalSeparator();
    const bool negative = x < 0;
    const double a = std::fabs(x);
    // Large numbers keep 15 significant digits with a three-digit exponent: 1.2345e15 is written
    // as 1.23450000000000E+015, using the locale's separator.
    if (a >= 1e15) {
        QString e = QString::number(a, 'E', 14);
        const qsizetype at = e.indexOf(QLatin1Char('E'));
        const int exponent = e.mid(at + 1).toInt();
        e = e.left(at).replace(QLatin1Char('.'), sep) + QStringLiteral("E+") + QStringLiteral("%1").arg(exponent, 3, 10, QLatin1Char('0'));
        return negative ? QLatin1Char('-') + e : e;
    }
    // Fifteen significant digits d1..d15 and the count of them before the separator.
    const QString sci = QString::number(a, 'e', 14);
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    // The 15 significant digits with the point removed: 2.675 gives 267500000000000 with one digit
    // before the separator, and 0.05 gives 500000000000000 with before = -1.
    QString digits = sci.left(ePos).remove(QLatin1Char('.'));
    int before = sci.mid(ePos + 1).toInt() + 1;
    if (a == 0)
        before = 1;
    // The count of digits that remain shown. With 2.675 and two decimals keep is 3; digits[3] is
    // '5', so 267 rounds up to 268 and the text is 2.68.
    const int keep = before + decimals;
    // A number that lies wholly below the last shown place loses every digit: 0.04 with no
    // decimals gives keep = -1 and prints 0. With keep = 0, 0.5 empties the digits and the carry
    // below turns it into 1.
    if (keep < 0) {
        digits.clear();
    } else if (keep < digits.size()) {
        const bool up = digits[keep] >= QLatin1Char('5');
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // The carry ran past the first digit. 9.996 with two decimals turns 999 into 000,
            // gains a leading 1, and before becomes 2, so the text is 10.00.
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++before;
            }
        }
    }
    // Positions outside the digits read as zero, which supplies the leading zeros of small
    // numbers: 0.05 with three decimals has before = -1 and its fraction reads positions -1, 0 and
    // 1, giving 0.050.
    auto digitAt = [&](int i) { return i >= 0 && i < digits.size() ? digits[i] : QLatin1Char('0'); };
    QString whole;
    for (int i = 0; i < before; ++i)
        whole += digitAt(i);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString fraction;
    for (int i = 0; i < decimals; ++i)
        fraction += digitAt(before + i);
    QString text = decimals > 0 ? whole + sep + fraction : whole;
    // A number that rounds to zero has no sign.
    const bool allZero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == QLatin1Char('0'); });
    if (negative && !allZero)
        text.prepend(QLatin1Char('-'));
    return text;
}

// Every character from `from` to the end must be a hexadecimal digit, with no sign or prefix. An
// empty tail or a value above 32 bits fails, and `value` is only written on success.
bool ParseHexDigits(const QString& s, qsizetype from, uint32_t& value)
{
    if (from >= s.size())
        return false;
    uint64_t v = 0;
    for (qsizetype i = from; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        if (d < 0)
            return false;
        v = v * 16 + uint64_t(d);
        // Tested after each digit, so the 64-bit sum can never overflow.
        if (v > 0xFFFFFFFFu)
            return false;
    }
    value = uint32_t(v);
    return true;
}

// A 32-bit integer as the framework reads one: leading blanks, a sign, decimal digits or '$' and
// hexadecimal digits (up to 32 bits, which may come out negative).
bool ParseInteger(const QString& text, int32_t& value)
{
    // Only leading spaces are skipped; a trailing blank or any other character makes the text
    // invalid.
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // The sign may come before the '$': "-$FF" gives -255, and "$FFFFFFFF" wraps to -1.
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        uint32_t u = 0;
        if (!ParseHexDigits(text, i + 1, u))
            return false;
        value = negative ? int32_t(0u - u) : int32_t(u);
        return true;
    }
    // An empty text, blanks alone or a bare sign have no digits and fail.
    if (i >= text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
        v = v * 10 + (text[i].unicode() - '0');
        // One above the int32 maximum is allowed so that -2147483648 can be read; the positive
        // 2147483648 is rejected after the sign is applied.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(v);
    return true;
}

// Reads with the current locale's separator, ignores surrounding whitespace, refuses group
// separators and refuses results that are infinite or NaN.
bool ParseFloat(const QString& text, double& value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// ---- The built-in arrows -----------------------------------------------------------------------

// Six rows of 6 pixels; each pair gives the first and last black column, counted from 1.
std::unique_ptr<TBitmap> ArrowGlyph(const int (&rows)[6][2])
{
    // A pair {3, 4} blackens 0-based columns 2 and 3 of the six; everything else is white, and
    // white is made the transparent colour.
    auto b = std::make_unique<TBitmap>(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            b->SetPixelArgb(x, y, x + 1 >= rows[y][0] && x + 1 <= rows[y][1] ? 0xFF000000u : 0xFFFFFFFFu);
    b->SetTransparentColor(clWhite);
    return b;
}

std::unique_ptr<TBitmap> BuiltInUpGlyph()
{
    // Three rows that widen to a point at the top, then three rows of stem; the down arrow below
    // uses the same rows in reverse.
    static const int rows[6][2] = {{3, 4}, {2, 5}, {1, 6}, {3, 4}, {3, 4}, {3, 4}};
    return ArrowGlyph(rows);
}

std::unique_ptr<TBitmap> BuiltInDownGlyph()
{
    static const int rows[6][2] = {{3, 4}, {3, 4}, {3, 4}, {1, 6}, {2, 5}, {3, 4}};
    return ArrowGlyph(rows);
}

// The pen keeps this colour afterwards, and later drawing relies on that.
void Line(TCanvas* c, TColor color, int x1, int y1, int x2, int y2)
{
    c->Pen()->SetColor(color);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

} // namespace

// ---- TRxSpinButton ------------------------------------------------------------------------------

TRxSpinButton::TRxSpinButton(QWidget* parent) : TGraphicControl(parent)
{
    // Clicks come from the halves, not from releasing the mouse.
    SetControlStyle((ControlStyle() & ~TControlStyle(csClickEvents)) | csOpaque);
    // Both halves start with the built-in arrows, so a half is never left without a glyph.
    upGlyph_ = BuiltInUpGlyph();
    downGlyph_ = BuiltInDownGlyph();
    SetBounds(0, 0, 20, 20);
}

TRxSpinButton::~TRxSpinButton() = default;

bool TRxSpinButton::BindEvent(const QString& name, const TMethodRef& h)
{
    // Each event name is tried in turn, and names this class does not know go to the base class.
    return BindEventTo(name, "OnTopClick", OnTopClick, h, "TObject*")
        || BindEventTo(name, "OnBottomClick", OnBottomClick, h, "TObject*") || TGraphicControl::BindEvent(name, h);
}

TControl* TRxSpinButton::FocusControlAsControl() const { return focusControl_; }

void TRxSpinButton::SetFocusControlAsControl(TControl* control)
{
    // A control that is not a TWinControl leaves no focus control.
    focusControl_ = qobject_cast<TWinControl*>(control);
}

// The button keeps its own copy, so the caller still owns `glyph`; null restores the built-in
// arrow.
void TRxSpinButton::SetUpGlyph(TBitmap* glyph)
{
    if (glyph) {
        upGlyph_ = std::make_unique<TBitmap>();
        upGlyph_->Assign(glyph);
    } else {
        upGlyph_ = BuiltInUpGlyph();
    }
    ImagesOutdated();
}

void TRxSpinButton::SetDownGlyph(TBitmap* glyph)
{
    if (glyph) {
        downGlyph_ = std::make_unique<TBitmap>();
        downGlyph_->Assign(glyph);
    } else {
        downGlyph_ = BuiltInDownGlyph();
    }
    ImagesOutdated();
}

// Only marks the cached pictures as stale; Paint redraws all of them the next time it runs.
void TRxSpinButton::ImagesOutdated()
{
    imagesOutdated_ = true;
    Invalidate();
}

// The glyphs are drawn differently when disabled, so the cached pictures have to be rebuilt.
void TRxSpinButton::EnabledChanged()
{
    imagesOutdated_ = true;
    TGraphicControl::EnabledChanged();
}

// The dividing line runs from the bottom-left corner to the top-right one. On a 20 by 20 button,
// (15, 10) is below the line y = 20 - 15 = 5 and falls in the bottom half, while (5, 5) is above y
// = 15 and falls in the top half. A width of at least 1 avoids dividing by zero.
TRxSpinButton::TSpinButtonState TRxSpinButton::HalfAt(int x, int y) const
{
    const double w = std::max(1, Width()), h = Height();
    return y > h - (h / w) * x ? sbBottomDown : sbTopDown;
}

// Repaints only when the shown state actually changes.
void TRxSpinButton::SetDown(TSpinButtonState state)
{
    if (state == down_)
        return;
    down_ = state;
    Repaint();
}

void TRxSpinButton::FireClick(TSpinButtonState half)
{
    // A bottom press fires OnBottomClick, and any other state fires OnTopClick.
    const TNotifyEvent& event = half == sbBottomDown ? OnBottomClick : OnTopClick;
    if (event)
        event(this);
}

// Draws the whole button for one pressed state into `target`, resized to the control; the pressed
// half gets its light and dark edges swapped.
void TRxSpinButton::DrawImage(TBitmap* target, TSpinButtonState pressed)
{
    const int w = Width(), h = Height();
    target->SetSize(w, h);
    TCanvas* c = target->Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect(0, 0, w, h));
    c->Pen()->SetWidth(1);
    // Frame and the diagonal between the halves.
    c->Pen()->SetColor(clWindowFrame);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, w, h);
    // Runs slightly past both corners so that the diagonal reaches the frame at each end.
    Line(c, clWindowFrame, -1, h, w, -1);
    // Up half: its top and left edge.
    c->Pen()->SetColor(pressed == sbTopDown ? clBtnShadow : clBtnHighlight);
    c->MoveTo(1, h - 4);
    c->LineTo(1, 1);
    c->LineTo(w - 3, 1);
    if (pressed != sbTopDown)
        Line(c, clBtnShadow, 1, h - 3, w - 2, 0);
    // Down half: its bottom and right edge, and its edge along the diagonal.
    c->Pen()->SetColor(pressed == sbBottomDown ? clBtnHighlight : clBtnShadow);
    c->MoveTo(2, h - 2);
    c->LineTo(w - 2, h - 2);
    c->LineTo(w - 2, 1);
    Line(c, pressed == sbBottomDown ? clBtnShadow : clBtnHighlight, 2, h - 2, w - 1, 1);
    if (pressed == sbBottomDown)
        Line(c, clBtnShadow, 3, h - 2, w - 1, 2);

    // Centres a glyph on the point (cx, cy) and then offsets it. With a 20 by 20 button and a 6 by
    // 6 glyph, the up glyph lands at 3 (or 4 while its half is pressed) and the down glyph at 11
    // on both axes.
    auto drawGlyph = [&](TBitmap* glyph, double cx, double cy, int shift) {
        if (!glyph || glyph->Empty())
            return;
        const int x = int(RoundEven64(cx - glyph->Width() / 2.0)) + shift;
        const int y = int(RoundEven64(cy - glyph->Height() / 2.0)) + shift;
        if (Enabled()) {
            DrawBitmapTransparent(c, x, y, 0, 0, glyph, 0, 0, 0, 0, glyph->TransparentColor());
        } else {
            // When disabled, a greyed copy is drawn, with button face as the colour left out.
            std::unique_ptr<TBitmap> grey(MakeDisabledBitmap(glyph, glyph->TransparentColor()));
            DrawBitmapTransparent(c, x, y, 0, 0, grey.get(), 0, 0, 0, 0, clBtnFace);
        }
    };
    drawGlyph(upGlyph_.get(), w / 4.0, h / 4.0, pressed == sbTopDown ? 2 : 1);
    drawGlyph(downGlyph_.get(), 3.0 * w / 4.0, 3.0 * h / 4.0, -1);
    c->FinishDrawing();
}

void TRxSpinButton::Paint()
{
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0)
        return;
    // A disabled button drops any drag in progress, so a later move or release does nothing.
    if (!Enabled())
        tracking_ = false;
    // Three pictures indexed by TSpinButtonState(0..2); `down_` indexes the same array, so the
    // states must keep the values 0 to 2. They are rebuilt when marked stale or when the size
    // changes.
    if (imagesOutdated_ || !images_[0] || images_[0]->Width() != w || images_[0]->Height() != h) {
        for (int i = 0; i < 3; ++i) {
            if (!images_[i])
                images_[i] = std::make_unique<TBitmap>();
            DrawImage(images_[i].get(), TSpinButtonState(i));
        }
        imagesOutdated_ = false;
    }
    Canvas()->Draw(0, 0, images_[down_].get());
}

// Only the left button on an enabled control does anything. The focus control takes the focus
// first, then a fresh press picks a half, clicks it at once and starts the repeat timer.
void TRxSpinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() && !focusControl_->Focused())
        focusControl_->SetFocus();
    if (down_ == sbNotDown) {
        dragging_ = HalfAt(x, y);
        down_ = dragging_;
        RunGuarded([&] { FireClick(dragging_); }, this);
        // A handler that ran a modal window may have taken the release.
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
            down_ = sbNotDown;
        Repaint();
        // The timer is created once, on the first press, and is owned by the button as a Qt child.
        if (!repeatTimer_) {
            repeatTimer_ = new TTimer(this);
            repeatTimer_->OnTimer = [this](TObject*) { RepeatTick(); };
        }
        // The first repeat waits 400 ms; RepeatTick shortens the interval to 100 ms for every tick
        // after that.
        repeatTimer_->SetInterval(400);
        repeatTimer_->SetEnabled(true);
    }
    tracking_ = true;
}

// The half is shown pressed only while the pointer is inside the button and over the half where
// the press began. `dragging_` stays set, so coming back presses it again.
void TRxSpinButton::MouseMove(TShiftState shift, int x, int y)
{
    TGraphicControl::MouseMove(shift, x, y);
    if (!tracking_)
        return;
    TSpinButtonState shown = sbNotDown;
    if (x >= 0 && x < Width() && y >= 0 && y < Height() && HalfAt(x, y) == dragging_)
        shown = dragging_;
    SetDown(shown);
}

// The timer stops on every tracked release, but the state is cleared only when the release lands
// inside the button.
void TRxSpinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!tracking_)
        return;
    tracking_ = false;
    if (repeatTimer_)
        repeatTimer_->SetEnabled(false);
    if (x >= 0 && x < Width() && y >= 0 && y < Height()) {
        dragging_ = sbNotDown;
        SetDown(sbNotDown);
    }
}

// The interval is shortened even when no click follows. No click happens while the pointer is off
// its half or the button is not tracking; a handler that throws stops the timer before the error
// goes on.
void TRxSpinButton::RepeatTick()
{
    if (!repeatTimer_)
        return;
    repeatTimer_->SetInterval(100);
    if (down_ == sbNotDown || !tracking_)
        return;
    try {
        FireClick(down_);
    } catch (...) {
        repeatTimer_->SetEnabled(false);
        throw;
    }
}

// ---- TRxUpDown ----------------------------------------------------------------------------------

TRxUpDown::TRxUpDown(QWidget* parent) : TUpDown(parent)
{
    // The range -1..1 with the position held at 0 means every click moves the position to +1 or
    // -1. The sign becomes btNext or btPrev, and the position is set back to 0 so that the next
    // click moves again.
    SetMin(-1);
    SetMax(1);
    SetPosition(0);
    SetBounds(Left(), Top(), UpDownButtonWidth(), Height());
    TUpDown::OnClick = [this](TObject*, TUDBtnType) {
        // The flag keeps the handler from running again while it is already running, for example
        // while the position is being set back to 0.
        if (handling_)
            return;
        handling_ = true;
        const int position = Position();
        try {
            // A position of 0 means nothing moved, so no click is reported.
            if (position != 0 && OnClick)
                OnClick(this, position > 0 ? btNext : btPrev);
        } catch (...) {
            handling_ = false;
            SetPosition(0);
            throw;
        }
        SetPosition(0);
        handling_ = false;
    };
}

TRxUpDown::~TRxUpDown()
{
    // Both handlers are cleared before the base class is destroyed, so nothing it sets off in the
    // meantime reaches OnClick or the lambda that captures this.
    OnClick = nullptr;
    TUpDown::OnClick = nullptr;
}

void TRxUpDown::SetBounds(int left, int top, int, int height)
{
    // The width asked for is ignored, so the control always keeps the button width.
    TUpDown::SetBounds(left, top, UpDownButtonWidth(), height);
}

bool TRxUpDown::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnClick", OnClick, h, "TObject*,TUDBtnType") || TUpDown::BindEvent(name, h);
}

// ---- TRxSpinEdit --------------------------------------------------------------------------------

TRxSpinEdit::TRxSpinEdit(QWidget* parent) : TCustomEdit(parent)
{
    // The line edit is filtered so that the context menu can be replaced; the buttons have to
    // exist before ArrangeButtons can place them.
    SetText(QStringLiteral("0"));
    LineEdit()->installEventFilter(this);
    RecreateButtons();
    ArrangeButtons();
}

TRxSpinEdit::~TRxSpinEdit()
{
    // No change is reported while the edit goes away.
    destroying_ = true;
    changing_ = true;
}

bool TRxSpinEdit::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnTopClick", OnTopClick, h, "TObject*")
        || BindEventTo(name, "OnBottomClick", OnBottomClick, h, "TObject*") || TCustomEdit::BindEvent(name, h);
}

double TRxSpinEdit::ClampValue(double x) const
{
    // Equal limits, for example both 0, mean there is no limit at all. With limits 0 and 10, -3
    // becomes 0 and 12 becomes 10.
    if (maxValue_ == minValue_)
        return x;
    if (x < minValue_)
        return minValue_;
    return x <= maxValue_ ? x : maxValue_;
}

double TRxSpinEdit::GetValue() const
{
    const QString text = Text();
    switch (valueType_) {
    case vtFloat: {
        double v = 0;
        // Text that cannot be read yields the lower limit, cut down to a whole number for the
        // integer types.
        return ParseFloat(text, v) ? v : minValue_;
    }
    case vtHex: {
        uint32_t u = 0;
        // Hexadecimal text is read as a signed 32-bit value, so FFFFFFFF gives -1.
        return ParseHexDigits(text, 0, u) ? double(int32_t(u)) : std::trunc(minValue_);
    }
    case vtInteger:
    default: {
        int32_t v = 0;
        return ParseInteger(text, v) ? double(v) : std::trunc(minValue_);
    }
    }
}

void TRxSpinEdit::SetValue(double x)
{
    // Clamped first, then written in the current form. The integer forms round halves to even, so
    // 2.5 shows as 2 and 3.5 as 4.
    const double v = ClampValue(x);
    QString text;
    switch (valueType_) {
    case vtFloat:
        text = FormatFixed(v, decimal_);
        break;
    case vtHex:
        text = QString::number(quint64(RoundEven64(v)), 16).toUpper();
        break;
    case vtInteger:
    default:
        text = QString::number(qint64(RoundEven64(v)));
        break;
    }
    SetText(text);
}

int TRxSpinEdit::GetValueAsInteger() const
{
    // Truncated toward zero and then held to the int32 range, so 1e12 gives 2147483647.
    const double v = std::trunc(GetValue());
    return int(std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

void TRxSpinEdit::SetValueType(TValueType type)
{
    if (type == valueType_)
        return;
    // The number is read in the form it is shown in before the form changes; reading the old
    // text in the new form would turn 255 into hexadecimal 255.
    const double v = GetValue();
    valueType_ = type;
    SetValue(v);
    // The integer forms need a whole increment: 2.5 becomes 2, and 0.4 rounds to 0 and is replaced
    // by 1.
    if (valueType_ == vtInteger || valueType_ == vtHex) {
        increment_ = double(RoundEven64(increment_));
        if (increment_ == 0)
            increment_ = 1;
    }
}

void TRxSpinEdit::SetDecimal(int digits)
{
    // Up to 255 is stored, though FormatFixed shows no more than 18 decimals.
    digits = std::clamp(digits, 0, 255);
    if (digits == decimal_)
        return;
    // Read in the old precision before it changes, then written again in the new one.
    const double v = GetValue();
    decimal_ = digits;
    SetValue(v);
}

void TRxSpinEdit::SetEditorEnabled(bool v)
{
    editorEnabled_ = v;
    LineEdit()->setAcceptDrops(v);
}

void TRxSpinEdit::SetArrowKeys(bool v)
{
    arrowKeys_ = v;
    ArrangeButtons();
}

void TRxSpinEdit::SetButtonKind(TSpinButtonKind kind)
{
    if (kind == buttonKind_)
        return;
    buttonKind_ = kind;
    RecreateButtons();
    ArrangeButtons();
}

void TRxSpinEdit::SetAlignment(TAlignment a)
{
    if (a == alignment_)
        return;
    alignment_ = a;
    const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    LineEdit()->setAlignment(h | Qt::AlignVCenter);
}

bool TRxSpinEdit::IsValidChar(QChar key) const
{
    // For a float the separator and the exponent letter are offered only while the text has none
    // yet, so each can be typed once.
    QString allowed = QStringLiteral("+-0123456789");
    const QString text = Text();
    if (valueType_ == vtFloat) {
        const QString sep = DecimalSeparator();
        if (!text.contains(sep))
            allowed += sep;
        if (!text.toUpper().contains(QLatin1Char('E')))
            allowed += QStringLiteral("Ee");
    } else if (valueType_ == vtHex) {
        allowed += QStringLiteral("ABCDEFabcdef");
    }
    // Delete arrives here as a character on this desktop; it edits like backspace.
    const bool control = key.unicode() < 32 || key.unicode() == 127;
    bool valid = allowed.contains(key) || control;
    // With typing turned off, printable keys, backspace and delete are refused, while other
    // control characters such as Enter and Escape still pass.
    if (!editorEnabled_ && valid && (key.unicode() >= 32 || key.unicode() == 8))
        valid = false;
    return valid;
}

void TRxSpinEdit::Change()
{
    // `changing_` drops the notices raised while Step writes the text, so Step can report at most
    // one change itself.
    if (changing_)
        return;
    TCustomEdit::Change();
}

void TRxSpinEdit::Step(double delta, const TNotifyEvent& event)
{
    if (ReadOnly()) {
        DefaultBeep();
        return;
    }
    // The old text is kept so that the change can be detected afterwards; the case is ignored, so
    // "ff" becoming "FF" is not a change.
    const QString old = Text();
    changing_ = true;
    try {
        SetValue(GetValue() + delta);
    } catch (...) {
        changing_ = false;
        throw;
    }
    changing_ = false;
    if (old.compare(Text(), Qt::CaseInsensitive) != 0) {
        SetModified(true);
        Change();
    }
    // The click event fires even when the value stayed put, for example at a limit.
    Fire(event, this);
}

void TRxSpinEdit::StepUp() { Step(increment_, OnTopClick); }
void TRxSpinEdit::StepDown() { Step(-increment_, OnBottomClick); }

void TRxSpinEdit::CutToClipboard()
{
    // Cutting and pasting only happen while typing is allowed and the edit is not read-only.
    if (editorEnabled_ && !ReadOnly())
        TCustomEdit::CutToClipboard();
}

void TRxSpinEdit::PasteFromClipboard()
{
    if (editorEnabled_ && !ReadOnly())
        TCustomEdit::PasteFromClipboard();
}

void TRxSpinEdit::KeyDown(WORD& key, TShiftState shift)
{
    TCustomEdit::KeyDown(key, shift);
    // The base class may already have used the key and cleared it.
    if (key == 0)
        return;
    if (arrowKeys_ && (key == VK_UP || key == VK_DOWN)) {
        if (key == VK_UP)
            StepUp();
        else
            StepDown();
        // The arrow keys are used up here, so the edit does not also move the caret.
        key = 0;
        return;
    }
    // When typing is off, keys that edit without producing a character are also dropped.
    if (!editorEnabled_ && EditsTextWithoutCharacter(key, shift))
        key = 0;
}

void TRxSpinEdit::KeyPress(QChar& key)
{
    if (!IsValidChar(key)) {
        key = QChar();
        DefaultBeep();
        return;
    }
    TCustomEdit::KeyPress(key);
    // Enter and Escape go to the form as dialog keys once the base class has seen them.
    if (key == QLatin1Char('\r') || key == QChar(27)) {
        TForm* form = ParentForm();
        const WORD dialogKey = key == QLatin1Char('\r') ? VK_RETURN : VK_ESCAPE;
        // Handled here, so the edit passes neither key on a second time.
        key = QChar();
        if (form)
            form->DialogKey(dialogKey);
    }
}

void TRxSpinEdit::DoEnter()
{
    // Entering with the left button held leaves the caret where the click put it instead of
    // selecting all the text.
    if (AutoSelect() && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        SelectAll();
    TWinControl::DoEnter();
}

void TRxSpinEdit::DoExit()
{
    TCustomEdit::DoExit();
    // Typed text can lie outside the limits; leaving the edit writes the clamped value, so with
    // limits 0 and 10 the text 25 becomes 10.
    const double v = GetValue();
    if (ClampValue(v) != v)
        SetValue(v);
}

bool TRxSpinEdit::eventFilter(QObject* watched, QEvent* e)
{
    // Without typing the context menu offers copying and selecting only.
    if (watched == LineEdit() && e->type() == QEvent::ContextMenu && !editorEnabled_ && !PopupMenu()) {
        ShowCopyOnlyContextMenu(LineEdit(), static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    return TCustomEdit::eventFilter(watched, e);
}

int TRxSpinEdit::MinHeight() const
{
    constexpr int borderHeight = 1;
    // Font height plus four border pixels plus one more.
    return QFontMetrics(Font()->ToQFont()).height() + 4 * borderHeight + 1;
}

void TRxSpinEdit::SetBounds(int left, int top, int width, int height)
{
    // While the control is loading, the stored height is taken as it is.
    if (!IsLoading() && height < MinHeight())
        height = MinHeight();
    TCustomEdit::SetBounds(left, top, width, height);
}

void TRxSpinEdit::Resize()
{
    ArrangeButtons();
    TCustomEdit::Resize();
}

void TRxSpinEdit::FontChanged()
{
    TCustomEdit::FontChanged();
    ArrangeButtons();
}

void TRxSpinEdit::EnabledChanged()
{
    TCustomEdit::EnabledChanged();
    if (upDown_)
        upDown_->SetEnabled(Enabled());
    if (spinButton_)
        spinButton_->SetEnabled(Enabled());
    ArrangeButtons();
}

// Both kinds of button are removed first. The spin button is a Qt child of its window, so deleting
// the window deletes it as well and only the pointer has to be cleared.
void TRxSpinEdit::RecreateButtons()
{
    if (destroying_)
        return;
    delete upDown_;
    upDown_ = nullptr;
    delete buttonWindow_;
    buttonWindow_ = nullptr;
    spinButton_ = nullptr;
    if (buttonKind_ == bkStandard) {
        upDown_ = new TRxUpDown(this);
        upDown_->SetParent(this);
        upDown_->SetEnabled(Enabled());
        upDown_->OnClick = [this](TObject*, TUDBtnType b) { UpDownClick(b); };
        upDown_->Show();
        upDown_->raise();
    } else {
        buttonWindow_ = new TWinControl(this);
        buttonWindow_->SetParent(this);
        buttonWindow_->SetColor(clBtnFace);
        spinButton_ = new TRxSpinButton(buttonWindow_);
        spinButton_->SetParent(buttonWindow_);
        spinButton_->SetFocusControl(this);
        spinButton_->SetEnabled(Enabled());
        spinButton_->OnTopClick = [this](TObject*) { StepUp(); };
        spinButton_->OnBottomClick = [this](TObject*) { StepDown(); };
        spinButton_->Show();
        buttonWindow_->Show();
        buttonWindow_->raise();
    }
}

int TRxSpinEdit::ButtonWidth() const
{
    if (upDown_)
        return upDown_->Width();
    // Zero when there are no buttons.
    return buttonWindow_ ? buttonWindow_->Width() : 0;
}

// For a 100 by 24 edit with a single border, the client area is (2,2)-(98,22). The square
// (77,1)-(98,22) is clipped to a 21 by 20 window at (77,2), and the spin button sits inside it at
// (0,-1), 21 by 21. The right text margin becomes 21 + 2 - 2 = 21.
void TRxSpinEdit::ArrangeButtons()
{
    const int w = Width(), h = Height();
    const int frame = BorderStyle() == bsSingle ? 2 : 0;
    const TRect client = Rect(frame, frame, w - frame, h - frame);
    if (upDown_) {
        const int bw = UpDownButtonWidth();
        upDown_->SetBounds(client.Right - bw, client.Top, bw, client.Height());
    } else if (buttonWindow_ && spinButton_) {
        // The square sits at the right end of the client area; with a sunken border it is moved
        // up and left by one pixel and 3 pixels smaller, and the client area clips it.
        TRect r = BorderStyle() == bsSingle ? Bounds(w - h - 1, -1, h - 3, h - 3) : Bounds(w - h, 0, h, h);
        OffsetRect(r, frame, frame);
        TRect shown;
        IntersectRect(shown, r, client);
        buttonWindow_->SetBounds(shown.Left, shown.Top, shown.Width(), shown.Height());
        spinButton_->SetBounds(r.Left - shown.Left, r.Top - shown.Top, r.Width(), r.Height());
    }
    // The text never runs under the buttons.
    LineEdit()->setTextMargins(0, 0, ButtonWidth() + 2 - frame, 0);
}

void TRxSpinEdit::UpDownClick(TUDBtnType button)
{
    // The edit takes the focus before it steps, as a click on the spin button also gives it.
    if (TabStop() && CanFocus() && !Focused())
        SetFocus();
    if (button == btNext)
        StepUp();
    else
        StepDown();
}

#include "moc_spin_edit.cpp"
