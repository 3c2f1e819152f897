// A bitmap whose header claims more than its bytes hold costs what its bytes do: the 87 bytes of
// bmp-header-claims-8192.bmp (a file header and a 40-byte header claiming 8192 x 8192 pixels at
// 32 bits, then 33 bytes) are refused in microseconds, with next to no memory, by the
// framework's reader (the import window, the clipboard) and by the road of File > Open.

#include "framework/bitmap.h"
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "imaging/toolkit/imaging_files.h"
#include "testsupport/peak_memory.h"

#include <QGuiApplication>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

QByteArray ClaimsMoreThanItHolds()
{
    QByteArray bmp(54, '\0');
    auto* p = reinterpret_cast<uchar*>(bmp.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(87, p + 2);
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(8192, p + 18);
    qToLittleEndian<qint32>(8192, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(32, p + 28);
    qToLittleEndian<qint32>(2835, p + 38);
    qToLittleEndian<qint32>(2835, p + 42);
    for (int i = 0; i < 33; ++i)
        bmp += char(i);
    return bmp;
}

// Road 0: the framework's bitmap reader; road 1: the picture reader of File > Open.
void BM_RefuseBitmapClaimingMore(benchmark::State& state)
{
    const QByteArray bytes = ClaimsMoreThanItHolds();
    const bool openRoad = state.range(0) == 1;
    state.SetLabel(openRoad ? "File > Open" : "framework reader");
    const long long before = PeakAddressSpace();
    bool refused = true;
    for (auto _ : state) {
        if (openRoad) {
            TRGBABuffer out;
            QString why;
            refused = ReadPictureData(bytes, QStringLiteral(".bmp"), out, &why) != TPictureReadResult::Ok && refused;
            benchmark::DoNotOptimize(why.constData());
        } else {
            TBitmap bitmap;
            TMemoryStream stream(bytes);
            try {
                bitmap.LoadFromStream(&stream);
                refused = false;
            } catch (const Exception&) {
            }
        }
    }
    if (!refused)
        state.SkipWithError("the bitmap was read");
    state.counters["file bytes"] = double(bytes.size());
    state.counters["peak MB more"] = double(PeakAddressSpace() - before) / (1 << 20);
}
BENCHMARK(BM_RefuseBitmapClaimingMore)->ArgName("road")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InitializeImaging();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
