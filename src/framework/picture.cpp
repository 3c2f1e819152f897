/*
 * Keeps one process-wide registry of which graphic class reads each file extension and clipboard
 * format, and a TPicture that owns one graphic built through it. Lookups walk the registry lists
 * from the end, so the last registration of an extension or format wins; the registry's mutex
 * guards each access. Adopt is where a held graphic is replaced: it takes ownership, routes the
 * graphic's change events to the picture's OnChange, and fires it. A load builds a fresh graphic
 * and adopts it only after the load returns, so a load that throws leaves the old graphic in
 * place. TQtImage decodes other raster formats through Qt, after checking a PNG's chunk lengths
 * and data size against its header.
 */
#include "framework/picture.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/clipboard.h"
#include "framework/exceptions.h"
#include "framework/icon.h"
#include "framework/jpeg.h"
#include "framework/streams.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// One extension's entry: the description shown in open-dialog filters and the factory that builds
// its graphic.
struct FileFormat {
    QString extension; // lower case, without the dot
    QString description;
    TGraphicClass graphicClass;
};

// Several entries may share a clipboard format; the last one registered wins.
struct ClipFormat {
    TClipFormat format;
    TGraphicClass graphicClass;
};

// Formats the system reads with its own code: a Qt plugin never handles them, whatever is
// registered for them at the moment.
const QSet<QString>& OwnFormats()
{
    static const QSet<QString> own = {QStringLiteral("ico"), QStringLiteral("cur"), QStringLiteral("ani"),
                                      QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("dib"),
                                      QStringLiteral("rle"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("icl")};
    return own;
}

struct Registry {
    QMutex mutex{};
    std::vector<FileFormat> files; // searched from the end: later registrations win
    std::vector<ClipFormat> clips;

    // Qt's formats are lowered, deduplicated and sorted, so each appears once in a fixed order.
    // Own formats and svg/svgz are skipped, and the built-in classes are appended after them.
    Registry()
    {
        // Qt's readers first, so that every class of our own comes later and wins.
        QStringList qtFormats;
        for (const QByteArray& f : QImageReader::supportedImageFormats())
            qtFormats << QString::fromLatin1(f).toLower();
        qtFormats.removeDuplicates();
        qtFormats.sort();
        for (const QString& ext : qtFormats) {
            if (OwnFormats().contains(ext) || ext == QLatin1String("svg") || ext == QLatin1String("svgz"))
                continue;
            files.push_back({ext, ext.toUpper() + QStringLiteral(" Image"), GraphicClass<TQtImage>()});
        }
        files.push_back({QStringLiteral("bmp"), QStringLiteral("Bitmaps"), GraphicClass<TBitmap>()});
        files.push_back({QStringLiteral("dib"), QStringLiteral("Bitmaps"), GraphicClass<TBitmap>()});
        files.push_back({QStringLiteral("rle"), QStringLiteral("Bitmaps"), GraphicClass<TBitmap>()});
        files.push_back({QStringLiteral("ico"), QStringLiteral("Icons"), GraphicClass<TIcon>()});
        files.push_back({QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), GraphicClass<TJPEGImage>()});
        files.push_back({QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), GraphicClass<TJPEGImage>()});
        clips.push_back({CF_BITMAP, GraphicClass<TBitmap>()});
        clips.push_back({CF_DIB, GraphicClass<TBitmap>()});
    }
};

// Built on first use; C++ makes that first construction happen once even when threads race for it.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// For example, ".PNG" gives "png". Only one leading dot is removed.
QString NormalExtension(QString ext)
{
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return ext.toLower();
}

} // namespace

// ---- Registry ----------------------------------------------------------------------------------

void TPicture::RegisterFileFormat(const QString& extension, const QString& description, TGraphicClass graphicClass)
{
    // A null class or an empty extension is ignored without raising.
    if (!graphicClass || extension.isEmpty())
        return;
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    r.files.push_back({NormalExtension(extension), description, graphicClass});
}

