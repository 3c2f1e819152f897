// A bitmap whose header claims more than its bytes hold costs what its bytes do, on every door a
// picture comes in by.
//
// BM_RefuseBitmapClaimingMore: the 87 bytes of bmp-header-claims-8192.bmp (a file header and a
// 40-byte header claiming 8192 x 8192 pixels at 32 bits, then 33 bytes), bmp-rle8-claims-8192.bmp
// (1,111 bytes) and bmp-rle4-claims-8192.bmp (151 bytes), whose run-length packed pixels claim
// 8192 x 8192 in a few bytes, are refused in microseconds, with next to no memory, by the
// framework's bitmap reader (of a file, and of a packed bitmap converted to 8 bits, where the
// packed ones took up to a minute and 400 MB) and by the picture gate.
//
// BM_RefusePackedBitmapAtEachDoor: the two packed files through each door of the whole program:
// File > Open, the GIF builder's "+", both Pastes of the bytes as another program's image/bmp,
// and a picture handed over in the scratch folder to the GIF builder (as a document hands its
// picture) and to the import window (as the GIF builder hands a frame to edit).
// Each is refused: "peak MB more" is what the door reserved on the way.

#include "animation/animator_form.h"
#include "running_program.h"
#include "document/scratch_folder.h"
#include "framework/bitmap.h"
#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "framework/testing_forms.h"
#include "imaging/gif/gif_image.h"
#include "imaging/toolkit/imaging_files.h"
#include "import/import_windows.h"
#include "import/loadimagedorv.h"
#include "mainwindow/iconmain.h"
#include "platform/program_paths.h"
#include "testsupport/peak_memory.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <malloc.h>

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

// File 0: the 87 bytes made here; files 1 and 2: the packed ones of testdata/open. Road 0: the
// framework's bitmap reader of a BMP file; road 1: the same of the packed bitmap without its file
// header, converted to 8 bits, as the bitmap fuzz target reads it; road 2: the picture gate, as
// File > Open reads.
void BM_RefuseBitmapClaimingMore(benchmark::State& state)
{
    static const char* const files[] = {"bmp-header-claims-8192.bmp", "bmp-rle8-claims-8192.bmp", "bmp-rle4-claims-8192.bmp"};
    static const char* const roads[] = {"framework reader", "framework reader, packed, to 8 bits", "picture gate"};
    const int file = int(state.range(0)), road = int(state.range(1));
    state.SetLabel(std::string(files[file]) + " by the " + roads[road]);
    QByteArray bytes = ClaimsMoreThanItHolds();
    if (file > 0) {
        QFile source(QStringLiteral(BRELNOVA_TESTDATA "/open/") + QLatin1String(files[file]));
        bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    }
    if (bytes.isEmpty()) {
        state.SkipWithError("the test file is missing");
        return;
    }
    const long long before = PeakAddressSpace();
    bool refused = true;
    for (auto _ : state) {
        if (road == 2) {
            TRGBABuffer out;
            QString why;
            refused = ReadPictureData(bytes, QStringLiteral(".bmp"), out, &why) != TPictureReadResult::Ok && refused;
            benchmark::DoNotOptimize(why.constData());
            continue;
        }
        TBitmap bitmap;
        try {
            if (road == 1) {
                bitmap.LoadFromDIB(bytes.mid(14));
                bitmap.SetPixelFormat(pf8bit);
            } else {
                TMemoryStream stream(bytes);
                bitmap.LoadFromStream(&stream);
            }
            refused = false;
        } catch (const Exception&) {
        }
    }
    if (!refused)
        state.SkipWithError("the bitmap was read");
    state.counters["file bytes"] = double(bytes.size());
    state.counters["peak MB more"] = double(PeakAddressSpace() - before) / (1 << 20);
}
BENCHMARK(BM_RefuseBitmapClaimingMore)
    ->ArgNames({"file", "road"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

enum TDoor { FileOpen, GifBuilderPlus, GifBuilderPaste, ImportWindowPaste, HandedToGifBuilder, HandedToImportWindow };

void BM_RefusePackedBitmapAtEachDoor(benchmark::State& state)
{
    static const char* const files[] = {"bmp-rle8-claims-8192.bmp", "bmp-rle4-claims-8192.bmp"};
    static const char* const doors[] = {"File > Open",         "GIF builder +",
                                        "GIF builder Paste",   "import window Paste",
                                        "handed to the GIF builder", "handed to the import window"};
    const char* name = files[state.range(0)];
    const auto door = TDoor(state.range(1));
    state.SetLabel(std::string(name) + " by " + doors[door]);
    QFile source(QStringLiteral(BRELNOVA_TESTDATA "/open/") + QLatin1String(name));
    if (!source.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the test file is missing");
        return;
    }
    const QByteArray bytes = source.readAll();

    TRunningProgram program;
    program.file = program.Path(QLatin1String(name));
    QFile copy(program.file);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) {
        state.SkipWithError("the test file cannot be written");
        return;
    }
    copy.close();
    const QString handedOver = ScratchPath(QStringLiteral("gif.bmp"));
    QFile::copy(program.file, handedOver);
    ClickComponentByName(iconmain, "AnimationGIFBuilder1");
    auto* offer = new QMimeData;
    offer->setData(QStringLiteral("image/bmp"), bytes);
    QApplication::clipboard()->setMimeData(offer);
    // The import window's Paste goes over a picture of its own.
    QPointer<Tloadimagedorv> import;
    if (door == ImportWindowPaste) {
        QImage small(16, 16, QImage::Format_RGB32);
        small.fill(0xFF20C040);
        small.save(program.Path(QStringLiteral("small.png")), "PNG");
        import = OpenImportWindow(program.Path(QStringLiteral("small.png")), 0);
    }
    if (!AnimatorForm || (door == ImportWindowPaste && !import)) {
        state.SkipWithError("the door's window is not there");
        return;
    }
    LetEventsRun();
    program.said = 0;
    const long long before = PeakAddressSpace();
    for (auto _ : state) {
        switch (door) {
        case FileOpen:
            ClickComponentByName(iconmain, "ToolButton2");
            break;
        case GifBuilderPlus:
            ClickComponentByName(AnimatorForm, "InsertBtn");
            break;
        case GifBuilderPaste:
            ClickComponentByName(AnimatorForm, "PasteBtn");
            break;
        case ImportWindowPaste:
            ClickComponentByName(import, "suiButton3");
            break;
        case HandedToGifBuilder:
            try {
                AnimatorForm->InsertPictureFile(handedOver);
            } catch (const Exception&) {
                ++program.said;
            }
            break;
        case HandedToImportWindow:
            EditGifFrame(handedOver);
            break;
        }
        LetEventsRun();
    }
    if (program.said != int(state.iterations()) || AnimatorForm->Image()->GetCount() != 0)
        state.SkipWithError("the picture was not refused with a word each time");
    state.counters["file bytes"] = double(bytes.size());
    state.counters["peak MB more"] = double(PeakAddressSpace() - before) / (1 << 20);
}
BENCHMARK(BM_RefusePackedBitmapAtEachDoor)
    ->ArgNames({"file", "door"})
    ->ArgsProduct({{0, 1},
                   {FileOpen, GifBuilderPlus, GifBuilderPaste, ImportWindowPaste, HandedToGifBuilder, HandedToImportWindow}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunProgramBenchmarks(argc, argv);
}
