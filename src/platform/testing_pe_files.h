#pragma once

// Small 32-bit DLLs made in memory for the tests and benchmarks of the resource readers: one
// section of resources only, whose icon-group directory lists many named entries that share what
// they point at.

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <cstring>

// What reading a file of shared names may reserve; the sanitizers' own bookkeeping takes more.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long kRoomForSharedNames = 64LL << 20;
#else
constexpr long long kRoomForSharedNames = 16LL << 20;
#endif

// Where the entries' names lie: all at one place (a name stored once and named by every entry),
// or each two bytes after the one before inside one long name, so that every entry claims a name
// of its own of nearly the same length and the names overlap.
enum class TNamePlaces { One, Overlapping };

// A DLL whose icon-group directory lists `entries` named entries (without a language level),
// whose names, of `length` characters, lie as `places` says, and which all point at one data
// entry of `dataBytes` bytes: an icon-group directory of no images, padded with zeros.
inline QByteArray DllOfEntriesSharing(int entries, TNamePlaces places, int length = 65535, int dataBytes = 6)
{
    constexpr uint32_t sectionRva = 0x1000, rawPointer = 0x200;
    const uint32_t typeDir = 0x18;
    const uint32_t dataEntry = typeDir + 16 + 8 * uint32_t(entries);
    const uint32_t data = dataEntry + 16;
    const uint32_t name = (data + uint32_t(dataBytes) + 3) & ~3u;
    // Overlapping names read their lengths from the characters of the one before: every
    // character is the length.
    const uint32_t nameBytes = 2 + 2 * uint32_t(length) + (places == TNamePlaces::Overlapping ? 2 * uint32_t(entries) : 0);
    const uint32_t used = name + nameBytes;
    const uint32_t raw = (used + 0x1FF) & ~0x1FFu;

    QByteArray file(int(rawPointer + raw), '\0');
    auto* p = reinterpret_cast<uchar*>(file.data());
    auto u16 = [&](uint32_t at, uint32_t v) { qToLittleEndian<quint16>(quint16(v), p + at); };
    auto u32 = [&](uint32_t at, uint32_t v) { qToLittleEndian<quint32>(v, p + at); };
    p[0] = 'M';
    p[1] = 'Z';
    u32(0x3C, 0x40);
    p[0x40] = 'P';
    p[0x41] = 'E';
    const uint32_t coff = 0x44, optional = coff + 20;
    u16(coff, 0x14C);       // i386
    u16(coff + 2, 1);       // one section
    u16(coff + 16, 0xE0);   // the optional header's size
    u16(coff + 18, 0x2102); // a DLL
    u16(optional, 0x10B);   // PE32
    u32(optional + 28, 0x10000000);
    u32(optional + 32, 0x1000);
    u32(optional + 36, 0x200);
    u32(optional + 56, sectionRva + ((raw + 0xFFF) & ~0xFFFu));
    u32(optional + 60, rawPointer);
    u32(optional + 92, 16);                  // data directories
    u32(optional + 96 + 16, sectionRva);     // the resource directory
    u32(optional + 96 + 20, used);
    const uint32_t section = optional + 0xE0;
    std::memcpy(p + section, ".rsrc", 5);
    u32(section + 8, used);
    u32(section + 12, sectionRva);
    u32(section + 16, raw);
    u32(section + 20, rawPointer);
    u32(section + 36, 0x40000040);

    uchar* const s = p + rawPointer;
    auto s16 = [&](uint32_t at, uint32_t v) { qToLittleEndian<quint16>(quint16(v), s + at); };
    auto s32 = [&](uint32_t at, uint32_t v) { qToLittleEndian<quint32>(v, s + at); };
    // The root: one type, 14 (icon groups).
    s16(14, 1);
    s32(16, 14);
    s32(20, 0x80000000u | typeDir);
    // The type's directory: every entry named, straight at the one data entry.
    s16(typeDir + 12, uint32_t(entries));
    for (int i = 0; i < entries; ++i) {
        const uint32_t at = places == TNamePlaces::One ? name : name + 2 * uint32_t(i);
        s32(typeDir + 16 + 8 * uint32_t(i), 0x80000000u | at);
        s32(typeDir + 20 + 8 * uint32_t(i), dataEntry);
    }
    s32(dataEntry, sectionRva + data);
    s32(dataEntry + 4, uint32_t(dataBytes));
    // An icon group of no images.
    s16(data + 2, 1);
    s16(name, uint32_t(length));
    for (uint32_t i = 0; i < uint32_t(length); ++i)
        s16(name + 2 + 2 * i, places == TNamePlaces::One ? 'A' + i % 26 : uint32_t(length));
    for (uint32_t i = 0; places == TNamePlaces::Overlapping && i < uint32_t(entries); ++i)
        s16(name + 2 + 2 * uint32_t(length) + 2 * i, uint32_t(length));
    return file;
}
