// Regions, floater and rubber band of the toolkit image control.
//
// Shapes being drawn, the rubber band, the region's outline and the floater are drawn by an
// overlay widget laid over the control: a window cannot be drawn on with inverted pixels here, so
// what would be drawn and erased again is painted over the picture and taken away by repainting.

#include "imaging/toolkit/toolkit_image.h"

#include "framework/timer.h"
#include "imaging/toolkit/toolkit_panwindow.h"
#include "imaging/toolkit/toolkit_regions.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

QRect RegionQRectOf(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Orders the two corners so that Left <= Right and Top <= Bottom, whichever way the mouse was
// dragged. For example, (10,40) and (30,5) give Rect(10,5,30,40).
TRect Normalised(const TPoint& a, const TPoint& b)
{
    return Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

// The picture of a bitmap at the given size without the display settings, for when the painting
// code gives none.
QImage PlainImage(const TKBitmap& bitmap, int width, int height)
{
    // A null image is the failure value. It comes back when the bitmap has no pixels or the size
    // is not positive, and DeviceImage and its callers test for isNull.
    if (!IsBitmapAllocated(&bitmap) || !bitmap.Pixels || width <= 0 || height <= 0)
        return QImage();
    // Bitmaps of 32 bits are read as ARGB32. Every other depth above 8 bits is read as three bytes
    // per pixel in BGR order.
    const QImage::Format format = bitmap.BitsPerPixel == 32 ? QImage::Format_ARGB32 : QImage::Format_BGR888;
    // Bitmaps of 8 bits or fewer go through BitmapImage. Wider ones are wrapped around the
    // bitmap's rows, with RowBytes as the stride between them.
    const QImage image = bitmap.BitsPerPixel <= 8
                             ? BitmapImage(bitmap)
                             : QImage(bitmap.Row(0), bitmap.Width, bitmap.Height, bitmap.RowBytes, format);
    // Fast scaling with the aspect ratio ignored fills exactly width by height pixels. The
    // premultiplied format is the one the overlay's painter draws.
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Paints what the control shows over its picture; it lets the mouse through to the control.
class TRegionOverlay : public QWidget {
public:
    // The overlay is a child laid exactly over the control. It is transparent to the mouse so that
    // presses reach the control, and it has no system background, so only what PaintOverlay draws
    // covers the picture.
    explicit TRegionOverlay(TToolkitImage* owner) : QWidget(owner), owner_(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(owner->rect());
        // Filtering the owner's events lets eventFilter see its Resize and keep the overlay the
        // same size as the control.
        owner->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == owner_ && e->type() == QEvent::Resize)
            setGeometry(owner_->rect());
        // Returning false leaves every event to the owner; the filter only watches.
        return false;
    }

private:
    TToolkitImage* owner_;
};

// Per-control state of this file. RegionState creates it on first use, so code that must not
// create it reads regionState_ directly.
struct TToolkitImage::TRegionState {
    // Reset to TKRGN_Replace on every press and passed to the TK_SetBitmapRgn calls on release.
    uint32_t CombineMode = TKRGN_Replace;
    // The dash offset of the moving outline, kept in 0..7 by OutlineTick.
    int Phase = 0;
    // The polygon tool's points in client coordinates. The vector's size is the room available,
    // and PolygonCount is how many points are in use; SetPolygonSize and Move keep PolygonCount no
    // larger than the size.
    std::vector<TPoint> Polygon;
    int PolygonCount = 0;
    // Tracking is true from a press that starts a shape or rubber band until the release. Captured
    // is also set by a press that lifts the floater, and Move acts only while it is set.
    bool Tracking = false;
    bool Captured = false;
    // Start is the press point. End is the latest move point, clamped onto the visible picture.
    TPoint Start{}, End{};
    // A finished rubber band stays drawn until the next press. BandScrollX and BandScrollY record
    // the scroll position at release, so that the band moves with the picture when it is scrolled
    // later.
    bool BandShown = false;
    int BandScrollX = 0, BandScrollY = 0;

    // The floater: its pixels with a region in floater coordinates, and what lies under it.
    TKBitmap Floater;
    // Background holds the bitmap pixels under the floater's last place, at BackgroundAt in bitmap
    // coordinates. Lift and PutRotatedFloaterBack paste them back.
    TKBitmap Background;
    TPoint BackgroundAt{};
    // FloaterImage is the floater's device picture, drawn by the overlay either while it is
    // dragged or when the floater is set from outside.
    QImage FloaterImage;
    QRegion FloaterRegion; // client pixels, relative to the floater's corner
    QRegion ClientRegion;  // client coordinates where the floater was lifted
    TRect FloaterClient{}; // client coordinates where the floater was lifted
    TRect FloaterRect{};   // bitmap coordinates
    // DragX and DragY are the client pixels moved since the lift; Last is the previous mouse
    // position used to add each step.
    int DragX = 0, DragY = 0;
    TPoint Last{};
    bool Dragging = false;
    // When nonzero, a floater set from outside is shown at FloaterDestRect. It is unused in
    // automatic floater mode.
    uint8_t Visible = 0;

    // An image operation under way.
    TKBitmap Kept;
    bool Aborted = false;

    // Both the timer and the overlay are created on demand and deleted by ShutDownRegion.
    TTimer* OutlineTimer = nullptr;
    TRegionOverlay* Overlay = nullptr;
};

// Defined here, where TRegionState is complete, so the delete sees the whole type.
void TToolkitImage::TRegionStateDeleter::operator()(TRegionState* state) const
{
    delete state;
}

TToolkitImage::TRegionState& TToolkitImage::RegionState()
{
    if (!regionState_)
        regionState_.reset(new TRegionState);
    return *regionState_;
}

// The work of this file, with the control's private members at hand.
struct TToolkitImageRegions {
    using C = TToolkitImage;

    // The client area less inset_ on every side. For example, a 200 by 100 client with an inset of
    // 2 gives Rect(2,2,198,98).
    static TRect Inner(const C& c)
    {
        return Rect(c.inset_, c.inset_, c.ClientWidth() - c.inset_, c.ClientHeight() - c.inset_);
    }

    // Where the picture is drawn, in client coordinates: view_'s corner moved by the inset, at
    // view_'s size.
    static TRect Destination(const C& c)
    {
        return Bounds(c.view_.Left + c.inset_, c.view_.Top + c.inset_, c.view_.Width, c.view_.Height);
    }

    // True only with an allocated bitmap and positive view and source sizes. This guards the scale
    // transforms below against a zero denominator.
    static bool HasView(const C& c)
    {
        return c.HasBitmap && IsBitmapAllocated(&c.ToolkitBitmap) && c.view_.Width > 0 && c.view_.Height > 0 &&
               c.source_.Width > 0 && c.source_.Height > 0;
    }

    // Client pixels to bitmap pixels. The bitmap's own perspective maps the picture as it shows
    // onto its stored pixels, so a shape lands where it was drawn however the picture is turned.
    static TKRegionTransform ClientToBitmap(const C& c)
    {
        TKRegionTransform t;
        t.ViewPerspective = c.ToolkitBitmap.ViewPerspective;
        t.XScaleNumerator = c.source_.Width;
        t.XScaleDenominator = c.view_.Width;
        t.YScaleNumerator = c.source_.Height;
        t.YScaleDenominator = c.view_.Height;
        t.XOffset = -(c.view_.Left + c.inset_);
        t.YOffset = -(c.view_.Top + c.inset_);
        return t;
    }

    // The reverse of ClientToBitmap: it scales view over source and carries the picture's corner
    // as a positive offset.
    static TKRegionTransform BitmapToClient(const C& c)
    {
        TKRegionTransform t;
        t.ViewPerspective = c.ToolkitBitmap.ViewPerspective;
        t.XScaleNumerator = c.view_.Width;
        t.XScaleDenominator = c.source_.Width;
        t.YScaleNumerator = c.view_.Height;
        t.YScaleDenominator = c.source_.Height;
        t.XOffset = c.view_.Left + c.inset_;
        t.YOffset = c.view_.Top + c.inset_;
        return t;
    }

    static bool HasRegion(const C& c)
    {
        return c.HasBitmap && TK_IsBitmapRgnPresent(&c.ToolkitBitmap);
    }

    // Presses and moves wait for an animation, an image operation and a running magnifier.
    static bool MouseBlocked(const C& c)
    {
        // Up repeats these checks except for the magnifier.
        return c.animating_ || c.processing_ || (c.busy_ & C::bsProcessing) || c.MagGlassActive();
    }

    // After each change to the region or the pixels, the bitmap is written back to its slot in
    // BitmapList when the control shows a list item.
    static void StoreBitmap(C& c)
    {
        if (c.BitmapList && IsBitmapAllocated(&c.ToolkitBitmap))
            TK_SetBitmapListItem(c.BitmapList, c.BitmapListIndex, &c.ToolkitBitmap);
    }

    // LastResult gets the code before the throw. The text's %1 receives MessageName.
    [[noreturn]] static void Raise(C& c, int code, const QString& text)
    {
        c.LastResult = code;
        throw EToolkitImageError(text.arg(c.MessageName()));
    }

    static void Down(C& c, TShiftState shift, int x, int y);
    static void Move(C& c, TShiftState shift, int x, int y);
    static void Up(C& c, TShiftState shift);

    // ---- Overlay -----------------------------------------------------------------------------

    static TRegionOverlay* EnsureOverlay(C& c)
    {
        // The overlay is created and shown on first need and lives until ShutDownRegion.
        auto& s = c.RegionState();
        if (!s.Overlay) {
            s.Overlay = new TRegionOverlay(&c);
            s.Overlay->show();
        }
        // Paints call this: the overlay is raised only when something came over it since.
        const QObjectList& siblings = c.children();
        // A parent's children list follows stacking order, with the last child on top, so the
        // raise is skipped when the overlay is already on top.
        if (siblings.isEmpty() || siblings.last() != s.Overlay)
            s.Overlay->raise();
        return s.Overlay;
    }

    static void UpdateOverlay(C& c)
    {
        // Repaints the whole overlay, creating it if needed; every drawn item is redrawn from
        // state in PaintOverlay.
        EnsureOverlay(c)->update();
    }

    // The outline's pattern: four dark and four light pixels, moved on by a pixel per phase.
    static void DrawOutline(QPainter& p, const QRegion& region, int phase)
    {
        // simplified merges the region's rectangles into one outline. The half-pixel shift puts
        // the 1-pixel pen on pixel centres. A solid white pass under black 4-on, 4-off dashes
        // leaves white in the gaps, and phase shifts the dashes by one pixel per step, so a phase
        // from 0 to 7 covers one full period.
        QPainterPath path;
        path.addRegion(region);
        path = path.simplified().translated(0.5, 0.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1));
        p.drawPath(path);
        QPen dashes(Qt::black, 1);
        dashes.setDashPattern({4, 4});
        dashes.setDashOffset(phase);
        p.setPen(dashes);
        p.drawPath(path);
    }

    // Draws the shape being dragged out, in client coordinates, from Start and End. The polygon
    // tool draws the first PolygonCount points instead, bounded by the vector's size.
    static void DrawShape(C& c, QPainter& p)
    {
        auto& s = c.RegionState();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        const TRect r = Normalised(s.Start, s.End);
        const QRect q(r.Left, r.Top, r.Width(), r.Height());
        switch (c.RegionTool) {
        case 1: p.drawRect(q); break;
        // Qt's default absolute size mode makes the radii 25 pixels.
        case 2: p.drawRoundedRect(q, 25, 25); break;
        case 3: p.drawEllipse(q); break;
        case 4: {
            QPolygon line;
            for (int i = 0; i < s.PolygonCount && i < int(s.Polygon.size()); ++i)
                line << QPoint(s.Polygon[size_t(i)].X, s.Polygon[size_t(i)].Y);
            p.drawPolyline(line);
            break;
        }
        default: break;
        }
    }

    // Drawing order: the region's frame, the shape being drawn, the rubber band, then the floater.
    // Everything is clipped to the inner area first, and the floater ends up on top.
    static void PaintOverlay(C& c, QPainter& p)
    {
        auto& s = c.RegionState();
        const TRect inner = Inner(c);
        if (inner.Width() <= 0 || inner.Height() <= 0)
            return;
        p.setClipRect(RegionQRectOf(inner));
        // The region is fetched in client coordinates through BitmapToClient and drawn only when a
        // frame kind is set and there is a region and a view.
        if (c.RegionFrameKind && HasRegion(c) && HasView(c)) {
            QRegion region;
            const TKRegionTransform t = BitmapToClient(c);
            if (TK_GetBitmapRgnHandle(&c.ToolkitBitmap, &t, &region) == TK_Success && !region.isEmpty()) {
                p.save();
                TRect display;
                // Further clipping to the picture keeps the frame out of the margin around it.
                // With no overlap, the inner clip alone applies.
                if (IntersectRect(display, Destination(c), inner))
                    p.setClipRect(RegionQRectOf(display), Qt::IntersectClip);
                // Kind 3 fills the region. The colour takes its red from the low byte of
                // RegionFillColor, green from the next byte and blue from the third; the other
                // kinds draw the outline.
                if (c.RegionFrameKind == 3)
                    p.fillPath([&] { QPainterPath path; path.addRegion(region); return path; }(),
                               QColor::fromRgb(int(c.RegionFillColor & 0xFF), int(c.RegionFillColor >> 8 & 0xFF),
                                               int(c.RegionFillColor >> 16 & 0xFF)));
                else
                    DrawOutline(p, region, s.Phase);
                p.restore();
                // Each paint that shows the frame restarts the moving outline's timer if it has
                // stopped.
                KeepOutlineMoving(c);
            }
        }
        if (s.Tracking && c.RegionTool)
            DrawShape(c, p);
        // Without a tool, a press draws a rubber band. It is drawn live while tracking, and after
        // the release as the stored RubberBandRect.
        if (!c.RegionTool) {
            if (s.Tracking && c.RubberBandEnabled) {
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRect(RegionQRectOf(Normalised(s.Start, s.End)));
            } else if (s.BandShown) {
                TRect band = c.RubberBandRect;
                // The offset follows scrolling since the release. For example, a band released at
                // scrollX_ 0 and drawn at scrollX_ 30 moves 30 pixels left.
                OffsetRect(band, s.BandScrollX - c.scrollX_, s.BandScrollY - c.scrollY_);
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRect(RegionQRectOf(band));
            }
        }
        // A dragged floater is drawn at its lifted client place plus the drag and clipped to its
        // region moved by the same amount. Otherwise a floater set from outside is shown when
        // visible, but not in automatic mode.
        if (s.Dragging && !s.FloaterImage.isNull()) {
            p.save();
            const QPoint at(s.FloaterClient.Left + s.DragX, s.FloaterClient.Top + s.DragY);
            p.setClipRegion(s.ClientRegion.translated(s.DragX, s.DragY), Qt::IntersectClip);
            p.drawImage(at, s.FloaterImage);
            p.restore();
        } else if (!c.autoFloater_ && s.Visible && !s.FloaterImage.isNull()) {
            p.save();
            // FloaterDestClip and FloaterDestRect are relative to the inner area; adding the inset
            // turns them into client coordinates.
            TRect clip = c.FloaterDestClip;
            OffsetRect(clip, c.inset_, c.inset_);
            p.setClipRect(RegionQRectOf(clip), Qt::IntersectClip);
            const QPoint at(c.FloaterDestRect.Left + c.inset_, c.FloaterDestRect.Top + c.inset_);
            // FloaterRegion is in picture pixels at FloaterDestRect's size, with its origin moved
            // to the picture's corner.
            p.setClipRegion(s.FloaterRegion.translated(at), Qt::IntersectClip);
            p.drawImage(at, s.FloaterImage);
            p.restore();
        }
    }

    // ---- Region ------------------------------------------------------------------------------

    static TRect RegionBounds(const C& c)
    {
        // Bitmap coordinates. If the toolkit fills nothing, the result is the empty zero
        // rectangle.
        TRect bounds{};
        TK_GetBitmapRgnBounds(&c.ToolkitBitmap, &bounds);
        return bounds;
    }

    static void UpdateRegionBounds(C& c)
    {
        // With no region every field becomes zero. LastResult is set to success in both cases.
        const TRect b = HasRegion(c) ? RegionBounds(c) : TRect{};
        c.RegionLeft = b.Left;
        c.RegionTop = b.Top;
        c.RegionWidth = b.Width();
        c.RegionHeight = b.Height();
        c.LastResult = TK_Success;
    }

    // The timer is built once, with a callback that holds the control by reference, and is then
    // only re-enabled at one tick per second.
    static void StartOutlineTimer(C& c)
    {
        auto& s = c.RegionState();
        if (!s.OutlineTimer) {
            s.OutlineTimer = new TTimer(&c);
            s.OutlineTimer->setObjectName(QStringLiteral("RegionOutlineTimer"));
            s.OutlineTimer->SetEnabled(false);
            s.OutlineTimer->OnTimer = [&c](TObject*) { OutlineTick(c); };
        }
        s.OutlineTimer->SetInterval(1000);
        s.OutlineTimer->SetEnabled(true);
    }

    static void OutlineTick(C& c)
    {
        auto& s = c.RegionState();
        // The timer stops itself once the frame kind is no longer one of the outlines. With no
        // region it keeps running but does nothing.
        if (c.RegionFrameKind != 1 && c.RegionFrameKind != 2) {
            if (s.OutlineTimer)
                s.OutlineTimer->SetEnabled(false);
            return;
        }
        if (!HasRegion(c))
            return;
        // Kind 1 only repaints; kind 2 also moves the dashes, wrapping at 8, the 4-plus-4 dash
        // period.
        if (c.RegionFrameKind == 2)
            s.Phase = (s.Phase + 1) % 8;
        UpdateOverlay(c);
    }

    // The moving outline ticks once it has been shown while no region tool draws.
    static void KeepOutlineMoving(C& c)
    {
        auto& s = c.RegionState();
        // Only the moving kind 2 starts the timer, and not while a region tool is selected.
        if (c.RegionFrameKind == 2 && !c.RegionTool && HasRegion(c) && (!s.OutlineTimer || !s.OutlineTimer->Enabled()))
            StartOutlineTimer(c);
    }

    // After paints and region changes: the outline shows on the overlay.
    static void ShowRegionFrame(C& c, bool repaint)
    {
        if (!c.RegionFrameKind || !HasRegion(c))
            return;
        TRegionOverlay* overlay = EnsureOverlay(c);
        if (repaint)
            overlay->update();
        KeepOutlineMoving(c);
    }

    // Called after a region tool sets a region. An empty result frees the region and, with
    // floaters enabled, the floater buffers. A non-empty one copies the pixels under it as the
    // background, so that a later Lift has them.
    static void RegionChanged(C& c)
    {
        UpdateRegionBounds(c);
        if (c.RegionWidth <= 0 || c.RegionHeight <= 0) {
            TK_FreeBitmapRgn(&c.ToolkitBitmap);
            if (c.enableFloater_)
                FreeFloaterBuffers(c);
        } else if (c.enableFloater_) {
            const int r = CopyBackground(c, RegionBounds(c));
            // The failure is thrown only when method errors are enabled. Otherwise it stays in
            // LastResult and the change is still stored and announced; a throw skips the repaint
            // and OnRgnChange.
            if (r != TK_Success) {
                c.LastResult = r;
                if (c.enableMethodErrors_)
                    throw EToolkitImageError(QStringLiteral("%1 \nError code: %2\nError Allocating Floater Bitmaps: %3 ")
                                                 .arg(c.MessageName())
                                                 .arg(r)
                                                 .arg(ToolkitErrorText(r)));
            }
        }
        StoreBitmap(c);
        // The control is repainted only when it paints just the region or shows a frame. Otherwise
        // the region changes nothing on screen.
        if (c.paintRgnOnly_ || c.RegionFrameKind) {
            c.Invalidate();
            ShowRegionFrame(c, true);
        }
        c.Fire(c.OnRgnChange, &c);
    }

    // ---- Floater -----------------------------------------------------------------------------

    // What lies under rect (bitmap coordinates) becomes the background copy.
    static int CopyBackground(C& c, const TRect& rect)
    {
        // Background is freed first, so a failure leaves none. The rectangle is clipped to the
        // bitmap; for example, (-5,10,20,30) on a 100 by 100 bitmap copies (0,10,20,30) and sets
        // BackgroundAt to (0,10). A rectangle wholly outside gives TK_ErrWidthHeight.
        auto& s = c.RegionState();
        TK_FreeBitmap(&s.Background);
        TRect cut;
        if (!IntersectRect(cut, rect, Rect(0, 0, c.ToolkitBitmap.Width, c.ToolkitBitmap.Height)))
            return TK_ErrWidthHeight;
        TKBitmap plain = c.ToolkitBitmap;
        // Region is a shared pointer, so resetting it drops only this copy's reference. The bitmap
        // keeps its region, and the rectangle is copied without it.
        plain.Region.reset();
        const int r = TK_CopyBitmapRect(&plain, &s.Background, cut);
        s.BackgroundAt = TPoint{cut.Left, cut.Top};
        return r;
    }

    // Frees the background and the floater's pictures and ends a drag, but keeps the Floater
    // bitmap itself. The overlay is repainted only if a floater was showing.
    static void FreeFloaterBuffers(C& c)
    {
        auto& s = c.RegionState();
        const bool shown = s.Dragging || s.Visible;
        TK_FreeBitmap(&s.Background);
        s.FloaterImage = QImage();
        s.FloaterRegion = QRegion();
        s.ClientRegion = QRegion();
        s.Dragging = false;
        if (shown && s.Overlay)
            s.Overlay->update();
    }

    static QImage DeviceImage(C& c, const TKBitmap& bitmap, int width, int height)
    {
        QImage image = c.MakeDeviceImage(bitmap, width, height, 0, 0);
        // The control's display settings are preferred; PlainImage is used when MakeDeviceImage
        // gives a null image.
        return image.isNull() ? PlainImage(bitmap, width, height) : image;
    }

    // Lifts the region's pixels into the floater; the bitmap keeps what lay under them.
    static void Lift(C& c)
    {
        // Order matters: the region is read in floater and client coordinates before it is freed.
        // The floater's pixels are copied before the background is pasted over them. Any failure
        // then frees the buffers and raises after the repaint, with the region already gone.
        auto& s = c.RegionState();
        const TRect bounds = RegionBounds(c);
        s.FloaterRect = bounds;
        QRegion inFloater;
        TKRegionTransform ident;
        TK_GetBitmapRgnHandle(&c.ToolkitBitmap, &ident, &inFloater);
        // Moves the shape so the floater's corner is its origin. For example, with bounds at
        // (40,30), the point (45,33) becomes (5,3).
        inFloater.translate(-bounds.Left, -bounds.Top);
        const TKRegionTransform toClient = BitmapToClient(c);
        TK_GetBitmapRgnHandle(&c.ToolkitBitmap, &toClient, &s.ClientRegion);
        const QRect client = s.ClientRegion.boundingRect();
        s.FloaterClient = Bounds(client.left(), client.top(), client.width(), client.height());
        TK_FreeBitmapRgn(&c.ToolkitBitmap);
        TK_FreeBitmap(&s.Floater);
        int r = TK_CopyBitmapRect(&c.ToolkitBitmap, &s.Floater, bounds);
        if (r == TK_Success)
            s.Floater.Region = std::make_shared<const QRegion>(inFloater);
        s.FloaterImage = r == TK_Success ? DeviceImage(c, s.Floater, client.width(), client.height()) : QImage();
        // The background holds what lay under the floater's last place, so pasting it restores
        // that. After RegionChanged it is the region's own pixels, so the picture keeps them on
        // the first lift; without one, a copy of the floater becomes the background.
        if (IsBitmapAllocated(&s.Background)) {
            TK_CombineBitmap(&c.ToolkitBitmap, s.BackgroundAt.X, s.BackgroundAt.Y, &s.Background,
                             Rect(0, 0, s.Background.Width, s.Background.Height), TKCB_Copy);
        } else if (r == TK_Success) {
            TKBitmap plain = s.Floater;
            plain.Region.reset();
            TK_CopyBitmap(&plain, &s.Background);
            s.BackgroundAt = TPoint{bounds.Left, bounds.Top};
        }
        c.Invalidate();
        if (r != TK_Success || s.FloaterImage.isNull() || !IsBitmapAllocated(&s.Background) || s.ClientRegion.isEmpty()) {
            FreeFloaterBuffers(c);
            Raise(c, r != TK_Success ? r : TK_ErrNoMemory, QStringLiteral("%1 \nError Allocating Floater Bitmaps."));
        }
    }

    // Adds the step since the last position to the drag total. Nothing is clamped, so the floater
    // may be dragged off the picture.
    static void MoveFloater(C& c, int x, int y)
    {
        auto& s = c.RegionState();
        s.DragX += x - s.Last.X;
        s.DragY += y - s.Last.Y;
        s.Last = TPoint{x, y};
        UpdateOverlay(c);
    }

    // Client pixels dragged, in bitmap pixels: a drag to the left or up moves at least one pixel,
    // one to the right or down moves only whole pixels.
    static int DragToBitmap(int total, int sourceSize, int viewSize)
    {
        if (viewSize <= 0)
            return 0;
        // The multiply is done in 64 bits to avoid overflow. With source 200 and view 400: 1 pixel
        // right gives 0, 1 pixel left gives -1, and 3 pixels left give -2, because the negative
        // case rounds toward minus infinity.
        const int64_t scaled = int64_t(total) * sourceSize;
        return int(total < 0 ? (scaled - viewSize + 1) / viewSize : scaled / viewSize);
    }

    // Puts the floater's pixels and region on the bitmap at (left, top), keeping what lies there.
    static int PutFloater(C& c, int left, int top)
    {
        auto& s = c.RegionState();
        // The pixels about to be covered are saved first, so the next Lift can restore them. On
        // failure the background is dropped, but the floater is still put down, and the copy's
        // code is returned.
        const int r = CopyBackground(c, Bounds(left, top, s.Floater.Width, s.Floater.Height));
        if (r != TK_Success)
            TK_FreeBitmap(&s.Background);
        TKRegionTransform at;
        at.XOffset = left;
        at.YOffset = top;
        // A floater without a region is put down as its whole rectangle.
        const QRegion shape = s.Floater.Region ? *s.Floater.Region : QRegion(0, 0, s.Floater.Width, s.Floater.Height);
        TK_SetBitmapRgnHandle(&c.ToolkitBitmap, &at, shape, TKRGN_Replace);
        TK_CombineBitmap(&c.ToolkitBitmap, left, top, &s.Floater, Rect(0, 0, s.Floater.Width, s.Floater.Height),
                         TKCB_Copy);
        return r;
    }

    // The floater's rectangle is turned to how the picture shows, moved by the drag in bitmap
    // pixels, and turned back. This way a drag to the right on screen moves it right under any
    // perspective.
    static void Drop(C& c)
    {
        auto& s = c.RegionState();
        s.Dragging = false;
        const int perspective = c.ToolkitBitmap.ViewPerspective;
        TRect shown = TK_StoredRectToView(c.ToolkitBitmap, perspective, s.FloaterRect);
        OffsetRect(shown, DragToBitmap(s.DragX, c.source_.Width, c.view_.Width),
                   DragToBitmap(s.DragY, c.source_.Height, c.view_.Height));
        const TRect place = TK_ViewRectToStored(c.ToolkitBitmap, perspective, shown);
        if (IsBitmapAllocated(&s.Floater))
            PutFloater(c, place.Left, place.Top);
        c.Invalidate();
        c.UpdatePanWindow();
        c.UpdateMagnifier();
        ShowRegionFrame(c, true);
        UpdateRegionBounds(c);
        StoreBitmap(c);
        c.Fire(c.OnRgnChange, &c);
        // Captured is cleared only after OnRgnChange has fired.
        s.Captured = false;
        UpdateOverlay(c);
    }

    // A floater set from outside: its picture at FloaterDestRect's size.
    static int RebuildFloater(C& c)
    {
        // The old picture and shape are cleared first, so a failure leaves nothing to draw.
        auto& s = c.RegionState();
        s.FloaterImage = QImage();
        s.FloaterRegion = QRegion();
        const int w = c.FloaterDestRect.Width(), h = c.FloaterDestRect.Height();
        if (!IsBitmapAllocated(&s.Floater) || w <= 0 || h <= 0)
            return TK_ErrNoMemory;
        TKRegionTransform scale;
        // Scales floater pixels to FloaterDestRect. For example, a 100 by 50 floater in a 200 by
        // 100 destination is doubled both ways.
        scale.XScaleNumerator = w;
        scale.XScaleDenominator = s.Floater.Width;
        scale.YScaleNumerator = h;
        scale.YScaleDenominator = s.Floater.Height;
        if (s.Floater.Region)
            TK_GetBitmapRgnHandle(&s.Floater, &scale, &s.FloaterRegion);
        else
            s.FloaterRegion = QRegion(0, 0, w, h);
        s.FloaterImage = DeviceImage(c, s.Floater, w, h);
        if (s.FloaterImage.isNull()) {
            s.FloaterRegion = QRegion();
            return TK_ErrNoMemory;
        }
        return TK_Success;
    }

    static bool PointOnFloater(C& c, int x, int y)
    {
        auto& s = c.RegionState();
        if (c.autoFloater_ || !s.Visible || !IsBitmapAllocated(&s.Floater))
            return false;
        // p is relative to the inner area. The point must lie where FloaterDestRect and
        // FloaterDestClip overlap, and a non-empty overlap also keeps w and h above zero.
        const TPoint p{x - c.inset_, y - c.inset_};
        TRect area;
        if (!IntersectRect(area, c.FloaterDestRect, c.FloaterDestClip) || !PtInRect(area, p))
            return false;
        const int w = c.FloaterDestRect.Width(), h = c.FloaterDestRect.Height();
        // Maps back to floater pixels by the inverse scale. With a destination 200 wide, a floater
        // 100 wide and a point 150 pixels into the destination, fx is 75.
        const int fx = int(int64_t(p.X - c.FloaterDestRect.Left) * s.Floater.Width / w);
        const int fy = int(int64_t(p.Y - c.FloaterDestRect.Top) * s.Floater.Height / h);
        return !s.Floater.Region || s.Floater.Region->contains(QPoint(fx, fy));
    }

    static bool PointInRegion(C& c, int x, int y)
    {
        if (!HasRegion(c) || !HasView(c))
            return false;
        const TKRegionTransform t = ClientToBitmap(c);
        // floorDiv rounds toward minus infinity. For example, -3 over 2 gives -2 where C++
        // division gives -1, so points left of or above the picture never fall onto pixel 0.
        const auto floorDiv = [](int64_t a, int64_t b) { return int(a / b - ((a % b != 0) && ((a < 0) != (b < 0)))); };
        // For example, with a view 400 wide showing 200 source pixels, view_.Left 10 and inset 2,
        // client x 112 gives (112 - 12) * 200 / 400 = 50 before TK_PointToBitmap.
        int bx = floorDiv((int64_t(x) + t.XOffset) * t.XScaleNumerator, t.XScaleDenominator);
        int by = floorDiv((int64_t(y) + t.YOffset) * t.YScaleNumerator, t.YScaleDenominator);
        TK_PointToBitmap(&c.ToolkitBitmap, &bx, &by);
        return c.ToolkitBitmap.Region->contains(QPoint(bx, by));
    }

    // ---- Image operations --------------------------------------------------------------------

    static void BeginProcess(C& c, TKBitmap* target)
    {
        // BusyCheck may throw before any state changes. Once busy is set, every path must reach
        // EndProcess, the only place that clears it.
        c.BusyCheck();
        auto& s = c.RegionState();
        c.busy_ |= C::bsProcessing;
        s.Aborted = false;
        // The toolkit gives a turned picture pixels of its own, so the record is a true copy.
        s.Kept = *target;
        c.BeginStatus();
    }

    // The toolkit's part of an image operation. An event handler that raises during it ends the
    // operation as an abort would, so that the control is not left busy.
    template <class F>
    static int Run(C& c, TKBitmap* target, F work)
    {
        try {
            return work();
        } catch (...) {
            // EndProcess restores Kept because Aborted is set. The exception then continues, so
            // the caller's own EndProcess is not reached twice.
            c.RegionState().Aborted = true;
            c.EndProcess(target);
            throw;
        }
    }

    // The rotated floater goes back centred on where it was, over the background put back first.
    static void PutRotatedFloaterBack(C& c)
    {
        // The region is dropped and the old background pasted back before PutFloater saves the
        // background at the new place. For example, an old rectangle 100 by 60 at (10,20) with a
        // rotated floater 120 by 90 gives a left of 0 and a top of 5.
        auto& s = c.RegionState();
        const TRect old = s.FloaterRect;
        TK_FreeBitmapRgn(&c.ToolkitBitmap);
        if (IsBitmapAllocated(&s.Background))
            TK_CombineBitmap(&c.ToolkitBitmap, s.BackgroundAt.X, s.BackgroundAt.Y, &s.Background,
                             Rect(0, 0, s.Background.Width, s.Background.Height), TKCB_Copy);
        const int left = old.Left + (old.Width() - s.Floater.Width) / 2;
        const int top = old.Top + (old.Height() - s.Floater.Height) / 2;
        if (PutFloater(c, left, top) != TK_Success) {
            c.Invalidate();
            Raise(c, TK_ErrNoMemory, QStringLiteral("%1 \nNot enough memory to allocate background bitmap."));
        }
        s.FloaterRect = Bounds(left, top, s.Floater.Width, s.Floater.Height);
        c.Invalidate();
    }
};

void TRegionOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TToolkitImageRegions::PaintOverlay(*owner_, p);
}

