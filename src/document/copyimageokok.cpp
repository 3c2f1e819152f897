/*
 * A two-choice paste dialog, kept as one shared instance that CopyImageOkOk creates on first use.
 * PasteInto records the document the paste started in, and the dialog closes itself if that
 * document is destroyed. The two radios set PasteMode to 1 or 2. OK disables three toolbar buttons
 * and closes the dialog. It then clicks BitBtn16 for mode 2 and BitBtn15 for any other mode, on
 * the recorded document if there is one, or else on the active document.
 */
#include "document/copyimageokok.h"

#include "document/command_dialog.h"
#include "document/editor_state.h"
#include "document/newiconview.h"
#include "framework/commands.h"

Tcopyimageokok* copyimageokok = nullptr;

Tcopyimageokok::Tcopyimageokok(QWidget* owner) : TForm(owner)
{
    RegisterDocumentClasses();
    LoadDefinition(QStringLiteral(":/document/copyimageokok.wdf"));
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, false);
}

Tcopyimageokok::~Tcopyimageokok()
{
    // The shared pointer is cleared only when it holds this instance, so destroying any other
    // instance leaves it in place.
    if (copyimageokok == this)
        copyimageokok = nullptr;
}

Tcopyimageokok& CopyImageOkOk()
{
    if (!copyimageokok)
        copyimageokok = new Tcopyimageokok(nullptr);
    return *copyimageokok;
}

void Tcopyimageokok::PasteInto(TForm* document)
{
    // The watch on the previous document is dropped first, so its destruction no longer closes the
    // dialog. A null document leaves nothing watched.
    disconnect(targetGone_);
    target_ = document;
    if (document)
        targetGone_ = connect(document, &QObject::destroyed, this, [this] { Close(); });
}

void Tcopyimageokok::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tcopyimageokok::suiRadioButton1Click(TObject* Sender)
{
    auto* radio = dynamic_cast<QObject*>(Sender);
    // A click that leaves the radio unchecked changes nothing. A sender that isn't a QObject still
    // sets the mode.
    if (!radio || radio->property("Checked").toBool())
        PasteMode = 1;
}

void Tcopyimageokok::suiRadioButton2Click(TObject* Sender)
{
    auto* radio = dynamic_cast<QObject*>(Sender);
    if (!radio || radio->property("Checked").toBool())
        PasteMode = 2;
}

void Tcopyimageokok::suiButton1Click(TObject*)
{
    if (TEditorState* s = EditorState()) {
        for (const char* name : {"ToolButton8", "ToolButton9", "ToolButton11"})
            s->SetControlEnabled(QLatin1String(name), false);
        s->SetControlHint(QStringLiteral("ToolButton11"), QStringLiteral("Delete image format"));
        // The picture stays to be pasted again.
        s->ShowPasteState();
    }
    Close();
    // If the recorded target is null or isn't a Tnewiconview, the button is pressed on whichever
    // document is active.
    auto* document = qobject_cast<Tnewiconview*>(target_.data());
    if (!document) {
        ClickActiveDocument(PasteMode == 2 ? QStringLiteral("BitBtn16") : QStringLiteral("BitBtn15"));
        return;
    }
    // The paste floats in the document it was started in, which comes to the front with it.
    document->suiForm1Click(document);
    ClickComponentByName(document, PasteMode == 2 ? QStringLiteral("BitBtn16") : QStringLiteral("BitBtn15"));
}

void Tcopyimageokok::suiButton2Click(TObject*)
{
    Close();
}

#include "moc_copyimageokok.cpp"
