/*
 * A label control that draws its caption twice, first offset in a shadow colour and then in place,
 * sizes itself to its text when AutoSize is on, and can carry an accelerator that moves the focus
 * to a linked control. PaintText is the single drawing path: Paint uses it to draw, and FitBounds
 * uses it with DT_CALCRECT on a 1×1 scratch canvas to measure. Setters invalidate, and those whose
 * value affects size also refit. The link to the focus control is held by free notification, and
 * an application-wide focus signal tells the label when its focus rectangle must be repainted.
 */
#include "controls/shadow_label.h"

#include "controls/control_text.h"
#include "framework/canvas.h"
#include "imaging/gif/graphic_utils.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QShortcutEvent>

int DrawTextWithShadow(TCanvas* canvas, const QString& text, TRect& rect, uint32_t flags, TColor shadowColor,
                       TShadowPosition position, int size)
{
    // Left positions move the shadow left and top positions move it up: spRightBottom with size 2
    // offsets it by (2, 2), spLeftTop by (-2, -2).
    const int dx = position == spLeftTop || position == spLeftBottom ? -size : size;
    const int dy = position == spLeftTop || position == spRightTop ? -size : size;
    TRect shadow = rect;
    OffsetRect(shadow, dx, dy);
    const TColor textColor = canvas->Font()->Color();
    canvas->Font()->SetColor(shadowColor);
    DrawText(canvas, text, shadow, flags);
    // The font colour is restored so that the text itself is drawn in its own colour, over the
    // shadow.
    canvas->Font()->SetColor(textColor);
    TRect own = rect;
    const int height = DrawText(canvas, text, own, flags);
    // rect becomes the union of the text and shadow rectangles, so a DT_CALCRECT caller gets a
    // size that includes the shadow.
    UnionRect(rect, own, shadow);
    // A non-zero height grows by the shadow size.
    return height > 0 ? height + size : height;
}

TRxCustomLabel::TRxCustomLabel(QWidget* parent) : TGraphicControl(parent)
{
    // Opaque by default; SetTransparent clears the flag.
    SetControlStyle(ControlStyle() | csOpaque);
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
    TGraphicControl::SetAutoSize(true);
    // Every focus change in the application reaches FocusMoved; the connection ends with the label
    // because the label is the context object.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

TRxCustomLabel::~TRxCustomLabel() = default;

TColor TRxCustomLabel::TextColor() const { return Font()->Color(); }
QString TRxCustomLabel::DisplayText() const { return Caption(); }

void TRxCustomLabel::SetFocusControl(TWinControl* control)
{
    if (control == focusControl_)
        return;
    if (focusControl_)
        RemoveFreeNotification(focusControl_);
    focusControl_ = control;
    if (control)
        FreeNotification(control);
    if (showFocus_)
        Invalidate();
}

void TRxCustomLabel::Notification(QObject* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == focusControl_.data())
        SetFocusControl(nullptr);
}

void TRxCustomLabel::SetAlignment(TAlignment a)
{
    if (a == alignment_)
        return;
    alignment_ = a;
    Invalidate();
}

void TRxCustomLabel::SetLayout(TTextLayout l)
{
    if (l == layout_)
        return;
    layout_ = l;
    Invalidate();
}

void TRxCustomLabel::SetShadowColor(TColor c)
{
    if (c == shadowColor_)
        return;
    shadowColor_ = c;
    Invalidate();
}

void TRxCustomLabel::SetShadowSize(int size)
{
    // Sizes are clamped to 0..255.
    size = std::clamp(size, 0, 255);
    if (size == shadowSize_)
        return;
    shadowSize_ = size;
    // The shadow size changes the measured size, so the bounds are refitted.
    FitBounds();
    Invalidate();
}

void TRxCustomLabel::SetShadowPos(TShadowPosition p)
{
    if (p == shadowPos_)
        return;
    shadowPos_ = p;
    Invalidate();
}