// Deletes the timer and the overlay but keeps the rest of the state. The pointers are cleared, so
// later calls build new ones.
void TToolkitImage::ShutDownRegion()
{
    if (!regionState_)
        return;
    auto& s = *regionState_;
    delete s.OutlineTimer;
    s.OutlineTimer = nullptr;
    delete s.Overlay;
    s.Overlay = nullptr;
}

// ---- Hooks of the other parts ----------------------------------------------------------------

void TToolkitImage::PaintRegionOverlays()
{
    // The overlay is painted after the control by itself; a paint only needs it to be there.
    TToolkitImageRegions::ShowRegionFrame(*this, false);
}

void TToolkitImage::RedrawShownRubberBand()
{
    // Only the finished band needs redrawing; no band is shown while a region tool is selected.
    if (regionState_ && regionState_->BandShown && !RegionTool)
        TToolkitImageRegions::UpdateOverlay(*this);
}

// Hides a floater set from outside and returns whether it did; the caller passes that to
// ShowFloaterAfterScroll.
bool TToolkitImage::HideFloaterForScroll()
{
    if (!regionState_ || autoFloater_ || !regionState_->Visible || !IsBitmapAllocated(&regionState_->Floater))
        return false;
    regionState_->Visible = 0;
    TToolkitImageRegions::UpdateOverlay(*this);
    return true;
}

