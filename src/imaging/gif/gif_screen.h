#pragma once

// The logical screen of an animated GIF as its frames are composed on it. Only what the frames
// have drawn is held, in tiles of TileWidth() x TileHeight pixels; the rest of the screen is known
// to show nothing (pixels of 0, transparent). What the screen costs follows the pixels its
// frames cover, however large the screen they claim.

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TGifScreen {
public:
    static constexpr int MaxTileWidth = 64;
    static constexpr int TileHeight = 16;

    TGifScreen() = default;
    // A screen of that size on which nothing is drawn yet.
    explicit TGifScreen(QSize size)
        : size_(size.isEmpty() ? QSize() : size), tileWidth_(std::clamp(size.width(), 1, MaxTileWidth))
    {
    }
    TGifScreen(TGifScreen&&) noexcept = default;
    TGifScreen& operator=(TGifScreen&&) noexcept = default;
    TGifScreen(const TGifScreen&) = delete;
    TGifScreen& operator=(const TGifScreen&) = delete;

    bool isNull() const { return size_.isEmpty(); }
    QSize size() const { return size_; }
    int width() const { return size_.width(); }
    int height() const { return size_.height(); }
    QRect rect() const { return QRect(QPoint(0, 0), size_); }

    // A pixel, non-premultiplied ARGB: 0 where nothing was drawn, and outside the screen.
    QRgb pixel(int x, int y) const;
    // A part of the screen (clipped to it) as a picture of its own, 0 where nothing was drawn; a
    // null picture when the part is empty or memory for it cannot be had.
    QImage Copy(const QRect& part) const;
    QImage ToImage() const { return Copy(rect()); }
    // The part `source` of the screen shown in a picture of `shown` pixels, each taking the pixel
    // of the screen under its centre, as the canvas draws a picture stretched or shrunk. Null
    // when either is empty.
    QImage Scaled(const QRect& source, QSize shown) const;
    // Whether some pixel of the screen shows nothing.
    bool HasEmptyPixels() const;
    // Whether the two show the same: every pixel that shows on either shows the same colour on
    // the other, a transparent pixel and one past a screen's edge showing nothing alike.
    bool ShowsTheSameAs(const TGifScreen& other) const;
    // The bytes held for what the frames have drawn.
    int64_t HeldBytes() const { return int64_t(tiles_.size()) * tileWidth_ * TileHeight * 4; }

    // For the composer. Tiles are as wide as a screen narrower than the widest: a frame as wide as
    // such a screen fills a band of a tile's rows as one run of pixels.
    int TileWidth() const { return tileWidth_; }
    // The tile in column tx and row ty of tiles (rows of TileWidth() pixels), or null where
    // nothing was drawn.
    const uint32_t* Tile(int tx, int ty) const;
    // The tile, made where there is none: filled with 0, unless the caller writes every pixel of
    // it (`whole`). Raises std::bad_alloc when memory for it cannot be had.
    uint32_t* MakeTile(int tx, int ty, bool whole);
    // Nothing drawn anywhere any more.
    void Clear();
    // Empties a part of the screen; the tiles it covers whole are let go.
    void Empty(const QRect& part);

    // What the tiles under a part of the screen hold, to be put back as they were.
    class TKept {
    private:
        friend class TGifScreen;
        QRect part_;
        std::vector<std::pair<uint64_t, std::unique_ptr<uint32_t[]>>> tiles_;
    };
    TKept Keep(const QRect& part);
    // The tiles kept put back, those where nothing was drawn let go.
    void Restore(TKept&& kept);

private:
    static uint64_t Key(int tx, int ty) { return uint64_t(uint32_t(ty)) << 32 | uint32_t(tx); }
    // The keys of the tiles held that lie under a part of the screen.
    std::vector<uint64_t> HeldIn(const QRect& part) const;
    // A tile's memory, from those let go when there are any.
    std::unique_ptr<uint32_t[]> NewTile();
    void LetGo(std::unique_ptr<uint32_t[]> tile);

    size_t TilePixels() const { return size_t(tileWidth_) * TileHeight; }

    QSize size_;
    int tileWidth_ = MaxTileWidth;
    std::unordered_map<uint64_t, std::unique_ptr<uint32_t[]>> tiles_;
    // Tiles let go, kept for the next ones made: composing an animation frame after frame makes
    // and lets go the same tiles over and over. Never more than the screen held at once.
    std::vector<std::unique_ptr<uint32_t[]>> spare_;
};
