/*
 * Image helpers shared by the builder and the hot-spot dialog. They make a 24 by 24 tile of
 * 6-pixel white and light-grey squares, and a 56-pixel slot picture tiled with it, with a frame
 * drawn at the inset. They also draw a red hot-spot mark outlined in white, and move pictures
 * between a TImage and a QImage through a TBitmap.
 */
#include "animation/slot_picture.h"

#include "framework/bitmap.h"
#include "framework/image.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"

#include <QPainter>

QImage CheckerTile()
{
    QImage tile(24, 24, QImage::Format_ARGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            tile.setPixel(x, y, ((x / 6 + y / 6) & 1) ? 0xFFC0C0C0u : 0xFFFFFFFFu);
    return tile;
}

QImage SlotPicture(const QImage& frame)
{
    QImage slot(SlotSize, SlotSize, QImage::Format_ARGB32);
    QPainter painter(&slot);
    // The tile repeats as a brush pattern; 56 = 2 × 24 + 8, so the last squares are cut off.
    painter.fillRect(slot.rect(), QBrush(CheckerTile()));
    if (!frame.isNull())
        painter.drawImage(SlotInset, SlotInset, frame);
    return slot;
}

void DrawHotSpotMark(QImage& picture, int x, int y)
{
    // Whole pixels, no blending: the mark must sit exactly on the hot spot. A white outline
    // keeps it in sight on a red picture, the red on a white one.
    const int cx = x + SlotInset, cy = y + SlotInset;
    // The mark is 9 pixels: 5 across row cy and 5 down column cx, sharing the corner. The loop
    // also scans a 1-pixel border around it so the outline can be added.
    auto onMark = [&](int px, int py) { return (px == cx && py >= cy && py <= cy + 4) || (py == cy && px >= cx && px <= cx + 4); };
    for (int py = cy - 1; py <= cy + 5; ++py)
        for (int px = cx - 1; px <= cx + 5; ++px) {
            const bool mark = onMark(px, py);
            const bool outline = !mark && (onMark(px - 1, py) || onMark(px + 1, py) || onMark(px, py - 1) ||
                                           onMark(px, py + 1));
            // valid() skips any mark or outline pixel that falls outside the picture.
            if (picture.valid(px, py) && (mark || outline))
                picture.setPixel(px, py, mark ? 0xFFFF0000u : 0xFFFFFFFFu);
        }
}

QImage ImageOf(TImage* image)
{
    TBitmap bitmap;
    // A null image, or one with no graphic, converts an empty bitmap.
    if (image && image->Picture()->Graphic())
        bitmap.Assign(image->Picture()->Graphic());
    return BitmapToQImage(bitmap);
}

void SetImage(TImage* image, const QImage& picture)
{
    if (!image)
        return;
    TBitmap bitmap;
    QImageToBitmap(picture.convertToFormat(QImage::Format_ARGB32), bitmap);
    image->Picture()->Assign(&bitmap);
}
