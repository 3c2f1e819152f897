#pragma once

// Variable-length-code LZW coding of GIF image data. Pixel buffers are device-independent:
// rows bottom-up (the image's top row last in memory), each padded to a multiple of 4 bytes,
// 1, 4 or 8 bits per pixel with the leftmost pixel in the high bits of a byte.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

class TStream;

// Progress of a coding run: stage 0 starting, 1 running, 2 ending; a percentage; and, when the
// run ends through an exception, that exception's message.
enum TGifProgressStage { gpsStarting = 0, gpsRunning = 1, gpsEnding = 2 };
using TGifProgressProc = std::function<void(TGifProgressStage stage, int percent, const QString& message)>;

// Bytes per row of a pixel buffer.
inline int GifRowStride(int width, int bitsPerPixel)
{
    return static_cast<int>(((static_cast<int64_t>(width) * bitsPerPixel + 31) / 32) * 4);
}

// Decodes one frame's data (minimum code size, sub-blocks, terminator) read from data at its
// position into pixels, a zero-filled buffer of bufferSize bytes for width x height pixels of
// bitsPerPixel (1, 4 or 8). colorBits (1..8) are the bits of the colour table that decodes the
// frame; an index beyond that table is drawn masked into it. Nothing is written outside the
// buffer. Returns true when the data was corrupt; with acceptCorrupted off, corrupt data raises
// EInvalidGraphicOperation instead. The stream is left after the bytes consumed.
bool GifLzwDecode(TStream* data, int width, int height, int bitsPerPixel, bool interlaced,
                  const TGifProgressProc& progress, uint8_t* pixels, size_t bufferSize,
                  int colorBits, bool acceptCorrupted);

// The same over bytes in memory; returns the corrupted flag and, in consumed, how many bytes the
// frame's data took. With topDown the buffer's rows run from the image's top row down instead
// (as a framework bitmap keeps them). A buffer of which decoding writes every byte (see
// GifLzwWritesWholeBuffer) need not be zero-filled; nor need any buffer with clearRest, which
// sets every byte of its rows that no pixel of the data fills to 0, as a zero-filled buffer
// would hold it. Either way, a decoding that raises before the data is read leaves the buffer as
// it was.
bool GifLzwDecodeBytes(const uint8_t* data, size_t size, int width, int height, int bitsPerPixel,
                       bool interlaced, const TGifProgressProc& progress, uint8_t* pixels,
                       size_t bufferSize, int colorBits, bool acceptCorrupted,
                       size_t* consumed = nullptr, bool topDown = false, bool clearRest = false);

// How many pixels a frame's data (minimum code size, sub-blocks, terminator) gives when decoded
// with a colour table of colorBits (1..8), up to limit: what decoding would write into a frame
// large enough for them all. Reads the codes once, keeping only the length of each entry.
size_t GifLzwPixelCount(const uint8_t* data, size_t size, int colorBits, size_t limit);

// The most pixels a frame's data of size bytes could give, whatever its codes: each code gives at
// most one pixel more than the one before it and no more than the table's longest entry, and the
// codes widen as the table fills. Costs no reading of the codes; honest data never gives more.
uint64_t GifLzwMostPixels(const uint8_t* data, size_t size);

// Whether decoding writes every byte of a buffer of bufferSize bytes for such a frame, the pixels
// the data does not give as 0: 8-bit rows, top-down, not interlaced, without padding.
bool GifLzwWritesWholeBuffer(int width, int height, int bitsPerPixel, bool interlaced, bool topDown,
                             size_t bufferSize);

// Encodes width x height pixels of bitsPerPixel (1, 4 or 8) into target: the minimum-code-size
// byte, sub-blocks of at most 255 bytes and the terminating empty sub-block.
void GifLzwEncode(TStream* target, int width, int height, int bitsPerPixel, bool interlaced,
                  const TGifProgressProc& progress, const uint8_t* pixels);
