/*
 * Parses a whole GIF held in memory and turns each image block into a frame of ARGB pixels, or
 * stops at the first thing a strict reader refuses and returns that fault in words. Read walks the
 * blocks in file order: the header and screen, an optional global table, then extensions, images
 * and the trailer. One read cursor, at_, is shared by Read, Table, SkipBlocks and Lzw, and each of
 * them moves it past whatever it consumed. Frames read before a fault stay in the vector that was
 * passed in.
 */
#pragma once

// A strict GIF decoder of the tests' own: it refuses what other readers refuse (a frame outside
// the screen or of no width, codes past the table, data short of its pixels, a block cut off, no
// trailer), so a file it reads opens everywhere.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <vector>

// Place is the frame's rectangle on the screen; Pixels holds width times height entries, row by
// row, with interlaced rows already put back in screen order.
struct TStrictFrame {
    QRect Place;
    std::vector<uint32_t> Pixels; // ARGB, 0 for a transparent pixel
};

// Reads a whole GIF, refusing all a strict reader refuses; the fault in words, empty when read.
class StrictGif {
public:
    // Only a pointer into the array is kept, so the array must outlive the reader and stay
    // unchanged while Read runs.
    explicit StrictGif(const QByteArray& file) : d_(reinterpret_cast<const uint8_t*>(file.constData())), size_(size_t(file.size())) {}

    QString Read(std::vector<TStrictFrame>& frames)
    {
        // Thirteen bytes cover the six-byte signature and the seven-byte screen descriptor.
        if (size_ < 13 || (std::memcmp(d_, "GIF87a", 6) != 0 && std::memcmp(d_, "GIF89a", 6) != 0))
            return QStringLiteral("no GIF header");
        const int screenWidth = qFromLittleEndian<uint16_t>(d_ + 6), screenHeight = qFromLittleEndian<uint16_t>(d_ + 8);
        if (screenWidth == 0 || screenHeight == 0)
            return QStringLiteral("a screen of no width or height");
        at_ = 13;
        std::vector<uint32_t> global;
        // Bit 0x80 of the screen's packed byte says a global table follows; Table takes its size
        // from the low three bits of the same byte.
        if ((d_[10] & 0x80) && !Table(d_[10], global))
            return QStringLiteral("the global table is cut off");
        // The transparent index from the last graphic control extension; it applies only to the
        // next image and is cleared again after that image.
        int transparent = -1;
        for (;;) {
            if (at_ >= size_)
                return QStringLiteral("no trailer");
            const uint8_t block = d_[at_++];
            if (block == 0x3B)
                return QString();
            if (block == 0x21) {
                if (at_ >= size_)
                    return QStringLiteral("an extension cut off");
                const uint8_t label = d_[at_++];
                const size_t start = at_;
                if (!SkipBlocks())
                    return QStringLiteral("an extension cut off");
                // The graphic control extension must be a single four-byte sub-block, which with
                // its length byte and terminator spans 6 bytes. Bit 0 of its first byte turns
                // transparency on, and its fourth byte is the index.
                if (label == 0xF9 && at_ - start == 6 && d_[start] == 4)
                    transparent = (d_[start + 1] & 1) ? d_[start + 4] : -1;
                continue;
            }
            // The nine descriptor bytes are left, top, width and height as little-endian words,
            // followed by a packed byte.
            if (block != 0x2C || at_ + 9 > size_)
                return QStringLiteral("a block of no kind at byte %1").arg(at_ - 1);
            TStrictFrame frame;
            frame.Place = QRect(qFromLittleEndian<uint16_t>(d_ + at_), qFromLittleEndian<uint16_t>(d_ + at_ + 2),
                                qFromLittleEndian<uint16_t>(d_ + at_ + 4), qFromLittleEndian<uint16_t>(d_ + at_ + 6));
            const uint8_t packed = d_[at_ + 8];
            at_ += 9;
            if (frame.Place.isEmpty())
                return QStringLiteral("a frame of no width or height");
            // right() is x + width - 1, so a frame at x 30 with width 3 on a 32-wide screen has
            // right 32 and is refused.
            if (frame.Place.right() >= screenWidth || frame.Place.bottom() >= screenHeight)
                return QStringLiteral("a frame outside the screen");
            std::vector<uint32_t> local;
            if ((packed & 0x80) && !Table(packed, local))
                return QStringLiteral("a local table cut off");
            // A local table replaces the global one for this frame only.
            const std::vector<uint32_t>& colours = (packed & 0x80) ? local : global;
            if (colours.empty())
                return QStringLiteral("a frame without colours");
            std::vector<uint8_t> indices;
            // Lzw must yield exactly width times height indices; both too few and too many are
            // faults.
            if (const QString fault = Lzw(size_t(frame.Place.width()) * size_t(frame.Place.height()), indices);
                !fault.isEmpty())
                return fault;
            const int w = frame.Place.width(), h = frame.Place.height();
            std::vector<int> rows;
            // With interlacing, decoded row r belongs on screen row rows[r]. For a height of 5 the
            // order is 0, 4, 2, 1, 3.
            if (packed & 0x40) {
                static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
                for (int pass = 0; pass < 4; ++pass)
                    for (int y = kStart[pass]; y < h; y += kStep[pass])
                        rows.push_back(y);
            } else {
                for (int y = 0; y < h; ++y)
                    rows.push_back(y);
            }
            frame.Pixels.assign(size_t(w) * size_t(h), 0);
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x) {
                    const uint8_t index = indices[size_t(r) * size_t(w) + size_t(x)];
                    // Each index is checked against the table actually used, so index 20 with a
                    // 16-colour table is refused.
                    if (index >= colours.size())
                        return QStringLiteral("an index past the table");
                    frame.Pixels[size_t(rows[size_t(r)]) * size_t(w) + size_t(x)] = index == transparent ? 0 : colours[index];
                }
            frames.push_back(std::move(frame));
            transparent = -1;
        }
    }

