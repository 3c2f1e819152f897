/*
 * Runs an animated image inside a graphic control. It owns a TRxTimer whose ticks advance the
 * frame under drawLock_, may prepare that frame ahead of time on the worker thread, and then fire
 * OnFrameChanged and repaint on the GUI thread. Ticks are acted on only when CanTick allows it,
 * and the tickable_ flag follows visibility, a parent and destruction. BeginDestroy clears the
 * event handlers and destroys the timer, waiting for a running tick, so that no tick reaches a
 * control being torn down.
 */
#include "imaging/gif/rx_image_control.h"

#include "framework/canvas.h"
#include "imaging/gif/rx_timer.h"

#include <QEvent>
#include <QPointer>
#include <QThread>

TRxImageControl::TRxImageControl(QWidget* parent)
    : TGraphicControl(parent), timer_(std::make_unique<TRxTimer>(nullptr))
{
    // The control paints every pixel itself, the parent's background included where needed.
    SetControlStyle(ControlStyle() | csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
    // Default size 105x105 at the current position.
    SetBounds(Left(), Top(), 105, 105);
    SetParentColor(true);
    UpdateTickable();
}

TRxImageControl::~TRxImageControl()
{
    // The players call BeginDestroy first; this only covers a control that never played.
    if (timer_)
        BeginDestroy();
}

void TRxImageControl::BeginDestroy()
{
    // The flag is set first so that ContentChanged and FrameAdvanced ignore anything that still
    // arrives.
    destroying_ = true;
    tickable_ = false;
    OnFrameChanged = nullptr;
    OnStart = nullptr;
    OnStop = nullptr;
    if (timer_) {
        timer_->SetEnabled(false);
        timer_->SetOnTimer(nullptr);
        // Waits for a tick in progress on the timer thread; the player is still whole here.
        timer_.reset();
    }
}

void TRxImageControl::SetAsyncDrawing(bool value)
{
    if (value == asyncDrawing_)
        return;
    asyncDrawing_ = value;
    // Asynchronous drawing means ticks stay on the worker thread, so the flag is passed on
    // inverted as the timer's SyncEvent.
    if (timer_)
        timer_->SetSyncEvent(!value);
}

void TRxImageControl::SetVisible(bool v)
{
    TGraphicControl::SetVisible(v);
    UpdateTickable();
}

bool TRxImageControl::event(QEvent* e)
{
    // A change of parent can make the control tickable or stop it being so.
    if (e->type() == QEvent::ParentChange)
        UpdateTickable();
    return TGraphicControl::event(e);
}

void TRxImageControl::UpdateTickable() { tickable_ = !destroying_ && Visible() && parentWidget() != nullptr; }

bool TRxImageControl::BindEvent(const QString& name, const TMethodRef& handler)
{
    // Each binder handles only its own event name; the first match wins and any other name falls
    // through to the base class.
    return BindEventTo(name, "OnFrameChanged", OnFrameChanged, handler, "TObject*")
        || BindEventTo(name, "OnStart", OnStart, handler, "TObject*")
        || BindEventTo(name, "OnStop", OnStop, handler, "TObject*") || TGraphicControl::BindEvent(name, handler);
}

void TRxImageControl::PaintNow()
{
    // repaint paints at once; from another thread the repaint is queued to the control's own
    // thread, the only one that may paint a widget.
    if (QThread::currentThread() == thread())
        repaint();
    else
        QMetaObject::invokeMethod(this, [this] { repaint(); }, Qt::QueuedConnection);
}

void TRxImageControl::Paint() { PaintContent(); }

void TRxImageControl::PaintContent()
{
    TCanvas* c = Canvas();
    // With clNone the background is left unpainted.
    if (Color() != clNone) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(ClientRect());
    }
    // The earlier flag is restored rather than cleared, so a nested paint keeps the outer one
    // marked; the catch restores it before rethrowing.
    const bool was = drawing_;
    drawing_ = true;
    try {
        DrawContent();
    } catch (...) {
        drawing_ = was;
        throw;
    }
    drawing_ = was;
}

void TRxImageControl::ContentChanged()
{
    if (destroying_)
        return;
    if (AutoSize())
        AdjustSize();
    // A content change reported while drawing does not schedule another update, which avoids a
    // paint loop.
    if (!drawing_)
        update();
}

void TRxImageControl::StartTimer()
{
    if (!timer_)
        return;
    // The timer passes itself as sender, so the cast gets back the timer that ticked.
    timer_->SetOnTimer([this](TObject* sender) { TimerTick(static_cast<TRxTimer*>(static_cast<TComponent*>(sender))); });
    timer_->SetEnabled(true);
}

void TRxImageControl::StopTimer()
{
    if (!timer_)
        return;
    timer_->SetEnabled(false);
    timer_->SetOnTimer(nullptr);
}

void TRxImageControl::TimerTick(TRxTimer* timer)
{
    if (!CanTick())
        return;
    const bool onGuiThread = QThread::currentThread() == thread();
    {
        // The lock covers only the frame change and preparation; it is released before the
        // hand-off below, since RunOnGuiThread blocks the worker until the GUI thread has run
        // FrameAdvanced.
        std::lock_guard lock(drawLock_);
        // No new frame means no event and no repaint.
        if (!AdvanceFrame())
            return;
        if (!onGuiThread) {
            // Preparing is only a head start for the paint, which prepares again on failure.
            try {
                PrepareFrame();
            } catch (...) {
            }
        }
    }
    if (onGuiThread)
        FrameAdvanced();
    else
        timer->RunOnGuiThread([this] { FrameAdvanced(); });
}

bool TRxImageControl::FrameAdvanced()
{
    // The QPointer notices when the OnFrameChanged handler deletes the control; nothing is painted
    // then and false is returned.
    QPointer<TRxImageControl> self(this);
    Fire(OnFrameChanged, this);
    if (!self || destroying_)
        return false;
    PaintNow();
    return true;
}

#include "moc_rx_image_control.cpp"
