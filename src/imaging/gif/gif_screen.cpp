/*
 * Keeps a screen of 32-bit pixels as a sparse map of tiles, holding only the tiles that have been
 * made and reading a missing tile as all zero. Tiles come from NewTile, which reuses blocks from a
 * spare pool that Clear, Empty, Restore and LetGo refill. HeldIn lists the held tiles under a
 * rectangle and drives Empty, Keep and Restore; Keep copies whole tiles so that Restore can put
 * them back under the same keys. Reads and comparisons go through Tile and treat an absent tile as
 * transparent.
 */
#include "imaging/gif/gif_screen.h"

#include <algorithm>
#include <cstring>

namespace {

// Tiles share this height; their width is tileWidth_, set per screen.
constexpr int kH = TGifScreen::TileHeight;

// What a pixel shows: nothing at all where it is transparent, whatever its colour bytes.
inline uint32_t Seen(uint32_t pixel) { return pixel >> 24 ? pixel : 0; }

} // namespace

const uint32_t* TGifScreen::Tile(int tx, int ty) const
{
    // Keys pack the tile column into the low 32 bits and the row into the high 32, as the loops
    // below unpack them.
    const auto it = tiles_.find(Key(tx, ty));
    return it == tiles_.end() ? nullptr : it->second.get();
}

// The block's contents are whatever it last held, or unset when newly allocated, so callers must
// fill it.
std::unique_ptr<uint32_t[]> TGifScreen::NewTile()
{
    if (spare_.empty())
        return std::unique_ptr<uint32_t[]>(new uint32_t[TilePixels()]);
    std::unique_ptr<uint32_t[]> tile = std::move(spare_.back());
    spare_.pop_back();
    return tile;
}

// Null pointers, such as entries already moved out, are not pooled.
void TGifScreen::LetGo(std::unique_ptr<uint32_t[]> tile)
{
    if (tile)
        spare_.push_back(std::move(tile));
}

uint32_t* TGifScreen::MakeTile(int tx, int ty, bool whole)
{
    // operator[] inserts an empty entry first, so a failed allocation must erase it; otherwise the
    // map would hold a null tile that later loops dereference.
    std::unique_ptr<uint32_t[]>& tile = tiles_[Key(tx, ty)];
    if (!tile) {
        try {
            tile = NewTile();
        } catch (...) {
            tiles_.erase(Key(tx, ty));
            throw;
        }
        // With whole set, the caller writes every pixel, so zeroing is skipped. A tile already
        // held is returned as it is, whatever whole says.
        if (!whole)
            std::fill_n(tile.get(), TilePixels(), 0u);
    }
    return tile.get();
}

void TGifScreen::Clear()
{
    // Every tile goes back to the pool before the map is emptied.
    for (auto& [key, tile] : tiles_)
        LetGo(std::move(tile));
    tiles_.clear();
}

std::vector<uint64_t> TGifScreen::HeldIn(const QRect& part) const
{
    const int tileW = tileWidth_;
    std::vector<uint64_t> held;
    // The part is clipped to the screen first, so an off-screen or empty part lists nothing.
    const QRect r = part & rect();
    if (r.isEmpty())
        return held;
    // QRect right() and bottom() are the last pixels inside, so these ranges are inclusive. With
    // 64-wide tiles, left 70 and right 200 give columns 1 to 3.
    const int tx0 = r.left() / tileW, tx1 = r.right() / tileW, ty0 = r.top() / kH, ty1 = r.bottom() / kH;
    // Whichever is fewer is walked: the tiles the part reaches, or those held.
    if (int64_t(tx1 - tx0 + 1) * (ty1 - ty0 + 1) <= int64_t(tiles_.size())) {
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx)
                if (tiles_.count(Key(tx, ty)))
                    held.push_back(Key(tx, ty));
    } else {
        for (const auto& [key, tile] : tiles_) {
            // The key is unpacked here to test it against the range.
            const int tx = int(key & 0xFFFFFFFFu), ty = int(key >> 32);
            if (tx >= tx0 && tx <= tx1 && ty >= ty0 && ty <= ty1)
                held.push_back(key);
        }
    }
    return held;
}

