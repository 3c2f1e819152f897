// A GIF whose frames of one pixel lie far apart on a 65535 x 65535 screen, each putting back what
// was under it (file 1: the 137 bytes of gif-two-pixels-65534-apart.gif; file 2: 1,000 such
// frames in 23 KB), beside a plain GIF of four small frames (file 0: gif/suite/animation.gif):
// what composing every frame costs (road 0), and the GIF builder's Open (1), its thumbnails
// painted at every frame (2), its Preview stepped through four frames (3) and its Save (4). Each
// follows the pixels the frames draw, where the composer filled a screen of their reach (268 MB,
// and 125 s for the 1,000 frames): "peak MB more" is the resident memory a road took beyond what
// was resident before it, under 20 MB above the plain GIF's.

#include "running_program.h"

#include "animation/animator_form.h"
#include "animation/gif_preview.h"
#include "framework/commands.h"
#include "framework/streams.h"
#include "imaging/gif/gif_animator.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"
#include "imaging/gif/gif_testdata.h"
#include "imaging/toolkit/imaging_files.h"
#include "testsupport/peak_memory.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>

namespace {

QByteArray FileBytes(int which)
{
    if (which == 2)
        return GifOfPixelsFarApart(1000);
    QFile file(QStringLiteral(BRELNOVA_TESTDATA "/") +
               QLatin1String(which == 0 ? "gif/suite/animation.gif" : "fuzz/gif_image_fuzz/two-pixels-65534-apart"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The resident memory now, in bytes, with its peak started afresh from it; 0 where it cannot be.
long long RestartResidentPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good() ? ProcessStatusBytes("VmRSS:") : 0;
}

void Finish(benchmark::State& state, const QByteArray& bytes, long long before)
{
    state.counters["file KB"] = double(bytes.size()) / 1024;
    const long long peak = ProcessStatusBytes("VmHWM:");
    // The peak is kept by the kernel a little behind what is resident: a road that took nothing
    // may read a little below what was resident before it.
    if (before > 0 && peak > 0)
        state.counters["peak MB more"] = double(std::max(0LL, peak - before)) / (1 << 20);
}

enum TRoad { Compose, Open, Thumbnails, Preview, Save };

void BM_FramesFarApart(benchmark::State& state)
{
    static const char* const files[] = {"plain animation.gif", "two pixels 65534 apart", "1,000 pixels far apart"};
    static const char* const roads[] = {"composed", "GIF builder Open", "thumbnails", "Preview", "Save"};
    const int which = int(state.range(0));
    const auto road = TRoad(state.range(1));
    state.SetLabel(std::string(files[which]) + ", " + roads[road]);
    const QByteArray bytes = FileBytes(which);
    if (bytes.isEmpty()) {
        state.SkipWithError("the test file is missing");
        return;
    }
    if (road == Compose) {
        const long long before = RestartResidentPeak();
        for (auto _ : state) {
            TGIFImage gif;
            TMemoryStream in(bytes);
            gif.ReadGif(in.Size(), &in, false);
            TGifComposer composer(&gif);
            for (int i = 0; i < gif.GetCount(); ++i)
                benchmark::DoNotOptimize(composer.Frame(i).HeldBytes());
        }
        Finish(state, bytes, before);
        return;
    }
    TRunningProgram program;
    program.file = program.Path(QStringLiteral("far.gif"));
    program.saveFile = program.Path(QStringLiteral("saved.gif"));
    QFile copy(program.file);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) {
        state.SkipWithError("the test file cannot be written");
        return;
    }
    copy.close();
    program.atForm = [](TDialogRequest& r) {
        if (TPreviewForm* preview = ActiveGifPreview(); preview && r.Dialog == preview) {
            preview->StopBtnClick(preview);
            for (int i = 0; i < 4; ++i) {
                preview->NextBtnClick(preview);
                preview->Animator()->grab();
            }
        }
        r.Result = mrCancel;
    };
    ClickComponentByName(iconmain, "AnimationGIFBuilder1");
    if (!AnimatorForm) {
        state.SkipWithError("the GIF builder is not there");
        return;
    }
    AnimatorForm->show();
    if (road != Open)
        ClickComponentByName(AnimatorForm, "OpenBtn");
    LetEventsRun();
    const long long before = RestartResidentPeak();
    for (auto _ : state) {
        switch (road) {
        case Open:
            ClickComponentByName(AnimatorForm, "OpenBtn");
            break;
        case Thumbnails:
            for (int f = 0; f < AnimatorForm->Image()->GetCount(); ++f) {
                AnimatorForm->SelectFrame(f, true);
                AnimatorForm->grab();
            }
            break;
        case Preview:
            ClickComponentByName(AnimatorForm, "Previewsee");
            break;
        default:
            QFile::remove(program.saveFile);
            ClickComponentByName(AnimatorForm, "saveasbtn");
            break;
        }
        LetEventsRun();
    }
    if (AnimatorForm->Image()->GetCount() == 0 || program.said != 0)
        state.SkipWithError("the file was not opened, or a message was said");
    Finish(state, bytes, before);
}
BENCHMARK(BM_FramesFarApart)
    ->ArgNames({"file", "road"})
    ->ArgsProduct({{0, 1, 2}, {Compose, Open, Thumbnails, Preview, Save}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunProgramBenchmarks(argc, argv);
}
