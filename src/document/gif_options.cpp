/*
 * A dialog created once through JpegOptions and installed as the JPEG options dialog; its slider's
 * position is the quality, which Quality reads and Edit1 shows. Its first button sets the command
 * argument to "jpg" and clicks the active document's Button1 before closing; the other only
 * closes.
 */
#include "document/gif_options.h"

#include "document/command_dialog.h"
#include "document/editor_state.h"
#include "document/newiconview.h"
#include "framework/commands.h"

TGifOptions* GifOptions = nullptr;

TGifOptions::TGifOptions(QWidget* owner) : TForm(owner)
{
    RegisterDocumentClasses();
    LoadDefinition(QStringLiteral(":/document/gif_options.wdf"));
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, false);
    InstallJpegOptionsDialog(this);
}

TGifOptions::~TGifOptions()
{
    // Uninstalls only while it is still the installed dialog, and clears the shared pointer so
    // JpegOptions makes a new one.
    if (&JpegOptionsDialog() == this)
        InstallJpegOptionsDialog(nullptr);
    if (GifOptions == this)
        GifOptions = nullptr;
}

TGifOptions& JpegOptions()
{
    if (!GifOptions)
        GifOptions = new TGifOptions(nullptr);
    return *GifOptions;
}

int TGifOptions::Quality() const
{
    QObject* bar = FindComponent(QStringLiteral("colorbara"));
    // 75 when the dialog has no slider.
    return bar ? bar->property("Position").toInt() : 75;
}

void TGifOptions::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void TGifOptions::colorbaraChange(TObject*)
{
    if (QObject* edit = FindComponent(QStringLiteral("Edit1")))
        edit->setProperty("Text", QString::number(Quality()));
}

void TGifOptions::suiButton3Click(TObject*)
{
    TEditorState* s = EditorState();
    QObject* button = nullptr;
    if (s)
        if (TForm* doc = FindForm(s->ActiveDocumentName))
            button = doc->FindComponent(QStringLiteral("Button1"));
    // The document's button is clicked only when it has a handler; the dialog closes either way.
    if (HasClickHandler(button)) {
        s->CommandArgument = QStringLiteral("jpg");
        ClickComponent(button);
    }
    Close();
}

void TGifOptions::suiButton4Click(TObject*)
{
    Close();
}

#include "moc_gif_options.cpp"
