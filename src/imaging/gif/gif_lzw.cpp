#include "imaging/gif/gif_lzw.h"

#include "framework/exceptions.h"
#include "framework/streams.h"
#include "imaging/gif/gif_texts.h"

#include <QByteArray>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeSize = 12;

// Rows in the published four-pass interlace order, or straight down.
class RowWalker {
public:
    RowWalker(int height, bool interlaced) : height_(height), interlaced_(interlaced) {}
    int Row() const { return row_; }
    bool Done() const { return row_ >= height_; }
    void Next()
    {
        if (!interlaced_) {
            ++row_;
            return;
        }
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        row_ += kStep[pass_];
        while (row_ >= height_ && pass_ < 3) {
            ++pass_;
            row_ = kStart[pass_];
        }
    }

private:
    int height_;
    bool interlaced_;
    int row_ = 0;
    int pass_ = 0;
};

QString ExceptionText(const std::exception& e)
{
    if (auto* fe = dynamic_cast<const Exception*>(&e))
        return fe->Message();
    return QString::fromUtf8(e.what());
}

// Runs body between the starting and ending progress reports; an exception passing through is
// reported with 0 percent and its message before it continues.
template <class Body>
auto WithProgress(const TGifProgressProc& progress, Body&& body)
{
    if (progress)
        progress(gpsStarting, 0, QString());
    try {
        auto result = body();
        if (progress)
            progress(gpsEnding, 100, QString());
        return result;
    } catch (const std::exception& e) {
        if (progress)
            progress(gpsEnding, 0, ExceptionText(e));
        throw;
    }
}

// Eight bytes as a number, the first lowest.
inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// Packs count 8-bit pixels (already masked to bpp bits) into a row of 1 or 4 bits, as pixel by
// pixel writing leaves it: the first pixel of a byte sets the whole byte, so bits after the last
// pixel of the byte are 0, and bytes past the last pixel are not touched. Returns the bytes
// written.
size_t PackRow(const uint8_t* src, int count, int bpp, uint8_t* dst)
{
    if (bpp == 4) {
        const int pairs = count >> 1;
        int i = 0;
#if defined(__SSE2__)
        // Sixteen pairs at a time: each 16-bit lane holds a pair, its first pixel in the low byte.
        const __m128i low = _mm_set1_epi16(0x00FF);
        for (; i + 16 <= pairs; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i + 16));
            const __m128i pa = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(a, low), 4), _mm_srli_epi16(a, 8));
            const __m128i pb = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b, low), 4), _mm_srli_epi16(b, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(pa, pb));
        }
        // Eight pairs more where the row has them: icon-sized rows are often shorter than 32.
        if (i + 8 <= pairs) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
            const __m128i pa = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(a, low), 4), _mm_srli_epi16(a, 8));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(pa, pa));
            i += 8;
        }
#endif
        for (; i < pairs; ++i)
            dst[i] = uint8_t((src[2 * i] << 4) | src[2 * i + 1]);
        if (count & 1)
            dst[pairs] = uint8_t(src[count - 1] << 4);
        return size_t(count + 1) >> 1;
    }
    // Eight pixels of 0 or 1 read as one number, the first lowest: the product gathers them into
    // its top byte, the first pixel highest.
    const int bytes = count >> 3;
    for (int i = 0; i < bytes; ++i)
        dst[i] = uint8_t((Load64(src + 8 * i) * 0x8040201008040201u) >> 56);
    if (const int rest = count & 7) {
        uint8_t b = 0;
        for (int x = 0; x < rest; ++x)
            b |= uint8_t(src[8 * bytes + x] << (7 - x));
        dst[bytes] = b;
    }
    return size_t(count + 7) >> 3;
}

[[noreturn]] void RaiseCorrupt()
{
    throw EInvalidGraphicOperation(QString::fromLatin1(GifText::DecodeError));
}

