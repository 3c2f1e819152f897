#pragma once

// Test support: pictures whose headers claim more than their bytes hold, as a user may be handed
// them, for the tests of the doors a picture comes in by.

#include <QByteArray>
#include <QtEndian>
#include <array>

// A PNG chunk with its length and check value.
inline QByteArray PngChunk(const char* type, const QByteArray& data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    const QByteArray body = QByteArray(type, 4) + data;
    quint32 crc = 0xFFFFFFFFu;
    for (char b : body)
        crc = table[(crc ^ uchar(b)) & 0xFF] ^ (crc >> 8);
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    QByteArray check(4, '\0');
    qToBigEndian<quint32>(crc ^ 0xFFFFFFFFu, check.data());
    return chunk + body + check;
}

// A sound PNG but for its picture data: its header claims width x height pixels of 8-bit RGBA,
// and its data holds the first rows only.
inline QByteArray ClaimingPng(int width, int height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8;
    header[9] = 6;
    const QByteArray rows = qCompress(QByteArray(4 * (1 + 4 * width), '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", rows) + PngChunk("IEND", {});
}

// A JPEG of a frame header claiming width x height pixels and nothing more.
inline QByteArray ClaimingJpeg(int width, int height)
{
    QByteArray frame = QByteArray::fromHex("ffd8ffc0001108000000000301220002110103110100ffd9");
    qToBigEndian<quint16>(quint16(height), frame.data() + 7);
    qToBigEndian<quint16>(quint16(width), frame.data() + 9);
    return frame;
}
