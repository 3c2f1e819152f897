// The main window's openers of the document's command dialogs. Each dialog is made once and
// kept; it takes the main window's skin when shown and drives the active document itself.

#include "document/command_dialog.h"
#include "document/copyimageokok.h"
#include "document/createico.h"
#include "document/fontopen.h"
#include "document/iconset.h"
#include "document/newiconview.h"
#include "document/replace_colors.h"
#include "document/setsize.h"
#include "document/usericonset.h"
#include "mainwindow/command_routing.h"
#include "mainwindow/document_windows.h"
#include "mainwindow/iconmain.h"

#include <QPointer>

namespace {

// A dialog that works on the active document's picture while it is shown: what it changes is one
// step of the document's history, and none when it closes with the picture as it began it.
void ShowOnActivePicture(TForm& dialog)
{
    const QPointer<Tnewiconview> doc = ActiveDocument();
    if (doc)
        doc->BeginDialogStep();
    try {
        dialog.ShowModal();
    } catch (...) {
        if (doc)
            doc->EndDialogStep();
        throw;
    }
    if (doc)
        doc->EndDialogStep();
}

} // namespace

void Ticonmain::ShowPencilSizeDialog()
{
    Tfontopen& dialog = FontOpen();
    TakeMainWindowSkin(dialog);
    dialog.ShowModal();
}

void Ticonmain::ShowTextOptions()
{
    ::ShowTextOptions();
}

void Ticonmain::ShowPasteDialog()
{
    Tcopyimageokok& dialog = CopyImageOkOk();
    TakeMainWindowSkin(dialog);
    dialog.PasteInto(ActiveDocumentWindow(*this));
    dialog.Show();
}

void Ticonmain::ToolButton1Click(TObject*)
{
    // Projects made by the dialog are the frame's windows like every other project.
    SetProjectWindowMaker(CreateDocumentWindow);
    Tcreateico& dialog = CreateIco();
    TakeMainWindowSkin(dialog);
    dialog.ShowModal();
}

void Ticonmain::Image14Click(TObject*)
{
    if (SayWhenNoDocumentInSight(*this))
        return;
    Tusericonset& dialog = UserIconSet();
    TakeMainWindowSkin(dialog);
    // Cancel puts back only what this showing changed.
    dialog.BeginShowing();
    NudgeCount = 0;
    ShowOnActivePicture(dialog);
}

void Ticonmain::Scan1Click(TObject*)
{
    if (SayWhenNoDocumentInSight(*this))
        return;
    Tsetsize& dialog = SetSizeDialog();
    TakeMainWindowSkin(dialog);
    dialog.StartFromLastFormat();
    dialog.ShowModal();
}

void Ticonmain::ReplaceColors1Click(TObject*)
{
    if (SayWhenNoDocumentInSight(*this))
        return;
    Treplace_colors& dialog = ReplaceColors();
    dialog.StartMode(1);
    ShowOnActivePicture(dialog);
}

void Ticonmain::ExchangeColors1Click(TObject*)
{
    if (SayWhenNoDocumentInSight(*this))
        return;
    Treplace_colors& dialog = ReplaceColors();
    dialog.StartMode(2);
    ShowOnActivePicture(dialog);
}