// The decoder's tables and buffers. Decoding writes the pixels one after the other in the order
// the data gives them, so every string of the table stands whole in what is already written: an
// entry is where its string stands and how long it is, and a code is one copy from there. Only
// the entries of the indices are set up front: every other entry is written when its code is
// assigned, before any code can name it.
struct DecodeTables {
    // Strings are copied 16 bytes at a time; the source always has that many readable bytes.
    static constexpr int kChunk = 16;
    // One slot more than the codes: a full table writes its would-be next entry there.
    const uint8_t* origin[kMaxCodes + 1];
    uint16_t length[kMaxCodes + 1];
    uint8_t roots[kMaxCodes + kChunk];
    // The entries of the indices are never written while decoding, so they stand as the last
    // frame set them up: for this clear code and pixel mask (none yet while negative).
    int readyClear = -1;
    int readyMask = -1;
    // The frame's codes with the sub-block lengths taken out, and zeros after them so that eight
    // bytes can be read anywhere in them.
    std::unique_ptr<uint8_t[]> codes;
    size_t codesCapacity = 0;
    // The pixels in the order of the data, for frames whose rows do not lie that way in the
    // caller's buffer.
    std::unique_ptr<uint8_t[]> line;
    size_t lineCapacity = 0;
};

// Grows a buffer of the tables to hold at least size bytes; what it held is not kept.
uint8_t* Room(std::unique_ptr<uint8_t[]>& buffer, size_t& capacity, size_t size)
{
    if (capacity < size) {
        buffer.reset();
        buffer = std::make_unique_for_overwrite<uint8_t[]>(size);
        capacity = size;
    }
    return buffer.get();
}

// Each thread keeps one set of tables for the frames it decodes one after another; a decoding
// started while another is under way on the same thread (from a progress listener) gets a set of
// its own.
class TableLease {
public:
    TableLease()
    {
        Slot& slot = ThreadSlot();
        if (!slot.busy) {
            if (!slot.tables)
                slot.tables = std::make_unique_for_overwrite<DecodeTables>();
            slot.busy = true;
            tables_ = slot.tables.get();
        } else {
            own_ = std::make_unique_for_overwrite<DecodeTables>();
            tables_ = own_.get();
        }
    }
    ~TableLease()
    {
        if (own_)
            return;
        Slot& slot = ThreadSlot();
        slot.busy = false;
        // The buffers of a very large frame are not kept for the frames after it.
        DecodeTables& t = *slot.tables;
        if (t.lineCapacity > kKept) {
            t.line.reset();
            t.lineCapacity = 0;
        }
        if (t.codesCapacity > kKept) {
            t.codes.reset();
            t.codesCapacity = 0;
        }
    }
    TableLease(const TableLease&) = delete;
    TableLease& operator=(const TableLease&) = delete;
    DecodeTables* operator->() const { return tables_; }
    DecodeTables& operator*() const { return *tables_; }

private:
    static constexpr size_t kKept = size_t(16) << 20;
    struct Slot {
        std::unique_ptr<DecodeTables> tables;
        bool busy = false;
    };
    static Slot& ThreadSlot()
    {
        static thread_local Slot slot;
        return slot;
    }
    std::unique_ptr<DecodeTables> own_;
    DecodeTables* tables_;
};

// The bytes that must follow a block's length for its copy in whole chunks: the block and the
// chunk that runs past its end.
constexpr size_t kJoinSlack = 255 + 16;

// Joins the sub-blocks of a frame's data (after its minimum-code-size byte) into codes, followed
// by 16 zero bytes. Returns the count of code bytes; after is where the data ends: past its
// terminating empty sub-block, or at the end of the bytes when a block runs past them or the
// terminator is missing.
size_t JoinSubBlocks(const uint8_t* p, const uint8_t* end, uint8_t* codes, const uint8_t*& after)
{
    size_t n = 0;
    while (p < end) {
        const size_t length = *p++;
        if (length == 0)
            break;
        const size_t take = std::min(length, size_t(end - p));
        if (size_t(end - p) >= kJoinSlack) {
            // A block is at most 255 bytes: copied in whole chunks, the last running past it into
            // bytes that the next block (or the zeros after the codes) writes over.
            for (size_t i = 0; i < take; i += 16)
                std::memcpy(codes + n + i, p + i, 16);
        } else {
            std::memcpy(codes + n, p, take);
        }
        n += take;
        p += take;
    }
    std::memset(codes + n, 0, 16);
    after = p;
    return n;
}

