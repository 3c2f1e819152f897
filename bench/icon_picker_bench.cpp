// The icon picker of the Windows-icon customiser showing a DLL of 200 icon groups: one paint of
// its grid (every visible cell drawn, as a scroll or a click repaints it), and the load of the
// file when its name is typed. The counter "paint/frame" is a paint as a share of a 16 ms display
// frame. The file comes from testdata/iconlib/make_fixtures.py.

#include "framework/grids.h"
#include "platform/program_paths.h"
#include "settings/selecticon.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kLibrary = QStringLiteral(BRELNOVA_TESTDATA "/iconlib/many_groups.dll");

struct ShownPicker {
    QTemporaryDir dir;
    Tselecticon* picker = nullptr;
    TDrawGrid* grid = nullptr;
    ShownPicker()
    {
        SetProgramFolder(dir.path());
        picker = SelectIconWindow();
        picker->show();
        grid = qobject_cast<TDrawGrid*>(picker->FindComponent(QStringLiteral("suiDrawGrid1")));
        QApplication::processEvents();
    }
    ~ShownPicker()
    {
        delete picker;
        SetProgramFolder(QString());
    }
};

void BM_PickerGridPaint(benchmark::State& state)
{
    ShownPicker shown;
    shown.picker->SetFileText(kLibrary);
    if (!shown.grid || shown.picker->IconCount() != 200) {
        state.SkipWithError("the picker does not show the library's 200 icons");
        return;
    }
    for (auto _ : state) {
        QPixmap painted = shown.grid->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
    state.counters["paint/frame"] =
        benchmark::Counter(double(state.iterations()) * 0.016, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PickerLoadsTheLibrary(benchmark::State& state)
{
    ShownPicker shown;
    for (auto _ : state) {
        shown.picker->SetFileText(QString());
        shown.picker->SetFileText(kLibrary);
        QPixmap painted = shown.grid->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}

BENCHMARK(BM_PickerGridPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerLoadsTheLibrary)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
