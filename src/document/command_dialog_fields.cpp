/*
 * Keeps one fields object per dialog type in a function-local static slot. Each accessor returns
 * the object a window installed, or else a plain default instance made on the first call and kept
 * for the life of the process. The destructors release the GDI+ images the fields own. The rotate
 * fields replace their pre-shift copy, and the replace-colours fields delete their undo file in
 * the scratch folder. DiscardCommandBackups clears both kinds of backup through the same
 * accessors.
 */
#include "document/command_dialog_fields.h"

#include "document/scratch_folder.h"
#include "platform/gdip.h"

#include <QFile>
#include <memory>

namespace {

// One slot per window: the installed fields, else a plain instance made on first use.
template <class T>
struct TFieldsSlot {
    T* installed = nullptr;
    std::unique_ptr<T> plain;
    T& Get()
    {
        // An installed object wins even after a plain one was made. The plain one stays alive for
        // when a null install clears the slot.
        if (installed)
            return *installed;
        if (!plain)
            plain = std::make_unique<T>();
        return *plain;
    }
};

template <class T>
TFieldsSlot<T>& Slot()
{
    static TFieldsSlot<T> slot;
    return slot;
}

// Nulling the pointer after disposal stops a later Release or destructor from disposing the same
// image again.
void Release(GpImage*& image)
{
    GdipDisposeImage(image);
    image = nullptr;
}

} // namespace

TRotateDialogFields::~TRotateDialogFields()
{
    Release(PreNudgeImage);
}

void TRotateDialogFields::SetPreNudgeImage(GpImage* image, const TPictureTag& owner)
{
    // Passing the image already held must not dispose it, because it is kept as the new copy.
    if (image != PreNudgeImage)
        GdipDisposeImage(PreNudgeImage);
    PreNudgeImage = image;
    PreNudgeOwner = owner;
}

void TRotateDialogFields::DiscardPreNudgeImage()
{
    Release(PreNudgeImage);
    PreNudgeOwner = TPictureTag();
}

TResizeDialogFields::~TResizeDialogFields() = default;

QString TResizeDialogFields::SizeRefusal() const
{
    // Width is checked before height, so when both are bad the width's message wins. Text is
    // trimmed first, so " 48 " passes. "" or "4x" gives the set-size message; 0 or 256 gives the
    // range message.
    for (const QString& text : {WidthText(), HeightText()}) {
        bool number = false;
        const int side = text.trimmed().toInt(&number);
        if (!number)
            return QStringLiteral("Please set image size");
        if (side < 1 || side > 255)
            return QStringLiteral("The image size must be from 1 to 255 pixels");
    }
    return QString();
}

TReplaceColorsFields::~TReplaceColorsFields() = default;

void TReplaceColorsFields::DiscardBackup()
{
    // The file is removed only while an owner is recorded. The owner is reset in every case.
    if (HasBackup())
        QFile::remove(ColorReplaceBackupPath());
    BackupOwner = TPictureTag();
}

void TReplaceColorsFields::BeginShowing()
{
    ApplyPhase = 0;
    DiscardBackup();
}

TJpegOptionsFields::~TJpegOptionsFields() = default;

TEffectsDialogFields::~TEffectsDialogFields()
{
    Release(OriginalImage);
    Release(PreviewBitmap);
}

TColorBalanceFields::~TColorBalanceFields()
{
    Release(OriginalImage);
    Release(ResultBitmap);
}

TCaptureWindowFields::~TCaptureWindowFields() = default;

TRotateDialogFields& RotateDialog() { return Slot<TRotateDialogFields>().Get(); }
TResizeDialogFields& ResizeDialog() { return Slot<TResizeDialogFields>().Get(); }
TReplaceColorsFields& ReplaceColorsDialog() { return Slot<TReplaceColorsFields>().Get(); }
TJpegOptionsFields& JpegOptionsDialog() { return Slot<TJpegOptionsFields>().Get(); }
TEffectsDialogFields& EffectsDialog() { return Slot<TEffectsDialogFields>().Get(); }
TColorBalanceFields& ColorBalanceDialog() { return Slot<TColorBalanceFields>().Get(); }
TCaptureWindowFields& CaptureWindow() { return Slot<TCaptureWindowFields>().Get(); }

void InstallRotateDialog(TRotateDialogFields* fields) { Slot<TRotateDialogFields>().installed = fields; }
void InstallResizeDialog(TResizeDialogFields* fields) { Slot<TResizeDialogFields>().installed = fields; }
void InstallReplaceColorsDialog(TReplaceColorsFields* fields) { Slot<TReplaceColorsFields>().installed = fields; }
void InstallJpegOptionsDialog(TJpegOptionsFields* fields) { Slot<TJpegOptionsFields>().installed = fields; }
void InstallEffectsDialog(TEffectsDialogFields* fields) { Slot<TEffectsDialogFields>().installed = fields; }
void InstallColorBalanceDialog(TColorBalanceFields* fields) { Slot<TColorBalanceFields>().installed = fields; }
void InstallCaptureWindow(TCaptureWindowFields* fields) { Slot<TCaptureWindowFields>().installed = fields; }

QString ColorReplaceBackupPath()
{
    return ScratchPath(QStringLiteral("colortocolor.png"));
}

void DiscardCommandBackups()
{
    RotateDialog().DiscardPreNudgeImage();
    ReplaceColorsDialog().DiscardBackup();
}
