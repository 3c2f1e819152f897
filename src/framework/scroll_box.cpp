/*
 * Scrolls its children by moving them, with two Qt scroll bars as its own child widgets that show
 * only when the content exceeds the client area. A TControlScrollBar per direction holds that
 * direction's range, visibility, increment and current offset, and calls back into the box on
 * change. UpdateScrollBars measures the children, decides which bars show and sets their ranges;
 * ScrollTo clamps an offset and shifts every child by the difference. The updating_ flag keeps
 * re-entrant calls from running UpdateScrollBars while bars are being reset.
 */
#include "framework/scroll_box.h"

#include "framework/canvas.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/panel.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <utility>

// Goes through ScrollTo, so the position is clamped and the children move.
void TControlScrollBar::SetPosition(int p) { owner_->ScrollTo(kind_, p); }

void TControlScrollBar::SetRange(int r)
{
    range_ = std::max(0, r);
    owner_->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool v)
{
    visible_ = v;
    owner_->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    QScrollBar* bar = kind_ == Qt::Horizontal ? owner_->hbar_ : owner_->vbar_;
    // isHidden reflects only whether UpdateScrollBars chose to show the bar, so the result holds
    // even while the box itself is not on screen.
    return !bar->isHidden();
}

TScrollBox::TScrollBox(QWidget* parent)
    : TWinControl(parent),
      horz_(std::make_unique<TControlScrollBar>(this, Qt::Horizontal)),
      vert_(std::make_unique<TControlScrollBar>(this, Qt::Vertical)),
      hbar_(new QScrollBar(Qt::Horizontal, this)),
      vbar_(new QScrollBar(Qt::Vertical, this))
{
    hbar_->hide();
    vbar_->hide();
    // ScrollTo sets its offset before it calls setValue, so the valueChanged that setValue emits
    // comes back with a delta of 0 and stops.
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { ScrollTo(Qt::Horizontal, v); });
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { ScrollTo(Qt::Vertical, v); });
    SetBounds(0, 0, 185, 41);
    SetParentFont(true);
    SetTabStop(false);
}

TScrollBox::~TScrollBox() = default;

void TScrollBox::SetAutoScroll(bool v)
{
    autoScroll_ = v;
    UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle s)
{
    borderStyle_ = s;
    UpdateScrollBars();
    update();
}

int TScrollBox::ClientWidth() const
{
    // Subtracts the border on both sides and, when shown, the vertical bar's width; the result is
    // never negative.
    return std::max(0, width() - 2 * Edge() - (vbar_->isHidden() ? 0 : vbar_->sizeHint().width()));
}

int TScrollBox::ClientHeight() const
{
    return std::max(0, height() - 2 * Edge() - (hbar_->isHidden() ? 0 : hbar_->sizeHint().height()));
}

void TScrollBox::AdjustClientRect(TRect& rect) const
{
    TWinControl::AdjustClientRect(rect);
    OffsetRect(rect, Edge(), Edge());
    // Aligned children scroll with the rest.
    OffsetRect(rect, -horz_->position_, -vert_->position_);
}

void TScrollBox::AlignControls(TControl* control, TRect& rect)
{
    TWinControl::AlignControls(control, rect);
    UpdateScrollBars();
}

void TScrollBox::resizeEvent(QResizeEvent* e)
{
    TWinControl::resizeEvent(e);
    UpdateScrollBars();
}