void TToolkitImage::ShowFloaterAfterScroll(bool wasVisible)
{
    // The outline and the rubber band go with the picture.
    if (regionState_ && regionState_->Overlay)
        regionState_->Overlay->update();
    if (!wasVisible)
        return;
    auto& s = RegionState();
    s.Visible = 1;
    // The picture is rebuilt at the current destination size, and its result is not recorded.
    TToolkitImageRegions::RebuildFloater(*this);
    TToolkitImageRegions::UpdateOverlay(*this);
}

void TToolkitImage::AfterExternalChange()
{
    // In automatic mode the lifted floater and the region no longer match the changed pixels and
    // are dropped. A floater set from outside only gets a new picture.
    if (autoFloater_) {
        if (enableFloater_)
            TToolkitImageRegions::FreeFloaterBuffers(*this);
        if (HasBitmap)
            FreeRgn();
    } else if (regionState_ && IsBitmapAllocated(&regionState_->Floater)) {
        TToolkitImageRegions::RebuildFloater(*this);
        TToolkitImageRegions::UpdateOverlay(*this);
    }
}

// ---- Mouse -----------------------------------------------------------------------------------

// The mouse's work runs guarded: an error it raises goes to the application's handler rather than
// through the window system's event loop.
void TToolkitImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A press that starts a drag to another application does nothing else here.
    if (MaybeStartOleDrag(button))
        return;
    TCustomPanel::MouseDown(button, shift, x, y);
    FireGuarded([&] { TToolkitImageRegions::Down(*this, shift, x, y); });
}

