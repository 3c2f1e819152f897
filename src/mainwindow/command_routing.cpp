#include "mainwindow/command_routing.h"

#include "document/editor_state.h"
#include "document/front_document.h"
#include "document/newiconview.h"
#include "framework/commands.h"
#include "framework/controls.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/menus.h"
#include "mainwindow/colour_panel.h"
#include "mainwindow/iconmain.h"

TForm* ActiveDocumentWindow(const TEditorState& state)
{
    // With no project in sight (all minimised or closed, or none opened) the template stands in
    // as the active document, but its picture is nobody's: no command reaches it.
    return DocumentWindowInSight(&state);
}

TForm* ActiveProjectWindow(const TEditorState& state)
{
    return ActiveDocumentWindow(state);
}

bool RunDocumentCommand(TEditorState& state, const QString& control, const QString* argument)
{
    TForm* document = ActiveDocumentWindow(state);
    if (!document)
        return false;
    QObject* component = document->FindComponent(control);
    if (!HasClickHandler(component))
        return false;
    if (argument)
        state.CommandArgument = *argument;
    return ClickComponent(component);
}

bool SayWhenNoDocumentInSight(TEditorState& state)
{
    if (ActiveDocumentWindow(state))
        return false;
    MessageBox(QStringLiteral("Open or create an icon project first."), QStringLiteral("Brelnova Studio"),
               MB_ICONINFORMATION);
    return true;
}

bool RunMenuCommand(TEditorState& state, const QString& control)
{
    return !SayWhenNoDocumentInSight(state) && RunDocumentCommand(state, control);
}

// ---------------------------------------------------------------------------------------------
// Commands of the main window

namespace {

void EnableControls(Ticonmain& main, std::initializer_list<const char*> names, bool enabled)
{
    for (const char* name : names)
        main.SetControlEnabled(QLatin1String(name), enabled);
}

// Cut and copy leave nothing selected to cut, copy or delete; they change the states before the
// document is reached, so they change even without a document. Paste shows whether there are
// pixels to paste once the document has cut or copied them.
void CutOrCopyStates(Ticonmain& main)
{
    main.PasteState = 1;
    EnableControls(main, {"ToolButton8", "ToolButton9", "ToolButton11"}, false);
    main.SetControlHint(QStringLiteral("ToolButton11"), QStringLiteral("Delete image format"));
    EnableControls(main, {"Cut1", "Copy1", "Delete1"}, false);
}

bool OverlayVisible(TForm* document)
{
    auto* overlay = document ? qobject_cast<TControl*>(document->FindComponent(QStringLiteral("PaintBox1"))) : nullptr;
    return overlay && overlay->Visible();
}

} // namespace

void Ticonmain::ToolButton8Click(TObject*)
{
    CutOrCopyStates(*this);
    RunDocumentCommand(*this, QStringLiteral("BitBtn27"));
    ShowPasteState();
}

void Ticonmain::ToolButton9Click(TObject*)
{
    CutOrCopyStates(*this);
    RunDocumentCommand(*this, QStringLiteral("BitBtn28"));
    ShowPasteState();
}

void Ticonmain::ToolButton10Click(TObject*)
{
    // Ctrl+V comes here too: with no picture in sight there is nowhere to paste, as Edit > Paste
    // and the tool bar's button say by being grey.
    if (SayWhenNoDocumentInSight(*this))
        return;
    // Paste takes the pixels cut or copied in this program; with none, the box would paste
    // nothing. Another program's picture on the clipboard is no such pixels.
    if (!PasteBuffer && !SelectionBuffer) {
        MessageBox(QStringLiteral("There is nothing to paste: Paste takes the pixels cut or copied in this program. A "
                                  "picture of another program comes in by the Paste of the GIF builder, or saved to "
                                  "a file, by File > Import."),
                   QStringLiteral("Brelnova Studio"), MB_ICONINFORMATION);
        return;
    }
    EnableControls(*this, {"Cut1", "Copy1", "Delete1"}, false);
    ShowPasteDialog();
}

