/*
 * Picks a road for a file from its extension and follows it through a TFileHost, which holds the
 * shared state: OpenFileName, ViewerCounter, LibraryIconCounter, RecentPaths and
 * RecentComboKeyState. The open dialog, open by name, dropped files, recent menu items and the
 * recent-files combo all set host.OpenFileName and end in Dispatch. Dispatch turns folders away,
 * calls EnsureAniBuilder, then switches on OpenRoadOf. Icon libraries, and pictures that need
 * converting, go through copies in the scratch folder. FillRecentFiles must run before
 * OpenRecentItem, because it fills the RecentPaths slots 1 to 10 that OpenRecentItem reads.
 */
#include "mainwindow/open_dispatch.h"

#include "document/scratch_folder.h"
#include "framework/exceptions.h"
#include "framework/string_list.h"
#include "imaging/icons/icon_library.h"
#include "imaging/icons/multi_icon.h"
#include "mainwindow/cursor_reading.h"
#include "mainwindow/file_host.h"
#include "mainwindow/icon_project.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Used only for a library with no icons, followed in brackets by NoIconReason.
const QString kNoIcons = QStringLiteral("The file does not include icon or icon format is error");

// Why a program, DLL or icon library gave no icon, said after the words the system has for it.
QString NoIconReason(const QString& path, const TIconLibrary& library)
{
    // An executable whose resource directory was refused: the reader's words, as part of a
    // sentence ("The file lists ..." as "it lists ...").
    if (QString fault = library.DirectoryFault(); !fault.isEmpty()) {
        // Trailing dots go because the caller closes the sentence with its own ")." after the
        // reason.
        while (fault.endsWith(QLatin1Char('.')))
            fault.chop(1);
        // "The file " is nine characters, so "The file lists no icons." becomes "it lists no
        // icons".
        if (fault.startsWith(QLatin1String("The file ")))
            return QLatin1String("it ") + fault.mid(9);
        fault[0] = fault[0].toLower();
        return fault;
    }
    QFile file(path);
    // A file that cannot be opened for reading is also reported as empty.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QStringLiteral("it is empty");
    // Programs, DLLs and icon libraries of both kinds begin with the same two letters.
    if (file.read(2) != "MZ")
        return QStringLiteral("it is no program, DLL or icon library");
    return QStringLiteral("it holds no icon that can be read");
}

