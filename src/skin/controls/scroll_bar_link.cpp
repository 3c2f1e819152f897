/*
 * Connects up to two skinned scroll bars, one per orientation, to a control that scrolls itself.
 * NativeInfo reports the control's range, position, thumb length and usability, ScrollFromBar
 * applies a bar's position to the control, and SetNativeScrollBars switches the control's own
 * bars. Attach routes a bar's OnChange to BarChanged, and the event filter queues SyncScrollBars
 * after key, wheel and mouse input so the bars follow the control. A strict link hides only
 * sliders, while a loose link hides whole bars. syncing_ and scrollingFromBar_ stop the two
 * directions from feeding back into each other.
 */
#include "skin/controls/scroll_bar_link.h"

#include "framework/controls.h"
#include "skin/controls/scroll_bar.h"
#include "skin/file_theme.h"
#include "skin/theme_lookup.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <cstdlib>

TsuiScrollBarLink::TsuiScrollBarLink(TControl* control, LinkKind kind, int inset)
    : QObject(control), control_(control), kind_(kind), inset_(inset)
{
    // The link is a child of the control and watches its events.
    control_->installEventFilter(this);
}

TsuiScrollBarLink::~TsuiScrollBarLink() = default;

int TsuiScrollBarLink::ThumbLength(const QWidget* widget)
{
    // Any widget that is not a QScrollBar gives 0.
    auto* bar = qobject_cast<const QScrollBar*>(widget);
    if (!bar)
        return 0;
    // The option is filled with the bar's current state so the widget's style reports the slider
    // rectangle it would paint, and that rectangle's length along the bar is the thumb length.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    return std::abs(bar->orientation() == Qt::Horizontal ? r.width() : r.height());
}

void TsuiScrollBarLink::WatchInput(QWidget* widget)
{
    if (widget)
        widget->installEventFilter(this);
}

void TsuiScrollBarLink::Release(TsuiScrollBar* bar)
{
    // A detached bar goes back to defaults: no change handler, slider length from page size, max
    // 100 and enabled. It is also no longer watched for destruction by this link.
    if (!bar)
        return;
    bar->OnChange() = nullptr;
    bar->SetLineButton(0);
    bar->SetMax(100);
    bar->SetEnabled(true);
    disconnect(bar, &QObject::destroyed, this, nullptr);
}

void TsuiScrollBarLink::Attach(Qt::Orientation o, TsuiScrollBar* bar)
{
    QPointer<TsuiScrollBar>& slot = o == Qt::Vertical ? vBar_ : hBar_;
    // Reattaching the bar already in the slot does nothing.
    if (slot == bar)
        return;
    Release(slot);
    slot = bar;
    if (!bar) {
        UpdateNativeBars();
        return;
    }
    if (kind_ == lkLoose)
        bar->SetSmallChange(5);
    bar->SetOrientation(o == Qt::Vertical ? suiVertical : suiHorizontal);
    // The orientation is captured so BarChanged knows which slot changed.
    bar->OnChange() = [this, o](TObject*) { BarChanged(o); };
    // A freed bar is forgotten; a strict link recomputes the native bars.
    connect(bar, &QObject::destroyed, this, [this, o] {
        (o == Qt::Vertical ? vBar_ : hBar_) = nullptr;
        UpdateNativeBars();
    });
    // Raising the bar makes it draw above the control.
    bar->BringToFront();
    UpdateNativeBars();
    PlaceScrollBars();
}

void TsuiScrollBarLink::UpdateNativeBars()
{
    // Native bars are switched only for strict links, turned on or off to match which skinned bars
    // exist.
    if (kind_ == lkStrict && SetNativeScrollBars)
        SetNativeScrollBars(bool(hBar_), bool(vBar_));
}

void TsuiScrollBarLink::ApplyStyle(TsuiUIStyle style, TsuiFileTheme* fileTheme)
{
    // When the file theme applies, the bars get FromThemeFile; otherwise they get the style that
    // EffectiveThemeStyle picks.
    const TsuiUIStyle effective = UsesFileTheme(fileTheme, style) ? FromThemeFile : EffectiveThemeStyle(fileTheme, style);
    for (TsuiScrollBar* bar : {hBar_.data(), vBar_.data()}) {
        if (!bar)
            continue;
        bar->SetFileTheme(fileTheme);
        bar->SetUIStyle(effective);
    }
}

void TsuiScrollBarLink::HideScrollBars()
{
    for (TsuiScrollBar* bar : {hBar_.data(), vBar_.data()})
        if (bar)
            bar->SetVisible(false);
}

void TsuiScrollBarLink::FollowVisibility(bool visible)
{
    if (visible)
        PlaceScrollBars();
    else
        HideScrollBars();
}

