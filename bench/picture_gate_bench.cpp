// What the gate every picture comes in by costs on an honest picture, beside the desktop's own
// reader of the same file: a 2000 x 2000 PNG, JPEG and BMP of each packing a BMP's pixels come in
// (24 bits, 8 bits through a colour table, 8 and 4 bits run-length packed, 16 bits of 5-6-5
// fields), read as the import window, the disk search and the viewer read them
// (BM_HonestPictureThroughTheGate) and as Qt's reader alone reads them
// (BM_HonestPictureByTheDesktopsReader).

#include "imaging/toolkit/imaging_files.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSide = 2000;

// A picture of every colour's worth of change.
QImage Picture()
{
    QImage picture(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgba(x & 255, y & 255, (x ^ y) & 255, 255);
    }
    return picture;
}

void Put16(QByteArray& out, uint16_t v)
{
    const uint16_t le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void Put32(QByteArray& out, uint32_t v)
{
    const uint32_t le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// A BMP file of kSide x kSide pixels with a 40-byte header: bits per pixel, compression, colour
// table (or masks) and the pixel bytes, bottom row first.
QByteArray Bmp(int bits, uint32_t compression, const QByteArray& table, const QByteArray& pixels)
{
    QByteArray out("BM");
    const uint32_t offset = 14 + 40 + uint32_t(table.size());
    Put32(out, offset + uint32_t(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, kSide);
    Put32(out, kSide);
    Put16(out, 1);
    Put16(out, uint16_t(bits));
    Put32(out, compression);
    Put32(out, uint32_t(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, bits <= 8 ? 1u << bits : 0);
    Put32(out, 0);
    return out + table + pixels;
}

QByteArray ColourTable(int entries)
{
    QByteArray table;
    for (int i = 0; i < entries; ++i)
        Put32(table, uint32_t(qRgb(i * 255 / (entries - 1), 255 - i * 255 / (entries - 1), (7 * i) & 255)));
    return table;
}

// Every index of the table across the rows, changing from pixel to pixel.
QByteArray Indexed8()
{
    QByteArray pixels;
    pixels.reserve(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels.append(char((x + 3 * y) & 255));
    return Bmp(8, 0, ColourTable(256), pixels);
}

// Rows of runs of 100 pixels each and a few pixels packed as they are, ended with an end of row
// and the picture with an end of picture.
QByteArray RunLengthPacked(int bits)
{
    const int entries = 1 << bits, runs = kSide / 100 - 1;
    QByteArray pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int r = 0; r < runs; ++r) {
            const int index = (y + 13 * r) % entries;
            pixels.append(char(100));
            pixels.append(char(bits == 8 ? index : index << 4 | (index + 1) % entries));
        }
        // The last 100 pixels as they are: 100 indices of 8 bits, or 50 bytes of two.
        pixels.append(char(0));
        pixels.append(char(100));
        const int bytes = bits == 8 ? 100 : 50;
        for (int i = 0; i < bytes; ++i)
            pixels.append(char((y + i) & (bits == 8 ? 255 : 0x77)));
        pixels.append(char(0));
        pixels.append(char(y + 1 == kSide ? 1 : 0));
    }
    return Bmp(bits, bits == 8 ? 1 : 2, ColourTable(entries), pixels);
}

// 16-bit pixels of 5-6-5 fields, every field changing.
QByteArray Fields565()
{
    QByteArray masks;
    for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
        Put32(masks, mask);
    QByteArray pixels;
    pixels.reserve(2 * kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            Put16(pixels, uint16_t((x & 31) << 11 | (y & 63) << 5 | ((x ^ y) & 31)));
    return Bmp(16, 3, masks, pixels);
}

struct TKind {
    const char* label;
    const char* suffix;
};
const TKind kKinds[] = {{"png", "png"},           {"jpg", "jpg"},         {"bmp 24-bit", "bmp"}, {"bmp 8-bit", "bmp"},
                        {"bmp 8-bit rle", "bmp"}, {"bmp 4-bit rle", "bmp"}, {"bmp 16-bit", "bmp"}};
constexpr int kKindCount = int(std::size(kKinds));

// The picture of the kind given, written.
QString Written(const QTemporaryDir& dir, int kind)
{
    const QString path = dir.filePath(QStringLiteral("picture.") + QLatin1String(kKinds[kind].suffix));
    QByteArray bytes;
    switch (kind) {
    case 3: bytes = Indexed8(); break;
    case 4: bytes = RunLengthPacked(8); break;
    case 5: bytes = RunLengthPacked(4); break;
    case 6: bytes = Fields565(); break;
    default: Picture().save(path, kKinds[kind].suffix); return path;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void BM_HonestPictureThroughTheGate(benchmark::State& state)
{
    QTemporaryDir dir;
    const int kind = int(state.range(0));
    state.SetLabel(kKinds[kind].label);
    const QString path = Written(dir, kind);
    for (auto _ : state) {
        QImage picture;
        if (ReadPictureFile(path, picture) != TPictureReadResult::Ok)
            state.SkipWithError("the picture was refused");
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_HonestPictureThroughTheGate)->ArgName("kind")->DenseRange(0, kKindCount - 1)->Unit(benchmark::kMillisecond);

void BM_HonestPictureByTheDesktopsReader(benchmark::State& state)
{
    QTemporaryDir dir;
    const int kind = int(state.range(0));
    state.SetLabel(kKinds[kind].label);
    const QString path = Written(dir, kind);
    for (auto _ : state) {
        QImageReader reader(path);
        QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (picture.isNull())
            state.SkipWithError("the picture was refused");
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_HonestPictureByTheDesktopsReader)->ArgName("kind")->DenseRange(0, kKindCount - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeImaging();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
