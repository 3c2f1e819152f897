#pragma once

// The windows besides the documents that the main window's work area shows as its children: the
// import window, the multi-frame viewer, the disk search and the icon snapshot.

class QMdiArea;
class QMdiSubWindow;
class QRect;
class TForm;

// Shows the window in the work area at bounds as a window of its own, with its title bar, also
// when the document in front is maximised.
void ShowInWorkArea(TForm& window, const QRect& bounds);

// A maximised document stays maximised while a window of the work area is shown over it or used:
// only another document brought to the front takes the maximised state over from it.
void KeepMaximisedDocuments(QMdiArea* area);

// The window of the work area activated last of those the user sees there (shown, with its
// content shown, and not minimised); nullptr when there is none.
QMdiSubWindow* LastShownWindow(const QMdiArea* area);