void TsuiScrollBarLink::PlaceScrollBars()
{
    const int l = control_->Left(), t = control_->Top(), w = control_->Width(), h = control_->Height();
    const int in = inset_;
    // The other bar takes room only if it is present and, for a loose link, visible.
    auto counts = [this](TsuiScrollBar* other) { return other && (kind_ == lkStrict || other->Visible()); };
    if (TsuiScrollBar* hb = hBar_) {
        // For example, with w 200, a 16-wide vertical bar and inset 2, the horizontal bar is 182
        // wide at x = l + 1, with its bottom inset 2 from the control's bottom.
        const int width = counts(vBar_) ? w - vBar_->Width() - in : w - in;
        if (kind_ == lkStrict) {
            // A strict bar is hidden when the control is shorter than the bar, but it is still
            // positioned.
            hb->SetVisible(h >= hb->Height());
            hb->SetBounds(l + 1, t + h - hb->Height() - in, width, hb->Height());
        } else if (h < hb->Height()) {
            // A loose bar on a control that is too short is only moved to the control's top.
            hb->SetTop(t);
        } else {
            hb->SetBounds(l + 1, t + h - hb->Height() - in, width, hb->Height());
        }
    }
    if (TsuiScrollBar* vb = vBar_) {
        const int height = counts(hBar_) ? h - hBar_->Height() - in : h - in;
        if (kind_ == lkStrict) {
            vb->SetVisible(w >= vb->Width());
            vb->SetBounds(l + w - vb->Width() - in, t + 1, vb->Width(), height);
        } else if (w < vb->Width()) {
            vb->SetLeft(l);
        } else {
            vb->SetBounds(l + w - vb->Width() - in, t + 1, vb->Width(), height);
        }
    }
    SyncScrollBars();
}

void TsuiScrollBarLink::SyncOne(Qt::Orientation o, TsuiScrollBar* bar)
{
    // Nothing happens without a bar or a source of native info.
    if (!bar || !NativeInfo)
        return;
    const TsuiNativeScrollInfo info = NativeInfo(o);
    const bool enabled = control_->Enabled();
    // There are three cases. When the control is usable and enabled, the bar is active and its
    // slider follows the native thumb. When usable but disabled, which applies only to loose
    // links, the bar is just disabled. Otherwise the bar is disabled, its slider length is reset
    // to the page size, and the slider (strict) or the whole bar (loose) is hidden.
    if (info.Usable && enabled) {
        bar->SetLineButton(info.ThumbLength);
        if (kind_ == lkStrict && o == Qt::Horizontal)
            bar->SetSmallChange(3 * bar->PageSize());
        bar->SetEnabled(true);
        if (kind_ == lkStrict)
            bar->SetSliderVisible(true);
        else
            bar->SetVisible(true);
    } else if (info.Usable && kind_ == lkLoose) {
        bar->SetEnabled(false);
    } else {
        bar->SetLineButton(0);
        bar->SetEnabled(false);
        if (kind_ == lkStrict)
            bar->SetSliderVisible(false);
        else
            bar->SetVisible(false);
    }
    bar->SetMax(info.Max);
    bar->SetMin(info.Min);
    bar->SetPosition(info.Position);
}

void TsuiScrollBarLink::SyncScrollBars()
{
    // While a strict bar is driving the control, a resync would write the control's values back
    // into that bar in the middle of the change.
    if (scrollingFromBar_ && kind_ == lkStrict)
        return;
    // Loose links do not sync until the control has finished loading.
    if (kind_ == lkLoose && control_->IsLoading())
        return;
    // syncing_ tells BarChanged that OnChange fired from these writes rather than from the user.
    syncing_ = true;
    if (kind_ == lkStrict) {
        SyncOne(Qt::Horizontal, hBar_);
        SyncOne(Qt::Vertical, vBar_);
    } else {
        SyncOne(Qt::Vertical, vBar_);
        SyncOne(Qt::Horizontal, hBar_);
    }
    syncing_ = false;
}

void TsuiScrollBarLink::BarChanged(Qt::Orientation o)
{
    if (syncing_)
        return;
    TsuiScrollBar* bar = o == Qt::Vertical ? vBar_.data() : hBar_.data();
    if (!bar || !ScrollFromBar)
        return;
    if (kind_ == lkStrict)
        scrollingFromBar_ = true;
    ScrollFromBar(o, bar);
    control_->Invalidate();
    scrollingFromBar_ = false;
    // Loose links then pull the control's resulting values back into both bars.
    if (kind_ == lkLoose)
        SyncScrollBars();
}

bool TsuiScrollBarLink::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // After the control has handled it.
        QMetaObject::invokeMethod(this, [this] { SyncScrollBars(); }, Qt::QueuedConnection);
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            leftDown_ = true;
        // Presses also queue a resync. The left-button state is tracked so that mouse moves resync
        // only while dragging.
        QMetaObject::invokeMethod(this, [this] { SyncScrollBars(); }, Qt::QueuedConnection);
        break;
    case QEvent::MouseMove:
        if (leftDown_)
            QMetaObject::invokeMethod(this, [this] { SyncScrollBars(); }, Qt::QueuedConnection);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            leftDown_ = false;
        break;
    default:
        break;
    }
    // Events pass through unchanged, because the filter only observes them.
    return QObject::eventFilter(watched, e);
}

#include "moc_scroll_bar_link.cpp"
