#include "imaging/icons/multi_icon.h"

#include "framework/canvas.h"
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "imaging/icons/hi_res_icon.h"
#include "imaging/icons/image_size.h"
#include "imaging/icons/true_directory.h"

TMultiIcon::TMultiIcon() = default;

TMultiIcon::~TMultiIcon()
{
    DestroyHandles();
}

void TMultiIcon::DestroyHandles()
{
    for (HICON h : handles_)
        if (h)
            DestroyIcon(h);
    handles_.clear();
}

void TMultiIcon::Reset()
{
    DestroyHandles();
    valid_ = false;
    count_ = 0;
    entries_.clear();
    sized_.clear();
}

HICON TMultiIcon::CreateIconFromData(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    // Size 0 asks for the image's own size: what a DIB header says, and what a PNG image (which
    // has no such header) says in its own.
    return CreateIconFromResourceEx(reinterpret_cast<const uint8_t*>(data.constData()), uint32_t(data.size()), true,
                                    kIconResourceVersion, 0, 0, LR_DEFAULTCOLOR);
}

HICON TMultiIcon::GetIconHandle(uint16_t index)
{
    if (index >= count_)
        return nullptr;
    if (!handles_[index])
        handles_[index] = CreateIconFromData(ReadImageBytes(index));
    return handles_[index];
}

IconDirEntry TMultiIcon::ReadEntry(TStream* stream)
{
    return ReadIconEntry(stream);
}

void TMultiIcon::ReadDirectory(TStream* stream, bool& valid, uint16_t& count)
{
    const IconFileHeader header = ReadIconHeader(stream);
    valid = header.Reserved == 0 && header.Type == IconTypeIcon;
    count = 0;
    DestroyHandles();
    valid_ = valid;
    count_ = 0;
    entries_.clear();
    if (!valid)
        return;
    // At most 65535 entries of 16 bytes: the table is small whatever the header claims, and a
    // short directory stops at the first missing entry.
    std::vector<IconDirEntry> entries;
    entries.reserve(header.Count);
    for (int i = 0; i < header.Count; ++i) {
        if (ReadsShortDirectory && stream->Size() - stream->Position() < IconEntrySize)
            break;
        entries.push_back(ReadEntry(stream));
    }
    entries_ = std::move(entries);
    handles_.assign(entries_.size(), nullptr);
    sized_.assign(entries_.size(), false);
    count_ = uint16_t(entries_.size());
    count = count_;
}

const IconDirEntry& TMultiIcon::SizedEntry(uint16_t index)
{
    IconDirEntry& e = entries_[index];
    if (sized_[index])
        return e;
    sized_[index] = true;
    // Directories misreport sizes (old group resources list 76 by 24 images as 76 by 76): the
    // image's own header gives them, where it gives one a directory can hold.
    QByteArray bytes;
    try {
        bytes = ReadImageBytes(index);
    } catch (const Exception&) {
    }
    const QSize own = ImageDataSize(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (!own.isEmpty() && own.width() <= 256 && own.height() <= 256) {
        e.Width = uint8_t(own.width() & 0xFF);
        e.Height = uint8_t(own.height() & 0xFF);
    }
    return e;
}

void TMultiIcon::DrawImage(TCanvas* canvas, int x, int y, uint16_t index)
{
    if (!canvas || index >= count_)
        return;
    HICON icon = GetIconHandle(index);
    QPainter* dc = icon ? canvas->Handle() : nullptr;
    if (!dc)
        return;
    canvas->Changing();
    const IconDirEntry& e = SizedEntry(index);
    DrawIconEx(dc, x, y, icon, e.Width, e.Height, 0, nullptr, DI_NORMAL);
    canvas->Changed();
}

std::unique_ptr<THiResIcon> TMultiIcon::CreateHiResIcon(uint16_t index)
{
    HICON icon = GetIconHandle(index);
    if (!icon)
        return nullptr;
    auto result = std::make_unique<THiResIcon>();
    result->SetHandle(CopyIcon(icon));
    return result;
}

void TMultiIcon::GetImageSize(uint16_t index, int& width, int& height)
{
    width = 0;
    height = 0;
    if (index >= count_)
        return;
    width = SizedEntry(index).Width;
    height = SizedEntry(index).Height;
}

bool TMultiIcon::GetEntry(uint16_t index, uint8_t entry[IconEntryCommonSize])
{
    if (index >= count_)
        return false;
    EntryToBytes(SizedEntry(index), entry);
    return true;
}

void TMultiIcon::SaveToFile(const QString& fileName)
{
    if (count_ == 0)
        return;
    TMemoryStream stream;
    SaveToStream(&stream);
    stream.SaveToFile(fileName);
}

void TMultiIcon::SaveToStream(TStream* stream)
{
    if (count_ == 0)
        return;
    const int64_t limit = SourceSize();
    if (limit >= 0) {
        int64_t total = 0;
        for (const IconDirEntry& e : entries_)
            total += e.BytesInRes;
        if (total > limit)
            throw EReadError(QString::fromLatin1(FrameworkText::ReadError));
    }
    // Offsets are taken relative to where the file starts, so the file is right inside a stream
    // that already holds other data.
    TMemoryStream file;
    WriteIconHeader(&file, {0, IconTypeIcon, count_});
    for (uint16_t i = 0; i < count_; ++i) {
        uint8_t common[IconEntryCommonSize];
        GetEntry(i, common);
        IconDirEntry e = EntryFromBytes(common);
        e.ImageOffset = 0;
        WriteIconEntry(&file, e);
    }
    for (uint16_t i = 0; i < count_; ++i) {
        const int64_t offset = file.Position();
        CopyImageData(&file, i);
        const int64_t end = file.Position();
        uint8_t patch[8];
        PutLE32(patch, uint32_t(end - offset));
        PutLE32(patch + 4, uint32_t(offset));
        file.SetPosition(IconHeaderSize + int64_t(IconEntrySize) * i + 8);
        file.WriteBuffer(patch, sizeof patch);
        file.SetPosition(end);
    }
    // An image's bytes as the icon or its resource holds them may run past the image (a count
    // taking in the start of the next image): each is written with its own size and the count
    // of its own data.
    WriteWithTrueDirectory(stream, file.Bytes());
}

void TMultiIcon::SaveImageToFile(const QString& fileName, uint16_t index)
{
    if (index >= count_)
        return;
    TMemoryStream stream;
    SaveImageToStream(&stream, index);
    stream.SaveToFile(fileName);
}

void TMultiIcon::SaveImageToStream(TStream* stream, uint16_t index)
{
    if (index >= count_)
        return;
    TMemoryStream file;
    WriteIconHeader(&file, {0, IconTypeIcon, 1});
    uint8_t common[IconEntryCommonSize];
    GetEntry(index, common);
    IconDirEntry e = EntryFromBytes(common);
    e.ImageOffset = IconHeaderSize + IconEntrySize;
    WriteIconEntry(&file, e);
    CopyImageData(&file, index);
    uint8_t size[4];
    PutLE32(size, uint32_t(file.Size() - (IconHeaderSize + IconEntrySize)));
    file.SetPosition(IconHeaderSize + 8);
    file.WriteBuffer(size, sizeof size);
    WriteWithTrueDirectory(stream, file.Bytes());
}
