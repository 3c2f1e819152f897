#include "mainwindow/program_start.h"

#include "controls/storage/form_placement.h"
#include "document/scratch_folder.h"
#include "framework/application.h"
#include "framework/dialogs.h"
#include "mainwindow/document_windows.h"
#include "mainwindow/form36.h"
#include "mainwindow/iconmain.h"

#include <QTimer>
#include <malloc.h>

namespace {

const char* const kPictureExtensions[] = {
    ".psd", ".gif", ".jpg", ".dib", ".jpeg", ".png", ".dll", ".bmp", ".ico", ".emf",
    ".wmf", ".exe", ".icl", ".ani", ".sgi", ".vda", ".vst", ".psp", ".rle", ".pcd",
    ".pgm", ".pbm", ".tga", ".tiff", ".tif", ".pcx", ".wbmp", ".cur",
};

} // namespace

// The heap keeps what windows gave back (a closed import window's pictures and controls) unless
// it is trimmed: trimming hands the free pages back to the system, as trimming the working set
// does elsewhere. A callback that comes round inside a nested loop (a modal dialog) must not
// start a second trim.
void TrimWorkingSet()
{
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    malloc_trim(0);
    busy = false;
}

namespace {

void StartWorkingSetTimer()
{
    static QTimer* timer = nullptr;
    if (timer)
        return;
    timer = new QTimer(Application);
    QObject::connect(timer, &QTimer::timeout, &TrimWorkingSet);
    timer->start(2000);
}

// Every window that keeps its place (the two builders) stores it when the program exits, open or
// not: a window's own Close stores it too, but the program's exit closes none of them.
void StoreWindowPlaces()
{
    for (TForm* form : Screen->FormList())
        for (TFormPlacement* placement : form->findChildren<TFormPlacement*>())
            if (placement->Active())
                RunGuarded([placement] { placement->SaveToStore(); }, placement);
}

} // namespace

QString CommandLineFileToKeep(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        const QString lower = argument.toLower();
        for (const char* extension : kPictureExtensions)
            if (lower.contains(QLatin1String(extension)))
                return arguments.first();
    }
    return QString();
}

void StartProgram(const QStringList& arguments)
{
    StartWorkingSetTimer();
    const QString kept = CommandLineFileToKeep(arguments);

    auto* splash = new TForm36(nullptr);
    splash->Show();
    splash->repaint();

    Application->SetTitle(QStringLiteral("Brelnova Studio"));
    // Scratch folders of instances that have gone are cleared before this one starts its own.
    RemoveStaleScratchFolders();
    Application->CreateForm(iconmain);
    Application->SetMainForm(iconmain);
    iconmain->OnClose = [own = iconmain->OnClose](TObject* sender, TCloseAction& action) {
        StoreWindowPlaces();
        if (own)
            own(sender, action);
    };
    TForm* templ = CreateTemplateDocument();
    Application->FormCreated(templ);

    iconmain->Show();
    iconmain->repaint();
    templ->Show();
    templ->repaint();
    ParkTemplateDocument(templ);

    if (!kept.isEmpty())
        iconmain->CommandLineFile = kept;

    splash->Hide();
    delete splash;
    iconmain->StartupDone = 1;
    // A file of a type the program does not open is not passed over without a word.
    if (kept.isEmpty() && !arguments.isEmpty() && !arguments.first().trimmed().isEmpty()) {
        const QString refused = arguments.first();
        QTimer::singleShot(0, iconmain, [refused] {
            MessageDlg(QStringLiteral("Unable to open %1: Brelnova Studio does not open files of this type.").arg(refused),
                       mtWarning, MsgDlgButtons({mbOK}));
        });
    }
}