void TToolkitImageRegions::Down(TToolkitImage& c, TShiftState shift, int x, int y)
{
    using R = TToolkitImageRegions;
    // Double clicks, blocked states and presses on a floater set from outside are ignored.
    // Tracking is cleared before the remaining checks, so any later early return leaves no shape
    // tracking.
    if ((shift & ssDouble) || R::MouseBlocked(c) || R::PointOnFloater(c, x, y))
        return;
    auto& s = c.RegionState();
    s.Tracking = false;
    const TPoint p{x, y};
    // The press must be on the picture as well as inside the inset.
    if (!R::HasView(c) || !PtInRect(R::Inner(c), p) || !PtInRect(R::Destination(c), p))
        return;
    // A press inside the region, with floaters enabled, lifts the floater and starts a drag. Lift
    // may raise, which leaves the drag unstarted.
    if (c.enableFloater_ && R::PointInRegion(c, x, y)) {
        c.SetFocus();
        R::Lift(c);
        s.DragX = s.DragY = 0;
        s.Last = p;
        s.Dragging = true;
        s.Captured = true;
        R::UpdateOverlay(c);
        return;
    }
    // With a tool, a new shape replaces the old region. The control is refreshed before the region
    // is freed, so the old frame is painted away.
    if (c.RegionTool) {
        if (c.autoFloater_)
            R::FreeFloaterBuffers(c);
        if (c.RegionFrameKind && R::HasRegion(c))
            c.Refresh();
        if (R::HasRegion(c))
            c.FreeRgn();
    }
    // Without a tool or a rubber band, a press draws nothing.
    if (!c.RegionTool && !c.RubberBandEnabled)
        return;
    c.SetFocus();
    s.Tracking = true;
    s.Captured = true;
    s.CombineMode = TKRGN_Replace;
    if (c.RegionTool == 4) {
        // The polygon starts with room for 50 points, and the press is its first point.
        c.SetPolygonSize(50);
        s.Polygon[0] = p;
        s.PolygonCount = 1;
    }
    if (!c.RegionTool) {
        // A new band hides the finished one and clears its rectangle.
        s.BandShown = false;
        c.RubberBandRect = TRect{};
    }
    s.Start = s.End = p;
    R::UpdateOverlay(c);
}

