#pragma once

// The whole program for the benchmarks that go through its windows: started as its entry starts
// it, in a folder of its own, with a person who chooses `file` in every open dialog and
// `saveFile` in every save dialog, does `atForm` with a modal window when it is set, and answers
// OK to every other question, counting them in `said`.

#include "app/start/whole_program.h"
#include "imaging/toolkit/imaging_files.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/testing_forms.h"
#include "mainwindow/iconmain.h"
#include "platform/program_paths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>

class TRunningProgram {
public:
    TRunningProgram()
    {
        QDir(dir_.path()).mkpath(QStringLiteral("data"));
        SetProgramFolder(dir_.path());
        StartWholeProgram({});
        if (iconmain)
            iconmain->Timer3Timer(nullptr);
    }
    ~TRunningProgram()
    {
        FreeEveryForm();
        SetProgramFolder(QString());
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QString file;
    QString saveFile;
    std::function<void(TDialogRequest&)> atForm;
    int said = 0;

private:
    QTemporaryDir dir_;
    TDialogAnswererScope person_{[this](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkOpen || r.Kind == TDialogRequest::dkSave) {
            static_cast<TOpenDialog*>(r.Dialog)->SetFileName(r.Kind == TDialogRequest::dkOpen ? file : saveFile);
            r.Result = 1;
            return true;
        }
        if (r.Kind == TDialogRequest::dkForm && atForm) {
            atForm(r);
            return true;
        }
        ++said;
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? int(IDOK) : int(mrOk);
        return true;
    }};
};

inline void LetEventsRun()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The main of a benchmark program that starts the whole program: offscreen, with the imaging
// libraries set up, and one heap for every thread started on the way, so that the peak of
// address space shows what a road reserves.
inline int RunProgramBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    mallopt(M_ARENA_MAX, 1);
    QApplication app(argc, argv);
    InitializeImaging();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