void TPicture::RegisterClipboardFormat(TClipFormat format, TGraphicClass graphicClass)
{
    if (!graphicClass || !format)
        return;
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    r.clips.push_back({format, graphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass)
{
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    std::erase_if(r.files, [&](const FileFormat& f) { return f.graphicClass == graphicClass; });
    std::erase_if(r.clips, [&](const ClipFormat& c) { return c.graphicClass == graphicClass; });
}

TGraphicClass TPicture::FileFormatClass(const QString& extension)
{
    const QString ext = NormalExtension(extension);
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    // Searched from the end, so an application that registers "png" with its own class overrides
    // Qt's entry.
    for (auto it = r.files.rbegin(); it != r.files.rend(); ++it)
        if (it->extension == ext)
            return it->graphicClass;
    return nullptr;
}

bool TPicture::SupportsClipboardFormat(TClipFormat format)
{
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    return std::any_of(r.clips.begin(), r.clips.end(), [&](const ClipFormat& c) { return c.format == format; });
}

std::vector<TClipFormat> TPicture::ClipboardFormats()
{
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    std::vector<TClipFormat> out;
    // Newest first with duplicates dropped, so the built-ins give CF_DIB before CF_BITMAP.
    for (auto it = r.clips.rbegin(); it != r.clips.rend(); ++it)
        if (std::find(out.begin(), out.end(), it->format) == out.end())
            out.push_back(it->format);
    return out;
}

QString TPicture::GraphicFilter(TGraphicClass graphicClass)
{
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    // Each extension counts once, with the class that wins it.
    std::vector<const FileFormat*> live;
    QSet<QString> seen;
    // Walking from the end, the first entry seen for an extension is the one that wins it.
    // Inserting at the front restores registration order.
    for (auto it = r.files.rbegin(); it != r.files.rend(); ++it) {
        if (seen.contains(it->extension))
            continue;
        seen.insert(it->extension);
        if (!graphicClass || it->graphicClass == graphicClass)
            live.insert(live.begin(), &*it);
    }
    QStringList masks, parts;
    for (const FileFormat* f : live) {
        const QString mask = QStringLiteral("*.") + f->extension;
        masks << mask;
        parts << QStringLiteral("%1 (%2)|%2").arg(f->description, mask);
    }
    // For example, with just bmp and dib the result is "All (*.bmp;*.dib)|*.bmp;*.dib|Bitmaps
    // (*.bmp)|*.bmp|Bitmaps (*.dib)|*.dib". A single mask gets no "All" entry.
    if (masks.size() > 1)
        parts.prepend(QStringLiteral("All (%1)|%1").arg(masks.join(QLatin1Char(';'))));
    return parts.join(QLatin1Char('|'));
}

QString TPicture::GraphicExtension(TGraphicClass graphicClass)
{
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    // Searched from the front, so this gives the class's earliest extension even if a later
    // registration has taken it over; a class with no extension gives an empty string.
    for (const FileFormat& f : r.files)
        if (f.graphicClass == graphicClass)
            return f.extension;
    return {};
}

// ---- TPicture ----------------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TPicture::Adopt(TGraphic* graphic)
{
    // reset deletes the previous graphic. The handler captures this, which holds because the
    // picture owns the graphic it points at.
    graphic_.reset(graphic);
    if (graphic_)
        graphic_->OnChange = [this](TObject*) { Changed(); };
    // Fires even when the picture is being emptied.
    Changed();
}

void TPicture::SetGraphic(TGraphic* graphic)
{
    if (!graphic) {
        Adopt(nullptr);
        return;
    }
    // Passing the held graphic again keeps it as it is, with no copy and no change event.
    if (graphic == graphic_.get())
        return;
    // A copy of the same class; classes outside the registry copy through a bitmap.
    TGraphic* copy = nullptr;
    // These are exact type matches, so a subclass of a built-in class goes on to the registry
    // probe below.
    if (dynamic_cast<TBitmap*>(graphic) && typeid(*graphic) == typeid(TBitmap))
        copy = new TBitmap;
    else if (typeid(*graphic) == typeid(TIcon))
        copy = new TIcon;
    else if (typeid(*graphic) == typeid(TJPEGImage))
        copy = new TJPEGImage;
    else if (typeid(*graphic) == typeid(TQtImage))
        copy = new TQtImage;
    else {
        Registry& r = TheRegistry();
        QMutexLocker lock(&r.mutex);
        // Builds one graphic of each registered class in turn, while holding the lock, until one
        // has exactly the source's type. A type that matches none raises EConvertError.
        for (const FileFormat& f : r.files) {
            std::unique_ptr<TGraphic> probe(f.graphicClass());
            if (typeid(*probe) == typeid(*graphic)) {
                copy = probe.release();
                break;
            }
        }
    }
    if (!copy)
        throw EConvertError(QString::fromLatin1(FrameworkText::AssignError).arg(graphic->ClassName(), ClassName()));
    // The holder frees the copy if Assign throws, and the held graphic stays as it was.
    std::unique_ptr<TGraphic> holder(copy);
    holder->Assign(graphic);
    Adopt(holder.release());
}

TBitmap* TPicture::Bitmap()
{
    // A subclass of TBitmap is kept as it is. Anything else, including no graphic, is deleted and
    // replaced, and OnChange fires.
    if (!dynamic_cast<TBitmap*>(graphic_.get()))
        Adopt(new TBitmap);
    return static_cast<TBitmap*>(graphic_.get());
}

TIcon* TPicture::Icon()
{
    if (!dynamic_cast<TIcon*>(graphic_.get()))
        Adopt(new TIcon);
    return static_cast<TIcon*>(graphic_.get());
}

int TPicture::Width() const
{
    return graphic_ ? graphic_->Width() : 0;
}

int TPicture::Height() const
{
    return graphic_ ? graphic_->Height() : 0;
}

void TPicture::LoadFromFile(const QString& fileName)
{
    // QFileInfo::suffix takes what follows the last dot ("a.tar.gz" gives "gz"). A name with no
    // dot gives an empty extension, which RegisterFileFormat never adds.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    TGraphicClass graphicClass = FileFormatClass(ext);
    if (!graphicClass)
        throw EInvalidGraphic(QString::fromLatin1(FrameworkText::UnknownExtension).arg(ext));
    std::unique_ptr<TGraphic> graphic(graphicClass());
    graphic->LoadFromFile(fileName);
    Adopt(graphic.release());
}

void TPicture::SaveToFile(const QString& fileName)
{
    // An empty picture writes nothing and raises nothing.
    if (graphic_)
        graphic_->SaveToFile(fileName);
}

void TPicture::LoadFromClipboardFormat(TClipFormat format, const QByteArray& data)
{
    TGraphicClass graphicClass = nullptr;
    {
        Registry& r = TheRegistry();
        QMutexLocker lock(&r.mutex);
        // The lock is released before the graphic is built and loaded, so that code can call
        // registry functions without waiting on it.
        for (auto it = r.clips.rbegin(); it != r.clips.rend(); ++it)
            if (it->format == format) {
                graphicClass = it->graphicClass;
                break;
            }
    }
    if (!graphicClass)
        throw EInvalidGraphic(QString::fromLatin1(GraphicsText::UnknownClipboardFormat));
    std::unique_ptr<TGraphic> graphic(graphicClass());
    graphic->LoadFromClipboardFormat(format, data);
    Adopt(graphic.release());
}

void TPicture::SaveToClipboardFormat(TClipFormat& format, QByteArray& data)
{
    if (graphic_)
        graphic_->SaveToClipboardFormat(format, data);
}

void TPicture::Assign(TPersistent* source)
{
    if (!source) {
        SetGraphic(nullptr);
        return;
    }
    // A null graphic in the source picture empties this one.
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        SetGraphic(picture->Graphic());
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(graphic);
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::AssignTo(TPersistent* dest)
{
    // This applies only when the picture holds a graphic and the destination is one; every other
    // case goes to the base class.
    if (graphic_ && dynamic_cast<TGraphic*>(dest)) {
        dest->Assign(graphic_.get());
        return;
    }
    TPersistent::AssignTo(dest);
}

QString PngChunkFault(QIODevice& device)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // peek does not move the position, so a device without the PNG signature is left untouched.
    if (device.peek(8) != signature)
        return QString();
    const qint64 start = device.pos();
    const qint64 size = device.size() - start;
    QString fault;
    // Offsets count from the start position; the first chunk follows the 8-byte signature.
    qint64 at = signature.size();
    while (at < size && fault.isEmpty()) {
        uchar head[8];
        if (size - at < qint64(sizeof head) || !device.seek(start + at) ||
            device.read(reinterpret_cast<char*>(head), sizeof head) != qint64(sizeof head)) {
            fault = QStringLiteral("it is cut short: it ends at byte %1, inside a part of the picture").arg(size);
            break;
        }
        const quint32 length = qFromBigEndian<quint32>(head);
        // Length, type, data and check value.
        if (length > 0x7FFFFFFFu || at + 12 + qint64(length) > size) {
            fault = QStringLiteral("a part of the picture at byte %1 claims %2 bytes, and only %3 follow it")
                        .arg(at)
                        .arg(length)
                        .arg(size - at - qint64(sizeof head));
            break;
        }
        at += 12 + qint64(length);
        // Bytes after the end chunk are not checked. Running out of bytes exactly on a chunk
        // boundary, with no end chunk, is not a fault.
        if (memcmp(head + 4, "IEND", 4) == 0)
            break;
    }
    // Restores the position so the image reader starts where the caller left off.
    device.seek(start);
    return fault;
}

TPngData WeighPngData(const QByteArray& bytes)
{
    TPngData weighed;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // 33 bytes is the signature, the chunk header and the 13-byte header chunk with its check
    // value; that chunk must come first.
    if (bytes.size() < 33 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return weighed;
    weighed.Width = qFromBigEndian<quint32>(p + 16);
    weighed.Height = qFromBigEndian<quint32>(p + 20);
    int channels = 1;
    // PNG colour types: 2 is truecolour, 4 is grey with alpha, and 6 is truecolour with alpha.
    // Grey and palette images use one sample per pixel.
    switch (p[25]) {
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: break;
    }
    // Each row is a filter byte plus its bits rounded up to bytes. For example, 100 x 10 RGBA at
    // depth 8 gives 10 * (1 + 400) = 4010, and the least is (4010 + 1031) / 1032 = 4.
    const int64_t rows = weighed.Height * (1 + (weighed.Width * p[24] * channels + 7) / 8);
    weighed.Least = (rows + 1031) / 1032;
    // Sums the lengths of every IDAT chunk. A length that runs past the end simply ends the walk.
    for (qsizetype at = 8; at + 12 <= bytes.size();) {
        const int64_t length = qFromBigEndian<quint32>(p + at);
        if (std::memcmp(p + at + 4, "IDAT", 4) == 0)
            weighed.Held += length;
        at += qsizetype(12 + length);
    }
    return weighed;
}

QString CutShortOfPixels(int64_t width, int64_t height, int64_t least, int64_t held)
{
    return QStringLiteral("it is cut short: its %1 x %2 pixels need at least %3 bytes of picture data, and it holds %4")
        .arg(width)
        .arg(height)
        .arg(least)
        .arg(held);
}

// ---- TQtImage ----------------------------------------------------------------------------------

void TQtImage::Draw(TCanvas* canvas, const TRect& rect)
{
    // A null canvas or an empty image draws nothing. Otherwise the whole image is the source
    // rectangle.
    if (canvas && !image_.isNull())
        canvas->BlendImage(rect, image_, Rect(0, 0, image_.width(), image_.height()));
}

void TQtImage::LoadFromStream(TStream* stream)
{
    // Reads everything into memory so the chunk check can seek and peek. Bytes without a PNG
    // signature or header pass both checks and go straight to Qt.
    const QByteArray bytes = stream->ReadAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (const QString fault = PngChunkFault(buffer); !fault.isEmpty())
        throw EInvalidGraphic(QString::fromLatin1(GraphicsText::InvalidImage) + QStringLiteral(": ") + fault);
    // Rows that its data cannot hold are refused before memory is taken for them.
    if (const TPngData png = WeighPngData(bytes); png.Held < png.Least)
        throw EInvalidGraphic(QString::fromLatin1(GraphicsText::InvalidImage) + QStringLiteral(": ") +
                              CutShortOfPixels(png.Width, png.Height, png.Least, png.Held));
    QImageReader reader(&buffer, format_.toLatin1());
    // Only an empty format lets Qt decide the format from the bytes; otherwise format_, taken from
    // the extension and by default "png", is used.
    reader.setDecideFormatFromContent(format_.isEmpty());
    // Limit what a malformed header can ask for.
    reader.setAllocationLimit(256);
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(QString::fromLatin1(GraphicsText::InvalidImage));
    // image_ changes only after a successful decode, so a failed load keeps the old pixels.
    image_ = image.convertToFormat(QImage::Format_ARGB32);
    Changed(this);
}

void TQtImage::SaveToStream(TStream* stream)
{
    QBuffer buffer;
    // Encodes into memory first, so a failed write leaves the stream untouched.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format_.toLatin1());
    if (!writer.write(image_))
        throw EInvalidGraphic(QString::fromLatin1(GraphicsText::InvalidImage));
    stream->WriteBuffer(buffer.data().constData(), buffer.data().size());
}

void TQtImage::LoadFromFile(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // For example, "scan.tiff" sets the format to "tiff", while "x.bmp" or a name with no
    // extension keeps the previous format.
    if (!ext.isEmpty() && !OwnFormats().contains(ext))
        format_ = ext;
    TGraphic::LoadFromFile(fileName);
}

void TQtImage::SaveToFile(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (!ext.isEmpty() && !OwnFormats().contains(ext))
        format_ = ext;
    TGraphic::SaveToFile(fileName);
}

void TQtImage::Assign(TPersistent* source)
{
    // Copies both the pixels and the save format. Any other source goes to TGraphic::Assign.
    if (auto* other = dynamic_cast<TQtImage*>(source)) {
        image_ = other->image_;
        format_ = other->format_;
        Changed(this);
        return;
    }
    TGraphic::Assign(source);
}

void TQtImage::SetImage(const QImage& image)
{
    // A null image empties the graphic, and either way OnChange-style notification runs through
    // Changed.
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    Changed(this);
}
