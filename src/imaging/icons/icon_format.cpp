/*
 * Reads and writes the icon file's header and directory entries through a TStream, and checks an
 * image's bitmap header against the bytes it has. File and group entries share their first 12
 * bytes through EntryToBytes and EntryFromBytes, and differ only in the trailing offset or
 * identifier. LayoutFromHeader works out where the colour table, colour rows and mask lie.
 * ParseIconImage requires those parts to fit the image's bytes, and ImageBytesInStream uses the
 * same layout to decide what an entry running past the stream's end may still give.
 */
#include "imaging/icons/icon_format.h"

#include "framework/streams.h"

#include <algorithm>
#include <cstring>

IconFileHeader ReadIconHeader(TStream* stream)
{
    uint8_t b[IconHeaderSize];
    stream->ReadBuffer(b, sizeof b);
    return {GetLE16(b), GetLE16(b + 2), GetLE16(b + 4)};
}

void WriteIconHeader(TStream* stream, const IconFileHeader& header)
{
    uint8_t b[IconHeaderSize];
    PutLE16(b, header.Reserved);
    PutLE16(b + 2, header.Type);
    PutLE16(b + 4, header.Count);
    stream->WriteBuffer(b, sizeof b);
}

void EntryToBytes(const IconDirEntry& entry, uint8_t out[IconEntryCommonSize])
{
    out[0] = entry.Width;
    out[1] = entry.Height;
    out[2] = entry.ColorCount;
    out[3] = entry.Reserved;
    PutLE16(out + 4, entry.Planes);
    PutLE16(out + 6, entry.BitCount);
    PutLE32(out + 8, entry.BytesInRes);
}

IconDirEntry EntryFromBytes(const uint8_t bytes[IconEntryCommonSize])
{
    IconDirEntry e;
    e.Width = bytes[0];
    e.Height = bytes[1];
    e.ColorCount = bytes[2];
    e.Reserved = bytes[3];
    e.Planes = GetLE16(bytes + 4);
    e.BitCount = GetLE16(bytes + 6);
    e.BytesInRes = GetLE32(bytes + 8);
    return e;
}

IconDirEntry ReadIconEntry(TStream* stream)
{
    uint8_t b[IconEntrySize];
    stream->ReadBuffer(b, sizeof b);
    IconDirEntry e = EntryFromBytes(b);
    // A file entry keeps its 4-byte offset at bytes 12 to 15; a group entry keeps a 2-byte
    // identifier there, which is why it is 14 bytes long.
    e.ImageOffset = GetLE32(b + 12);
    return e;
}

IconDirEntry ReadGroupEntry(TStream* stream)
{
    uint8_t b[GroupEntrySize];
    stream->ReadBuffer(b, sizeof b);
    IconDirEntry e = EntryFromBytes(b);
    e.Id = GetLE16(b + 12);
    return e;
}

void WriteIconEntry(TStream* stream, const IconDirEntry& entry)
{
    uint8_t b[IconEntrySize];
    EntryToBytes(entry, b);
    PutLE32(b + 12, entry.ImageOffset);
    stream->WriteBuffer(b, sizeof b);
}

void WriteGroupEntry(TStream* stream, const IconDirEntry& entry)
{
    uint8_t b[GroupEntrySize];
    EntryToBytes(entry, b);
    PutLE16(b + 12, entry.Id);
    stream->WriteBuffer(b, sizeof b);
}

