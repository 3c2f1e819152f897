#include "mainwindow/icon_project.h"

#include "document/document_files.h"
#include "document/editor_state.h"
#include "document/newiconview.h"
#include "document/scratch_folder.h"
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "imaging/icons/file_icon.h"
#include "imaging/icons/hot_spot.h"
#include "imaging/icons/icon_file_fault.h"
#include "imaging/toolkit/imaging_files.h"
#include "imaging/icons/icon_format.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "imaging/icons/readable_images.h"
#include "mainwindow/file_host.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct TSourceImage {
    int Index = 0;
    int Width = 0;
    int Height = 0;
    QString Kind;
    QPoint HotSpot;
    QImage Picture;
    QByteArray Icon; // the image alone as a one-image .ico
};

constexpr const char* kOnlyLarge =
    "This icon holds only images larger than 255 pixels. Image formats are 1 to 255 pixels, so it opens no project.";
constexpr const char* kPastLastFormat =
    "A project holds %1 image formats: the images after them (%2) were left out of editing and are kept unchanged "
    "when the project is saved.";
// On the status bar, whose panel has room for a short line only.
constexpr const char* kKeptStatus = "%1 image(s) kept unedited";

// The decoded image as the format's picture, top row first and at its own size. Kinds without
// an alpha channel are transparent black wherever their mask is set, whatever colour the image
// holds there.
QImage FormatPicture(const TIconXPFormat& decoded, bool keepAlpha)
{
    const int dw = decoded.Width(), dh = decoded.Height();
    QImage own(dw, dh, QImage::Format_ARGB32);
    const TIconXPData& pixels = decoded.Pixels();
    for (int y = 0; y < dh; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(own.scanLine(y));
        const uint32_t* row = pixels.data() + size_t(dh - 1 - y) * size_t(dw);
        for (int x = 0; x < dw; ++x)
            line[x] = (!keepAlpha && (row[x] >> 24) == 0) ? 0u : row[x];
    }
    return own;
}

int FreeDocumentNumber(const TFileHost& host)
{
    int n = 1;
    while (n <= host.State.DocumentCounter && host.FindDocument(QStringLiteral("iconview%1").arg(n)))
        ++n;
    return n;
}

void SetFormat(Tnewiconview* doc, int f, const TSourceImage& image)
{
    doc->FormatTable.SetFormat(f, image.Width, image.Height, image.Kind);
    doc->SetFormatImage(f, GdipImageFromQImage(image.Picture));
    doc->KeepReadImage(f, image.Icon);
    doc->FormatTable.SetUndoStateCount(f, 1);
    if (const int j = TFormatTable::StandardIndexOf(image.Width, image.Height, image.Kind))
        doc->FormatTable.SetStandardFormat(j, QString::number(image.Width), QString::number(image.Height),
                                           image.Kind, true);
}

// A palette format keeps the colour table its image came with, so that saving and strokes stay
// within the entry's own colours.
void KeepColorTable(Tnewiconview* doc, int f, TFileIcon& file, int index)
{
    TMemoryStream bytes;
    try {
        file.CopyImageData(&bytes, uint16_t(index));
    } catch (const Exception&) {
        return; // the kind's fixed table then
    }
    int bits = 0;
    const TPaletteEntries colors = IconImageColorTable(bytes.Bytes(), bits);
    if (bits == PaletteBitsOfKind(doc->FormatTable.Kind(f)))
        doc->SetFormatPalette(f, colors, bits);
}

} // namespace

QString ImageKindOfPixelFormat(int pixelFormat, const QString& currentKind)
{
    switch (pixelFormat) {
    case 1: return QStringLiteral("Mono");
    case 2: return QStringLiteral("16");
    case 3: return QStringLiteral("256");
    case 5: // 16-bit colours and a mask, which this kind holds exactly
    case 6: return QStringLiteral("16.8M");
    case 7: return QStringLiteral("XP");
    default: return currentKind;
    }
}

// A file that opens no project: its name and why, as the file's bytes tell it where they can.
static QString IconRefusalOf(const QString& file, const QString& path, TIconFileKind kind, const char* otherwise)
{
    QFile bytes(path);
    const QString fault = bytes.open(QIODevice::ReadOnly) ? IconFileFault(ReadUpToLimit(bytes, qint64(64) << 20), kind) : QString();
    return fault.isEmpty() ? QStringLiteral("Unable to open %1: %2").arg(file, QString::fromLatin1(otherwise))
                           : QStringLiteral("Unable to open %1: %2.").arg(file, fault);
}

QString KeptImagesStatus(const Tnewiconview& doc)
{
    return doc.KeptImages.empty() ? QString() : QString::fromLatin1(kKeptStatus).arg(doc.KeptImages.size());
}

