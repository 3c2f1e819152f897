/*
 * Picks the folder where a builder's file dialog opens, keeping it out of the scratch folder. A
 * single remembered folder is shared by every builder dialog. It is set by RememberUserFolder
 * after a confirmed choice and read by OfferUserFolder before the next dialog shows.
 */
#include "animation/user_folder.h"

#include "document/scratch_folder.h"
#include "framework/common_dialogs.h"
#include "mainwindow/iconmain.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString& LastUserFolder()
{
    // Stays empty until a first confirmed choice outside the scratch folder.
    static QString folder;
    return folder;
}

bool IsUserFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isAbsolute() && QDir(folder).exists() && !InScratchFolder(folder);
}

// The folder of the file the user opened last through the main window.
QString MainWindowFolder()
{
    const auto* open = iconmain ? qobject_cast<TOpenDialog*>(iconmain->FindComponent(QStringLiteral("OpenDialog1"))) : nullptr;
    if (!open)
        return QString();
    const QFileInfo file(open->FileName());
    // Falls back to the dialog's own initial folder, which the caller still checks.
    return file.isAbsolute() && IsUserFolder(file.absolutePath()) ? file.absolutePath() : open->InitialDir();
}

} // namespace

void OfferUserFolder(TOpenDialog& dialog)
{
    if (!dialog.FileName().isEmpty() && InScratchFolder(dialog.FileName()))
        dialog.SetFileName(QString());
    if (IsUserFolder(dialog.InitialDir()))
        return;
    for (const QString& folder : {LastUserFolder(), MainWindowFolder()})
        if (IsUserFolder(folder)) {
            dialog.SetInitialDir(folder);
            return;
        }
    dialog.SetInitialDir(QDir::homePath());
}

void RememberUserFolder(TOpenDialog& dialog)
{
    const QFileInfo chosen(dialog.FileName());
    // A relative name or a scratch file leaves both folders unchanged.
    if (!chosen.isAbsolute() || InScratchFolder(chosen.absoluteFilePath()))
        return;
    dialog.SetInitialDir(chosen.absolutePath());
    LastUserFolder() = chosen.absolutePath();
}