void TRxCustomLabel::SetWordWrap(bool v)
{
    if (v == wordWrap_)
        return;
    wordWrap_ = v;
    FitBounds();
    Invalidate();
}

void TRxCustomLabel::SetShowAccelChar(bool v)
{
    if (v == showAccelChar_)
        return;
    showAccelChar_ = v;
    // Whether a shortcut is held depends on showAccelChar_, so it is grabbed again.
    UpdateMnemonic();
    Invalidate();
}

void TRxCustomLabel::SetShowFocus(bool v)
{
    if (v == showFocus_)
        return;
    showFocus_ = v;
    Invalidate();
}

void TRxCustomLabel::SetTransparent(bool v)
{
    if (v == Transparent())
        return;
    // csOpaque and WA_OpaquePaintEvent are kept in step; Paint fills the background only while the
    // label is not transparent.
    SetControlStyle(v ? ControlStyle() & ~TControlStyle(csOpaque) : ControlStyle() | csOpaque);
    setAttribute(Qt::WA_OpaquePaintEvent, !v);
    Invalidate();
}

void TRxCustomLabel::SetAutoSize(bool v)
{
    TGraphicControl::SetAutoSize(v);
    FitBounds();
}

int TRxCustomLabel::PaintText(TCanvas* canvas, TRect& rect, uint32_t flags)
{
    QString text = DisplayText();
    // An empty caption, or a lone "&" while accelerators are shown, is measured with a trailing
    // space so it still measures one line high.
    if ((flags & DT_CALCRECT) && (text.isEmpty() || (showAccelChar_ && text == QLatin1String("&"))))
        text += QLatin1Char(' ');
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(TextColor());
    TColor shadowColor = shadowColor_;
    int size = shadowSize_;
    TShadowPosition position = shadowPos_;
    // A disabled label draws grey text over a highlight shadow; with no shadow set it uses a 1-px
    // right-bottom one, so disabled text always looks embossed.
    if (!Enabled()) {
        canvas->Font()->SetColor(clGrayText);
        shadowColor = clBtnHighlight;
        if (size == 0) {
            size = 1;
            position = spRightBottom;
        }
    }
    return DrawTextWithShadow(canvas, text, rect, flags, shadowColor, position, size);
}

void TRxCustomLabel::Paint()
{
    // A disabled label cannot stay pressed.
    if (!Enabled())
        pressed_ = false;
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    if (!Transparent()) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(client);
    }
    c->Brush()->SetStyle(bsClear);
    TRect r = client;
    // 1 px of inset on each side; FitBounds measures with the same inset.
    r.Left += 1;
    r.Right -= 1;
    uint32_t flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0);
    flags |= alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
    // For centre and bottom layouts the text is measured first and then shifted: in a 40-px box
    // with 13-px text, the free space is 27, so bottom shifts by 27 and centre by 13.
    if (layout_ != tlTop) {
        TRect measured = r;
        PaintText(c, measured, flags | DT_CALCRECT);
        r.Left = client.Left;
        r.Right = client.Right;
        const int free = Height() - measured.Bottom;
        OffsetRect(r, 0, layout_ == tlBottom ? free : free / 2);
    }
    PaintText(c, r, flags);
    // The focus rectangle follows the rectangle the text was drawn in, widened by 1 px on each
    // side.
    if (showFocus_ && focusControl_ && focusControl_->Focused()) {
        InflateRect(r, 1, 0);
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->DrawFocusRect(r);
    }
}

