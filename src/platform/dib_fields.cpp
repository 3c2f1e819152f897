/*
 * Reads the colour masks of a DIB's information header and uses them to turn rows of 16- or 32-bit
 * pixels into 0xAARRGGBB words. ReadDibFields has to run first, because it fills the TDibFields
 * that DecodeDibRow reads. For plain images it sets fixed masks. For bit-field images it takes the
 * masks from the header, after each one passes MakeField's single-run check. Widen then scales
 * each field a pixel holds up to 8 bits.
 */
#include "platform/dib_fields.h"

#include <bit>

namespace {

// Assembles a little-endian 32-bit word from the four bytes at p, which the caller must have
// checked are readable.
uint32_t DibLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Shifting out the low zero bits leaves the run, and run & (run + 1) is zero only when the run is
// all ones. For example, 0x03E0 gives shift 5, run 0x1F and Bits 5, while 0x0500 leaves run 0x5
// and fails. A zero mask leaves an empty field and still succeeds.
bool MakeField(uint32_t mask, TDibField& field)
{
    field = TDibField();
    if (mask == 0)
        return true;
    const int shift = std::countr_zero(mask);
    const uint32_t run = mask >> shift;
    if ((run & (run + 1)) != 0)
        return false;
    field.Mask = mask;
    field.Shift = shift;
    field.Bits = std::popcount(run);
    return true;
}

// A field's value widened to 8 bits by repeating its bits below it, so that 0 stays 0 and the
// largest value becomes 255; wider fields keep their top 8 bits.
inline uint32_t Widen(uint32_t pixel, const TDibField& f)
{
    if (f.Bits == 0)
        return 0;
    const uint32_t v = (pixel & f.Mask) >> f.Shift;
    if (f.Bits >= 8)
        return v >> (f.Bits - 8);
    // The bits are repeated downwards until all eight are filled. A 5-bit 31 gives 248, then 248 |
    // 7 = 255. A 1-bit 1 goes through 128, 192 and 240 to 255 as s doubles through 1, 2 and 4.
    uint32_t x = v << (8 - f.Bits);
    for (int s = f.Bits; s < 8; s *= 2)
        x |= x >> s;
    return x & 0xFF;
}

} // namespace

bool ReadDibFields(const uint8_t* data, size_t size, TDibFields& fields)
{
    // Cleared first, so masks from an earlier call never survive into this one.
    fields = TDibFields();
    if (size < 40)
        return false;
    const uint32_t headerSize = DibLe32(data);
    // The bit count is the 16-bit word at offset 14 and the compression the 32-bit word at offset
    // 16, both inside the 40 bytes checked above.
    const int bits = data[14] | (data[15] << 8);
    const uint32_t compression = DibLe32(data + 16);
    if (headerSize < 40)
        return false;
    fields.TableOffset = headerSize;
    // Plain images take the fixed masks. Depths other than 16 and 32 leave every field empty, and
    // only the table offset is set.
    if (compression == kDibPlain) {
        if (bits == 16) {
            MakeField(0x7C00, fields.Red);
            MakeField(0x03E0, fields.Green);
            MakeField(0x001F, fields.Blue);
        } else if (bits == 32) {
            MakeField(0x00FF0000, fields.Red);
            MakeField(0x0000FF00, fields.Green);
            MakeField(0x000000FF, fields.Blue);
            MakeField(0xFF000000, fields.Alpha);
        }
        return true;
    }
    if (compression != kDibBitFields || (bits != 16 && bits != 32))
        return false;
    // A 40-byte header is followed by the three masks; the larger headers hold them (and, from
    // 56 bytes on, the alpha mask) themselves.
    if (headerSize == 40)
        fields.TableOffset = 52;
    else if (headerSize < 52)
        return false;
    const bool alphaMask = headerSize >= 56;
    // The masks always sit at bytes 40 to 51, with alpha at 52 to 55, whether after a 40-byte
    // header or inside a larger one, so only those bytes need to be readable.
    if (size < (alphaMask ? 56u : 52u))
        return false;
    const uint32_t red = DibLe32(data + 40), green = DibLe32(data + 44), blue = DibLe32(data + 48);
    const uint32_t alpha = alphaMask ? DibLe32(data + 52) : 0;
    const uint32_t pixel = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    // Rejects an image with all three colour masks zero, and any mask bit beyond the pixel width,
    // such as 0x10000 in a 16-bit image.
    if ((red | green | blue) == 0 || ((red | green | blue | alpha) & ~pixel) != 0)
        return false;
    if ((red & green) || (red & blue) || (green & blue) || ((red | green | blue) & alpha))
        return false;
    // A zero alpha mask gives an empty alpha field and does not fail.
    return MakeField(red, fields.Red) && MakeField(green, fields.Green) && MakeField(blue, fields.Blue) &&
           MakeField(alpha, fields.Alpha);
}

void DecodeDibRow(const uint8_t* row, int width, int bits, const TDibFields& fields, uint32_t* out)
{
    // Pixels are little-endian words of step bytes; a step of 2 reads 16 bits, and any other step
    // reads 32.
    const int step = bits / 8;
    for (int x = 0; x < width; ++x, row += step) {
        const uint32_t v = step == 2 ? uint32_t(row[0] | (row[1] << 8)) : DibLe32(row);
        // A field that is absent widens to 0, so without an alpha mask every output pixel gets
        // alpha 0.
        out[x] = (Widen(v, fields.Alpha) << 24) | (Widen(v, fields.Red) << 16) | (Widen(v, fields.Green) << 8) |
                 Widen(v, fields.Blue);
    }
}