// Decodes a frame's codes into a line of pixels in the order of the data, every pixel masked into
// the colour table and the target's pixel. Decoding runs in stretches, so that a caller can tell
// its progress between them.
class LineDecoder {
public:
    LineDecoder(DecodeTables& t, const uint8_t* codes, size_t count, int minCodeSize, bool badCodeSize,
                int pixelMask, uint8_t* line, size_t total)
        : t_(t), codes_(codes), totalBits_(uint64_t(count) * 8), clear_(1 << minCodeSize),
          badCodeSize_(badCodeSize), pixelMask_(pixelMask), firstCodeSize_(minCodeSize + 1),
          codeSize_(minCodeSize + 1), out_(line), end_(line + total)
    {
        constexpr int kChunk = DecodeTables::kChunk;
        if (t.readyClear != clear_ || t.readyMask != pixelMask) {
            for (int c = 0; c < clear_; ++c) {
                t.roots[c] = uint8_t(c & pixelMask);
                t.origin[c] = &t.roots[c];
                t.length[c] = 1;
            }
            std::memset(t.roots + clear_, 0, kChunk);
            // The clear and end codes read as strings of no pixels, which sends them off the
            // path of the strings.
            t.length[clear_] = t.length[clear_ + 1] = 0;
            t.readyClear = clear_;
            t.readyMask = pixelMask;
        }
    }

    // Reads codes until stopBits bits of them are read, or to the end of the codes, an end code,
    // corrupt data or the last pixel of the line. Returns whether there is more to decode.
    bool Run(uint64_t stopBits);
    uint64_t BitsRead() const { return read_; }
    uint64_t TotalBits() const { return totalBits_; }
    // Where writing stopped; up to 16 bytes after it may have been written over.
    uint8_t* Out() const { return out_; }
    bool Corrupted() const { return corrupted_ || badCodeSize_; }

private:
    DecodeTables& t_;
    const uint8_t* const codes_;
    const uint64_t totalBits_;
    const int clear_;
    const bool badCodeSize_;
    const int pixelMask_;
    const int firstCodeSize_;
    bool corrupted_ = false;
    // The bits of the codes taken so far.
    uint64_t read_ = 0;
    int codeSize_;
    // The code the next entry gets. While the first code of a table is awaited it is 0, so that
    // every code leaves the path of the strings; in a frame found corrupt by its code size it is
    // -1 after that first code, so that no later one is taken as a string.
    int nextFree_ = 0;
    // The previous code's string: where it was written and how long it is; length 0 until the
    // first string of a table has been read.
    const uint8_t* prevAt_ = nullptr;
    uint32_t prevLength_ = 0;
    uint8_t* out_;
    uint8_t* const end_;
};