void TRxCustomLabel::FitBounds()
{
    if (!AutoSize())
        return;
    // Measuring needs a canvas with pixels behind it; a 1×1 image serves and is detached
    // afterwards.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas screen;
    screen.SetBits(scratch.bits(), 1, 1, int(scratch.bytesPerLine()));
    TRect r = ClientRect();
    r.Left += 1;
    r.Right -= 1;
    PaintText(&screen, r, DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0) | DT_CALCRECT);
    screen.SetBits(nullptr, 0, 0, 0);
    // Removing the inset again makes the width the text width plus 2.
    r.Left -= 1;
    r.Right += 1;
    const int oldWidth = Width();
    int left = Left();
    // A right-aligned label grows to the left: if the old width is 65 and the new width 80, the
    // left edge moves 15 px left.
    if (alignment_ == taRightJustify)
        left += oldWidth - r.Right;
    SetBounds(left, Top(), r.Right, r.Bottom);
}

void TRxCustomLabel::TextChanged()
{
    TGraphicControl::TextChanged();
    UpdateMnemonic();
    Invalidate();
    // The bounds are refitted after the base class has taken the new text.
    FitBounds();
}

void TRxCustomLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    FitBounds();
}

void TRxCustomLabel::EnabledChanged()
{
    TGraphicControl::EnabledChanged();
    RefreshHover();
}

void TRxCustomLabel::showEvent(QShowEvent* e)
{
    TGraphicControl::showEvent(e);
    RefreshHover();
}

void TRxCustomLabel::UpdateMnemonic()
{
    // The previous shortcut is released before a new one is grabbed, so the label holds at most
    // one.
    if (mnemonicId_)
        releaseShortcut(mnemonicId_);
    mnemonicId_ = 0;
    if (!showAccelChar_)
        return;
    // The shortcut comes from the "&" marker in the text, so "&Repeat" gives Alt+R.
    const QKeySequence seq = QKeySequence::mnemonic(DisplayText());
    if (!seq.isEmpty())
        mnemonicId_ = grabShortcut(seq);
}

bool TRxCustomLabel::event(QEvent* e)
{
    // Only the label's own shortcut is handled here.
    if (e->type() == QEvent::Shortcut && mnemonicId_ && static_cast<QShortcutEvent*>(e)->shortcutId() == mnemonicId_) {
        if (focusControl_ && Enabled() && showAccelChar_) {
            // The shortcut counts as handled even if the control cannot take the focus; it is
            // passed on only when there is no control, the label is disabled or accelerators are
            // hidden.
            if (focusControl_->CanFocus())
                focusControl_->SetFocus();
            return true;
        }
        return false;
    }
    return TGraphicControl::event(e);
}

void TRxCustomLabel::FocusMoved(QWidget* now)
{
    // Focus on the control itself or on any widget inside it counts.
    const bool focused = focusControl_ && now && (now == focusControl_ || focusControl_->isAncestorOf(now));
    if (focused == focused_)
        return;
    focused_ = focused;
    if (showFocus_)
        Invalidate();
}

void TRxCustomLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button == mbLeft && Enabled())
        pressed_ = true;
    if (button == mbRight)
        RefreshHover();
}

void TRxCustomLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseUp(button, shift, x, y);
    if (button == mbLeft)
        pressed_ = false;
    RefreshHover();
}

void TRxCustomLabel::MouseEnter()
{
    // No hover is registered while the label is disabled or its window is not active.
    if (mouseIn_ || !Enabled() || !OwnsActiveWindow())
        return;
    mouseIn_ = true;
    TGraphicControl::MouseEnter();
}

void TRxCustomLabel::MouseLeave()
{
    // While the label is pressed, leaving is ignored; the RefreshHover in MouseUp settles the
    // state.
    if (!mouseIn_ || !Enabled() || pressed_)
        return;
    mouseIn_ = false;
    TGraphicControl::MouseLeave();
}

void TRxCustomLabel::RefreshHover()
{
    // The cursor counts as over the label only when the widget under it is the label itself.
    const bool over = Enabled() && isVisible() && QApplication::widgetAt(QCursor::pos()) == this && OwnsActiveWindow();
    if (over == mouseIn_)
        return;
    mouseIn_ = over;
    if (over)
        TGraphicControl::MouseEnter();
    else
        TGraphicControl::MouseLeave();
}

#include "moc_shadow_label.cpp"