void TScrollBox::UpdateScrollBars()
{
    if (updating_)
        return;
    updating_ = true;
    // The extent of the children in unscrolled coordinates.
    int right = 0, bottom = 0;
    for (TControl* c : ControlList()) {
        // Hidden and client-aligned children are left out; a client-aligned child would only
        // repeat the client size.
        if (!c->Visible() || c->Align() == alClient)
            continue;
        // Adds the offset back to get unscrolled extents. With Edge 2, a child at Left 50 of width
        // 100 and an offset of 30 reaches 178.
        right = std::max(right, c->Left() + c->Width() + horz_->position_ - Edge());
        bottom = std::max(bottom, c->Top() + c->Height() + vert_->position_ - Edge());
    }
    // With AutoScroll, the range grows to fit the children; otherwise only the Range set on the
    // bar counts.
    horz_->calcRange_ = autoScroll_ ? std::max(right, horz_->range_) : horz_->range_;
    vert_->calcRange_ = autoScroll_ ? std::max(bottom, vert_->range_) : vert_->range_;
    // Showing one bar narrows the other direction; two passes settle it.
    for (int pass = 0; pass < 2; ++pass) {
        const int cw = width() - 2 * Edge() - (vbar_->isHidden() ? 0 : vbar_->sizeHint().width());
        const int ch = height() - 2 * Edge() - (hbar_->isHidden() ? 0 : hbar_->sizeHint().height());
        // A bar shows only if it is allowed and its range exceeds the client extent left by the
        // other bar.
        hbar_->setVisible(horz_->visible_ && horz_->calcRange_ > cw);
        vbar_->setVisible(vert_->visible_ && vert_->calcRange_ > ch);
    }
    const int cw = ClientWidth(), ch = ClientHeight();
    const int hb = hbar_->isHidden() ? 0 : hbar_->sizeHint().height();
    const int vb = vbar_->isHidden() ? 0 : vbar_->sizeHint().width();
    // Each bar sits inside the border and stops short of the other bar, leaving the corner empty.
    hbar_->setGeometry(Edge(), height() - Edge() - hb, width() - 2 * Edge() - vb, hb);
    vbar_->setGeometry(width() - Edge() - vb, Edge(), vb, height() - 2 * Edge() - hb);
    // The bar's maximum is content minus client, and its page step is the client extent. With a
    // range of 300 and a client of 100, it scrolls from 0 to 200.
    hbar_->setRange(0, std::max(0, horz_->calcRange_ - cw));
    hbar_->setPageStep(std::max(1, cw));
    hbar_->setSingleStep(horz_->increment_);
    vbar_->setRange(0, std::max(0, vert_->calcRange_ - ch));
    vbar_->setPageStep(std::max(1, ch));
    vbar_->setSingleStep(vert_->increment_);
    hbar_->raise();
    vbar_->raise();
    // Cleared before the pull-back below, so moves made there can update the bars again.
    updating_ = false;
    // A shrunk range pulls the position back.
    if (horz_->position_ > hbar_->maximum())
        ScrollTo(Qt::Horizontal, hbar_->maximum());
    if (vert_->position_ > vbar_->maximum())
        ScrollTo(Qt::Vertical, vbar_->maximum());
}

void TScrollBox::ScrollTo(Qt::Orientation kind, int position)
{
    TControlScrollBar* bar = kind == Qt::Horizontal ? horz_.get() : vert_.get();
    QScrollBar* q = kind == Qt::Horizontal ? hbar_ : vbar_;
    // With maximum 200, a request of 250 becomes 200 and -5 becomes 0.
    position = std::clamp(position, 0, std::max(0, q->maximum()));
    // Going from offset 30 to 10 gives delta 20, so every child moves 20 right or down.
    const int delta = bar->position_ - position;
    if (delta == 0)
        return;
    bar->position_ = position;
    // Saved and restored rather than cleared, because ScrollTo can run inside UpdateScrollBars,
    // whose guard must stay set.
    const bool was = updating_;
    updating_ = true;
    if (q->value() != position)
        q->setValue(position);
    updating_ = was;
    if (kind == Qt::Horizontal)
        ScrollBy(delta, 0);
    else
        ScrollBy(0, delta);
}

void TScrollBox::ScrollBy(int dx, int dy)
{
    // Alignment is held off while every child moves, so it does not run after each single move.
    DisableAlign();
    for (TControl* c : ControlList())
        c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    EnableAlign();
}