bool LineDecoder::Run(uint64_t stopBits)
{
    constexpr int kChunk = DecodeTables::kChunk;
    DecodeTables& t = t_;
    const uint8_t* const codes = codes_;
    const uint64_t stop = std::min(stopBits, totalBits_);
    uint64_t read = read_;
    // Sizes and codes are kept as wide as addresses, so that they index the tables as they are.
    int64_t codeSize = codeSize_;
    uint64_t codeMask = (uint64_t(1) << codeSize) - 1;
    int64_t nextFree = nextFree_;
    const uint8_t* prevAt = prevAt_;
    size_t prevLength = prevLength_;
    uint8_t* o = out_;
    uint8_t* const end = end_;
    uint8_t* const fastEnd = end - kChunk;
    bool more = true;
    // Copies a string of n pixels from where it stands to o, in whole chunks while the line has
    // room for them: the bytes read lie before o (written earlier), in the indices, or are garbage
    // to be written over, so chunks that overlap their source still copy the string. Near the end
    // of the line it copies a byte at a time, up to the last pixel (every byte read lies before
    // o), and returns false once the line is full.
    auto copy = [&](const uint8_t* from, size_t n, uint8_t* next) {
        uint8_t chunk[kChunk];
        if (next <= fastEnd) [[likely]] {
            std::memcpy(chunk, from, kChunk);
            std::memcpy(o, chunk, kChunk);
            if (n > size_t(kChunk)) [[unlikely]] {
                uint8_t* d = o + kChunk;
                const uint8_t* s = from + kChunk;
                do {
                    std::memcpy(chunk, s, kChunk);
                    std::memcpy(d, chunk, kChunk);
                    d += kChunk;
                    s += kChunk;
                } while (d < next);
            }
            return true;
        }
        const size_t fit = std::min<size_t>(n, size_t(end - o));
        for (size_t i = 0; i < fit; ++i)
            o[i] = from[i];
        return next < end;
    };
    for (;;) {
        if (read >= stop) [[unlikely]] {
            more = stop < totalBits_;
            break;
        }
        // A code is formed from the bits at hand; past the end of the codes they are zeros.
        const int64_t code = int64_t((Load64(codes + (read >> 3)) >> (read & 7)) & codeMask);
        read += uint64_t(codeSize);

        size_t n;
        uint8_t* next;
        if (code < nextFree) [[likely]] {
            n = t.length[code];
            if (n == 0) [[unlikely]]
                goto control;
            next = o + n;
            if (!copy(t.origin[code], n, next)) {
                o = std::min(next, end);
                more = false;
                break;
            }
        } else if (code == nextFree && prevLength != 0) {
            // The code about to be assigned is the previous string and its own first pixel.
            n = prevLength + 1;
            next = o + n;
            const bool room = copy(prevAt, n, next);
            if (next <= end)
                o[n - 1] = *prevAt;
            if (!room) {
                o = std::min(next, end);
                more = false;
                break;
            }
        } else {
            goto control;
        }
        // The new entry is the previous string and this one's first pixel, which follows it.
        t.origin[nextFree] = prevAt;
        t.length[nextFree] = uint16_t(prevLength + 1);
        if (++nextFree > int64_t(codeMask)) [[unlikely]] {
            // Once the table holds every code of 12 bits, no entry is added until a clear code.
            if (codeSize < kMaxCodeSize) {
                ++codeSize;
                codeMask = codeMask << 1 | 1;
            } else {
                nextFree = kMaxCodes;
            }
        }
        prevAt = o;
        prevLength = n;
        o = next;
        continue;
    control:
        if (code == clear_) {
            codeSize = firstCodeSize_;
            codeMask = (uint64_t(1) << codeSize) - 1;
            nextFree = 0;
            prevLength = 0;
            continue;
        }
        if (code == clear_ + 1) {
            more = false;
            break;
        }
        if (prevLength == 0) {
            // Until the first string of a table has been read there is no previous code to
            // extend, whether or not the data starts with a clear code. Data that starts without
            // one is read as if it had one: its first code is a plain index that adds no entry,
            // which is how the writers that leave the clear code out number their entries. Any
            // first code is drawn as an index, masked into the colour table; a code that is no
            // index is not extended: the next code starts afresh, unless its masked value is an
            // index of its own.
            const uint8_t first = uint8_t(code & pixelMask_);
            *o = first;
            if (code < clear_ || first < clear_) {
                prevAt = o;
                prevLength = 1;
                nextFree = badCodeSize_ ? -1 : clear_ + 2;
            }
            if (++o == end) {
                more = false;
                break;
            }
            continue;
        }
        // Only the code about to be assigned may stand for a string not yet in the table; a
        // frame found corrupt by its code size keeps only its first pixels.
        corrupted_ = true;
        more = false;
        break;
    }
    read_ = read;
    codeSize_ = int(codeSize);
    nextFree_ = int(nextFree);
    prevAt_ = prevAt;
    prevLength_ = uint32_t(prevLength);
    out_ = o;
    return more;
}

