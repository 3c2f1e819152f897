#include "mainwindow/save_dispatch.h"

#include "document/editor_state.h"
#include "document/newiconview.h"
#include "document/picture_export.h"
#include "document/scratch_folder.h"
#include "framework/registry.h"
#include "imaging/icons/icon_image_list.h"
#include "imaging/icons/icon_library1.h"
#include "mainwindow/file_host.h"
#include "platform/program_paths.h"
#include "platform/registry_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

bool EndsWith(const QString& path, const char* extension)
{
    return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

const QString kNoProject = QStringLiteral("There is no project to save.");
const QString kNoExport = QStringLiteral("There is no project to export.");

// The extension of each entry of the save dialog's filter, 1-based.
const char* const kEntryExtensions[] = {nullptr, ".ico", ".cur", ".icl", ".bmp", ".gif", ".emf",
                                        ".wmf", ".jpg", ".png", ".tif", ".tga"};

// A name typed with the extension of another entry is saved as that kind: the dialog keeps the
// entry of its last use, and a .cur typed under PNG must not become a PNG named .cur.
int EntryOfName(const QString& name, int chosen)
{
    for (int entry = 1; entry <= 11; ++entry)
        if (name.endsWith(QLatin1String(kEntryExtensions[entry]), Qt::CaseInsensitive))
            return entry;
    return chosen;
}

// The document the user sees, which every save and export writes; null with none in sight.
Tnewiconview* FrontDocument(const TFileHost& host)
{
    return host.FrontDocument();
}

// The file the active document was last saved to or came from, or empty (a new project).
QString DocumentFile(const TFileHost& host)
{
    const Tnewiconview* doc = FrontDocument(host);
    if (!doc)
        return QString();
    return doc->LastFileName.isEmpty() ? doc->SavedFileName.trimmed() : doc->LastFileName;
}

// Whether two names are one file: the same absolute path, or the same file reached another way.
bool SameFile(const QString& a, const QString& b)
{
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    const QFileInfo fa(a.trimmed()), fb(b.trimmed());
    if (fa.absoluteFilePath() == fb.absoluteFilePath())
        return true;
    const QString ca = fa.canonicalFilePath();
    return !ca.isEmpty() && ca == fb.canonicalFilePath();
}

// Another open project that holds the file: it came from it or was last saved to it. One closed
// and waiting to be taken down is open no more.
const Tnewiconview* OtherDocumentHolding(const TFileHost& host, const QString& path)
{
    const Tnewiconview* front = FrontDocument(host);
    for (QWidget* w : QApplication::allWidgets())
        if (const auto* doc = qobject_cast<const Tnewiconview*>(w);
            doc && doc != front && !doc->IsTemplate() && doc->Visible())
            if (SameFile(path, doc->SavedFileName) || SameFile(path, doc->LastFileName))
                return doc;
    return nullptr;
}

// Before the project in front is written to a file that another open document holds: the user
// hears that the file keeps whichever of the two is saved last, and says whether this one goes.
bool MayWriteOverOtherDocument(TFileHost& host, const QString& target, bool* asked = nullptr)
{
    const Tnewiconview* other = OtherDocumentHolding(host, target);
    if (asked)
        *asked = other != nullptr;
    if (!other)
        return true;
    return host.Ask(QStringLiteral("%1 is open in \"%2\" too: the file keeps whichever of the two is saved last.\n"
                                   "Do you want to save this one to it?")
                        .arg(target, other->Caption()));
}

// The file name the save dialog starts with: the document's own file, whole for a save with the
// filter entry of its extension (a file of another kind, as an animated cursor or an icon
// library, proposes an icon of its name), without its extension for an export; empty for a new
// project, whose dialog starts in the folder it showed last. Never another project's file. A
// save starts with the entry of the document's kind (a cursor's file as a cursor, anything else
// as an icon), whatever an export chose before; an export keeps the dialog's last entry.
QString ProposedName(const TFileHost& host, bool save, int& entry)
{
    const QString file = DocumentFile(host);
    entry = !save ? 0 : EntryOfName(file, 1) == 2 ? 2 : 1;
    if (file.isEmpty() || InScratchFolder(file))
        return QString();
    const QFileInfo info(file);
    const QString bare = info.dir().filePath(info.completeBaseName());
    if (!save)
        return bare;
    if (EntryOfName(file, 0) == entry)
        return file;
    return bare + QStringLiteral(".ico");
}

// Before the file the user chose is written: never into the scratch folder, whose files go when
// the program closes, and over a file that exists only when the user wants it replaced (asked
// once: of another open document that holds it, that question says it).
bool MayWriteChosen(TFileHost& host, const QString& target)
{
    if (InScratchFolder(target)) {
        host.ShowMessage(ScratchSaveRefusal(target), TMessageIcon::Warning);
        return false;
    }
    bool asked = false;
    if (!MayWriteOverOtherDocument(host, target, &asked))
        return false;
    return asked || host.ConfirmReplace(target);
}

// Runs a document command that writes a file; says so when there is none to run it. False too
// when the write failed: the document said why, and the file was not written.
bool RunWriter(TFileHost& host, const QString& component, const QString& argument, const QString& missing)
{
    host.State.SaveNotDone = false;
    if (host.RunDocumentCommand(component, argument))
        return !host.State.SaveNotDone;
    host.ShowMessage(missing, TMessageIcon::Information);
    return false;
}

// The project as a one-icon library: the document writes its .ico into the scratch folder and
// the library is built from it.
void SaveIconLibrary(TFileHost& host, const QString& fileName)
{
    const QString target = WithExtension(fileName, ".icl");
    const QString scratch = ScratchPath(QStringLiteral("icl.ico"));
    // A library must never be built from the icon of an earlier save.
    QFile::remove(scratch);
    if (!RunWriter(host, QStringLiteral("BitBtn21"), QStringLiteral("icl"), kNoProject))
        return;
    auto icon = std::make_unique<TAdvancedIcon>();
    icon->LoadFromFile(scratch);
    host.State.CommandArgument = target;
    TIconLibrary1 library;
    library.Icons()->AddIcon(QString(), std::move(icon));
    host.State.SaveNotDone = true;
    library.SaveToFile(target);
    host.State.SaveNotDone = false;
}

// The file an entry of the save dialog writes for the name chosen.
QString TargetOfEntry(const QString& name, int entry)
{
    static const char* const exports[] = {nullptr, nullptr, nullptr, nullptr, "bmp", "gif", "emf",
                                          "wmf", "jpg", "png", "tif", "tga"};
    if (entry >= 1 && entry <= 3)
        return WithExtension(name, QLatin1String(kEntryExtensions[entry]));
    if (entry >= 4 && entry <= 11)
        return WithExportExtension(name, QLatin1String(exports[entry]));
    return name;
}

// An export writes a copy: the icon or cursor written leaves the document's own file (the one
// Save writes) as it was.
bool WriteCopy(TFileHost& host, const QString& component, const QString& target)
{
    Tnewiconview* doc = FrontDocument(host);
    const QString saved = doc ? doc->SavedFileName : QString();
    const QString last = doc ? doc->LastFileName : QString();
    const bool written = RunWriter(host, component, target, kNoExport);
    if (doc && FrontDocument(host) == doc) {
        doc->SavedFileName = saved;
        doc->LastFileName = last;
    }
    return written;
}

// The dialog starts with the entry given (above 0), else with the one of the proposed name: the
// name given, else the one the document proposes.
QString SaveThroughDialog(TFileHost& host, bool save, int startEntry, const QString& named = QString())
{
    int entry = 0;
    host.SaveFileName = ProposedName(host, save, entry);
    if (!named.isEmpty()) {
        host.SaveFileName = named;
        entry = EntryOfName(named, entry);
    }
    if (startEntry > 0)
        entry = startEntry;
    if (!host.ExecuteSaveDialog(entry)) {
        host.State.SaveNotDone = true;
        return QString();
    }
    const QString name = host.SaveFileName;
    // A dialog confirmed without a name names no file (".ico" alone would land in the working
    // folder).
    if (name.trimmed().isEmpty()) {
        host.State.SaveNotDone = true;
        return QString();
    }
    static const char* const exports[] = {nullptr, nullptr, nullptr, nullptr, "bmp", "gif", "emf",
                                          "wmf", nullptr, "png", "tif", "tga"};
    entry = EntryOfName(name, entry);
    // Asked here, with the name that will be written: the dialog cannot know the extension its
    // entry adds.
    if (!MayWriteChosen(host, TargetOfEntry(name, entry))) {
        host.State.SaveNotDone = true;
        return QString();
    }
    switch (entry) {
    case 1: {
        const QString target = WithExtension(name, ".ico");
        if (!save) {
            WriteCopy(host, QStringLiteral("BitBtn21"), target);
            return QString();
        }
        return RunWriter(host, QStringLiteral("BitBtn21"), target, kNoProject) ? target : QString();
    }
    case 2: {
        const QString target = WithExtension(name, ".cur");
        if (!save) {
            WriteCopy(host, QStringLiteral("BitBtn22"), target);
            return QString();
        }
        return RunWriter(host, QStringLiteral("BitBtn22"), target, kNoProject) ? target : QString();
    }
    case 3:
        SaveIconLibrary(host, name);
        return QString();
    case 8:
        host.ShowJpegOptions();
        return QString();
    default:
        if (entry >= 4 && entry <= 11 && exports[entry])
            RunWriter(host, QStringLiteral("Button1"), QString::fromLatin1(exports[entry]), kNoExport);
        return QString();
    }
}

// The dialog road. A dialog given up puts the current path and the combo back as they were (the
// old ones given); once a file is written they name the document's own file, the one Save writes
// next: an icon or cursor written here has just become it, an export or a library leaves it as it
// was.
QString ThroughDialogShowingOwnFile(TFileHost& host, bool save, const QString& path, const QString& combo,
                                   int startEntry = 0, const QString& named = QString())
{
    host.State.SaveNotDone = false;
    QString written;
    try {
        written = SaveThroughDialog(host, save, startEntry, named);
    } catch (...) {
        host.State.CurrentFilePath = path;
        host.SetRecentComboText(combo);
        throw;
    }
    const Tnewiconview* doc = FrontDocument(host);
    if (!written.isEmpty()) {
        host.State.CurrentFilePath = written;
        host.SetRecentComboText(written);
    } else if (host.State.SaveNotDone || !doc) {
        host.State.CurrentFilePath = path;
        host.SetRecentComboText(combo);
    } else {
        host.State.CurrentFilePath = doc->SavedFileName.trimmed();
        host.SetRecentComboText(host.State.CurrentFilePath);
    }
    return written;
}

// The dialog road with the current path and the combo cleared for the call.
QString ThroughDialogKeepingPath(TFileHost& host, bool save, int startEntry = 0)
{
    const QString path = host.State.CurrentFilePath;
    const QString combo = host.RecentComboText().trimmed();
    host.State.CurrentFilePath.clear();
    host.SetRecentComboText(QString());
    return ThroughDialogShowingOwnFile(host, save, path, combo, startEntry);
}

// The box names the document's own file again, the one Save writes (empty for one without).
void ShowOwnFile(TFileHost& host)
{
    const Tnewiconview* doc = FrontDocument(host);
    host.State.CurrentFilePath = doc ? doc->SavedFileName.trimmed() : QString();
    host.SetRecentComboText(host.State.CurrentFilePath);
}

// The name typed into the box as the save dialog takes it: beside the document's own file when it
// names no folder of its own, and only the name where the folder it names is not there.
QString NameForTheDialog(const TFileHost& host, const QString& typed)
{
    const QFileInfo info(typed);
    if (info.isAbsolute())
        return info.dir().exists() ? typed : info.fileName();
    const QString own = DocumentFile(host);
    if (!own.isEmpty() && !InScratchFolder(own) && QFileInfo(own).isAbsolute()) {
        const QFileInfo beside(QFileInfo(own).dir().filePath(typed));
        return beside.dir().exists() ? beside.absoluteFilePath() : info.fileName();
    }
    return info.fileName();
}

// Save of the path the user typed into the "Recently Used:" box: a full path of an icon or cursor
// is written there (asked first over a file that is not the document's own), and is the
// document's file from then on; any other text is the name Save As starts with. The box then
// names what was written, or the document's own file when nothing was.
QString SaveToTypedPath(TFileHost& host, const QString& typed)
{
    const bool icon = EndsWith(typed, ".ico"), cursor = EndsWith(typed, ".cur");
    if (!(icon || cursor) || !QFileInfo(typed).isAbsolute() || QFileInfo(typed).fileName().size() <= 4) {
        const QString own = FrontDocument(host)->SavedFileName.trimmed();
        return ThroughDialogShowingOwnFile(host, true, own, own, 0, NameForTheDialog(host, typed));
    }
    host.State.SaveNotDone = false;
    if (!MayWriteChosen(host, typed)) {
        host.State.SaveNotDone = true;
        ShowOwnFile(host);
        return QString();
    }
    if (!RunWriter(host, QLatin1String(icon ? "BitBtn21" : "BitBtn22"), typed, kNoProject)) {
        ShowOwnFile(host);
        return QString();
    }
    host.State.CurrentFilePath = typed;
    host.SetRecentComboText(typed);
    return typed;
}

} // namespace