private:
    bool Table(uint8_t packed, std::vector<uint32_t>& colours)
    {
        // Two shifted by the low three bits gives 2 colours for 0 and 256 for 7.
        const size_t count = size_t(2) << (packed & 7);
        if (at_ + 3 * count > size_)
            return false;
        for (size_t i = 0; i < count; ++i, at_ += 3)
            colours.push_back(0xFF000000u | uint32_t(d_[at_]) << 16 | uint32_t(d_[at_ + 1]) << 8 | d_[at_ + 2]);
        return true;
    }
    // Skips sub-blocks (each a length byte and its data) up to the zero-length terminator, leaving
    // at_ just past it; false when the data runs out first.
    bool SkipBlocks()
    {
        for (;;) {
            if (at_ >= size_)
                return false;
            const size_t length = d_[at_++];
            if (length == 0)
                return true;
            if (at_ + length > size_)
                return false;
            at_ += length;
        }
    }
    // The frame's codes, each at most as far as the table reaches, giving exactly its pixels and
    // ending with the end code.
    QString Lzw(size_t pixels, std::vector<uint8_t>& out)
    {
        if (at_ >= size_ || d_[at_] < 2 || d_[at_] > 8)
            return QStringLiteral("a code size outside 2 to 8");
        const int minimum = d_[at_++];
        // The sub-blocks are joined into one bit stream, since codes may cross sub-block
        // boundaries.
        std::vector<uint8_t> bytes;
        for (;;) {
            if (at_ >= size_)
                return QStringLiteral("image data cut off");
            const size_t length = d_[at_++];
            if (length == 0)
                break;
            if (at_ + length > size_)
                return QStringLiteral("image data cut off");
            bytes.insert(bytes.end(), d_ + at_, d_ + at_ + length);
            at_ += length;
        }
        // A minimum code size of 2 gives clear code 4 and end code 5.
        const int clear = 1 << minimum, end = clear + 1;
        std::vector<std::vector<uint8_t>> table;
        auto reset = [&] {
            // The clear and end slots stay empty, so the first added entry gets code clear + 2.
            table.assign(size_t(clear) + 2, {});
            for (int i = 0; i < clear; ++i)
                table[size_t(i)] = {uint8_t(i)};
        };
        reset();
        // previous is -1 after a clear, so the first code after it adds no entry.
        int width = minimum + 1, previous = -1;
        size_t bit = 0;
        for (;;) {
            if (bit + size_t(width) > bytes.size() * 8)
                return QStringLiteral("image data ends without its end code");
            int code = 0;
            // Codes are packed starting from the low bit of each byte.
            for (int i = 0; i < width; ++i, ++bit)
                code |= ((bytes[bit / 8] >> (bit % 8)) & 1) << i;
            if (code == clear) {
                reset();
                width = minimum + 1;
                previous = -1;
                continue;
            }
            if (code == end)
                return out.size() == pixels ? QString() : QStringLiteral("%1 pixels where the frame has %2").arg(out.size()).arg(pixels);
            std::vector<uint8_t> entry;
            if (code < int(table.size()) && (code < clear || code > end)) {
                entry = table[size_t(code)];
            } else if (code == int(table.size()) && previous >= 0) {
                entry = table[size_t(previous)];
                entry.push_back(entry.front());
            } else {
                return QStringLiteral("a code past the table");
            }
            // The table stops growing at 4096 entries, the most that 12-bit codes can name.
            if (previous >= 0 && table.size() < 4096) {
                std::vector<uint8_t> added = table[size_t(previous)];
                added.push_back(entry.front());
                table.push_back(std::move(added));
            }
            out.insert(out.end(), entry.begin(), entry.end());
            if (out.size() > pixels)
                return QStringLiteral("more pixels than the frame has");
            previous = code;
            // The code width grows once the table fills it: with minimum 2, width 3 becomes 4 when
            // the table reaches 8 entries.
            if (int(table.size()) == (1 << width) && width < 12)
                ++width;
        }
    }

    const uint8_t* d_;
    size_t size_;
    size_t at_ = 0;
};
