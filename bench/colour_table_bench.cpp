// What reducing a bitmap to a colour table of 8 bits costs (TBitmap::SetPixelFormat), per kind of
// picture it starts from:
//   0  bmp/g/pal4rle.bmp widened to 62049 x 64, a 4-bit picture of 16 colours that a few
//      kilobytes of run-length packed pixels give, read and reduced as the bitmap fuzzer does;
//   1  a 2000 x 2000 picture of 24 bits in 16 colours, in stripes;
//   2  a 2000 x 2000 picture of 24 bits in which nearly every pixel is a colour of its own.

#include "framework/bitmap.h"
#include "framework/palette.h"
#include "framework/streams.h"

#include <QFile>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

QByteArray WidenedPackedPicture()
{
    QFile file(QStringLiteral(BRELNOVA_TESTDATA "/bmp/g/pal4rle.bmp"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    if (bytes.size() >= 22)
        qToLittleEndian<qint32>(62049, bytes.data() + 18);
    return bytes;
}

void TrueColour(TBitmap& bitmap, bool fewColours)
{
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2000, 2000);
    const TPaletteEntries& sixteen = StandardPalette16();
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetPixelArgb(x, y, fewColours ? sixteen[size_t((x / 7 + y / 5) & 15)]
                                                 : qRgb(x & 255, y & 255, (x * 7 ^ y * 3) & 255));
}

void BM_ReduceToAColourTable(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const char* const labels[] = {"4-bit 62049 x 64, packed", "24-bit, 16 colours", "24-bit, many colours"};
    state.SetLabel(labels[kind]);
    const QByteArray packed = kind == 0 ? WidenedPackedPicture() : QByteArray();
    TBitmap source;
    if (kind > 0)
        TrueColour(source, kind == 1);
    for (auto _ : state) {
        TBitmap bitmap;
        if (kind == 0) {
            TMemoryStream stream(packed);
            bitmap.LoadFromStream(&stream);
        } else {
            bitmap.Assign(&source);
        }
        bitmap.SetPixelFormat(pf8bit);
        benchmark::DoNotOptimize(bitmap.PixelIndex(0, 0));
    }
}
BENCHMARK(BM_ReduceToAColourTable)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