// False for a folder as well as for a missing path, so the recent items never hand a folder to the
// open road.
bool IsExistingFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// A failure to open the file (EFOpenError) is rethrown to the caller; any other Exception from the
// reader becomes one warning, and nothing opens.
void OpenIconLibrary(TFileHost& host, const QString& path)
{
    TIconLibrary library;
    try {
        library.LoadFromFile(path);
    } catch (const EFOpenError&) {
        throw;
    } catch (const Exception& e) {
        QString why = e.Message();
        // Dots are trimmed so the message ends with exactly one, from the ". " in the format.
        while (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        host.ShowMessage(QStringLiteral("Unable to open %1: %2.").arg(path, why), TMessageIcon::Warning);
        return;
    }
    const int count = library.Icons()->Count();
    // Zero icons gives a warning, exactly one icon becomes a project, and more than one goes to
    // the import window so the user can choose.
    if (count == 0) {
        host.ShowMessage(QStringLiteral("Unable to open %1: %2 (%3).").arg(path, kNoIcons, NoIconReason(path, library)),
                         TMessageIcon::Warning);
    } else if (count == 1) {
        // The counter is raised before use, so each copy gets a new name: the first is
        // icltoico1.ico, the next icltoico2.ico, and an earlier copy is never overwritten.
        ++host.LibraryIconCounter;
        const QString copy = ScratchPath(QStringLiteral("icltoico%1.ico").arg(host.LibraryIconCounter));
        static_cast<TMultiIcon*>(library.Icons()->Objects(0))->SaveToFile(copy);
        // The copy goes with the scratch folder: the project keeps no file of its own, and the
        // history remembers the library.
        OpenIconAsProject(host, copy, {path, QString()});
    } else {
        host.OpenLibraryInImportWindow(path);
    }
}

void OpenConverted(TFileHost& host, const QString& path)
{
    // A picture that cannot be converted must not show the one converted before it.
    const QString png = ScratchPath(QStringLiteral("emforwmf.png"));
    QFile::remove(png);
    // The user hears about the file chosen, not about the scratch copy, and no window opens on a
    // picture that is not there.
    QString why;
    // An empty reason from the host falls back to a general one, so the message always ends with a
    // cause.
    if (!host.ConvertPictureToPng(path, png, &why)) {
        host.ShowMessage(QStringLiteral("Unable to open %1: %2.")
                             .arg(path, why.isEmpty() ? QStringLiteral("the picture in it cannot be read") : why),
                         TMessageIcon::Warning);
        return;
    }
    host.OpenPictureInImportWindow(png, path);
}

// byName is false only for the open-dialog road; it changes only the Viewer case.
void Dispatch(TFileHost& host, bool byName)
{
    const QString path = host.OpenFileName;
    // A folder is no file of any kind, whatever its name ends with.
    if (QFileInfo(path).isDir()) {
        host.ShowMessage(QStringLiteral("Unable to open %1: it is a folder, not a file.").arg(path), TMessageIcon::Warning);
        return;
    }
    // Runs for every file that is not a folder, before any road is taken.
    host.EnsureAniBuilder();
    switch (OpenRoadOf(path)) {
    case TOpenRoad::Icon:
        OpenIconAsProject(host, path);
        break;
    case TOpenRoad::Cursor:
        OpenCursorAsProject(host, path);
        break;
    case TOpenRoad::AnimatedCursor:
        OpenAniAsProject(host, path);
        break;
    case TOpenRoad::IconLibrary:
        OpenIconLibrary(host, path);
        break;
    case TOpenRoad::Viewer:
        // From the dialog, each file gets a new viewer number, and the path goes as the last
        // argument; e.g. with ViewerCounter at 0, the first such file opens as viewer 1. By name,
        // viewer 1 is used while no viewer exists.
        if (!byName) {
            host.ViewerCounter += 1;
            host.OpenInViewer(path, host.ViewerCounter, true, path);
        } else if (!host.ViewerExists()) {
            host.OpenInViewer(path, 1, true, QString());
        } else {
            host.ViewerCounter += 1;
            host.OpenInViewer(path, host.ViewerCounter, false, QString());
        }
        break;
    case TOpenRoad::Conversion:
        OpenConverted(host, path);
        break;
    case TOpenRoad::ImportWindow:
        host.OpenPictureInImportWindow(path, QString());
        break;
    }
}

} // namespace

// The extension runs from the last dot of the whole path and keeps the dot. "a.tar.ICO" gives
// ".ico", and so an Icon. A name with no dot gives an empty extension, which matches nothing and
// lands in ImportWindow.
TOpenRoad OpenRoadOf(const QString& fileName)
{
    // Only the test is lower-cased: names on Linux are case-sensitive and the file opens under
    // its own.
    const QString name = fileName.toLower();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    if (ext == QLatin1String(".ico"))
        return TOpenRoad::Icon;
    if (ext == QLatin1String(".cur"))
        return TOpenRoad::Cursor;
    if (ext == QLatin1String(".ani"))
        return TOpenRoad::AnimatedCursor;
    if (ext == QLatin1String(".exe") || ext == QLatin1String(".dll") || ext == QLatin1String(".icl"))
        return TOpenRoad::IconLibrary;
    if (ext == QLatin1String(".gif") || ext == QLatin1String(".psd"))
        return TOpenRoad::Viewer;
    // Any extension that is not listed here or above, .png among them, falls through to the import
    // window.
    static const char* const converted[] = {".wmf", ".tga", ".jpeg", ".jpg", ".dib", ".pcx", ".tiff", ".pbm",
                                            ".bmp", ".psp", ".wbmp", ".rle", ".sgi", ".vda", ".vst"};
    for (const char* c : converted)
        if (ext == QLatin1String(c))
            return TOpenRoad::Conversion;
    return TOpenRoad::ImportWindow;
}

