#pragma once

// How the main window's commands reach the active document: the document window named by the
// editor state's ActiveDocumentName is looked up afresh for every control, the control by its
// component name (any letter case), and its click handler run.

#include <QString>

class TEditorState;
class TForm;

// The project window named ActiveDocumentName when the user sees it (DocumentInSight): null
// when none of that name exists, when it is the template (which stands in while every project is
// minimised or closed) or when it is minimised. With no document in sight no command acts.
TForm* ActiveDocumentWindow(const TEditorState& state);

// The same: only a project is ever the active document window.
TForm* ActiveProjectWindow(const TEditorState& state);

// Runs control of the active document, putting argument (when given) into CommandArgument just
// before the click. Without the window, the control or its click handler nothing happens and
// nothing is said: a document that has no part for a command simply does not take it. Returns
// whether the click ran.
bool RunDocumentCommand(TEditorState& state, const QString& control, const QString* argument = nullptr);

// With no document in sight, says so ("Open or create an icon project first.", as the filters
// say it) and gives true: a command the user gave from a menu, a tool bar or a button for the
// picture in front then stops there instead of doing nothing without a word.
bool SayWhenNoDocumentInSight(TEditorState& state);

// RunDocumentCommand for a command the user gave: with no document in sight it says so.
bool RunMenuCommand(TEditorState& state, const QString& control);