void TToolkitImage::MouseMove(TShiftState shift, int x, int y)
{
    // The control's own work runs before the base class's handler.
    FireGuarded([&] { TToolkitImageRegions::Move(*this, shift, x, y); });
    TCustomPanel::MouseMove(shift, x, y);
}

void TToolkitImageRegions::Move(TToolkitImage& c, TShiftState shift, int x, int y)
{
    using R = TToolkitImageRegions;
    auto* s = c.regionState_.get();
    if (s && s->Captured && !(shift & ssDouble) && !R::MouseBlocked(c)) {
        if (s->Dragging) {
            R::MoveFloater(c, x, y);
        } else if (s->Tracking) {
            TRect area;
            // The point is clamped to the part of the picture inside the inset, so shapes and
            // bands stay on it. Without such a part the move is ignored.
            if (IntersectRect(area, R::Inner(c), R::Destination(c))) {
                const TPoint p{std::clamp(x, area.Left, area.Right), std::clamp(y, area.Top, area.Bottom)};
                s->End = p;
                if (c.RegionTool == 4) {
                    // The first check covers a vector shrunk by SetPolygonSize. Growing by 50
                    // after each point keeps a free slot for the next move.
                    if (s->PolygonCount >= int(s->Polygon.size()))
                        s->Polygon.resize(size_t(s->PolygonCount) + 50);
                    s->Polygon[size_t(s->PolygonCount)] = p;
                    ++s->PolygonCount;
                    if (s->PolygonCount >= int(s->Polygon.size()))
                        s->Polygon.resize(s->Polygon.size() + 50);
                } else if (!c.RegionTool) {
                    // The band stays unnormalised while it is dragged; Up orders its corners.
                    c.RubberBandRect = Rect(s->Start.X, s->Start.Y, p.X, p.Y);
                }
                R::UpdateOverlay(c);
            }
        }
    }
}

