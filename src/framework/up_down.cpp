/*
 * A spin control made of two auto-repeating QToolButtons that step an integer position within a
 * range and write it as text into an associated control. Each step fires OnChanging, which can
 * veto it, then moves by the increment, wraps or stops at the ends, updates the associate and
 * fires OnClick. The orientation sets the arrows and splits the control into two halves.
 */
#include "framework/up_down.h"

#include "framework/application.h"

#include <QLocale>
#include <QToolButton>

TUpDown::TUpDown(QWidget* parent) : TCustomControl(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    // The buttons take no focus, so clicking them leaves focus where it was.
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { RunGuarded([this] { Step(btNext); }, this); });
    connect(down_, &QToolButton::clicked, this, [this] { RunGuarded([this] { Step(btPrev); }, this); });
    SetOrientation(udVertical);
    SetBounds(0, 0, 17, 21);
}

void TUpDown::SetMin(int v)
{
    min_ = v;
    SetPosition(position_);
}

void TUpDown::SetMax(int v)
{
    max_ = v;
    SetPosition(position_);
}

void TUpDown::SetPosition(int v)
{
    // Min may be above Max (a reversed range); the position stays between the two.
    const int lo = std::min(min_, max_), hi = std::max(min_, max_);
    // While loading, the value is kept unclamped because Min and Max may be read after Position.
    position_ = IsLoading() ? v : std::clamp(v, lo, hi);
    UpdateAssociate();
}

void TUpDown::SetOrientation(TUDOrientation o)
{
    orientation_ = o;
    up_->setArrowType(o == udVertical ? Qt::UpArrow : Qt::RightArrow);
    down_->setArrowType(o == udVertical ? Qt::DownArrow : Qt::LeftArrow);
    PlaceButtons();
}

void TUpDown::SetAssociate(TControl* c)
{
    associate_ = c;
    UpdateAssociate();
}

void TUpDown::UpdateAssociate()
{
    if (!associate_ || IsLoading())
        return;
    // With thousands set, the English locale groups digits, for example 12345 becomes "12,345".
    associate_->SetText(thousands_ ? QLocale(QLocale::English).toString(position_) : QString::number(position_));
}

void TUpDown::Step(TUDBtnType button)
{
    bool allow = true;
    Fire(OnChanging, this, allow);
    if (!allow)
        return;
    const int lo = std::min(min_, max_), hi = std::max(min_, max_);
    // btNext always moves toward Max. Example: Min 10, Max 0 gives dir -1 for btNext.
    const int dir = (button == btNext) == (max_ >= min_) ? 1 : -1;
    int p = position_ + dir * increment_;
    // Example: range 0..10, increment 3, position 9, btNext gives 12, which becomes 0 with wrap
    // and 10 without.
    if (p > hi)
        p = wrap_ ? lo : hi;
    else if (p < lo)
        p = wrap_ ? hi : lo;
    position_ = p;
    UpdateAssociate();
    Fire(OnClick, this, button);
}

void TUpDown::Resize()
{
    PlaceButtons();
    TCustomControl::Resize();
}

void TUpDown::PlaceButtons()
{
    const int w = Width(), h = Height();
    if (orientation_ == udVertical) {
        up_->setGeometry(0, 0, w, h / 2);
        down_->setGeometry(0, h / 2, w, h - h / 2);
    } else {
        // Horizontal puts down on the left and up on the right; an odd width gives the extra pixel
        // to the right half.
        down_->setGeometry(0, 0, w / 2, h);
        up_->setGeometry(w / 2, 0, w - w / 2, h);
    }
}

bool TUpDown::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnClick", OnClick, h, "TObject*,TUDBtnType")
        || BindEventTo(name, "OnChanging", OnChanging, h, "TObject*,bool&")
        || TCustomControl::BindEvent(name, h);
}

#include "moc_up_down.cpp"
