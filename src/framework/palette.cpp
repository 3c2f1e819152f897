/*
 * Builds the fixed colour tables and finds the index of the table entry nearest a colour, by
 * squared red-green-blue distance, with ties going to the lower index. NearestColorIndex scans the
 * whole table on every call. TColorMapper gives the same answers in three narrowing steps: a
 * 256-slot cache of recent answers, then the candidate list of the colour's 32-wide cell, then
 * that cell's 64-wide block. Each block's list is built lazily from all entries, and each cell's
 * list lazily from its block's. The mapper keeps a reference to the palette, so the table must
 * outlive it and stay unchanged.
 */
#include "framework/palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Appends 10 + 216 + 20 + 10 = 256 entries in the order the header lists them, so the reserve is
// exact.
TPaletteEntries BuildHalftone()
{
    TPaletteEntries p;
    p.reserve(256);
    const QRgb low[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                          0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    p.insert(p.end(), low, low + 10);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.push_back(qRgb(r * 51, g * 51, b * 51) & 0xFFFFFF);
    for (int k = 1; k <= 20; ++k) {
        // For example, k = 1 gives lround(12.14) = 12 and k = 20 gives lround(242.86) = 243.
        const int v = static_cast<int>(std::lround(255.0 * k / 21.0));
        p.push_back(qRgb(v, v, v) & 0xFFFFFF);
    }
    const QRgb high[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                           0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    p.insert(p.end(), high, high + 10);
    return p;
}

} // namespace

const TPaletteEntries& MonochromePalette()
{
    static const TPaletteEntries p = {0x000000, 0xFFFFFF};
    return p;
}

const TPaletteEntries& StandardPalette16()
{
    static const TPaletteEntries p = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return p;
}

const TPaletteEntries& HalftonePalette()
{
    // Built on the first call only; later calls return the same table.
    static const TPaletteEntries p = BuildHalftone();
    return p;
}

// Anything up to 1 bit, including 0 or a negative value, gets black and white; 2 to 4 bits get the
// 16 colours; everything above, for example 24, gets the halftone table.
const TPaletteEntries& FixedPaletteForBits(int bits)
{
    if (bits <= 1)
        return MonochromePalette();
    if (bits <= 4)
        return StandardPalette16();
    return HalftonePalette();
}

int NearestColorIndex(const TPaletteEntries& palette, QRgb color)
{
    const int r = qRed(color), g = qGreen(color), b = qBlue(color);
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            // No later entry can beat a distance of 0, and only a strictly smaller distance
            // replaces the best, so stopping here keeps the lowest index.
            if (d == 0)
                break;
        }
    }
    return best;
}

