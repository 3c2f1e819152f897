/*
 * Keeps a stack of layers over a control and routes mouse input to them. The collection holds
 * layer pointers in list order, and FindLayerAt treats the last one as topmost.
 * BeginUpdate/EndUpdate nest, so OnChanging fires only on the outermost begin and OnChange only on
 * the outermost end. Layers join and leave only through SetLayerCollection, which calls
 * InsertLayer/RemoveLayer. A captured mouse listener gets every event; otherwise the topmost layer
 * that accepts mouse events and passes its hit test gets it. Positioned layers add a rectangle
 * that can be mapped through the collection's transform.
 */
#include "imaging/bitmap/layers.h"

#include "framework/controls.h"
#include "framework/cursors.h"
#include "framework/exceptions.h"

#include <algorithm>

namespace {

// Left, right and middle give bits 1, 2 and 4, which together make the mask 7 tested in MouseUp;
// any other button gives 0 and leaves the button state unchanged.
uint32_t ButtonBit(TMouseButton button)
{
    switch (button) {
    case mbLeft: return 1;
    case mbRight: return 2;
    case mbMiddle: return 4;
    }
    return 0;
}

} // namespace

// ---- TLayerCollection ------------------------------------------------------------------------

TLayerCollection::TLayerCollection(TControl* owner) : owner_(owner) {}

TLayerCollection::~TLayerCollection()
{
    // Nobody hears of the layers going: the owner is on its way out.
    updateCount_ = 1;
    // Clear's own BeginUpdate raises the count to 2 and its EndUpdate lowers it back to 1, so
    // neither event fires.
    Clear();
}

TCustomLayer* TLayerCollection::Add(TLayerClass layerClass)
{
    // The factory builds the layer with this collection, and its constructor registers it, so Add
    // inserts nothing itself.
    return layerClass(this);
}

TCustomLayer* TLayerCollection::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QString::fromLatin1(FrameworkText::ListIndexError).arg(index));
    return items_[size_t(index)];
}

