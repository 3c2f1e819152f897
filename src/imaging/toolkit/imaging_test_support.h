/*
 * Test helpers for the image code. `UseTestLimits` lowers the imaging limits, and the
 * `ImagingTest` fixture applies them before each test. `Solid`, `Pattern` and `Swatches` build
 * RGBA buffers, and `EncodeWith` turns one into a file image through Magick++. `WriteFile` and
 * `ReadFile` move bytes to and from disk. `ReadWmf` and `ReadEmf` check a metafile record by
 * record and decode its bitmap through `ReadPackedDib`, giving the first failed check in `*why`.
 */
#pragma once

// Helpers of the image control's tests: small pictures, fixtures encoded by the image library
// itself, low resource limits, and a reader of the two metafile forms our writers produce.

#include "imaging/toolkit/imaging_files.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

namespace imaging_test {

// With these bounds a 1024 x 1024 picture has twice `MaxPixels`, so a test can hit the pixel bound
// while staying within the side bound.
inline void UseTestLimits()
{
    TImagingLimits limits;
    limits.MaxFileBytes = 4 * 1024 * 1024;
    limits.MaxSide = 1024;
    limits.MaxPixels = 512 * 1024;
    SetImagingLimits(limits);
}

class ImagingTest : public ::testing::Test {
protected:
    void SetUp() override { UseTestLimits(); }
};

// Pixels are stored row by row, four bytes each, so (x, y) starts at byte (y * Width + x) * 4.
// There is no bounds check, and the `size_t` cast keeps the product out of `int` range.
inline uint8_t* Px(TRGBABuffer& p, int x, int y) { return p.Pixels.data() + (size_t(y) * p.Width + x) * 4; }
inline const uint8_t* Px(const TRGBABuffer& p, int x, int y)
{
    return p.Pixels.data() + (size_t(y) * p.Width + x) * 4;
}

inline TRGBABuffer Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    TRGBABuffer p;
    p.Width = w;
    p.Height = h;
    p.Pixels.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < p.Pixels.size(); i += 4) {
        p.Pixels[i] = r;
        p.Pixels[i + 1] = g;
        p.Pixels[i + 2] = b;
        p.Pixels[i + 3] = a;
    }
    return p;
}

// A picture without symmetry: colour ramps, a fully transparent first column and half-transparent
// pixels in the last row.
inline TRGBABuffer Pattern(int w = 12, int h = 10)
{
    TRGBABuffer p = Solid(w, h, 0, 0, 0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* d = Px(p, x, y);
            // Red rises from 0 to 255 across the row, and `max(1, w - 1)` avoids a division by
            // zero when w is 1. For example, with w = 12 and x = 6: 6 * 255 / 11 = 139.
            d[0] = uint8_t(x * 255 / std::max(1, w - 1));
            d[1] = uint8_t(y * 255 / std::max(1, h - 1));
            d[2] = uint8_t((x * 7 + y * 13) % 256);
            // Column 0 is checked first, so the bottom-left pixel is fully transparent rather than
            // half-transparent.
            d[3] = x == 0 ? 0 : y == h - 1 ? 128 : 255;
        }
    return p;
}

// Red, green, blue, white, black, grey and a transparent pixel, for round trips.
inline TRGBABuffer Swatches()
{
    TRGBABuffer p = Solid(4, 2, 0, 0, 0, 255);
    const uint8_t colours[8][4] = {{255, 0, 0, 255},     {0, 255, 0, 255}, {0, 0, 255, 255},  {255, 255, 255, 255},
                                   {0, 0, 0, 255},       {128, 128, 128, 255}, {10, 200, 90, 255}, {0, 0, 0, 0}};
    // Colour i goes to column i % 4 of row i / 4, so the first four colours fill the top row.
    for (int i = 0; i < 8; ++i)
        std::copy_n(colours[i], 4, Px(p, i % 4, i / 4));
    return p;
}