void TToolkitImage::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    FireGuarded([&] { TToolkitImageRegions::Up(*this, shift); });
    if (regionState_) {
        // Cleared after Up even when Up did nothing, so no drag or tracking outlives the release.
        regionState_->Tracking = false;
        regionState_->Captured = false;
    }
    TCustomPanel::MouseUp(button, shift, x, y);
}

void TToolkitImageRegions::Up(TToolkitImage& c, TShiftState shift)
{
    using R = TToolkitImageRegions;
    auto* s = c.regionState_.get();
    // Unlike a press or move, a release is not held back by the magnifier.
    if (s && !(shift & ssDouble) && !c.animating_ && !c.processing_ && !(c.busy_ & TToolkitImage::bsProcessing)) {
        if (s->Dragging) {
            R::Drop(c);
        } else if (s->Tracking && c.RegionTool) {
            s->Tracking = false;
            // Repaints once Tracking is cleared, so the overlay no longer draws the shape.
            R::UpdateOverlay(c);
            int result = TK_ErrBitmapHandle;
            if (R::HasView(c)) {
                // The shape is in client coordinates, and the transform turns it into bitmap
                // coordinates. Without a view the result is TK_ErrBitmapHandle, and the region is
                // left unchanged.
                const TKRegionTransform t = R::ClientToBitmap(c);
                const TRect r = Normalised(s->Start, s->End);
                switch (c.RegionTool) {
                case 1: result = TK_SetBitmapRgnRect(&c.ToolkitBitmap, &t, r, s->CombineMode); break;
                case 2: result = TK_SetBitmapRgnRoundRect(&c.ToolkitBitmap, &t, r, 50, 50, s->CombineMode); break;
                case 3: result = TK_SetBitmapRgnEllipse(&c.ToolkitBitmap, &t, r, s->CombineMode); break;
                case 4:
                    result = TK_SetBitmapRgnPolygon(&c.ToolkitBitmap, &t, s->Polygon.data(),
                                                    std::min(s->PolygonCount, int(s->Polygon.size())), TKFILL_Alternate,
                                                    s->CombineMode);
                    break;
                default: result = TK_ErrParameter; break;
                }
            }
            // The polygon is emptied after every drawing, so the next one starts fresh.
            s->Polygon.clear();
            s->PolygonCount = 0;
            c.LastResult = result;
            if (result == TK_Success)
                R::RegionChanged(c);
        } else if (s->Tracking) {
            s->Tracking = false;
            // Orders the corners, then records the scroll so that later scrolling moves the band
            // with the picture.
            c.RubberBandRect = Normalised(TPoint{c.RubberBandRect.Left, c.RubberBandRect.Top},
                                        TPoint{c.RubberBandRect.Right, c.RubberBandRect.Bottom});
            s->BandScrollX = c.scrollX_;
            s->BandScrollY = c.scrollY_;
            s->BandShown = true;
            R::UpdateOverlay(c);
            c.Fire(c.OnRubberBand, &c);
        }
    }
}

