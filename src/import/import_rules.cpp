/*
 * Helpers for the import dialog. They name colour depths, read the size and depth of icon entries,
 * and plan the formats an import produces from the chosen sizes and kinds. They also check custom
 * sizes, fit and centre a picture on screen, and split GIF frames or image layers into numbered
 * PNG files.
 */
#include "import/import_rules.h"

#include "framework/bitmap.h"
#include "framework/exceptions.h"
#include "framework/magick_bridge.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "imaging/gif/gif_image.h"
#include "imaging/icons/icon_format.h"
#include "imaging/icons/multi_icon.h"
#include "imaging/toolkit/imaging_files.h"
#include "imaging/toolkit/toolkit_image.h"

#include <QFile>
#include <QImage>

namespace {

struct TDepthName {
    int Bits;
    const char* Text;
    const char* Tag;
};
// Every tag is three characters wide, so single-digit depths get a leading space.
constexpr TDepthName kDepths[] = {{1, "1 Bit", " 1B"},   {4, "4 Bit", " 4B"},   {8, "8 Bit", " 8B"},
                                  {15, "15 Bit", "15B"}, {16, "16 Bit", "16B"}, {24, "24 Bit", "24B"},
                                  {32, "32 Bit", "32B"}, {48, "48 Bit", "48B"}, {64, "64 Bit", "64B"}};

const TDepthName* FindDepth(int bits)
{
    for (const TDepthName& d : kDepths)
        if (d.Bits == bits)
            return &d;
    return nullptr;
}

constexpr int kStandardSizes[6] = {96, 72, 64, 48, 32, 16};
constexpr const char* kKinds[5] = {"XP", "16.8M", "256", "16", "Mono"};

} // namespace

QString DepthText(int bitCount)
{
    const TDepthName* d = FindDepth(bitCount);
    // Depths missing from the table still get a name, e.g. 2 becomes "2 Bit"; DepthTag gives them
    // an empty tag.
    return d ? QString::fromLatin1(d->Text) : QString::number(bitCount) + QStringLiteral(" Bit");
}

QString DepthTag(int bitCount)
{
    const TDepthName* d = FindDepth(bitCount);
    return d ? QString::fromLatin1(d->Tag) : QString();
}

TIconEntryInfo IconEntryInfo(TMultiIcon* icon, int index)
{
    uint8_t entry[IconEntryCommonSize] = {};
    TIconEntryInfo info;
    if (!icon || index < 0 || !icon->GetEntry(uint16_t(index), entry))
        return info;
    // The entry is read in icon directory layout: a width or height byte of 0 means 256, and bytes
    // 6 and 7 hold the bit count, low byte first.
    info.Width = entry[0] ? entry[0] : 256;
    info.Height = entry[1] ? entry[1] : 256;
    info.BitCount = entry[6] | entry[7] << 8;
    return info;
}

// Returns the first entry matching both size and depth, and 0 (the first entry) when none matches
// or the icon is null or empty.
int PickCellImage(TMultiIcon* icon, int sizeFilter, int depthFilter)
{
    const int count = icon ? icon->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TIconEntryInfo info = IconEntryInfo(icon, i);
        if (info.Width == sizeFilter && info.BitCount == depthFilter)
            return i;
    }
    return 0;
}

int GridRowCount(int count, int columns)
{
    // Rounds up, e.g. 7 items in 3 columns take 3 rows.
    return count / columns + (count % columns != 0 ? 1 : 0);
}

std::vector<TImportFormat> ImportFormatPlan(const bool sizes[7], int customWidth, int customHeight,
                                            const bool kinds[5], const TImportFormat& fallback)
{
    auto sizeOf = [&](int i) {
        return i < 6 ? std::pair{kStandardSizes[i], kStandardSizes[i]} : std::pair{customWidth, customHeight};
    };
    // The first format is the fallback with only the first chosen size and the first chosen kind
    // put in; with nothing chosen the plan is the fallback alone.
    TImportFormat first = fallback;
    for (int i = 0; i < 7; ++i)
        if (sizes[i]) {
            std::tie(first.Width, first.Height) = sizeOf(i);
            break;
        }
    for (int k = 0; k < 5; ++k)
        if (kinds[k]) {
            first.Kind = QString::fromLatin1(kKinds[k]);
            break;
        }
    std::vector<TImportFormat> plan{first};
    // Kinds vary slowest and sizes fastest. Example: sizes 48 and 16 with kind "256" give a first
    // format of 48x48 "256", whose repeat is skipped, then 16x16 "256".
    for (int k = 0; k < 5; ++k) {
        if (!kinds[k])
            continue;
        for (int i = 0; i < 7; ++i) {
            if (!sizes[i])
                continue;
            const auto [w, h] = sizeOf(i);
            TImportFormat f{w, h, QString::fromLatin1(kKinds[k])};
            // A custom size equal to a standard one is one format, not two.
            if (std::find(plan.begin(), plan.end(), f) == plan.end())
                plan.push_back(f);
        }
    }
    return plan;
}

// An empty or blank entry gets its own message before the number check; surrounding spaces are
// ignored.
QString CheckCustomSide(const QString& text, const QString& what)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (text.trimmed().isEmpty())
        return QStringLiteral("Please enter the %1 of the custom size.").arg(what);
    if (!ok || value < 1 || value > 255)
        return QStringLiteral("The %1 of the custom size must be a whole number from 1 to 255.").arg(what);
    return QString();
}