inline QByteArray EncodeWith(const TRGBABuffer& picture, const char* magick)
{
    // Initialisation comes before the first Magick object is made. `depth(8)` asks for eight bits
    // per channel, and `magick` names the output format.
    InitializeImaging();
    Magick::Image image;
    RGBAToMagick(picture, image);
    image.depth(8);
    // Rows stand top row first, and a format that records where they start (TGA) says so.
    image.orientation(Magick::TopLeftOrientation);
    image.magick(magick);
    Magick::Blob blob;
    image.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

inline void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // `ASSERT_TRUE` in a void function only returns from `WriteFile`; the calling test keeps
    // running. The result of `write` is not checked.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // An empty result stands both for a file that could not be opened and for an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// ---- metafile reader: checks the structure and gives back the picture's pixels ----------------

inline uint32_t Word(const QByteArray& d, qsizetype at) { return uint8_t(d[at]) | uint32_t(uint8_t(d[at + 1])) << 8; }
// Values are little-endian and unchecked against the array's size. For example, the bytes D7 CD C6
// 9A give 0x9AC6CDD7.
inline uint32_t DWord(const QByteArray& d, qsizetype at) { return Word(d, at) | Word(d, at + 2) << 16; }

// A packed 24-bit bottom-up bitmap, as both writers store it.
inline bool ReadPackedDib(const QByteArray& d, qsizetype at, qsizetype end, TRGBABuffer& out, QString* why)
{
    // The header must be the 40-byte `BITMAPINFOHEADER`, followed by one plane, 24 bits per pixel
    // and no compression.
    if (end - at < 40 || DWord(d, at) != 40) {
        *why = QStringLiteral("bitmap header");
        return false;
    }
    const int w = int(DWord(d, at + 4)), h = int(DWord(d, at + 8));
    if (Word(d, at + 12) != 1 || Word(d, at + 14) != 24 || DWord(d, at + 16) != 0 || w <= 0 || h <= 0) {
        *why = QStringLiteral("bitmap format");
        return false;
    }
    // Each row of 3w bytes is padded to a multiple of four. For example, w = 5 gives (120 + 31) /
    // 32 * 4 = 16 bytes per row.
    const qsizetype stride = ((w * 24 + 31) / 32) * 4;
    if (at + 40 + stride * h > end) {
        *why = QStringLiteral("bitmap bits");
        return false;
    }
    out = Solid(w, h, 0, 0, 0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored bottom-up in blue-green-red order, so row y is read from stored row
            // h - 1 - y with the bytes swapped. Alpha stays at the 255 set by `Solid`.
            const qsizetype s = at + 40 + (h - 1 - y) * stride + x * 3;
            uint8_t* p = Px(out, x, y);
            p[0] = uint8_t(d[s + 2]);
            p[1] = uint8_t(d[s + 1]);
            p[2] = uint8_t(d[s]);
        }
    return true;
}

inline bool ReadWmf(const QByteArray& d, TRGBABuffer& out, QString* why)
{
    // A 22-byte placeable header is followed by an 18-byte standard header.
    if (d.size() < 22 + 18 || DWord(d, 0) != 0x9AC6CDD7u) {
        *why = QStringLiteral("placeable key");
        return false;
    }
    uint32_t sum = 0;
    // The checksum is the XOR of the first ten 16-bit words.
    for (int i = 0; i < 20; i += 2)
        sum ^= Word(d, i);
    if (sum != Word(d, 20)) {
        *why = QStringLiteral("placeable checksum");
        return false;
    }
    // The placeable box is stored as signed 16-bit coordinates, and the picture must be stretched
    // to its size.
    const int boxW = int(int16_t(Word(d, 10))) - int(int16_t(Word(d, 6)));
    const int boxH = int(int16_t(Word(d, 12))) - int(int16_t(Word(d, 8)));
    const qsizetype meta = 22;
    // The metafile type must be 1, the header 9 words long and the version 0x0300. The size in
    // words must cover exactly the bytes after the placeable header.
    if (Word(d, meta) != 1 || Word(d, meta + 2) != 9 || Word(d, meta + 4) != 0x0300 ||
        qsizetype(DWord(d, meta + 6)) * 2 != d.size() - meta) {
        *why = QStringLiteral("metafile header");
        return false;
    }
    const uint32_t largest = DWord(d, meta + 12);
    qsizetype at = meta + 18;
    bool haveBits = false, ended = false;
    uint32_t seenLargest = 0;
    while (at + 6 <= d.size()) {
        const qsizetype words = DWord(d, at);
        const uint32_t function = Word(d, at + 4);
        // Each record holds its size in words and then a function number. A record smaller than
        // three words or running past the end is rejected.
        if (words < 3 || at + words * 2 > d.size()) {
            *why = QStringLiteral("record size");
            return false;
        }
        seenLargest = std::max(seenLargest, uint32_t(words));
        if (function == 0) {
            // Function 0 ends the records and must be the last bytes of the file.
            ended = at + words * 2 == d.size();
            break;
        }
        if (function == 0x0F43) {
            if (DWord(d, at + 6) != 0x00CC0020) {
                *why = QStringLiteral("raster operation");
                return false;
            }
            // The stretch record stores its parameters last first: source height and width, then
            // destination height and width. The bitmap starts 28 bytes into the record.
            const int srcH = int(Word(d, at + 12)), srcW = int(Word(d, at + 14));
            const int dstH = int(Word(d, at + 20)), dstW = int(Word(d, at + 22));
            if (!ReadPackedDib(d, at + 28, at + words * 2, out, why))
                return false;
            if (srcW != out.Width || srcH != out.Height || dstW != boxW || dstH != boxH) {
                *why = QStringLiteral("stretch sizes");
                return false;
            }
            haveBits = true;
        }
        at += words * 2;
    }
    // Three things must all hold: the end record closed the file, a bitmap was found, and the
    // largest record matches the size declared in the header.
    if (!ended || !haveBits || seenLargest != largest) {
        *why = QStringLiteral("records");
        return false;
    }
    return true;
}

inline bool ReadEmf(const QByteArray& d, TRGBABuffer& out, QString* why)
{
    // The header must be record type 1, have the " EMF" signature at byte 40 and version 0x10000,
    // and give the whole file's size at byte 48.
    if (d.size() < 108 || DWord(d, 0) != 1 || DWord(d, 40) != 0x464D4520u || DWord(d, 44) != 0x10000 ||
        qsizetype(DWord(d, 48)) != d.size()) {
        *why = QStringLiteral("header");
        return false;
    }
    const uint32_t records = DWord(d, 52);
    // Bounds are inclusive, so a box from 0 to 9 is 10 pixels wide.
    const int boundsW = int(DWord(d, 16)) - int(DWord(d, 8)) + 1;
    const int boundsH = int(DWord(d, 20)) - int(DWord(d, 12)) + 1;
    qsizetype at = 0;
    uint32_t count = 0;
    bool haveBits = false, ended = false;
    while (at + 8 <= d.size()) {
        const uint32_t type = DWord(d, at);
        const qsizetype size = DWord(d, at + 4);
        if (size < 8 || size % 4 || at + size > d.size()) {
            *why = QStringLiteral("record size");
            return false;
        }
        ++count;
        if (type == 81) {
            const qsizetype offBmi = DWord(d, at + 48), cbBmi = DWord(d, at + 52);
            const qsizetype offBits = DWord(d, at + 56), cbBits = DWord(d, at + 60);
            // In a type 81 stretch record, the bitmap header offset and the bits offset are
            // relative to the record. The bits must follow the header directly and fill the record
            // to its end, and the raster operation must be a plain copy.
            if (offBmi + cbBmi != offBits || offBits + cbBits != size || DWord(d, at + 68) != 0x00CC0020) {
                *why = QStringLiteral("stretch offsets");
                return false;
            }
            if (!ReadPackedDib(d, at + offBmi, at + size, out, why))
                return false;
            const int cxDest = int(DWord(d, at + 72)), cyDest = int(DWord(d, at + 76));
            if (cxDest != out.Width || cyDest != out.Height || boundsW != out.Width || boundsH != out.Height) {
                *why = QStringLiteral("stretch sizes");
                return false;
            }
            haveBits = true;
        }
        at += size;
        if (type == 14) {
            // Type 14 must end the file, and its last 32-bit value must repeat the record's size.
            ended = at == d.size() && DWord(d, at - 4) == uint32_t(size);
            break;
        }
    }
    // The header's record count includes the header and end records, which this loop also counts.
    if (!ended || !haveBits || count != records) {
        *why = QStringLiteral("records");
        return false;
    }
    return true;
}

} // namespace imaging_test