namespace {

// Of the entries given, those that can be the nearest of some colour in the box of side `size`
// whose lowest corner is (red, green, blue). The entry whose farthest point of the box is nearest
// bounds the distance of every colour in the box to its nearest entry; an entry whose nearest
// point of the box is farther than that bound is nobody's nearest there. The others keep their
// order, the table's, so that of entries as near the lowest index still wins.
void Nearest(const TPaletteEntries& palette, const std::vector<uint16_t>& from, int red, int green, int blue, int size,
             std::vector<uint16_t>& out)
{
    const int low[3] = {red, green, blue};
    const size_t count = from.size();
    const uint16_t* const index = from.data();
    const QRgb* const table = palette.data();
    std::vector<int> nearD(count);
    int* const inside = nearD.data();
    int bound = 0x7FFFFFFF;
    for (size_t n = 0; n < count; ++n) {
        const QRgb c = table[index[n]];
        const int v[3] = {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
        int nearest = 0, farthest = 0;
        for (int k = 0; k < 3; ++k) {
            // On each axis, a positive below or above means the entry lies outside the box on that
            // side. For example, with a box from 0 to 63 and an entry at 255: above = 192 is the
            // distance to the near face, and toLow = 255 is the distance to the far one.
            const int below = low[k] - v[k], above = v[k] - (low[k] + size - 1);
            const int outside = below > 0 ? below : above > 0 ? above : 0;
            nearest += outside * outside;
            const int toLow = below < 0 ? -below : below, toHigh = above < 0 ? -above : above;
            const int wide = toLow > toHigh ? toLow : toHigh;
            farthest += wide * wide;
        }
        inside[n] = nearest;
        if (farthest < bound)
            bound = farthest;
    }
    // The test is <=, so entries that tie with the bound stay in the list, and ties can still go
    // to the lowest index.
    for (size_t n = 0; n < count; ++n)
        if (inside[n] <= bound)
            out.push_back(index[n]);
}

// Blocks are 64 wide (4 per side, 64 in all), and cells are 32 wide (8 per side, 512 in all), so
// each block holds 8 cells.
constexpr int kBlockBits = 6, kCellBits = 5;
constexpr int kBlocksPerSide = 256 >> kBlockBits, kCellsPerSide = 256 >> kCellBits;

} // namespace

// Every list slot exists from the start with its flag false; a list is filled only when Block or
// Cell first reaches it.
TColorMapper::TColorMapper(const TPaletteEntries& palette)
    : palette_(palette),
      cells_(size_t(kCellsPerSide) * kCellsPerSide * kCellsPerSide),
      blocks_(size_t(kBlocksPerSide) * kBlocksPerSide * kBlocksPerSide),
      cellMade_(cells_.size(), false),
      blockMade_(blocks_.size(), false)
{
    // Indices are stored as uint16_t, so a table can have at most 65536 entries.
    all_.reserve(palette.size());
    for (size_t i = 0; i < palette.size(); ++i)
        all_.push_back(uint16_t(i));
}

const TColorMapper::TCandidates& TColorMapper::Block(int red, int green, int blue)
{
    const int r = red >> kBlockBits, g = green >> kBlockBits, b = blue >> kBlockBits;
    // For example, colour (200, 40, 130) gives block (3, 0, 2), which is slot (3 * 4 + 0) * 4 + 2
    // = 50.
    const size_t at = (size_t(r) * kBlocksPerSide + size_t(g)) * kBlocksPerSide + size_t(b);
    if (!blockMade_[at]) {
        blockMade_[at] = true;
        Nearest(palette_, all_, r << kBlockBits, g << kBlockBits, b << kBlockBits, 1 << kBlockBits, blocks_[at]);
    }
    return blocks_[at];
}

const TColorMapper::TCandidates& TColorMapper::Cell(int red, int green, int blue)
{
    const int r = red >> kCellBits, g = green >> kCellBits, b = blue >> kCellBits;
    const size_t at = (size_t(r) * kCellsPerSide + size_t(g)) * kCellsPerSide + size_t(b);
    if (!cellMade_[at]) {
        cellMade_[at] = true;
        // A cell lies inside its block: whatever can be nearest in the cell can be in the block.
        Nearest(palette_, Block(red, green, blue), r << kCellBits, g << kCellBits, b << kCellBits, 1 << kCellBits,
                cells_[at]);
    }
    return cells_[at];
}

int TColorMapper::IndexOf(QRgb color)
{
    // Alpha is ignored: colours that differ only in alpha share one answer, and no masked key can
    // equal the empty slot's 0xFFFFFFFF.
    const uint32_t key = color & 0xFFFFFF;
    // The product wraps at 32 bits and its top 8 bits pick one of the 256 slots; a new colour
    // overwrites whatever answer the slot held before.
    TAnswer& answer = answers_[(key * 0x9E3779B1u) >> 24];
    if (answer.colour == key)
        return answer.index;
    const int r = qRed(color), g = qGreen(color), b = qBlue(color);
    const TCandidates& candidates = Cell(r, g, b);
    const QRgb* const table = palette_.data();
    int best = 0, bestDistance = 0x7FFFFFFF;
    // Candidates keep table order, and only a strictly smaller distance replaces the best, so the
    // lowest index wins ties, as in NearestColorIndex.
    for (const uint16_t *i = candidates.data(), *end = i + candidates.size(); i != end; ++i) {
        const QRgb e = table[*i];
        const int dr = int((e >> 16) & 0xFF) - r, dg = int((e >> 8) & 0xFF) - g, db = int(e & 0xFF) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = *i;
        }
    }
    answer = {key, best};
    return best;
}