// Places the pixels of line (count of them, in the order of the data) in their rows of the
// caller's buffer: rows top-down or bottom-up, interlaced or not, 1, 4 or 8 bits. The rows placed
// are those written, each up to its last pixel, so the buffer ends as writing pixel by pixel
// leaves it; rows beyond the buffer are dropped. With clearRest every other byte of the rows
// becomes 0 (the padding, what follows the last pixel and the rows the data does not reach), as
// in a buffer that was zero-filled first.
void PlaceRows(const uint8_t* line, size_t count, int width, int height, int bpp, bool interlaced, bool topDown,
               uint8_t* pixels, size_t bufferSize, bool clearRest)
{
    const int stride = GifRowStride(width, bpp);
    const int64_t rows = std::min<int64_t>(height, int64_t(bufferSize / size_t(stride)));
    const auto placeRow = [&](const uint8_t* src, int n, uint8_t* dst) -> size_t {
        if (n <= 0)
            return 0;
        if (bpp == 8) {
            std::memcpy(dst, src, size_t(n));
            return size_t(n);
        }
        return PackRow(src, n, bpp, dst);
    };
    if (!interlaced && topDown && clearRest) {
        // Rows in the order of the data: the whole rows one after another, each row's padding
        // cleared by one store before its pixels, then the row the data ends in and the rows it
        // does not reach.
        const int64_t whole = std::min<int64_t>(rows, int64_t(count / size_t(width)));
        uint8_t* dst = pixels;
        const uint8_t* src = line;
        for (int64_t r = 0; r < whole; ++r, dst += stride, src += width) {
            std::memset(dst + stride - 4, 0, 4);
            placeRow(src, width, dst);
        }
        for (int64_t r = whole; r < rows; ++r, dst += stride) {
            const size_t at = size_t(r) * size_t(width);
            const int n = at < count ? int(std::min<size_t>(size_t(width), count - at)) : 0;
            const size_t written = placeRow(n > 0 ? line + at : line, n, dst);
            std::memset(dst + written, 0, size_t(stride) - written);
        }
        return;
    }
    RowWalker walk(height, interlaced);
    for (size_t at = 0; (clearRest || at < count) && !walk.Done(); at += size_t(width), walk.Next()) {
        const int64_t row = topDown ? walk.Row() : height - 1 - walk.Row();
        if (row >= rows)
            continue;
        const int n = at < count ? int(std::min<size_t>(size_t(width), count - at)) : 0;
        uint8_t* dst = pixels + row * stride;
        // A row's padding is less than four bytes: cleared before the pixels, which write over
        // what of it is theirs.
        if (clearRest)
            std::memset(dst + stride - 4, 0, 4);
        const size_t written = placeRow(line + at, n, dst);
        if (clearRest && written + 4 < size_t(stride))
            std::memset(dst + written, 0, size_t(stride) - 4 - written);
    }
}