QString WithExtension(const QString& fileName, const QString& extension)
{
    return fileName.endsWith(extension, Qt::CaseInsensitive) ? fileName : fileName + extension;
}

// With no document in sight there is nothing to save or export: said, and nothing written.
bool HasDocumentInSight(TFileHost& host, const QString& refusal)
{
    if (FrontDocument(host))
        return true;
    host.State.SaveNotDone = true;
    host.ShowMessage(refusal, TMessageIcon::Information);
    return false;
}

QString SaveCommand(TFileHost& host)
{
    if (!HasDocumentInSight(host, kNoProject))
        return QString();
    host.RecentComboKeyState = 0;
    // Save writes the path the "Recently Used:" box shows: one the user typed there is written,
    // or names the file Save As starts with.
    const QString path = FrontDocument(host)->SavedFileName.trimmed();
    if (const QString typed = host.RecentComboText().trimmed(); !typed.isEmpty() && !SameFile(typed, path))
        return SaveToTypedPath(host, typed);
    host.State.CurrentFilePath = path;
    host.SetRecentComboText(path);
    // A path in the scratch folder is no file of the user's: Save asks for one.
    const bool writesBack = (EndsWith(path, ".ico") || EndsWith(path, ".cur")) && !InScratchFolder(path);
    if (writesBack && !MayWriteOverOtherDocument(host, path)) {
        host.State.SaveNotDone = true;
        return QString();
    }
    if (writesBack && EndsWith(path, ".ico"))
        return RunWriter(host, QStringLiteral("BitBtn21"), path, kNoProject) ? path : QString();
    if (writesBack && EndsWith(path, ".cur"))
        return RunWriter(host, QStringLiteral("BitBtn22"), path, kNoProject) ? path : QString();
    // No path, or one that names no file Save can write: ask.
    return ThroughDialogShowingOwnFile(host, true, path, path);
}