void TGifScreen::Empty(const QRect& part)
{
    const int tileW = tileWidth_;
    const QRect r = part & rect();
    for (const uint64_t key : HeldIn(r)) {
        const auto it = tiles_.find(key);
        const int tx = int(key & 0xFFFFFFFFu), ty = int(key >> 32);
        // The tile's rectangle may run past the screen's edge, so it is compared against its
        // on-screen part below.
        const QRect tileRect(tx * tileW, ty * kH, tileW, kH);
        const QRect cut = r & tileRect;
        // A tile emptied whole, or all of it that lies on the screen, holds nothing drawn.
        if (cut == (tileRect & rect())) {
            LetGo(std::move(it->second));
            tiles_.erase(it);
            continue;
        }
        uint32_t* tile = it->second.get();
        // Only the rows and columns of the cut are zeroed; the rest of the tile keeps its pixels.
        for (int y = cut.top(); y <= cut.bottom(); ++y)
            std::fill_n(tile + size_t(y - tileRect.top()) * tileW + (cut.left() - tileRect.left()), cut.width(), 0u);
    }
}

TGifScreen::TKept TGifScreen::Keep(const QRect& part)
{
    TKept kept;
    kept.part_ = part & rect();
    // Each copy is a full tile, including pixels outside the part, and the screen itself is left
    // unchanged.
    for (const uint64_t key : HeldIn(kept.part_)) {
        std::unique_ptr<uint32_t[]> copy = NewTile();
        std::memcpy(copy.get(), tiles_.at(key).get(), TilePixels() * 4);
        kept.tiles_.emplace_back(key, std::move(copy));
    }
    return kept;
}

void TGifScreen::Restore(TKept&& kept)
{
    // The tiles under the part go, and those that were there come back.
    for (const uint64_t key : HeldIn(kept.part_)) {
        const auto it = tiles_.find(key);
        LetGo(std::move(it->second));
        tiles_.erase(it);
    }
    for (auto& [key, copy] : kept.tiles_)
        tiles_[key] = std::move(copy);
    // The copies now belong to the screen, so kept holds no tiles afterwards.
    kept.tiles_.clear();
}

QRgb TGifScreen::pixel(int x, int y) const
{
    const int tileW = tileWidth_;
    // Points off the screen read as 0, like points in missing tiles.
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return 0;
    const uint32_t* tile = Tile(x / tileW, y / kH);
    return tile ? tile[size_t(y % kH) * tileW + size_t(x % tileW)] : 0;
}

QImage TGifScreen::Copy(const QRect& part) const
{
    const int tileW = tileWidth_;
    const QRect r = part & rect();
    if (r.isEmpty())
        return QImage();
    QImage out(r.size(), QImage::Format_ARGB32);
    // Allocation failure gives a null image instead of writing through null bits.
    if (out.isNull() || !out.bits())
        return QImage();
    // Zero fill makes the regions of missing tiles transparent; only held tiles are copied, row by
    // row.
    out.fill(0);
    for (int ty = r.top() / kH; ty <= r.bottom() / kH; ++ty)
        for (int tx = r.left() / tileW; tx <= r.right() / tileW; ++tx) {
            const uint32_t* tile = Tile(tx, ty);
            if (!tile)
                continue;
            const QRect cut = r & QRect(tx * tileW, ty * kH, tileW, kH);
            for (int y = cut.top(); y <= cut.bottom(); ++y)
                std::memcpy(reinterpret_cast<uint32_t*>(out.scanLine(y - r.top())) + (cut.left() - r.left()),
                            tile + size_t(y - ty * kH) * tileW + (cut.left() - tx * tileW), size_t(cut.width()) * 4);
        }
    return out;
}