void TScrollBox::ScrollInView(TControl* control)
{
    // Only direct children are brought into view.
    if (!control || control->Parent() != this)
        return;
    // With Edge 2, ClientWidth 100 and offset 0, a child at Left 90 of width 30 ends at 120, past
    // 102. The box scrolls to 18, leaving the child's right edge at 102.
    if (control->Left() < Edge())
        ScrollTo(Qt::Horizontal, horz_->position_ + control->Left() - Edge());
    else if (control->Left() + control->Width() > ClientWidth() + Edge())
        ScrollTo(Qt::Horizontal, horz_->position_ + control->Left() + control->Width() - ClientWidth() - Edge());
    if (control->Top() < Edge())
        ScrollTo(Qt::Vertical, vert_->position_ + control->Top() - Edge());
    else if (control->Top() + control->Height() > ClientHeight() + Edge())
        ScrollTo(Qt::Vertical, vert_->position_ + control->Top() + control->Height() - ClientHeight() - Edge());
}

void TScrollBox::wheelEvent(QWheelEvent* e)
{
    bool handled = false;
    const QPoint g = e->globalPosition().toPoint();
    // The handler gets the vertical delta and can set handled to take the wheel over entirely.
    Fire(OnMouseWheel, this, ShiftStateFromQt(e->modifiers(), e->buttons()), e->angleDelta().y(), TPoint{g.x(), g.y()}, handled);
    if (!handled) {
        // Shift turns the wheel sideways; a tilting wheel or a touchpad gives the sideways part
        // itself. One notch (120) moves three increments.
        int dx = e->angleDelta().x(), dy = e->angleDelta().y();
        if (dx == 0 && (e->modifiers() & Qt::ShiftModifier))
            std::swap(dx, dy);
        // Only a direction whose bar is showing scrolls.
        if (dy != 0 && !vbar_->isHidden())
            ScrollTo(Qt::Vertical, vert_->position_ - dy * vert_->increment_ * 3 / 120);
        if (dx != 0 && !hbar_->isHidden())
            ScrollTo(Qt::Horizontal, horz_->position_ - dx * horz_->increment_ * 3 / 120);
    }
    // The event is accepted even when nothing scrolled, so the wheel does not pass on to a parent.
    e->accept();
}

void TScrollBox::PaintControl()
{
    TWinControl::PaintControl();
    if (borderStyle_ == bsSingle) {
        TRect r = Rect(0, 0, Width(), Height());
        // The single border is drawn as two one-pixel 3-D frames in the shadow and highlight
        // colours.
        Frame3D(Canvas(), r, clBtnShadow, clBtnHighlight, 1);
        Frame3D(Canvas(), r, cl3DDkShadow, cl3DLight, 1);
    }
}

bool TScrollBox::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    const QString n = name.toLower();
    // Property names are matched without regard to case, as "HorzScrollBar.x" or
    // "VertScrollBar.x".
    TControlScrollBar* bar = n.startsWith(QLatin1String("horzscrollbar.")) ? horz_.get()
                             : n.startsWith(QLatin1String("vertscrollbar.")) ? vert_.get()
                                                                              : nullptr;
    if (!bar)
        return TWinControl::ReadDefinitionProperty(name, value, reader);
    // Takes everything after the first dot as the field name.
    const QString field = n.section(QLatin1Char('.'), 1);
    if (field == QLatin1String("visible"))
        bar->visible_ = reader.BoolValue(value);
    else if (field == QLatin1String("range"))
        bar->range_ = int(reader.IntegerValue(value));
    else if (field == QLatin1String("increment"))
        bar->SetIncrement(int(reader.IntegerValue(value)));
    else if (field == QLatin1String("position"))
        ; // positions are restored by scrolling once the window exists
    else if (field == QLatin1String("tracking") || field == QLatin1String("smooth") || field == QLatin1String("margin"))
        ;
    else
        return false;
    return true;
}

#include "moc_scroll_box.cpp"
