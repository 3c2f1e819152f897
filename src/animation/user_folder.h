#pragma once

// Where the builders' file dialogs open: in the user's folders, never in the scratch folder, whose
// files are the program's own hand-overs and go when the program closes.

class TOpenDialog;

// Before the dialog shows: a name or folder in the scratch folder is dropped, and a dialog with no
// folder of the user's opens in the folder the user chose last in a builder's dialog, else in the
// folder of the file opened last through the main window, else in the home folder.
void OfferUserFolder(TOpenDialog& dialog);
// After the user confirmed the dialog: its folder, and the builders' last folder, become the
// chosen file's (unless that is the scratch folder).
void RememberUserFolder(TOpenDialog& dialog);
