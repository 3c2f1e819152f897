/*
 * Provides the floating picture that stands in for a speed-bar button while it is dragged in
 * customizing mode, along with the bar's drag, drop and edge-resize handling. ButtonDragStart
 * creates a TBtnControl from the button's item. ButtonDragMove hides the real button and shows or
 * hides the picture, depending on whether the picture's top-left corner lies over the bar.
 * ButtonDragEnd destroys the picture, then either snaps the item with MoveItem or hides it, and
 * notifies the editor window. ResizeGripAt finds the band around the bar's inner edge, and
 * ResizeTo sizes the bar by whole rows or columns of buttons.
 */
#include "controls/speed_bar_customize.h"

#include "controls/control_text.h"
#include "controls/speed_bar.h"
#include "framework/canvas.h"
#include "imaging/gif/graphic_utils.h"

#include <QCursor>

// ---- TBtnControl -----------------------------------------------------------------------------------

TBtnControl::TBtnControl(QWidget* parent) : TCustomControl(parent), image_(std::make_unique<TButtonImage>())
{
    // As a tool window that stays on top and never takes focus, the picture can appear during a
    // drag without activating itself or taking keyboard focus from the form.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse input passes through the picture, so the real button that received the press keeps
    // driving the drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QWidget::setEnabled(false);
    SetCursor(CursorDrag);
    // The picture starts hidden; only ShowAt makes it visible.
    TControl::SetVisible(false);
}

TBtnControl::~TBtnControl() = default;

// Copies the item's look into the picture. The item and its button are dereferenced, so both must
// exist. The size is taken from the bar's button size only when the item has a bar; without one,
// the image list is null and the bounds stay as they were.
void TBtnControl::InitFromItem(TSpeedItem* item)
{
    TSpeedbarButton* b = item->Button();
    image_->SetAlignment(b->Alignment());
    image_->SetGlyph(item->Glyph());
    image_->SetNumGlyphs(item->NumGlyphs());
    spacing_ = item->Spacing();
    margin_ = item->Margin();
    layout_ = item->Layout();
    image_->SetCaption(item->BtnCaption());
    image_->SetWordWrap(item->WordWrap());
    imageIndex_ = item->ImageIndex();
    TSpeedBar* bar = item->Bar();
    images_ = bar ? bar->Images() : nullptr;
    Font()->Assign(item->Font());
    if (bar)
        SetBounds(Left(), Top(), bar->BtnWidth(), bar->BtnHeight());
}

// screenRect is in screen coordinates because the picture is a top-level window.
void TBtnControl::ShowAt(const TRect& screenRect)
{
    setGeometry(screenRect.Left, screenRect.Top, screenRect.Width(), screenRect.Height());
    setCursor(CursorShape(CursorDrag));
    TControl::SetVisible(true);
    show();
    raise();
}

void TBtnControl::HideImage()
{
    TControl::SetVisible(false);
    hide();
}

// Keeps the button image as large as the client area, so Paint draws it at full size.
void TBtnControl::Resize()
{
    TCustomControl::Resize();
    image_->SetButtonSize({ClientWidth(), ClientHeight()});
}

void TBtnControl::Paint()
{
    const TAlignment a = image_->Alignment();
    // Any alignment other than left or right draws centred.
    const uint32_t flags = a == taLeftJustify ? DT_LEFT : a == taRightJustify ? DT_RIGHT : DT_CENTER;
    image_->DrawButtonImage(Canvas(), 0, 0, margin_, spacing_, layout_, Font(), images_, imageIndex_, flags);
}

// ---- the bar in customizing mode -------------------------------------------------------------------

void TSpeedBar::ButtonDragStart(TSpeedbarButton* button)
{
    // Puts the pointer on the button's bottom-right corner. The drag methods place the picture
    // with its bottom-right corner at the pointer, so the picture starts exactly over the button.
    QCursor::setPos(QPoint(button->ClientToScreen({button->Width(), button->Height()}).X,
                           button->ClientToScreen({button->Width(), button->Height()}).Y));
    // Each drag gets a fresh picture; assigning the unique_ptr destroys any earlier one.
    button->dragImage_ = std::make_unique<TBtnControl>();
    button->dragImage_->InitFromItem(button->Item());
    button->BringToFront();
}

