#pragma once

// The scratch folder "UndoTemp": undo steps and the picture files windows hand each other. It
// lives beside the program (under the per-user data folder when the program's folder is
// read-only), and each running instance works in a subfolder of its own, so that one instance
// emptying its scratch files at shutdown never takes another's undo steps. Every scratch path
// is built here.

#include <QString>
#include <QStringList>

// This instance's scratch folder, with a trailing "/"; created and claimed on first use.
QString ScratchFolder();
// A file or folder in this instance's scratch folder. The name may use either separator
// ("newicon\", "iconview1/2_5.png").
QString ScratchPath(const QString& name);
// Whether path lies in the scratch folder of any instance: what is there is the program's, and
// goes when the program closes.
bool InScratchFolder(const QString& path);
// Removes a folder of the scratch folder with everything in it. A link standing in its place is
// removed itself; no link is ever followed.
void RemoveScratchSubfolder(const QString& path);
// Removes the subfolders of instances that no longer run (at start-up).
void RemoveStaleScratchFolders();
// At shutdown: deletes every file in this instance's scratch folder and its subfolders, then the
// folder itself with whatever is left in it; when no other instance runs, the files the program
// keeps loose in "UndoTemp" (the test cursor, the print picture) go too. Returns the files that
// could not be deleted.
QStringList EmptyScratchFolder();
// The message that refuses a save to target in the scratch folder.
QString ScratchSaveRefusal(const QString& target);
// A target the user chose for a save is refused with a message when it lies in the scratch
// folder, whose files go when the program closes: true when it may be written.
bool MaySaveTo(const QString& target);