void OpenCommand(TFileHost& host)
{
    // Nothing is dispatched when the dialog is cancelled.
    if (host.ExecuteOpenDialog())
        Dispatch(host, false);
}

void OpenFileByName(TFileHost& host)
{
    Dispatch(host, true);
}

void OpenDroppedFiles(TFileHost& host, const QStringList& files)
{
    // Only the first dropped file is opened; the rest are ignored.
    if (files.isEmpty())
        return;
    host.OpenFileName = files.first();
    OpenFileByName(host);
}

// Paths of up to 30 characters are shown whole. Longer ones keep their first 20 characters, then
// "...", the last separator and the file name. "/home/user/projects/icons/app/main.ico" becomes
// "/home/user/projects/.../main.ico". With no separator, slash is -1 and mid(0) appends the whole
// path after "...".
QString RecentItemLabel(const QString& path)
{
    if (path.size() <= 30)
        return path;
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QChar separator = slash >= 0 ? path[slash] : QLatin1Char('/');
    return path.left(20) + QStringLiteral("...") + separator + path.mid(slash + 1);
}

void FillRecentFiles(TFileHost& host)
{
    // Every history entry goes into the combo as an absolute path, but only the last ten fill the
    // numbered menu items.
    const QStringList history = host.ReadOpenHistory();
    QStringList paths;
    for (const QString& entry : history) {
        const QString full = QFileInfo(entry).absoluteFilePath();
        paths << full;
        host.AddRecentComboItem(full);
    }
    int c = 0;
    // With 14 entries, k runs from 4 to 13 and fills slots 1 to 10 in order. Slots above the
    // number filled are left as they were.
    for (int k = std::max(0, int(paths.size()) - 10); k < paths.size(); ++k) {
        ++c;
        host.RecentPaths[size_t(c)] = paths[k];
        host.SetRecentItemCaption(c, QString::number(c) + QStringLiteral(" - ") + RecentItemLabel(paths[k]));
    }
}

void OpenRecentItem(TFileHost& host, int k)
{
    // Slots are numbered 1 to 10; anything outside that, or an empty slot, does nothing.
    if (k < 1 || k > 10 || host.RecentPaths[size_t(k)].isEmpty())
        return;
    const QString& path = host.RecentPaths[size_t(k)];
    if (IsExistingFile(path)) {
        host.OpenFileName = path;
        OpenFileByName(host);
    } else {
        // Slot 1 gets a different wording from the other slots.
        host.ShowMessage(k == 1 ? QStringLiteral("This file does not exist.")
                                : QStringLiteral("The current file does not exist."),
                         TMessageIcon::Information);
    }
}

void RecentComboKeyDown(TFileHost& host, int key)
{
    // Key 13 is Return: it clears the state and opens the typed text at once.
    if (key == 13) {
        host.RecentComboKeyState = 0;
        RecentComboSelect(host);
    } else {
        // Any other key sets the state to 2, so RecentComboSelect does nothing while the user is
        // still typing.
        host.RecentComboKeyState = 2;
    }
}

void RecentComboSelect(TFileHost& host)
{
    // Only state 0, which Return sets, lets a selection open a file.
    if (host.RecentComboKeyState != 0)
        return;
    // Surrounding spaces in the typed text are dropped before the existence check.
    const QString path = host.RecentComboText().trimmed();
    if (IsExistingFile(path)) {
        host.OpenFileName = path;
        OpenFileByName(host);
    } else {
        host.ShowMessage(QStringLiteral("This file does not exist."), TMessageIcon::Information);
    }
}
