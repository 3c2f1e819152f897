/*
 * One shared frame-picker form, created by FramePicker on first use, lists the readable images of
 * an icon file and hands the chosen one to the animated cursor builder. SetIconPath, or any edit
 * to Edit1, reloads the list through Edit1Change, which keeps the file in IconFile only when it
 * opens as valid. The list holds one-based image numbers and is drawn by its owner:
 * IconListBoxDrawItem turns each item back into a directory index through ImageOfItem, then draws
 * that image and its ItemText. OK or a double-click saves the selected image to a scratch file and
 * adds it as a frame, and both buttons set the modal result and close.
 */
#include "animation/selectinput.h"

#include "animation/animation_skin.h"
#include "document/command_dialog.h"
#include "animation/editani.h"
#include "mainwindow/dialog_skin.h"
#include "document/scratch_folder.h"
#include "framework/canvas.h"
#include "framework/edit.h"
#include "framework/list_box.h"
#include "framework/string_list.h"
#include "imaging/icons/file_icon.h"
#include "imaging/icons/readable_images.h"
#include "imaging/toolkit/imaging_files.h"

#include <QFile>

#include <algorithm>

Tselectinput* selectinput = nullptr;

// The destructor clears this pointer, so after the form is deleted the next call builds a fresh
// one.
Tselectinput* FramePicker()
{
    if (!selectinput)
        selectinput = new Tselectinput;
    return selectinput;
}

Tselectinput::Tselectinput(QWidget* owner) : TForm(owner)
{
    RegisterAnimationClasses();
    LoadDefinition(QStringLiteral(":/animation/selectinput.wdf"));
    KeepDialogTitleButtons(*this, false);
}

Tselectinput::~Tselectinput()
{
    if (selectinput == this)
        selectinput = nullptr;
}

void Tselectinput::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tselectinput::SetIconPath(const QString& path)
{
    if (auto* edit = qobject_cast<TCustomEdit*>(FindComponent(QStringLiteral("Edit1"))))
        edit->SetText(path);
    // Setting the same text again changes nothing, yet the file may have changed: read it anyway.
    Edit1Change(nullptr);
}

QString Tselectinput::DepthName(int bitCount)
{
    switch (bitCount) {
    case 1: return QStringLiteral("Mono (1 bit)");
    case 4: return QStringLiteral("16 (4 bit)");
    case 8: return QStringLiteral("256 (8 bit)");
    case 24: return QStringLiteral("16.8M (24 bit)");
    case 32: return QStringLiteral("XP (32 bit)");
    default: return QString::number(bitCount);
    }
}

QString Tselectinput::ItemText(int index)
{
    // The directory entry holds the width in byte 0, the height in byte 1, and the bit count
    // little-endian in bytes 6–7. For example, 32, 32 and bytes 32, 0 give "32 * 32 - XP (32
    // bit)".
    uint8_t entry[IconEntryCommonSize] = {};
    if (!IconFile || !IconFile->GetEntry(uint16_t(index), entry))
        return QString();
    return QStringLiteral("%1 * %2 - %3").arg(entry[0]).arg(entry[1]).arg(DepthName(entry[6] | entry[7] << 8));
}

int Tselectinput::ImageOfItem(int item) const
{
    auto* list = qobject_cast<TCustomListBox*>(FindComponent(QStringLiteral("IconListBox")));
    if (!list || item < 0 || item >= list->Items()->Count())
        return -1;
    bool ok = false;
    const int number = list->Items()->Strings(item).toInt(&ok);
    // Items are one-based image numbers: "3" gives index 2, while text that is not a number, or 0,
    // gives -1.
    return ok && number >= 1 ? number - 1 : -1;
}

void Tselectinput::Edit1Change(TObject*)
{
    auto* edit = qobject_cast<TCustomEdit*>(FindComponent(QStringLiteral("Edit1")));
    auto* list = qobject_cast<TCustomListBox*>(FindComponent(QStringLiteral("IconListBox")));
    if (!edit || !list)
        return;
    const QString path = edit->Text().trimmed();
    auto icon = std::make_unique<TFileIcon>(path, TFileIcon::TShortDirectory::EntriesHeld);
    // A file that is not valid leaves the previous IconFile and the list as they were.
    if (!icon->Valid())
        return;
    IconFile = std::move(icon);
    list->Items()->Clear();
    // Each item names its image by its place in the file; an image that cannot be read is not
    // offered (the builder has said it).
    QFile file(path);
    const std::vector<bool> readable =
        ReadableIconImages(file.open(QIODevice::ReadOnly) ? ReadUpToLimit(file, qint64(64) << 20) : QByteArray());
    // The height starts at 1 so the item height is never zero, then grows to the largest width or
    // height of any listed image.
    int height = 1;
    for (uint16_t i = 0; i < IconFile->Count(); ++i) {
        if (i >= readable.size() || !readable[i])
            continue;
        list->Items()->Add(QString::number(i + 1));
        uint8_t entry[IconEntryCommonSize] = {};
        if (IconFile->GetEntry(i, entry))
            height = std::max({height, int(entry[0]), int(entry[1])});
    }
    list->SetItemHeight(height);
    list->update();
}

void Tselectinput::IconListBoxDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState)
{
    auto* list = qobject_cast<TCustomListBox*>(Control);
    const int image = ImageOfItem(Index);
    if (!list || !IconFile || image < 0)
        return;
    TCanvas* canvas = list->Canvas();
    canvas->FillRect(Rect);
    const int side = list->ItemHeight();
    // The picture is drawn only for an item that starts at the left edge, centred in a square of
    // the item height. The text begins 7 pixels past that square, centred vertically.
    if (Rect.Left == 0) {
        int w = 0, h = 0;
        IconFile->GetImageSize(uint16_t(image), w, h);
        IconFile->DrawImage(canvas, Rect.Left + (side - w) / 2, Rect.Top + (side - h) / 2, uint16_t(image));
    }
    const QString text = ItemText(image);
    canvas->TextOut(Rect.Left + side + 7, Rect.Top + (Rect.Height() - canvas->TextHeight(text)) / 2, text);
}

void Tselectinput::suiButton1Click(TObject*)
{
    auto* list = qobject_cast<TCustomListBox*>(FindComponent(QStringLiteral("IconListBox")));
    const int index = ImageOfItem(list ? list->ItemIndex() : -1);
    // The index is checked against the file's image count before saving, and the scratch file name
    // is the same on every pick.
    if (index >= 0 && IconFile && index < IconFile->Count()) {
        const QString path = ScratchPath(QStringLiteral("openicook.ico"));
        IconFile->SaveImageToFile(path, uint16_t(index));
        AniBuilder()->AddAniFrame(path, QStringLiteral("open"));
    }
    // OK always ends with mrOk, even when no image was selected and nothing was added.
    SetModalResult(mrOk);
    Close();
}

void Tselectinput::IconListBoxDblClick(TObject* Sender)
{
    suiButton1Click(Sender);
}

void Tselectinput::suiButton2Click(TObject*)
{
    SetModalResult(mrCancel);
    Close();
}

#include "moc_selectinput.cpp"
