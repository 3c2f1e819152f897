#pragma once

// Test files of the GIF tests. The path comes from the environment when set, else from the
// test program's compile definition, so the tests also find their files when the environment
// of the test runner does not reach them.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

inline QString GifTestDataPath(const QString& relative)
{
    QString root = qEnvironmentVariable("BRELNOVA_TESTDATA");
#ifdef BRELNOVA_TESTDATA
    if (root.isEmpty())
        root = QStringLiteral(BRELNOVA_TESTDATA);
#endif
    return root + QLatin1Char('/') + relative;
}

inline QByteArray ReadGifTestData(const QString& relative)
{
    QFile f(GifTestDataPath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A GIF of a 65535 x 65535 screen and `frames` frames of one pixel each that put back what was
// under them, spread over 65535 x 1024 of it: the first at its top right, the second at the
// bottom left of that reach (as in gif-two-pixels-65534-apart.gif of the findings, whose frames
// of four lie so), the others on a grid 2048 pixels apart across and 32 down. About 23 bytes a
// frame.
inline QByteArray GifOfPixelsFarApart(int frames)
{
    QByteArray g("GIF89a\xFF\xFF\xFF\xFF\xF0\x00\x00\x00\x00\x00\xFF\x00\x00", 19);
    g += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    auto le16 = [&](int v) {
        g += char(v & 0xFF);
        g += char(v >> 8 & 0xFF);
    };
    for (int i = 0; i < frames; ++i) {
        const int x = i == 0 ? 65534 : i == 1 ? 0 : i % 32 * 2048;
        const int y = i == 0 ? 0 : i == 1 ? 1023 : i / 32 % 32 * 32;
        g += QByteArray("\x21\xF9\x04\x0C\x0A\x00\x00\x00", 8);
        g += ',';
        le16(x);
        le16(y);
        le16(1);
        le16(1);
        g += char(0);
        // One pixel of index 1 (red), as the findings' frames hold.
        g += QByteArray("\x02\x02\x4C\x01\x00", 5);
    }
    return g + ';';
}
