/*
 * A secondary window that shows a picture sheet over a tiled background and saves that sheet to a
 * file. The constructor loads the window definition and looks up its controls by name. ShowSheet
 * keeps a copy of the sheet for saving, then sizes and draws the shown image. The global
 * myiconshow points to the latest instance.
 */
#include "document/myiconshow.h"

#include "document/command_dialog.h"
#include "document/newiconview.h"
#include "document/picture_export.h"
#include "document/picture_view.h"
#include "document/scratch_folder.h"
#include "framework/common_dialogs.h"
#include "framework/image.h"

Tmyiconshow* myiconshow = nullptr;

namespace {

// The save dialog's filter entries, 1-based.
const char* const kSheetExtensions[] = {nullptr, "bmp", "gif", "emf", "wmf", "jpg", "png", "tif"};

} // namespace

Tmyiconshow::Tmyiconshow(QWidget* owner) : TForm(owner)
{
    RegisterDocumentClasses();
    LoadDefinition(QStringLiteral(":/document/myiconshow.wdf"));
    KeepAsSecondaryWindow(*this);
    ScrollBox2 = qobject_cast<TControl*>(FindComponent(QStringLiteral("ScrollBox2")));
    showico = qobject_cast<TImage*>(FindComponent(QStringLiteral("showico")));
    bgimage = qobject_cast<TImage*>(FindComponent(QStringLiteral("bgimage")));
    // None of its controls takes the keyboard: the window does, so that Escape closes it rather
    // than reaching the frame around it.
    setFocusPolicy(Qt::StrongFocus);
    myiconshow = this;
}

Tmyiconshow::~Tmyiconshow()
{
    // It is cleared only when it still points here, because a later window may already have taken
    // the pointer.
    if (myiconshow == this)
        myiconshow = nullptr;
}

void Tmyiconshow::ShowSheet(const QImage& sheet)
{
    SnapshotImage = sheet;
    PlaceInScrollBox(ScrollBox2, showico, sheet.width(), sheet.height());
    ShowOnTile(showico, bgimage, sheet);
}

void Tmyiconshow::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tmyiconshow::FormClose(TObject*, TCloseAction& Action)
{
    // Closing deletes the window, so the destructor then clears the global pointer.
    Action = caFree;
}

void Tmyiconshow::Saveimage1Click(TObject*)
{
    auto* dialog = qobject_cast<TSaveDialog*>(FindComponent(QStringLiteral("SavePictureDialog1")));
    // Nothing is saved when the dialog is missing, cancelled, or returns a blank name.
    if (!dialog || !dialog->Execute() || dialog->FileName().trimmed().isEmpty())
        return;
    const int entry = dialog->FilterIndex();
    // The filter index is 1-based. Any index outside 1 to 7 falls back to entry 1, so the unused
    // null in slot 0 is never read.
    const QString extension = QLatin1String(kSheetExtensions[entry >= 1 && entry <= 7 ? entry : 1]);
    TPictureWriteOptions options;
    options.Quality = 100;
    options.FlattenForControl = false;
    options.GifWhiteTransparent = false;
    options.TiffSaveFlag = false;
    const QString target = WithExportExtension(dialog->FileName(), extension);
    // The name with its export extension must pass both the write check and the replace
    // confirmation before anything is written.
    if (!MaySaveTo(target) || !ConfirmReplaceFile(target))
        return;
    WritePictureFile(SnapshotImage, extension, dialog->FileName(), options, this);
}

#include "moc_myiconshow.cpp"
