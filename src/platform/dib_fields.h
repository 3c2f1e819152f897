#pragma once

// The colour fields of DIB pixels of 16 and 32 bits, shared by every reader of icon images so that
// one image reads the same wherever it is opened. Plain 16-bit pixels (compression 0) are 5-5-5
// with the top bit unused and plain 32-bit ones blue, green, red, alpha; a bit-field image
// (compression 3) names its own red, green and blue masks, in the three words after a 40-byte
// header or inside a larger header, which may add an alpha mask.

#include <cstddef>
#include <cstdint>

constexpr uint32_t kDibPlain = 0;
constexpr uint32_t kDibBitFields = 3;

struct TDibField {
    uint32_t Mask = 0;
    int Shift = 0; // position of the mask's lowest bit
    int Bits = 0;  // width of the mask; 0 for no field
};

struct TDibFields {
    TDibField Red, Green, Blue, Alpha;
    // Where the colour table starts: after the header and the masks that follow it.
    int64_t TableOffset = 0;
    bool HasAlpha() const { return Alpha.Bits > 0; }
};

// Reads the compression and the masks of the DIB whose information header starts at data (size
// bytes of it readable; the masks are never further than 56 bytes in). Other depths than 16 and 32
// take only the table's offset. False for a compression other than plain or bit fields of 16 or 32
// bits, masks past size, and masks that are not one run of bits each, overlap, leave out red,
// green and blue alike or reach beyond the pixel.
bool ReadDibFields(const uint8_t* data, size_t size, TDibFields& fields);

// One row of width pixels of 16 or 32 bits as 0xAARRGGBB, each field widened to 8 bits so that
// its largest value gives 255; alpha 0 without an alpha field.
void DecodeDibRow(const uint8_t* row, int width, int bits, const TDibFields& fields, uint32_t* out);
