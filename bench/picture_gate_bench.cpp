// What the gate every picture comes in by costs on an honest picture, beside the desktop's own
// reader of the same file: a 2000 x 2000 PNG, JPEG and BMP read as the import window, the disk
// search and the viewer read them (BM_HonestPictureThroughTheGate) and as Qt's reader alone reads
// them (BM_HonestPictureByTheDesktopsReader).

#include "imaging/toolkit/imaging_files.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char* const kFormats[] = {"png", "jpg", "bmp"};

// A picture of every colour's worth of change, written in the format given.
QString Written(const QTemporaryDir& dir, const char* format)
{
    QImage picture(2000, 2000, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgba(x & 255, y & 255, (x ^ y) & 255, 255);
    }
    const QString path = dir.filePath(QStringLiteral("picture.") + QLatin1String(format));
    picture.save(path, format);
    return path;
}

void BM_HonestPictureThroughTheGate(benchmark::State& state)
{
    QTemporaryDir dir;
    const char* format = kFormats[state.range(0)];
    state.SetLabel(format);
    const QString path = Written(dir, format);
    for (auto _ : state) {
        QImage picture;
        if (ReadPictureFile(path, picture) != TPictureReadResult::Ok)
            state.SkipWithError("the picture was refused");
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_HonestPictureThroughTheGate)->ArgName("format")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_HonestPictureByTheDesktopsReader(benchmark::State& state)
{
    QTemporaryDir dir;
    const char* format = kFormats[state.range(0)];
    state.SetLabel(format);
    const QString path = Written(dir, format);
    for (auto _ : state) {
        QImageReader reader(path);
        QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_HonestPictureByTheDesktopsReader)->ArgName("format")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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
