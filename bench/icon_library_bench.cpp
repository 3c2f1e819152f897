// Listing and extracting every icon group of a DLL with 200 groups: TIconLibrary (load, then one
// .ico file per group) beside the resource tool wrestool extracting the same groups from the same
// file; and files whose directories claim more than their bytes, through each resource reader. Both are timed in process CPU time (wrestool's includes starting the program); the closing
// line gives ours, with plain file writes like wrestool's, over wrestool's (below 1: ours is
// faster). The file comes from testdata/iconlib/make_fixtures.py.
#include "framework/streams.h"
#include "framework/string_list.h"
#include "imaging/icons/icon_library.h"
#include "imaging/icons/multi_icon.h"
#include "platform/module.h"
#include "platform/pe_resources.h"
#include "platform/testing_pe_files.h"
#include "testsupport/peak_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// BRELNOVA_TESTDATA, else the testdata folder found upwards from the program or the current
// folder (the build folder sits inside the source tree).
QString FixturePath(const char* name = "many_groups.dll")
{
    const QString relative = QStringLiteral("iconlib/") + QLatin1String(name);
    const QByteArray root = qgetenv("BRELNOVA_TESTDATA");
    if (!root.isEmpty())
        return QDir(QString::fromLocal8Bit(root)).filePath(relative);
    for (QString start : {QCoreApplication::applicationDirPath(), QDir::currentPath()}) {
        for (QDir dir(start);; ) {
            const QString candidate = dir.filePath(QStringLiteral("testdata/") + relative);
            if (QFileInfo::exists(candidate))
                return candidate;
            if (!dir.cdUp())
                break;
        }
    }
    return relative;
}

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Loads the library and writes one .ico file per group: with plain writes as wrestool makes
// them, or through SaveToFile, whose atomic replacement flushes every file to the disk.
void Extract(benchmark::State& state, bool atomic)
{
    const QString file = FixturePath();
    QTemporaryDir out;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        TIconLibrary library;
        library.LoadFromFile(file);
        TStringList* icons = library.Icons();
        for (int i = 0; i < icons->Count(); ++i) {
            auto* icon = static_cast<TMultiIcon*>(icons->Objects(i));
            const QString name = out.filePath(icons->Strings(i) + QStringLiteral(".ico"));
            if (atomic) {
                icon->SaveToFile(name);
                continue;
            }
            TMemoryStream bytes;
            icon->SaveToStream(&bytes);
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes.Memory(), bytes.Size()) != bytes.Size())
                state.SkipWithError("cannot write the icon files");
        }
        state.SetIterationTime(ProcessSeconds() - start);
        if (icons->Count() != 200)
            state.SkipWithError("the library did not list 200 groups");
    }
}

// many_groups.dll with its group-icon directory claiming 25,568 names whose directories overlap:
// refused by the resource reader as it reads the directory (range 0), and by the icon library,
// whose readers share that one reading (range 1), each in about the time the good file takes.
void BM_DirectoryClaimingMoreThanItsSectionHolds(benchmark::State& state)
{
    const QString file = FixturePath("resource_names_25568.dll");
    const bool library = state.range(0) == 1;
    state.SetLabel(library ? "icon library" : "resource reader");
    for (auto _ : state) {
        if (library) {
            TIconLibrary icons;
            icons.LoadFromFile(file);
            if (icons.Icons()->Count() != 0 || icons.DirectoryFault().isEmpty())
                state.SkipWithError("the file was not refused");
        } else if (TExeResources::FromFile(file)) {
            state.SkipWithError("the file was not refused");
        }
    }
}
BENCHMARK(BM_DirectoryClaimingMoreThanItsSectionHolds)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A DLL whose 500, 2,000 or 20,000 icon-group entries share one name of 65,535 characters stored
// once (as dll-500-names-share-one-string.dll of the findings), read by each resource reader: the
// directory (0), the icon count (1), the extraction of an icon (2) and the icon library (3). Each
// reads the one name once: time and memory follow the file's bytes (136 to 291 KB), where each
// entry read its own copy (500 entries took seconds and 220 MB). "peak MB more" is what the
// reader reserved on the way.
void BM_EntriesSharingOneLongName(benchmark::State& state)
{
    const int entries = int(state.range(0)), reader = int(state.range(1));
    static const char* const readers[] = {"resource directory", "icon count", "icon extraction", "icon library"};
    state.SetLabel(readers[reader]);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("names.dll"));
    const QByteArray bytes = DllOfEntriesSharing(entries, TNamePlaces::One);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    out.close();
    const long long before = PeakAddressSpace();
    for (auto _ : state) {
        switch (reader) {
        case 0:
            benchmark::DoNotOptimize(TExeResources::FromFile(file));
            break;
        case 1:
            benchmark::DoNotOptimize(ExtractIconCount(file));
            break;
        case 2:
            benchmark::DoNotOptimize(ExtractIcon(nullptr, file, 0));
            break;
        default: {
            TIconLibrary icons;
            icons.LoadFromFile(file);
            benchmark::DoNotOptimize(icons.Icons()->Count());
        }
        }
    }
    state.counters["file KB"] = double(bytes.size()) / 1024;
    state.counters["peak MB more"] = double(PeakAddressSpace() - before) / (1 << 20);
}
BENCHMARK(BM_EntriesSharingOneLongName)
    ->ArgNames({"entries", "reader"})
    ->ArgsProduct({{500, 2000, 20000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

void BM_IconLibraryExtract(benchmark::State& state)
{
    Extract(state, false);
}
BENCHMARK(BM_IconLibraryExtract)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IconLibraryExtractAtomic(benchmark::State& state)
{
    Extract(state, true);
}
BENCHMARK(BM_IconLibraryExtractAtomic)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WrestoolExtract(benchmark::State& state)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("wrestool"));
    if (tool.isEmpty()) {
        state.SkipWithError("wrestool is not installed");
        return;
    }
    QTemporaryDir out;
    const std::string program = tool.toStdString(), folder = out.path().toStdString(), file = FixturePath().toStdString();
    std::string a0 = "wrestool", a1 = "-x", a2 = "-t14", a3 = "-o";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), const_cast<char*>(folder.c_str()),
                    const_cast<char*>(file.c_str()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("wrestool did not start");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("wrestool failed");
            return;
        }
        state.SetIterationTime(double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6);
    }
}
BENCHMARK(BM_WrestoolExtract)->UseManualTime()->Unit(benchmark::kMillisecond);

// Prints the runs as usual and, at the end, our CPU time over wrestool's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                perIteration_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto ours = perIteration_.find("BM_IconLibraryExtract");
        auto tool = perIteration_.find("BM_WrestoolExtract");
        if (ours != perIteration_.end() && tool != perIteration_.end() && tool->second > 0)
            std::printf("TIconLibrary / wrestool CPU time ratio: %.3f\n", ours->second / tool->second);
    }

private:
    std::map<std::string, double> perIteration_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