int FitZoom(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return 1;
    // The longer side decides, e.g. 32x16 in a 640x480 area gives 640/32 = 20; a picture bigger
    // than the area is still shown at 1.
    const int zoom = pictureHeight < pictureWidth ? areaWidth / pictureWidth : areaHeight / pictureHeight;
    return std::max(zoom, 1);
}

QPoint CentredOrigin(int screenWidth, int screenHeight, int pictureWidth, int pictureHeight)
{
    // Halves are taken as whole-number division of the difference, rounding toward zero.
    return {(screenWidth - pictureWidth) / 2, (screenHeight - pictureHeight) / 2};
}

QImage ReadPicture(const QString& path, QString* fault, QString* damage)
{
    // Through the gate every picture that comes in passes: what the file claims is weighed before
    // anything is reserved for it.
    QImage picture;
    ReadPictureFile(path, picture, fault, damage);
    return picture;
}

int SplitGifFrames(const QString& path, const QString& prefix, QString* message)
{
    TGIFImage gif;
    try {
        gif.LoadFromFile(path);
    } catch (const Exception& e) {
        if (message) {
            // Said in the user's words where the file's bytes tell what is wrong with them.
            *message = GifFileFault(path, e.Message());
        }
        return 0;
    }
    const int count = gif.GetCount();
    int written = 0;
    for (int i = 0; i < count; ++i) {
        TGIFFrame* frame = gif.GetFrame(i);
        TBitmap* bitmap = frame ? frame->GetBitmap() : nullptr;
        // Frames are turned into opaque RGB first; transparency is put back below from the frame's
        // own key.
        QImage source = bitmap ? BitmapToQImage(*bitmap).convertToFormat(QImage::Format_RGB32) : QImage();
        // A frame without pixels (a width or height of 0) shows nothing and is left out.
        if (source.isNull() || source.width() < 1 || source.height() < 1)
            continue;
        QImage out(source.size(), QImage::Format_ARGB32);
        // Pixels that don't show stay at 0, fully transparent black.
        out.fill(0);
        // Each frame keeps its own transparent pixels: frames of one file often differ in them. A
        // frame read from the file names them by index, and its table may hold their colour
        // again for pixels that show; a frame without data names them by colour.
        const TColor t = frame ? frame->TransparentColor() : GifNoColor;
        const bool hasTransparent = t != GifNoColor;
        // The red channel comes from the colour's low byte and blue from its third.
        const QRgb key = qRgb(int(t & 0xFF), int((t >> 8) & 0xFF), int((t >> 16) & 0xFF));
        const int bits = bitmap->BitsPerPixel();
        const bool byIndex = hasTransparent && frame->HasData() && bits <= 8;
        const int keyIndex = byIndex ? frame->TransparentIndex() : -1;
        for (int y = 0; y < source.height(); ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                const QRgb c = in[x] | 0xFF000000u;
                bool shows = true;
                if (byIndex) {
                    shows = bitmap->PixelIndex(x, y) != keyIndex;
                } else if (hasTransparent) {
                    shows = c != key;
                }
                if (shows)
                    o[x] = c;
            }
        }
        // Files are numbered by frames written, not by frame index, so skipped frames leave no
        // gaps.
        const QString file = prefix + QString::number(written) + QStringLiteral(".png");
        // A failed write stops the split and returns 0, even if earlier frames were written.
        if (!out.save(file, "PNG")) {
            if (message)
                *message = QStringLiteral("Unable to write ") + file;
            return 0;
        }
        ++written;
    }
    if (message) {
        if (written == 0)
            *message = count == 0 ? GifFileFault(path, QStringLiteral("The file holds no frame."))
                                  : QStringLiteral("The file holds no frame with a picture.");
        else {
            // Said as the GIF builder says it.
            QStringList notes;
            if (const QString damage = GifDamageNote(gif); !damage.isEmpty())
                notes << damage;
            if (written < count)
                notes << QStringLiteral("%1 frame(s) without a picture were left out.").arg(count - written);
            *message = notes.join(QLatin1Char('\n'));
        }
    }
    return written;
}

int SplitImageLayers(const QString& path, const QString& prefix, QString* message)
{
    TToolkitImage composite;
    composite.DoubleBuffer = 1;
    if (composite.Load(path, 32, 1, 1) != 1) {
        if (message)
            *message = QStringLiteral("Unable to load image (unsupported format)");
        return 0;
    }
    const int layers = std::max(0, int(composite.InfoLayerCount));
    // The composite is numbered after the last layer, so it takes the final cell.
    const QString compositeFile = prefix + QString::number(layers) + QStringLiteral(".png");
    try {
        composite.Save(compositeFile, TKFMT_PNG32, 32, 2, 0);
    } catch (const EToolkitImageError&) {
        if (message)
            *message = QStringLiteral("Unable to write ") + compositeFile;
        return 0;
    }
    // The toolkit chooses each layer's depth; a layer that cannot be read or written leaves no
    // file (not even one of an earlier split), its cell stays empty and the others go on.
    for (int i = 0; i < layers; ++i) {
        const QString file = prefix + QString::number(i) + QStringLiteral(".png");
        // A file left by an earlier split is removed first, so a layer that fails can't show stale
        // pixels.
        QFile::remove(file);
        TToolkitImage layer;
        layer.DoubleBuffer = 1;
        try {
            layer.LoadLayer(path, 0, i);
            layer.Save(file, TKFMT_PNG, 24, 2, 0);
        } catch (const EToolkitImageError&) {
            QFile::remove(file);
        }
    }
    // Counts cells, not files written: a failed layer still takes its place.
    return layers + 1;
}