void TSpeedBar::ButtonDragMove(TSpeedbarButton* button, TPoint screenPoint)
{
    TBtnControl* image = button->dragImage_.get();
    // Without a picture, no drag was started and the move is ignored.
    if (!image)
        return;
    // The real button gives way to its picture.
    button->dragHidden_ = true;
    button->update();
    // This is the picture's top-left corner when its bottom-right sits at the pointer, e.g.
    // pointer (300,200) with a 24x23 picture gives (276,177).
    const TPoint corner{screenPoint.X - image->Width(), screenPoint.Y - image->Height()};
    const TPoint inBar = ScreenToClient(corner);
    const TRect client = ClientRect();
    // Only the corner is tested, half-open on Right and Bottom, so the picture shows while that
    // corner is over the bar even if the rest hangs off.
    if (inBar.X >= client.Left && inBar.X < client.Right && inBar.Y >= client.Top && inBar.Y < client.Bottom)
        image->ShowAt(Bounds(corner.X, corner.Y, image->Width(), image->Height()));
    else
        image->HideImage();
}

void TSpeedBar::ButtonDragEnd(TSpeedbarButton* button, TPoint screenPoint)
{
    TBtnControl* image = button->dragImage_.get();
    // Falling back to the bar's button size keeps the drop point computed the same way even
    // without a picture.
    const TSize size = image ? TSize{image->Width(), image->Height()} : TSize{btnWidth_, btnHeight_};
    // The picture goes and the real button is shown again before the item moves.
    button->dragImage_.reset();
    button->dragHidden_ = false;
    TSpeedItem* item = button->Item();
    // This is the same corner as in ButtonDragMove, so the item lands where the picture was last
    // drawn.
    const TPoint inBar = ScreenToClient({screenPoint.X - size.cx, screenPoint.Y - size.cy});
    const TRect client = ClientRect();
    bool dropped = false;
    if (inBar.X >= client.Left && inBar.X < client.Right && inBar.Y >= client.Top && inBar.Y < client.Bottom) {
        if (MoveItem(item, inBar.X, inBar.Y)) {
            dropped = true;
            NotifyEditor(sbcButtonDropped, item);
            button->update();
        }
    } else {
        // Off the bar: the item leaves the layout.
        button->SendToBack();
        item->SetVisible(false);
    }
    // The editor hears exactly one code per drop: sbcButtonDropped with the item on a successful
    // move, otherwise sbcLayoutChanged with the bar.
    if (!dropped)
        NotifyEditor(sbcLayoutChanged, this);
}

// The grip is an 8-pixel band across the inner edge. For a top bar with h = 29, it spans y from 26
// to 33 and x from 1 to w. Other alignments have no grip.
bool TSpeedBar::ResizeGripAt(int x, int y) const
{
    const int w = ClientWidth(), h = ClientHeight();
    switch (alignment_) {
    case alTop: return x > 0 && x <= w && y > h - 4 && y <= h + 4;
    case alBottom: return x > 0 && x <= w && y > -4 && y <= 4;
    case alLeft: return y > 0 && y <= h && x > w - 4 && x <= w + 4;
    case alRight: return y > 0 && y <= h && x > -4 && x <= 4;
    default: return false;
    }
}

void TSpeedBar::ResizeTo(int x, int y)
{
    TWinControl* parent = Parent();
    if (!parent)
        return;
    // A point outside the parent's client area is ignored, so the bar never sizes to a point off
    // its window.
    const TPoint p = parent->ScreenToClient(ClientToScreen({x, y}));
    if (p.X < 0 || p.Y < 0 || p.X >= parent->ClientWidth() || p.Y >= parent->ClientHeight())
        return;
    switch (alignment_) {
    case alTop:
    case alBottom: {
        // span measures from the inner edge, minus both offsets. A bottom bar grows upward, so
        // there it is measured from the far side. Example, top bar: offsetV_ 3, btnHeight_ 23, y
        // 59 gives span 53, n = 53/23 = 2 and height 2*23+6 = 52, clamped to the parent's height.
        const int span = alignment_ == alTop ? y - 2 * offsetV_ : ClientHeight() - 2 * offsetV_ - y;
        const int n = std::max(1, std::abs(span) / std::max(btnHeight_, 1));
        SetHeight(std::min(n * btnHeight_ + 2 * offsetV_, parent->ClientHeight()));
        break;
    }
    case alLeft:
    case alRight: {
        const int span = alignment_ == alLeft ? x - 2 * offsetH_ : ClientWidth() - 2 * offsetH_ - x;
        const int n = std::max(1, std::abs(span) / std::max(btnWidth_, 1));
        SetWidth(std::min(n * btnWidth_ + 2 * offsetH_, parent->ClientWidth()));
        break;
    }
    default: break;
    }
}

#include "moc_speed_bar_customize.cpp"