void SaveAsCommand(TFileHost& host)
{
    if (HasDocumentInSight(host, kNoProject))
        ThroughDialogKeepingPath(host, true);
}

void ExportImagesCommand(TFileHost& host)
{
    if (HasDocumentInSight(host, kNoExport))
        ThroughDialogKeepingPath(host, false);
}

void ExportBitmapCommand(TFileHost& host)
{
    // Entry 4 is "Bitmaps (*.bmp)".
    if (HasDocumentInSight(host, kNoExport))
        ThroughDialogKeepingPath(host, false, 4);
}

void ExportPngCommand(TFileHost& host)
{
    if (!HasDocumentInSight(host, kNoExport))
        return;
    int entry = 0;
    QString name = ProposedName(host, false, entry);
    if (!host.ExecutePngDialog(name) || name.trimmed().isEmpty())
        return;
    if (!MayWriteChosen(host, WithExportExtension(name, QStringLiteral("png"))))
        return;
    host.SaveFileName = name;
    RunWriter(host, QStringLiteral("Button1"), QStringLiteral("png"), kNoExport);
}

void SendToDesktopCommand(TFileHost& host)
{
    const QString desktop = GetDesktopFolder();
    // A desktop is always there for the shell; a Linux home may not have the folder yet.
    QDir().mkpath(desktop);
    const QString target = desktop + QStringLiteral("/project%1.ico").arg(host.State.ActiveDocumentNumber);
    // The copy on the desktop is the document's file from now on, and the box says so.
    if (host.ConfirmReplace(target) && host.RunDocumentCommand(QStringLiteral("BitBtn21"), target)) {
        host.State.CurrentFilePath = target;
        host.SetRecentComboText(target);
    }
    host.MinimizeApplication();
}

QString GetDesktopFolder()
{
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    QString folder;
    if (registry.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\EXPLORER\\SHELL FOLDERS")) &&
        registry.ValueExists(QStringLiteral("DESKTOP")))
        folder = registry.ReadString(QStringLiteral("DESKTOP"));
    if (folder.isEmpty())
        folder = DesktopFolder();
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    return folder;
}