// ---- Region ----------------------------------------------------------------------------------

int TToolkitImage::FreeRgn()
{
    BusyCheck();
    if (!HasBitmap)
        TToolkitImageRegions::Raise(*this, TK_ErrBitmapHandle, QStringLiteral("%1 \nFreeRgn: Image not allocated."));
    // Whether a region existed is read before it is freed, so the overlay is repainted only when a
    // frame may have been drawn.
    const bool had = TK_IsBitmapRgnPresent(&ToolkitBitmap);
    const int r = TK_FreeBitmapRgn(&ToolkitBitmap);
    if (enableFloater_)
        TToolkitImageRegions::FreeFloaterBuffers(*this);
    TToolkitImageRegions::StoreBitmap(*this);
    RegionLeft = RegionTop = RegionWidth = RegionHeight = 0;
    if (had && regionState_ && regionState_->Overlay)
        regionState_->Overlay->update();
    return ResultCheck("FreeRgn", r);
}

QRegion TToolkitImage::GetRgnHandle()
{
    if (!HasBitmap)
        TToolkitImageRegions::Raise(*this, TK_ErrBitmapHandle, QStringLiteral("%1 \nGetRgnHandle: Image not allocated."));
    QRegion region;
    // A default transform returns the region in bitmap coordinates.
    TKRegionTransform identity;
    ResultCheck("GetRgnHandle", TK_GetBitmapRgnHandle(&ToolkitBitmap, &identity, &region));
    return region;
}

bool TToolkitImage::HasRgn()
{
    // LastResult is set to 1 whether or not there is a region.
    LastResult = 1;
    return TToolkitImageRegions::HasRegion(*this);
}

void TToolkitImage::SetPolygonPoint(int index, const TPoint& point)
{
    auto& s = RegionState();
    // The index is checked against the vector's size, not PolygonCount. LastResult is set to 0
    // before the throw.
    if (index < 0 || index >= int(s.Polygon.size())) {
        LastResult = 0;
        throw ERangeError(QStringLiteral("%1 \nPolygonPoint[]: Index out of range.").arg(MessageName()));
    }
    s.Polygon[size_t(index)] = point;
    LastResult = 1;
}

int TToolkitImage::PolygonSize() const
{
    return regionState_ ? int(regionState_->Polygon.size()) : 0;
}

void TToolkitImage::SetPolygonSize(int count)
{
    auto& s = RegionState();
    // A negative count is treated as 0. PolygonCount is trimmed to fit; for example, 30 points and
    // a count of 10 leave PolygonCount at 10.
    s.Polygon.resize(size_t(std::max(0, count)));
    s.PolygonCount = std::min(s.PolygonCount, int(s.Polygon.size()));
    LastResult = 1;
}

// ---- Floater ---------------------------------------------------------------------------------

int TToolkitImage::Floater()
{
    // Copies the region's bounding rectangle into the floater and attaches the region moved to the
    // floater's corner. Unlike Lift, the bitmap and its region stay as they were, and FloaterRect
    // changes only on success.
    auto& s = RegionState();
    const TRect bounds = TToolkitImageRegions::RegionBounds(*this);
    TK_FreeBitmap(&s.Floater);
    int r = TK_CopyBitmapRect(&ToolkitBitmap, &s.Floater, bounds);
    if (r == TK_Success) {
        QRegion inFloater;
        TKRegionTransform identity;
        TK_GetBitmapRgnHandle(&ToolkitBitmap, &identity, &inFloater);
        s.Floater.Region = std::make_shared<const QRegion>(inFloater.translated(-bounds.Left, -bounds.Top));
        s.FloaterRect = bounds;
    }
    return ResultCheck("Floater", r);
}

const TKBitmap& TToolkitImage::FloaterBitmap() const
{
    // An empty bitmap is returned when there is no state, so reading creates none.
    static const TKBitmap none;
    return regionState_ ? regionState_->Floater : none;
}