Tnewiconview* OpenIconAsProject(TFileHost& host, const QString& path, const TIconProjectOrigin& origin)
{
    TEditorState& s = host.State;

    const int n = FreeDocumentNumber(host);
    // What the messages call the icon: the user's file, never a scratch copy of the program's.
    const QString shown = !origin.ShownName.isEmpty() ? origin.ShownName : origin.UserFile.isEmpty() ? path : origin.UserFile;
    const TIconFileKind fileKind = origin.Cursor ? TIconFileKind::Cursor : IconFileKindOf(shown);
    // A cursor is read from a copy with an icon's header: what is wrong is told of its own bytes.
    const QString faultSource =
        !origin.UserFile.isEmpty() && IconFileKindOf(origin.UserFile) == TIconFileKind::Cursor ? origin.UserFile : path;
    if (QFileInfo(path).isDir()) {
        host.ShowMessage(QStringLiteral("Unable to open %1: it is a folder, not a file.").arg(shown), TMessageIcon::Warning);
        return nullptr;
    }
    const QString copy = ScratchPath(QStringLiteral("ico%1.ico").arg(n));
    QFile::remove(copy);
    QFile::copy(path, copy);
    if (!QFile::exists(copy) && QFile::exists(path))
        host.ShowPlainMessage(QStringLiteral("Unable to open %1: it could not be copied into the scratch folder.").arg(shown));

    // A file that cannot be opened is the caller's error to show. An icon whose header claims
    // more entries than the file holds opens the images it holds; a cursor that holds no whole
    // directory is no cursor: what it holds where its hot spots lie cannot be trusted.
    std::unique_ptr<TFileIcon> opened;
    try {
        opened = std::make_unique<TFileIcon>(path, origin.Cursor ? TFileIcon::TShortDirectory::Refused
                                                                 : TFileIcon::TShortDirectory::EntriesHeld);
    } catch (const EFOpenError&) {
        throw;
    } catch (const Exception&) {
        host.ShowMessage(IconRefusalOf(shown, faultSource, fileKind, IconXPText::InvalidIcon), TMessageIcon::Warning);
        return nullptr;
    }
    TFileIcon& file = *opened;

    // Each image is read and decoded on its own, so that one damaged image costs only itself.
    // Formats are 1..255 pixels and a project holds 100 of them: larger images, and images past
    // the hundredth, are kept as they are and written back with the project.
    std::vector<TSourceImage> images;
    std::vector<TKeptIconImage> kept;
    int damaged = 0, leftOut = 0;
    std::vector<bool> readable(file.Valid() ? file.Count() : 0, true);
    // Entries that share their bytes would multiply a small file; a sound file never holds more
    // image bytes than its own length.
    const int64_t fileSize = file.Stream()->Size();
    int64_t taken = 0;
    // Nor does it decode to more pixels than one picture may hold, however well its images pack.
    int64_t pixels = 0;
    QString kind = s.NewImageKind;
    // A cursor's point is its largest image's (the first of that size), which images added later
    // take scaled to their size.
    QPoint largestHotSpot;
    QSize largestSize;
    for (int i = 0; file.Valid() && i < file.Count(); ++i) {
        uint8_t entry[IconEntryCommonSize] = {};
        file.GetEntry(uint16_t(i), entry);
        TMemoryStream one;
        TIconXPFormat decoded;
        const uint32_t bytes = EntryFromBytes(entry).BytesInRes;
        try {
            if (bytes == 0 || taken + bytes > fileSize)
                throw EReadError(QString::fromLatin1(FrameworkText::ReadError));
            file.SaveImageToStream(&one, uint16_t(i));
            const int64_t imageStart = IconHeaderSize + IconEntrySize;
            decoded.DecodeImage(reinterpret_cast<const uint8_t*>(one.Memory()) + imageStart,
                                size_t(one.Size() - imageStart),
                                std::min(TIconXPFormat::MaxImagePixels, MaxIconPixels - pixels));
        } catch (const Exception&) {
        }
        if (decoded.PixelFormat() == 0 || decoded.Pixels().empty()) {
            ++damaged;
            readable[size_t(i)] = false;
            continue;
        }
        taken += bytes;
        pixels += int64_t(decoded.Width()) * decoded.Height();
        // A cursor's point is taken inside its image as it is read: the one shown, tested and
        // written back.
        const QPoint hotSpot = HotSpotInside(QPoint(GetLE16(entry + 4), GetLE16(entry + 6)),
                                             QSize(decoded.Width(), decoded.Height()));
        if (int64_t(decoded.Width()) * decoded.Height() > int64_t(largestSize.width()) * largestSize.height()) {
            largestSize = QSize(decoded.Width(), decoded.Height());
            largestHotSpot = hotSpot;
        }
        const bool large = entry[0] == 0 || entry[1] == 0 || decoded.Width() > 255 || decoded.Height() > 255;
        if (large || images.size() == size_t(TFormatTable::MaxFormats)) {
            leftOut += large ? 0 : 1;
            kept.push_back({QByteArray(one.Memory(), qsizetype(one.Size())), int(images.size()), origin.Cursor, hotSpot});
            continue;
        }
        kind = ImageKindOfPixelFormat(decoded.PixelFormat(), kind);
        TSourceImage source;
        source.Index = i;
        // The bitmap's own size, not the directory's: a directory that lists another size would
        // stretch the picture, and saving would write it back stretched.
        source.Width = decoded.Width();
        source.Height = decoded.Height();
        source.Kind = kind;
        source.HotSpot = hotSpot;
        source.Picture = FormatPicture(decoded, kind == QLatin1String("XP"));
        source.Icon = QByteArray(one.Memory(), qsizetype(one.Size()));
        images.push_back(std::move(source));
    }
    if (images.empty()) {
        host.ShowMessage(kept.empty() ? IconRefusalOf(shown, faultSource, fileKind, IconXPText::InvalidIcon)
                                      : QStringLiteral("Unable to open %1: %2").arg(shown, QString::fromLatin1(kOnlyLarge)),
                         TMessageIcon::Warning);
        return nullptr;
    }
    // Only a file that opens is remembered: the history offers files to open again.
    host.AppendOpenHistory(origin.UserFile.isEmpty() ? path : origin.UserFile);
    QStringList notes;
    if (damaged > 0) {
        // What is wrong with each, in the words the animated cursor builder's "+" says them.
        QFile source(faultSource);
        const QByteArray bytes = source.open(QIODevice::ReadOnly) ? ReadUpToLimit(source, ImagingLimits().MaxFileBytes) : QByteArray();
        if (const QString note = SkippedImagesNote(shown, bytes, readable); !note.isEmpty())
            notes << note;
    }
    if (leftOut > 0)
        notes << QString::fromLatin1(kPastLastFormat).arg(TFormatTable::MaxFormats).arg(leftOut);
    if (!notes.isEmpty())
        host.ShowMessage(notes.join(QLatin1Char('\n')), TMessageIcon::Information);

    // Each image alone as a one-image icon file, numbered from 1 after the document.
    if (file.Count() > 1) {
        for (size_t k = 0; k < images.size(); ++k) {
            try {
                TMemoryStream scratch;
                scratch.WriteBuffer(images[k].Icon.constData(), images[k].Icon.size());
                scratch.SaveToFile(ScratchPath(QStringLiteral("iconum%1_%2.ico").arg(n).arg(k + 1)));
            } catch (const Exception&) {
                // A scratch copy only: the format has its picture already.
            }
        }
    }

    const TSourceImage& first = images.front();
    s.NewImageWidth = first.Width;
    s.NewImageHeight = first.Height;
    s.NewImageKind = first.Kind;
    s.ActiveDocumentNumber = n;
    Tnewiconview* doc = host.NewDocumentWindow(QStringLiteral("iconview%1").arg(n), QStringLiteral("New Icon %1").arg(n));
    if (Tnewiconview* templ = host.FindDocument(QStringLiteral("newiconview")); templ && templ != doc)
        doc->SetBounds(-4, -2, templ->Width(), templ->Height());
    s.ActiveDocumentName = doc->objectName();

    SetFormat(doc, 1, first);
    doc->KeptImages = std::move(kept);
    // The save dialog starts from the file the user opened, even where Save may not write back.
    doc->LastFileName = origin.UserFile;
    if (images.size() == 1 && file.Count() == 1) {
        const QString recorded = origin.DocumentFile;
        doc->SavedFileName = recorded;
        if (!recorded.isEmpty()) {
            host.AddRecentComboItem(recorded);
            host.SetRecentComboText(recorded);
        }
    }
    for (size_t k = 1; k < images.size(); ++k)
        SetFormat(doc, int(k) + 1, images[k]);
    for (size_t k = 0; k < images.size(); ++k)
        KeepColorTable(doc, int(k) + 1, file, images[k].Index);
    if (origin.Cursor) {
        doc->SetDocumentHotSpot(ScaleHotSpot(largestHotSpot, largestSize, largestSize), largestSize);
        for (size_t k = 0; k < images.size(); ++k)
            doc->SetFormatHotSpot(int(k) + 1, images[k].HotSpot);
    }
    // The document was made at the first image's size and zoom; it opens on that format.
    doc->FormatTable.SetFormatCount(int(images.size()));
    doc->FormatTable.SetCurrentFormat(1);
    doc->CurrentWidth = first.Width;
    doc->CurrentHeight = first.Height;
    doc->CurrentKind = first.Kind;
    const TSourceImage& last = images.back();
    s.NewImageWidth = last.Width;
    s.NewImageHeight = last.Height;
    s.NewImageKind = last.Kind;

    host.ShowStatus(KeptImagesStatus(*doc));
    doc->SyncFormatListItems();
    doc->RebuildView();
    doc->UpdateThumbnails();
    doc->Show();
    s.DocumentCounter = std::max(s.DocumentCounter, n);
    // The format list's click makes the colour panel, the menus and the new-image values follow
    // the current format.
    doc->MyListBox1Click(doc);
    doc->OpacityBaseStale = true;
    return doc;
}