QImage TGifScreen::Scaled(const QRect& source, QSize shown) const
{
    const int tileW = tileWidth_;
    if (source.isEmpty() || shown.isEmpty())
        return QImage();
    QImage out(shown, QImage::Format_ARGB32);
    if (out.isNull() || !out.bits())
        return QImage();
    const int64_t sw = source.width(), sh = source.height(), dw = shown.width(), dh = shown.height();
    for (int y = 0; y < shown.height(); ++y) {
        // Nearest-neighbour sampling at pixel centres: sy is top plus floor((2y+1)*sh/(2dh)). A
        // source 10 high shown 4 high samples rows 1, 3, 6 and 8. 64-bit operands keep the
        // products from overflowing.
        const int sy = source.top() + int((2 * y + 1) * sh / (2 * dh));
        auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
        // The tile last looked up: a row of the picture crosses each tile once.
        int lastTx = -1;
        const uint32_t* tile = nullptr;
        for (int x = 0; x < shown.width(); ++x) {
            const int sx = source.left() + int((2 * x + 1) * sw / (2 * dw));
            // The source rectangle may reach past the screen; those samples are 0.
            if (sx < 0 || sy < 0 || sx >= width() || sy >= height()) {
                row[x] = 0;
                continue;
            }
            if (sx / tileW != lastTx) {
                lastTx = sx / tileW;
                tile = Tile(lastTx, sy / kH);
            }
            row[x] = tile ? tile[size_t(sy % kH) * tileW + size_t(sx % tileW)] : 0;
        }
    }
    return out;
}

bool TGifScreen::HasEmptyPixels() const
{
    const int tileW = tileWidth_;
    if (isNull())
        return false;
    // Fewer held tiles than grid cells means some cell has no tile, and so some pixel shows
    // nothing.
    const int64_t columns = (width() + tileW - 1) / tileW, rows = (height() + kH - 1) / kH;
    if (int64_t(tiles_.size()) < columns * rows)
        return true;
    for (const auto& [key, tile] : tiles_) {
        const int tx = int(key & 0xFFFFFFFFu), ty = int(key >> 32);
        // Only the on-screen part of an edge tile is checked for zero alpha.
        const int w = std::min(tileW, width() - tx * tileW), h = std::min(kH, height() - ty * kH);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (tile[size_t(y) * tileW + size_t(x)] >> 24 == 0)
                    return true;
    }
    return false;
}

bool TGifScreen::ShowsTheSameAs(const TGifScreen& other) const
{
    // Where neither holds a tile, both show nothing; elsewhere each row of a tile held by one, as
    // far as it lies on its screen, is weighed against the other's: at once where their tiles lie
    // alike and their bytes are the same.
    auto alike = [](const TGifScreen& a, const TGifScreen& b) {
        // Only screens with equal tile widths can have a tile under the same key cover the same
        // pixels.
        const int aw = a.tileWidth_, bw = b.tileWidth_;
        for (const auto& [key, tile] : a.tiles_) {
            const int tx = int(key & 0xFFFFFFFFu), ty = int(key >> 32);
            const int left = tx * aw, top = ty * kH;
            const int mineW = std::clamp(a.width() - left, 0, aw), mineH = std::clamp(a.height() - top, 0, kH);
            const uint32_t* theirs = aw == bw ? b.Tile(tx, ty) : nullptr;
            const int theirW = theirs ? std::clamp(b.width() - left, 0, bw) : 0;
            const int theirH = theirs ? std::clamp(b.height() - top, 0, kH) : 0;
            for (int y = 0; y < mineH; ++y) {
                const uint32_t* mine = tile.get() + size_t(y) * size_t(aw);
                const uint32_t* same = y < theirH ? theirs + size_t(y) * size_t(bw) : nullptr;
                // Equal bytes over equal widths mean equal pixels, so the per-pixel walk is
                // skipped.
                if (same && theirW == mineW && std::memcmp(mine, same, size_t(mineW) * 4) == 0)
                    continue;
                // Pixel by pixel, each from the other's tile it lies in.
                const int py = top + y;
                int lastTx = -1;
                const uint32_t* other = nullptr;
                for (int x = 0; x < mineW; ++x) {
                    const int px = left + x;
                    uint32_t seen = 0;
                    // A pixel outside the other screen counts as showing nothing, so it matches
                    // only a transparent pixel here.
                    if (px < b.width() && py < b.height()) {
                        if (px / bw != lastTx) {
                            lastTx = px / bw;
                            other = b.Tile(lastTx, py / kH);
                        }
                        seen = other ? Seen(other[size_t(py % kH) * size_t(bw) + size_t(px % bw)]) : 0;
                    }
                    if (Seen(mine[x]) != seen)
                        return false;
                }
            }
        }
        return true;
    };
    // Both directions are needed, because a tile held only by other is seen only in the second
    // pass.
    return alike(*this, other) && alike(other, *this);
}