void Ticonmain::ToolButton11Click(TObject*)
{
    TForm* document = ActiveDocumentWindow(*this);
    if (!document) {
        SayWhenNoDocumentInSight(*this);
        return;
    }
    if (OverlayVisible(document)) {
        RunDocumentCommand(*this, QStringLiteral("BitBtn31"));
        EnableControls(*this, {"ToolButton8", "ToolButton9", "ToolButton11"}, false);
        SetControlHint(QStringLiteral("ToolButton11"), QStringLiteral("Delete image format"));
        EnableControls(*this, {"Cut1", "Copy1", "Delete1"}, false);
        // The pixels cut or copied before are still there to paste.
        ShowPasteState();
    } else {
        RunDocumentCommand(*this, QStringLiteral("RemoveImageFormat1"));
    }
}

void Ticonmain::ConnectPasteState()
{
    // With no document in sight there is nowhere to paste.
    connect(&TFrontWatch::Instance(), &TFrontWatch::Changed, this, [this] { ShowPasteState(); });
}

void Ticonmain::Selectall1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("Selectall1"));
}

void Ticonmain::ClearAll1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("BitBtn42"));
}

void Ticonmain::N30Click(TObject*)
{
    TForm* document = ActiveDocumentWindow(*this);
    if (!document) {
        SayWhenNoDocumentInSight(*this);
        return;
    }
    if (auto* overlay = qobject_cast<TControl*>(document->FindComponent(QStringLiteral("PaintBox1"))))
        overlay->SetVisible(true);
    RunDocumentCommand(*this, QStringLiteral("BitBtn4"));
    RunDocumentCommand(*this, QStringLiteral("BitBtn1"));
    CanvasTouched = 2;
}

void Ticonmain::Create3232WinXPImageFormat1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("Create3232WinXPImageFormat1"));
}

void Ticonmain::CreateaNewImageFormat1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("addimageSHOW1"));
}

void Ticonmain::NewGIFProjectFromCurrentImage1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("NewGifProjectFromThisImage1"));
}

void Ticonmain::NewANIProjectFromCurrentImage1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("NewAniProjectFromThisImage1"));
}

void Ticonmain::NewIconProjectFromCurrentImage1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("NewIconProjectFromThisImage1"));
}

void Ticonmain::RemoveThisImageFormat1Click(TObject*)
{
    // The document greys its own item for a lone format; its frame menu's item, never greyed,
    // then says why the format stays instead of the menu doing nothing.
    TForm* document = ActiveDocumentWindow(*this);
    auto* item = document ? qobject_cast<TMenuItem*>(document->FindComponent(QStringLiteral("RemoveImageFormat1"))) : nullptr;
    RunMenuCommand(*this, item && !item->Enabled() ? QStringLiteral("RemoveImageFormat2") : QStringLiteral("RemoveImageFormat1"));
}

void Ticonmain::Properties1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("Properties1"));
}

void Ticonmain::ShowImageFormatList1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("ShowImageFormatList2"));
}

void Ticonmain::ShowListonLeft1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("ShowListonLeft2"));
}

void Ticonmain::ShowListonRight1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("ShowListonRight2"));
}

void Ticonmain::ShiftLeft1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("BitBtn33"));
}

void Ticonmain::ShiftRight1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("BitBtn34"));
}

void Ticonmain::ShiftUp1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("BitBtn32"));
}

void Ticonmain::ShiftDown1Click(TObject*)
{
    RunMenuCommand(*this, QStringLiteral("BitBtn35"));
}

// The master opacity: the label shows per cent, the hidden edit the same number, and the
// document scales the current format's alpha by the bar's position.
void Ticonmain::layer_aChange(TObject*)
{
    if (!FindComponent(QStringLiteral("layer_a")))
        return;
    // Without a project there is no picture the bar could fade: it stays at full.
    if (!ActiveProjectWindow(*this) && !MasterOpacityFromEdit && TrackBarPosition(QStringLiteral("layer_a")) != 255) {
        SetTrackBarPosition(QStringLiteral("layer_a"), 255);
        return;
    }
    ShowMasterOpacity(*this);
    if (ActiveProjectWindow(*this))
        RunDocumentCommand(*this, QStringLiteral("BitBtn9"));
}

void Ticonmain::iconshowClick(TObject*)
{
    RunDocumentCommand(*this, QStringLiteral("BitBtn29"));
}

void Ticonmain::SetRadialAngle1Click(TObject*)
{
    ShowRadialCenterDialog();
}