bool IsPngImage(const uint8_t* data, size_t size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

namespace {

// The layout that an image's header describes, worked out from the header alone (and the masks
// that may follow it): size is how many of its bytes can be read.
bool LayoutFromHeader(const uint8_t* data, size_t size, IconImageLayout& layout)
{
    // The 40 bytes are checked before any field is read, so the reads below stay inside data.
    if (size < size_t(IconBitmapHeaderSize))
        return false;
    IconBitmapHeader& h = layout.Header;
    h.Size = GetLE32(data);
    h.Width = int32_t(GetLE32(data + 4));
    h.Height = int32_t(GetLE32(data + 8));
    h.Planes = GetLE16(data + 12);
    h.BitCount = GetLE16(data + 14);
    h.Compression = GetLE32(data + 16);
    h.SizeImage = GetLE32(data + 20);
    h.XPelsPerMeter = int32_t(GetLE32(data + 24));
    h.YPelsPerMeter = int32_t(GetLE32(data + 28));
    h.ClrUsed = GetLE32(data + 32);
    h.ClrImportant = GetLE32(data + 36);

    // Larger header sizes pass; the colour table's offset is taken from ReadDibFields's
    // TableOffset rather than from this field.
    if (h.Size < uint32_t(IconBitmapHeaderSize))
        return false;
    // Half the height field: a 32 x 64 field gives 32 colour rows and 32 mask rows.
    const int64_t height = h.Height / 2;
    if (h.Width < 1 || h.Width > MaxIconSide || height < 1 || height > MaxIconSide)
        return false;
    const int bits = h.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Run-length rows are not part of the icon layout; bit fields of 16 and 32 bits are.
    if (!ReadDibFields(data, size, layout.Fields))
        return false;

    layout.Width = h.Width;
    layout.Height = int(height);
    layout.ColorTable = layout.Fields.TableOffset;
    // A nonzero ClrUsed overrides the 2^bits default at any depth; above 8 bits, a zero ClrUsed
    // means no table.
    layout.ColorCount = h.ClrUsed != 0 ? int64_t(h.ClrUsed) : (bits <= 8 ? int64_t(1) << bits : 0);
    layout.ColorBits = layout.ColorTable + layout.ColorCount * 4;
    layout.ColorRow = ScanlineBytes(h.Width, bits);
    // Example: 16 x 16 at 8 bits with the table at 40 gives ColorBits 1064, rows of 16 bytes,
    // MaskBits 1320, mask rows of 4 bytes, and End 1384.
    layout.MaskBits = layout.ColorBits + layout.ColorRow * height;
    layout.MaskRow = ScanlineBytes(h.Width, 1);
    // All values are bounded above (the colour count by 2^32), so none of these sums overflows.
    return true;
}

} // namespace

bool ParseIconImage(const uint8_t* data, size_t size, IconImageLayout& layout)
{
    // The header's own length must also fit. A 32-bit image with alpha then needs only its colour
    // rows; every other image needs its mask as well.
    if (!LayoutFromHeader(data, size, layout) || int64_t(layout.Header.Size) > int64_t(size))
        return false;
    return (layout.OwnAlpha() ? layout.MaskBits : layout.End()) <= int64_t(size);
}

int64_t ImageBytesInStream(TStream* stream, int64_t start, const IconDirEntry& entry)
{
    const int64_t size = stream->Size() - start;
    const int64_t offset = entry.ImageOffset;
    // past is how far the entry's range runs beyond the stream's end; zero or less means the entry
    // fits and its own count is returned.
    const int64_t past = offset + int64_t(entry.BytesInRes) - size;
    if (past <= 0)
        return entry.BytesInRes;
    // No more than the hot spot's two words: a count further out is no such quirk but damage.
    if (past > 4 || offset >= size)
        return -1;
    // The header and the masks that may follow it say where the bitmap ends.
    const int64_t available = size - offset;
    // 56 bytes hold the 40-byte header plus four 4-byte masks.
    uint8_t head[56];
    const int64_t n = std::min<int64_t>(available, int64_t(sizeof head));
    // The position is saved and restored so that a caller reading entries in sequence carries on
    // after its entry.
    const int64_t position = stream->Position();
    stream->SetPosition(start + offset);
    const int64_t read = stream->Read(head, n);
    stream->SetPosition(position);
    IconImageLayout layout;
    // A short read, a header that LayoutFromHeader rejects or a header longer than the bytes left
    // all give -1.
    if (read != n || !LayoutFromHeader(head, size_t(n), layout) || int64_t(layout.Header.Size) > available)
        return -1;
    // Example: a 744-byte bitmap at offset 1000 of a 1744-byte stream, counted as 748 bytes, gives
    // past 4 and available 744; End is 744, so 744 is returned.
    return layout.End() <= available ? available : -1;
}