bool DecodeCore(const uint8_t* data, size_t size, int width, int height, int bpp, bool interlaced,
                bool topDown, const TGifProgressProc& progress, uint8_t* pixels, size_t bufferSize,
                int colorBits, bool acceptCorrupted, size_t* consumed, bool clearRest)
{
    if (bpp != 1 && bpp != 4 && bpp != 8)
        bpp = 8;
    // The bytes of the whole rows that fit the buffer.
    const size_t rowBytes = width > 0 && height > 0
                                ? std::min(bufferSize / size_t(GifRowStride(width, bpp)), size_t(height)) *
                                      size_t(GifRowStride(width, bpp))
                                : 0;
    // Eight-bit rows that follow one another top-down without padding are the order of the data
    // itself: the pixels are written in place, and every byte after the last of them is cleared.
    // Any other frame is decoded into a line of its own and placed in its rows from there.
    const bool inPlace = GifLzwWritesWholeBuffer(width, height, bpp, interlaced, topDown, bufferSize);
    const size_t total = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    if (size == 0) {
        if (consumed)
            *consumed = 0;
        if (!acceptCorrupted)
            RaiseCorrupt();
        if (inPlace || clearRest)
            std::memset(pixels, 0, inPlace ? total : rowBytes);
        return true;
    }
    int minCodeSize = data[0];
    // Sizes of 10 and 11 leave little room in the table but are sound data; only a size whose
    // first codes would not fit 12 bits is corrupt.
    const bool badCodeSize = minCodeSize < 2 || minCodeSize > 11;
    if (badCodeSize) {
        if (!acceptCorrupted)
            throw EInvalidGraphicOperation(QString::fromLatin1(GifText::BadCodeSize));
        minCodeSize = std::clamp(minCodeSize, 2, 9);
    }
    colorBits = std::clamp(colorBits, 1, 8);
    // The index must also fit the target's pixel. An index beyond the colour table is drawn
    // masked into it; that is no fault of the data (many writers leave the table short).
    const int pixelMask = ((1 << colorBits) - 1) & ((1 << bpp) - 1);

    const TableLease tables;
    DecodeTables& t = *tables;
    uint8_t* codes = Room(t.codes, t.codesCapacity, size + 16);
    const uint8_t* after = nullptr;
    const size_t count = JoinSubBlocks(data + 1, data + size, codes, after);
    if (consumed)
        *consumed = size_t(after - data);
    if (total == 0)
        return badCodeSize;

    uint8_t* line = inPlace ? pixels : Room(t.line, t.lineCapacity, total);
    LineDecoder decoder(t, codes, count, minCodeSize, badCodeSize, pixelMask, line, total);
    // However decoding ends (an exception from a progress listener included), the pixels written
    // reach their rows.
    auto finish = [&] {
        uint8_t* stop = decoder.Out();
        if (inPlace)
            std::memset(stop, 0, size_t(line + total - stop));
        else
            PlaceRows(line, size_t(stop - line), width, height, bpp, interlaced, topDown, pixels, bufferSize,
                      clearRest);
    };
    try {
        if (!progress) {
            decoder.Run(UINT64_MAX);
        } else {
            // The listener hears each time another hundredth of the codes has been read.
            const uint64_t step = std::max<uint64_t>(decoder.TotalBits() / 100, 64);
            int percent = -1;
            for (uint64_t stop = step; decoder.Run(stop); stop += step) {
                const int now = int(decoder.BitsRead() * 100 / std::max<uint64_t>(decoder.TotalBits(), 1));
                if (now != percent) {
                    percent = now;
                    progress(gpsRunning, percent, QString());
                }
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (decoder.Corrupted() && !acceptCorrupted)
        RaiseCorrupt();
    return decoder.Corrupted();
}

// Codes packed least-significant bit first into sub-blocks of 255 bytes.
class CodeWriter {
public:
    void Put(int code, int codeSize)
    {
        acc_ |= uint64_t(code) << bits_;
        bits_ += codeSize;
        while (bits_ >= 8) {
            block_[n_++] = uint8_t(acc_);
            acc_ >>= 8;
            bits_ -= 8;
            if (n_ == 255)
                EmitBlock();
        }
    }

    void Flush()
    {
        if (bits_ > 0) {
            block_[n_++] = uint8_t(acc_);
            acc_ = 0;
            bits_ = 0;
        }
        if (n_ > 0)
            EmitBlock();
        out_.push_back(0);
    }

    std::vector<uint8_t>& Output() { return out_; }

private:
    void EmitBlock()
    {
        out_.push_back(uint8_t(n_));
        out_.insert(out_.end(), block_, block_ + n_);
        n_ = 0;
    }

    uint64_t acc_ = 0;
    int bits_ = 0;
    uint8_t block_[256];
    int n_ = 0;
    std::vector<uint8_t> out_;
};

constexpr int kHashSize = 17777;
constexpr uint16_t kEmptySlot = 0xFFFF;

void EncodeCore(TStream* target, int width, int height, int bpp, bool interlaced,
                const TGifProgressProc& progress, const uint8_t* pixels)
{
    if (bpp != 1 && bpp != 4 && bpp != 8)
        throw EInvalidGraphicOperation(QString::fromLatin1(GifText::EncodeError));
    const int initialSize = bpp == 1 ? 3 : bpp + 1;
    const int clear = 1 << (initialSize - 1);
    const int endCode = clear + 1;
    int codeSize = initialSize;
    int capacity = 1 << codeSize;
    int lastCode = endCode;

    std::vector<uint16_t> hashSlots(kHashSize, kEmptySlot);
    std::vector<uint16_t> entryPrefix(kMaxCodes);
    std::vector<uint8_t> entryPixel(kMaxCodes);

    CodeWriter writer;
    writer.Output().push_back(uint8_t(initialSize - 1));
    writer.Put(clear, codeSize);

    const int stride = GifRowStride(width, bpp);
    int prefixCode = 0;
    unsigned k = 0;
    uint32_t h = 0;
    RowWalker rows(height, interlaced);
    int rowsDone = 0;
    while (width > 0 && !rows.Done()) {
        const uint8_t* row = pixels + int64_t(height - 1 - rows.Row()) * stride;
        for (int x = 0; x < width; ++x) {
            int p;
            if (bpp == 8)
                p = row[x];
            else if (bpp == 4)
                p = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
            else
                p = (row[x >> 3] >> (7 - (x & 7))) & 1;
            k = (k + 1) & 0xFFFF;
            if (k == 1) {
                prefixCode = p;
                h = uint32_t(301 * p + 903);
                continue;
            }
            h = uint32_t((uint64_t(p) + k + 4) * h % kHashSize);
            for (;;) {
                uint16_t e = hashSlots[h];
                if (e == kEmptySlot)
                    break;
                if (entryPrefix[e] == prefixCode && entryPixel[e] == p)
                    break;
                if (++h == kHashSize)
                    h = 0;
            }
            if (hashSlots[h] != kEmptySlot) {
                prefixCode = hashSlots[h];
                continue;
            }
            writer.Put(prefixCode, codeSize);
            ++lastCode;
            hashSlots[h] = uint16_t(lastCode);
            entryPrefix[lastCode] = uint16_t(prefixCode);
            entryPixel[lastCode] = uint8_t(p);
            prefixCode = p;
            h = uint32_t(301 * p + 903);
            k = 1;
            if (lastCode == capacity) {
                capacity <<= 1;
                ++codeSize;
            } else if (lastCode >= 4094) {
                writer.Put(prefixCode, codeSize);
                writer.Put(clear, codeSize);
                k = 0;
                lastCode = endCode;
                codeSize = initialSize;
                capacity = 1 << codeSize;
                std::fill(hashSlots.begin(), hashSlots.end(), kEmptySlot);
            }
        }
        rows.Next();
        ++rowsDone;
        if (progress)
            progress(gpsRunning, int(int64_t(rowsDone) * 100 / height), QString());
    }
    // After a clear the pending pixel has been written already.
    if (k > 0)
        writer.Put(prefixCode, codeSize);
    writer.Put(endCode, codeSize);
    writer.Flush();
    const auto& out = writer.Output();
    target->WriteBuffer(out.data(), int64_t(out.size()));
}

} // namespace

bool GifLzwWritesWholeBuffer(int width, int height, int bitsPerPixel, bool interlaced, bool topDown,
                             size_t bufferSize)
{
    return bitsPerPixel == 8 && topDown && !interlaced && width > 0 && height > 0 && width % 4 == 0 &&
           bufferSize >= size_t(width) * size_t(height);
}

size_t GifLzwPixelCount(const uint8_t* data, size_t size, int colorBits, size_t limit)
{
    if (size == 0 || limit == 0)
        return 0;
    // The decoder's path through the codes, with each entry's length in place of its string.
    int minCodeSize = data[0];
    const bool badCodeSize = minCodeSize < 2 || minCodeSize > 11;
    if (badCodeSize)
        minCodeSize = std::clamp(minCodeSize, 2, 9);
    const int pixelMask = (1 << std::clamp(colorBits, 1, 8)) - 1;
    const auto codes = std::make_unique<uint8_t[]>(size + 16);
    const uint8_t* after = nullptr;
    const uint64_t totalBits = uint64_t(JoinSubBlocks(data + 1, data + size, codes.get(), after)) * 8;
    const int64_t clear = int64_t(1) << minCodeSize;
    const int firstCodeSize = minCodeSize + 1;
    std::vector<uint32_t> length(kMaxCodes + 1, 0);
    for (int64_t c = 0; c < clear; ++c)
        length[size_t(c)] = 1;
    int64_t codeSize = firstCodeSize;
    uint64_t codeMask = (uint64_t(1) << codeSize) - 1;
    int64_t nextFree = 0;
    uint64_t prevLength = 0;
    size_t count = 0;
    for (uint64_t read = 0; read < totalBits;) {
        const int64_t code = int64_t((Load64(codes.get() + (read >> 3)) >> (read & 7)) & codeMask);
        read += uint64_t(codeSize);
        uint64_t n = 0;
        if (code < nextFree && length[size_t(code)] != 0)
            n = length[size_t(code)];
        else if (code == nextFree && prevLength != 0)
            n = prevLength + 1;
        if (n != 0) {
            count += size_t(n);
            if (count >= limit)
                return limit;
            length[size_t(nextFree)] = uint32_t(prevLength + 1);
            if (++nextFree > int64_t(codeMask)) {
                if (codeSize < kMaxCodeSize) {
                    ++codeSize;
                    codeMask = codeMask << 1 | 1;
                } else {
                    nextFree = kMaxCodes;
                }
            }
            prevLength = n;
            continue;
        }
        if (code == clear) {
            codeSize = firstCodeSize;
            codeMask = (uint64_t(1) << codeSize) - 1;
            nextFree = 0;
            prevLength = 0;
            continue;
        }
        if (code == clear + 1 || prevLength != 0)
            break;
        if (code < clear || (code & pixelMask) < clear) {
            prevLength = 1;
            nextFree = badCodeSize ? -1 : clear + 2;
        }
        if (++count >= limit)
            return limit;
    }
    return count;
}

uint64_t GifLzwMostPixels(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Every byte after the code size is taken for code bits, the blocks' length bytes too.
    uint64_t bits = uint64_t(size - 1) * 8;
    int minCodeSize = data[0];
    if (minCodeSize < 2 || minCodeSize > 11)
        minCodeSize = std::clamp(minCodeSize, 2, 9);
    int codeSize = minCodeSize + 1;
    if (bits < uint64_t(codeSize))
        return 0;
    // The first code after a clear gives one pixel and no entry; no clear comes, as one would
    // only shorten the entries.
    bits -= uint64_t(codeSize);
    uint64_t pixels = 1;
    uint64_t longest = 1;
    int nextFree = (1 << minCodeSize) + 2;
    while (bits >= uint64_t(codeSize)) {
        if (nextFree >= kMaxCodes)
            return pixels + bits / uint64_t(codeSize) * longest;
        bits -= uint64_t(codeSize);
        ++longest;
        pixels += longest;
        if (++nextFree > (1 << codeSize) - 1 && codeSize < kMaxCodeSize)
            ++codeSize;
    }
    return pixels;
}

bool GifLzwDecodeBytes(const uint8_t* data, size_t size, int width, int height, int bitsPerPixel,
                       bool interlaced, const TGifProgressProc& progress, uint8_t* pixels,
                       size_t bufferSize, int colorBits, bool acceptCorrupted, size_t* consumed,
                       bool topDown, bool clearRest)
{
    return WithProgress(progress, [&] {
        return DecodeCore(data, size, width, height, bitsPerPixel, interlaced, topDown, progress,
                          pixels, bufferSize, colorBits, acceptCorrupted, consumed, clearRest);
    });
}

bool GifLzwDecode(TStream* data, int width, int height, int bitsPerPixel, bool interlaced,
                  const TGifProgressProc& progress, uint8_t* pixels, size_t bufferSize,
                  int colorBits, bool acceptCorrupted)
{
    const int64_t start = data->Position();
    QByteArray owned;
    const uint8_t* bytes;
    size_t size;
    if (auto* mem = dynamic_cast<TMemoryStream*>(data)) {
        bytes = reinterpret_cast<const uint8_t*>(mem->Memory()) + start;
        size = size_t(std::max<int64_t>(0, mem->Size() - start));
    } else {
        owned = data->ReadAll();
        bytes = reinterpret_cast<const uint8_t*>(owned.constData());
        size = size_t(owned.size());
    }
    size_t used = 0;
    bool corrupted = GifLzwDecodeBytes(bytes, size, width, height, bitsPerPixel, interlaced, progress,
                                       pixels, bufferSize, colorBits, acceptCorrupted, &used);
    data->SetPosition(start + int64_t(used));
    return corrupted;
}

void GifLzwEncode(TStream* target, int width, int height, int bitsPerPixel, bool interlaced,
                  const TGifProgressProc& progress, const uint8_t* pixels)
{
    WithProgress(progress, [&] {
        EncodeCore(target, width, height, bitsPerPixel, interlaced, progress, pixels);
        return 0;
    });
}