void TLayerCollection::Clear()
{
    BeginUpdate();
    try {
        // Each delete runs the layer's destructor, which takes it out of items_; that is what
        // shrinks the vector and ends the loop.
        while (!items_.empty())
            delete items_.back();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TLayerCollection::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TLayerCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    BeginUpdate();
    try {
        // The outer update bracket makes the whole clear-and-copy send one OnChanging and one
        // OnChange, not one pair per layer.
        Clear();
        for (TCustomLayer* layer : other->items_)
            Add(layer->LayerClass())->Assign(layer);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TLayerCollection::Notify(const TNotifyEvent& event)
{
    if (event)
        event(this);
}

void TLayerCollection::BeginUpdate()
{
    // For example, Begin, Begin, End, End fires OnChanging once and then OnChange once.
    if (updateCount_ == 0)
        Notify(OnChanging);
    ++updateCount_;
}

void TLayerCollection::EndUpdate()
{
    --updateCount_;
    if (updateCount_ == 0)
        Notify(OnChange);
    // A negative count means EndUpdate was called without a matching BeginUpdate; OnChange is not
    // sent because the count is not zero.
    if (updateCount_ < 0)
        RaiseAssertion(QString::fromLatin1(FrameworkText::UnpairedEndUpdate));
}

void TLayerCollection::InsertLayer(TCustomLayer* layer)
{
    BeginUpdate();
    items_.push_back(layer);
    layer->collection_ = this;
    EndUpdate();
}

void TLayerCollection::RemoveLayer(TCustomLayer* layer)
{
    BeginUpdate();
    // Removes every copy of the pointer; if the layer is absent, the list is unchanged but the
    // events still fire.
    items_.erase(std::remove(items_.begin(), items_.end(), layer), items_.end());
    layer->collection_ = nullptr;
    EndUpdate();
}

void TLayerCollection::MoveLayer(TCustomLayer* layer, int index)
{
    // Sends no notification itself, because SetIndex adds the bracket. The index is applied after
    // the erase, so callers keep it within 0..Count()-1.
    auto it = std::find(items_.begin(), items_.end(), layer);
    if (it == items_.end())
        return;
    items_.erase(it);
    items_.insert(items_.begin() + index, layer);
}

TCustomLayer* TLayerCollection::FindLayerAt(int X, int Y, uint32_t mask)
{
    // Searches from top to bottom. A layer must share a bit with mask and pass its hit test; if no
    // layer does, the result is null.
    for (int i = Count() - 1; i >= 0; --i) {
        TCustomLayer* layer = items_[size_t(i)];
        if ((layer->LayerOptions() & mask) != 0 && layer->HitTestWithEvent(X, Y))
            return layer;
    }
    return nullptr;
}

void TLayerCollection::SetMouseListener(TCustomLayer* layer)
{
    if (layer == mouseListener_)
        return;
    // The old listener's held buttons are cleared so that a later capture starts clean.
    if (mouseListener_)
        mouseListener_->buttonState_ = 0;
    mouseListener_ = layer;
}

TCustomLayer* TLayerCollection::MouseDown(TMouseButton button, TShiftState shift, int X, int Y)
{
    TCustomLayer* target = mouseListener_ ? mouseListener_ : FindLayerAt(X, Y, LayerMouseEvents);
    // Only a left press changes capture. A press over empty space with no listener leaves capture
    // as it is. A right press with no listener reaches no layer, yet the layer under the pointer
    // is still returned.
    if (button == mbLeft && target != mouseListener_ &&
        (!target || (target->LayerOptions() & LayerNoCapture) == 0))
        SetMouseListener(target);
    if (TCustomLayer* listener = mouseListener_) {
        listener->buttonState_ |= ButtonBit(button);
        listener->MouseDown(button, shift, X, Y);
    }
    return target;
}

void TLayerCollection::ShowLayerCursor(TCursor cursor)
{
    // The last shown cursor is cached, so repeated moves over the same layer don't reset it.
    if (!owner_ || cursor == layerCursor_)
        return;
    layerCursor_ = cursor;
    // A layer's own cursor over the control, else the control's own again.
    owner_->setCursor(CursorShape(cursor != crDefault ? cursor : owner_->Cursor()));
}

TCustomLayer* TLayerCollection::MouseMove(TShiftState shift, int X, int Y)
{
    TCustomLayer* target = mouseListener_ ? mouseListener_ : FindLayerAt(X, Y, LayerMouseEvents);
    if (target)
        target->MouseMove(shift, X, Y);
    else
        ShowLayerCursor(crDefault);
    return target;
}

TCustomLayer* TLayerCollection::MouseUp(TMouseButton button, TShiftState shift, int X, int Y)
{
    TCustomLayer* target = mouseListener_ ? mouseListener_ : FindLayerAt(X, Y, LayerMouseEvents);
    if (target) {
        // The bit is cleared before the handler runs, because the handler may destroy the layer.
        target->buttonState_ &= ~ButtonBit(button);
        target->MouseUp(button, shift, X, Y);
    }
    // The handler may have freed the listener, which then let go of the capture itself.
    if (mouseListener_ && (mouseListener_->buttonState_ & 7) == 0)
        SetMouseListener(nullptr);
    return target;
}

// ---- TCustomLayer ----------------------------------------------------------------------------

TCustomLayer::TCustomLayer(TLayerCollection* collection)
{
    // Registering fires the collection's OnChanging/OnChange while the layer is still being
    // constructed.
    SetLayerCollection(collection);
    options_ = LayerVisible;
}

TCustomLayer::~TCustomLayer()
{
    // OnDestroy runs while the layer is still in its collection.
    if (OnDestroy)
        OnDestroy(this);
    SetLayerCollection(nullptr);
}

void TCustomLayer::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TCustomLayer*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    Changing();
    // AssignLayer is virtual, so subclasses copy their own fields inside the same Changing/Changed
    // bracket. Event handlers and collection membership are not copied.
    AssignLayer(other);
    Changed();
}

void TCustomLayer::AssignLayer(TCustomLayer* source)
{
    cursor_ = source->cursor_;
    options_ = source->options_;
    userValue_ = source->userValue_;
}

bool TCustomLayer::HitTest(int, int)
{
    return true;
}

bool TCustomLayer::HitTestWithEvent(int X, int Y)
{
    bool passed = HitTest(X, Y);
    if (OnHitTest)
        OnHitTest(this, X, Y, passed);
    return passed;
}

void TCustomLayer::NotifyLayerFreed(TCustomLayer*) {}

void TCustomLayer::Paint(TBitmap32*) {}

void TCustomLayer::PaintOverlay(TCanvas*) {}

void TCustomLayer::PaintLayer(TBitmap32* buffer)
{
    // Paint draws first, and then PaintHandler draws over it.
    Paint(buffer);
    if (PaintHandler)
        PaintHandler(this, buffer);
}

void TCustomLayer::SetLayerCollection(TLayerCollection* collection)
{
    // collection_ is set by InsertLayer and RemoveLayer, not here. Capture is dropped before
    // leaving, so the old collection keeps no pointer to this layer.
    if (collection == collection_)
        return;
    if (TLayerCollection* old = collection_) {
        if (old->MouseListener() == this)
            old->SetMouseListener(nullptr);
        old->RemoveLayer(this);
    }
    if (collection)
        collection->InsertLayer(this);
}

int TCustomLayer::GetIndex() const
{
    if (!collection_)
        return -1;
    const auto& items = collection_->items_;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : int(it - items.begin());
}

void TCustomLayer::SetIndex(int index)
{
    const int current = GetIndex();
    if (current < 0 || index == current)
        return;
    // Out-of-range targets are clamped. For example, with 3 layers, SetIndex(10) on index 0 moves
    // the layer to 2. Only visible layers send update events.
    index = std::clamp(index, 0, collection_->Count() - 1);
    if (index == current)
        return;
    if (IsVisible()) {
        collection_->BeginUpdate();
        collection_->MoveLayer(this, index);
        collection_->EndUpdate();
    } else {
        collection_->MoveLayer(this, index);
    }
}

void TCustomLayer::Changing()
{
    if (collection_ && IsVisible() && (options_ & LayerSilent) == 0)
        collection_->Notify(collection_->OnChanging);
}

void TCustomLayer::Changed()
{
    if (!collection_ || (options_ & LayerSilent) != 0)
        return;
    // Hidden overlay layers report through OnOverlayUpdate, but only while no update bracket is
    // open.
    if (IsVisible())
        collection_->Notify(collection_->OnChange);
    else if ((options_ & LayerOverlay) != 0 && collection_->UpdateCount() == 0)
        collection_->Notify(collection_->OnOverlayUpdate);
}

void TCustomLayer::SetLayerOptions(uint32_t value)
{
    // Changing sees the old options and Changed sees the new ones. So making a hidden layer
    // visible fires OnChange without a prior OnChanging.
    Changing();
    options_ = value;
    Changed();
}

void TCustomLayer::SetMouseEvents(bool value)
{
    SetLayerOptions(value ? options_ | LayerMouseEvents : options_ & ~LayerMouseEvents);
}

void TCustomLayer::MouseDown(TMouseButton button, TShiftState shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, X, Y);
}

void TCustomLayer::MouseMove(TShiftState shift, int X, int Y)
{
    if (collection_)
        collection_->ShowLayerCursor(cursor_);
    if (OnMouseMove)
        OnMouseMove(this, shift, X, Y);
}

void TCustomLayer::MouseUp(TMouseButton button, TShiftState shift, int X, int Y)
{
    if (collection_)
        collection_->ShowLayerCursor(crDefault);
    if (OnMouseUp)
        OnMouseUp(this, button, shift, X, Y);
}

// ---- TPositionedLayer ------------------------------------------------------------------------

TPositionedLayer::TPositionedLayer(TLayerCollection* collection) : TCustomLayer(collection)
{
    // Positioned layers receive mouse events by default.
    options_ = LayerVisible | LayerMouseEvents;
}

void TPositionedLayer::AssignLayer(TCustomLayer* source)
{
    TCustomLayer::AssignLayer(source);
    // Location and scaling are copied only from another positioned layer; any other source copies
    // just the base fields.
    if (auto* other = dynamic_cast<TPositionedLayer*>(source)) {
        location_ = other->location_;
        scaled_ = other->scaled_;
    }
}

TFloatRect TPositionedLayer::GetControlRect() const
{
    TFloatRect r = location_;
    const TBitmapTransformation* t = LayerCollection() ? LayerCollection()->Transform() : nullptr;
    if (scaled_ && t) {
        // The transform scales are divided by 65536. For example, ScaleX 131072 gives 2.0, so Left
        // 10 with ShiftX 5 maps to 25. Without scaling or a transform, the location is returned
        // unchanged.
        const double sx = t->ScaleX / 65536.0, sy = t->ScaleY / 65536.0;
        r.Left = float(sx * r.Left + t->ShiftX);
        r.Top = float(sy * r.Top + t->ShiftY);
        r.Right = float(sx * r.Right + t->ShiftX);
        r.Bottom = float(sy * r.Bottom + t->ShiftY);
    }
    return r;
}

bool TPositionedLayer::HitTest(int X, int Y)
{
    const TFloatRect r = GetControlRect();
    // The test is half-open: the left and top edges hit, the right and bottom edges do not.
    return float(X) >= r.Left && float(X) < r.Right && float(Y) >= r.Top && float(Y) < r.Bottom;
}

void TPositionedLayer::SetLocation(const TFloatRect& value)
{
    Changing();
    StoreLocation(value);
    Changed();
}

void TPositionedLayer::SetScaled(bool value)
{
    // An unchanged value sends no notifications, whereas SetLocation always notifies.
    if (value == scaled_)
        return;
    Changing();
    scaled_ = value;
    Changed();
}