void TToolkitImage::SetFloaterBitmap(const TKBitmap* bitmap)
{
    using R = TToolkitImageRegions;
    // Setting a bitmap from outside switches to a floater set from outside. Any existing floater
    // and its buffers are freed, and a null or unallocated bitmap leaves none.
    ImageCheck("FloaterBitmap", 0);
    auto& s = RegionState();
    autoFloater_ = false;
    if (IsBitmapAllocated(&s.Floater)) {
        TK_FreeBitmap(&s.Floater);
        R::FreeFloaterBuffers(*this);
    }
    if (!bitmap || !IsBitmapAllocated(bitmap))
        return;
    // The shape comes with the bounds from the bitmap given, so that the two always match; a
    // bitmap without a region is a floater of its whole size.
    TRect bounds{};
    TK_GetBitmapRgnBounds(bitmap, &bounds);
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
        bounds = Rect(0, 0, bitmap->Width, bitmap->Height);
    TKBitmap plain = *bitmap;
    plain.Region.reset();
    const int r = TK_CopyBitmapRect(&plain, &s.Floater, bounds);
    if (r == TK_Success) {
        // The region is moved by the bounds' corner. For example, bounds from (20,10) to (60,40)
        // give a 40 by 30 floater whose region is moved by (-20,-10).
        if (bitmap->Region)
            s.Floater.Region = std::make_shared<const QRegion>(bitmap->Region->translated(-bounds.Left, -bounds.Top));
        if (autoSetRects_) {
            // The floater is placed at the inner area's corner at its own size, clipped to the
            // whole inner area.
            FloaterDestRect = Rect(0, 0, bounds.Width(), bounds.Height());
            FloaterDestClip = Rect(0, 0, ClientWidth() - 2 * inset_, ClientHeight() - 2 * inset_);
        }
    }
    // LastResult holds the copy's result; RebuildFloater's result is not kept.
    LastResult = r;
    R::RebuildFloater(*this);
    if (s.Visible)
        R::UpdateOverlay(*this);
}

uint8_t TToolkitImage::FloaterVisible() const
{
    return regionState_ ? regionState_->Visible : 0;
}

void TToolkitImage::SetFloaterVisible(uint8_t v)
{
    auto& s = RegionState();
    s.Visible = v;
    if (!IsBitmapAllocated(&s.Floater))
        return;
    // The picture is rebuilt only when the floater is shown, and LastResult takes that result. The
    // overlay is repainted either way.
    if (v)
        LastResult = TToolkitImageRegions::RebuildFloater(*this);
    TToolkitImageRegions::UpdateOverlay(*this);
}

// ---- Image operations ------------------------------------------------------------------------

void TToolkitImage::EndProcess(TKBitmap* target)
{
    auto& s = RegionState();
    // A true result from EndStatus is handled as an abort.
    if (EndStatus())
        s.Aborted = true;
    if (s.Aborted)
        *target = s.Kept;
    TK_FreeBitmap(&s.Kept);
    // The data is marked modified only when LastResult is 1.
    if (LastResult == 1)
        MarkDataModified();
    if (!autoFloater_ && IsBitmapAllocated(&s.Floater))
        TToolkitImageRegions::RebuildFloater(*this);
    TToolkitImageRegions::StoreBitmap(*this);
    pending_ |= pwPalette;
    // Busy is cleared before the pan window, the magnifier and OnChange run, so their handlers may
    // start another operation. OnChange fires only without an abort.
    busy_ &= uint8_t(~bsProcessing);
    UpdatePanWindow();
    UpdateMagnifier();
    if (autoRepaint_)
        Invalidate();
    if (!s.Aborted)
        Fire(OnChange, this);
}

int TToolkitImage::Rotate(double Angle, uint32_t Flags, uint32_t FillColor)
{
    using R = TToolkitImageRegions;
    BusyCheck();
    if (!HasBitmap)
        return ResultCheck("Rotate", TK_ErrBitmapHandle);
    auto& s = RegionState();
    // With floaters enabled and a region present, only the region's pixels rotate: they are copied
    // into the floater, rotated there and put back centred. Otherwise the whole bitmap turns.
    const bool floater = enableFloater_ && R::HasRegion(*this);
    TKBitmap* target = &ToolkitBitmap;
    if (floater) {
        // Floater has already reported the failure through ResultCheck, so its code is returned as
        // it stands.
        if (Floater() != TK_Success)
            return LastResult;
        target = &s.Floater;
    }
    R::BeginProcess(*this, target);
    int result = R::Run(*this, target, [&] { return TK_RotateBitmap(target, Angle, Flags, FillColor); });
    LastResult = result;
    if (result == TK_Success) {
        NotifyRotated(Angle);
        ResetView();
    }
    EndProcess(target);
    // The floater goes back only after EndProcess has restored or kept it, and the region bounds
    // are then read from its new place.
    if (floater && result == TK_Success)
        R::PutRotatedFloaterBack(*this);
    if (result == TK_Success)
        R::UpdateRegionBounds(*this);
    return ResultCheck("Rotate", result);
}

int TToolkitImage::FastRotate(int Angle)
{
    using R = TToolkitImageRegions;
    BusyCheck();
    // Refused whenever floaters are enabled and a region exists; this throw does not depend on the
    // method-error setting.
    if (enableFloater_ && R::HasRegion(*this)) {
        LastResult = TK_ErrNotSupported;
        throw EToolkitImageError(QStringLiteral("%1 \nError code: %2\nFastRotate: %3 ")
                                     .arg(MessageName())
                                     .arg(TK_ErrNotSupported)
                                     .arg(ToolkitErrorText(TK_ErrNotSupported)));
    }
    if (!HasBitmap)
        return ResultCheck("FastRotate", TK_ErrBitmapHandle);
    R::BeginProcess(*this, &ToolkitBitmap);
    const int result = R::Run(*this, &ToolkitBitmap, [&] { return TK_RotateBitmapViewPerspective(&ToolkitBitmap, Angle); });
    LastResult = result;
    // Unlike Rotate, the view is reset and the change announced only when no abort was recorded.
    if (result == TK_Success && !RegionState().Aborted) {
        ResetView();
        NotifyFastRotated(Angle);
    }
    EndProcess(&ToolkitBitmap);
    return ResultCheck("FastRotate", result);
}

// ---- Properties ------------------------------------------------------------------------------

void TToolkitImage::SetEnableFloater(bool v)
{
    // Changeable only in automatic floater mode and not during a drag; LastResult is set to 0 when
    // refused.
    if (!autoFloater_ || (regionState_ && regionState_->Dragging)) {
        LastResult = 0;
        return;
    }
    enableFloater_ = v;
    if (!v)
        TToolkitImageRegions::FreeFloaterBuffers(*this);
    LastResult = 1;
}

void TToolkitImage::SetAutoFloater(bool v)
{
    autoFloater_ = v;
    // Turning automatic mode on drops and hides a floater set from outside. Turning it off frees
    // the buffers and stops presses from lifting the region.
    if (v) {
        if (regionState_) {
            TK_FreeBitmap(&regionState_->Floater);
            regionState_->Visible = 0;
        }
        TToolkitImageRegions::FreeFloaterBuffers(*this);
    } else {
        TToolkitImageRegions::FreeFloaterBuffers(*this);
        enableFloater_ = false;
    }
    LastResult = 1;
}
