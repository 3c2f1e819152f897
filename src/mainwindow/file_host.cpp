/*
 * Supplies the default behaviour of the file host that the open, save and export routines call.
 * The dialogs answer false, and the message, status and recent-menu hooks discard their input, so
 * the routines can run without windows. Replace confirmation and Yes/No questions still use real
 * boxes. The field references bind either to the host's own storage or to a main window's fields.
 * The windows that take over files are reached through one process-wide set of callbacks, and each
 * call does nothing while its callback is unset.
 */
#include "mainwindow/file_host.h"

#include "document/editor_state.h"
#include "document/front_document.h"
#include "document/newiconview.h"
#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/component.h"
#include "framework/dialogs.h"
#include "imaging/toolkit/imaging_files.h"
#include "mainwindow/configuration_file.h"
#include "mainwindow/document_windows.h"

#include <QApplication>
#include <QFile>

// The own fields live in the private TOwnFileFields base, which is built before the reference
// members, so binding to them here is valid; the viewer counter starts at 1 and the others at 0.
TFileHost::TFileHost(TEditorState& state)
    : TFileHost(state, {OwnRecentPaths, OwnRecentComboKeyState, OwnLibraryIconCounter, OwnViewerCounter,
                        OwnAniFrameCount, OwnAniStepCount, OwnAniRates, OwnAniSequence})
{
}

// Each reference is bound to the caller's field, so that storage must outlive this host.
TFileHost::TFileHost(TEditorState& state, const TFileFields& fields)
    : State(state),
      RecentPaths(fields.RecentPaths),
      RecentComboKeyState(fields.RecentComboKeyState),
      LibraryIconCounter(fields.LibraryIconCounter),
      ViewerCounter(fields.ViewerCounter),
      AniFrameCount(fields.AniFrameCount),
      AniStepCount(fields.AniStepCount),
      AniRates(fields.AniRates),
      AniSequence(fields.AniSequence)
{
}

TFileHost::~TFileHost() = default;

// The default reports that the user chose nothing, as do the save and PNG dialogs below.
bool TFileHost::ExecuteOpenDialog()
{
    return false;
}

bool TFileHost::ExecuteSaveDialog(int&)
{
    return false;
}

bool TFileHost::ExecutePngDialog(QString&)
{
    return false;
}

bool TFileHost::ConfirmReplace(const QString& path)
{
    return ConfirmReplaceFile(path);
}

bool TFileHost::Ask(const QString& question)
{
    // Only Yes gives true; No or any other result gives false.
    return MessageDlg(question, mtConfirmation, mbYesNo) == mrYes;
}

// The message, status, minimise and recent-menu hooks here all discard their arguments.
void TFileHost::ShowMessage(const QString&, TMessageIcon) {}

void TFileHost::ShowPlainMessage(const QString&) {}

void TFileHost::ShowStatus(const QString&) {}

void TFileHost::MinimizeApplication() {}

void TFileHost::SetRecentItemCaption(int, const QString&) {}

void TFileHost::AddRecentComboItem(const QString&) {}

QString TFileHost::RecentComboText() const
{
    // An empty text means the combo has nothing typed in it.
    return QString();
}

void TFileHost::SetRecentComboText(const QString& text)
{
    // The text goes to the editor state's "userfilename" label, because this host owns no combo.
    State.SetLabelText(QStringLiteral("userfilename"), text);
}

QStringList TFileHost::ReadOpenHistory() const
{
    return ::ReadOpenHistory();
}

void TFileHost::AppendOpenHistory(const QString& path)
{
    ::AppendOpenHistory(path);
}

Tnewiconview* TFileHost::FindDocument(const QString& name) const
{
    // Returns the first document window, in the order allWidgets yields, whose object name matches
    // regardless of case.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* doc = qobject_cast<Tnewiconview*>(w))
            if (doc->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return doc;
    return nullptr;
}

Tnewiconview* TFileHost::FrontDocument() const
{
    return DocumentInSight(&State);
}

Tnewiconview* TFileHost::NewDocumentWindow(const QString& name, const QString& caption)
{
    // Gives null when the created window is not a Tnewiconview.
    return qobject_cast<Tnewiconview*>(CreateDocumentWindow(name, caption));
}

bool TFileHost::RunDocumentCommand(const QString& component, const QString& argument)
{
    Tnewiconview* doc = FrontDocument();
    if (!doc)
        return false;
    QObject* target = FindComponent(doc, component);
    // A component without a click handler counts as nothing run, and CommandArgument is left
    // untouched.
    if (!target || !HasClickHandler(target))
        return false;
    State.CommandArgument = argument;
    // An export writes to the save dialog's file, which the routines keep here until they end.
    State.SetSaveDialogFileName(SaveFileName);
    return ClickComponent(target);
}

namespace {
TFileWindowHooks& FileWindowHooks()
{
    // The function-local static is built on first use and lives for the rest of the program, so
    // installed hooks persist.
    static TFileWindowHooks hooks;
    return hooks;
}
} // namespace

void SetFileWindowHooks(TFileWindowHooks hooks)
{
    // Replaces all four callbacks at once; any callback left empty disables that road.
    FileWindowHooks() = std::move(hooks);
}

bool FileWindowHooksInstalled()
{
    // Only OpenPicture is checked, so a partly filled set still counts as installed.
    return bool(FileWindowHooks().OpenPicture);
}

void TFileHost::OpenPictureInImportWindow(const QString& path, const QString& userFile)
{
    if (FileWindowHooks().OpenPicture)
        FileWindowHooks().OpenPicture(path, userFile);
}

void TFileHost::OpenLibraryInImportWindow(const QString& path)
{
    if (FileWindowHooks().OpenLibrary)
        FileWindowHooks().OpenLibrary(path);
}

void TFileHost::OpenInViewer(const QString& path, int number, bool asGlobal, const QString& caption)
{
    if (FileWindowHooks().OpenViewer)
        FileWindowHooks().OpenViewer(path, number, asGlobal, caption);
}

bool TFileHost::ViewerExists() const
{
    // Gives false when no callback is set, and otherwise returns the callback's answer.
    return FileWindowHooks().ViewerExists && FileWindowHooks().ViewerExists();
}

void TFileHost::EnsureAniBuilder() {}

bool TFileHost::MayReplaceAniBuilderFrames()
{
    // With no builder there are no frames to lose, so the open goes on.
    return true;
}

void TFileHost::HandFramesToAniBuilder(const std::vector<TAniBuilderFrame>&) {}

void TFileHost::ShowJpegOptions() {}

bool TFileHost::ConvertPictureToPng(const QString& source, const QString& target, QString* why)
{
    // As every picture is read: by its content, within the limits, TGA rows by their origin.
    return ConvertPictureFileToPng(source, target, why);
}
