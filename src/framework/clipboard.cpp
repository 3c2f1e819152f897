#include "framework/clipboard.h"

#include "framework/bitmap.h"
#include "framework/exceptions.h"
#include "framework/picture.h"
#include "framework/streams.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMutex>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

const char* const kDibMime = "application/x-brelnova.dib";

struct FormatTable {
    QMutex mutex;
    QStringList names; // index i is format 0xC000 + i
};

FormatTable& Formats()
{
    static FormatTable table;
    return table;
}

const QMimeData* SystemData()
{
    if (!QGuiApplication::instance())
        return nullptr;
    return QGuiApplication::clipboard()->mimeData();
}

// ---- pictures other programs put on the clipboard ----
//
// Another program's picture comes as the bytes of a file in a MIME type. It is read from those
// bytes by the program's own readers, through the picture classes registered for the file's
// extension, and what its header claims is weighed before anything is reserved for its pixels:
// the toolkit's own conversion would decode whatever the header claims.

struct TPictureType {
    const char* Mime;
    const char* Extension;
};

// The types this program reads, in the order it takes them when several are offered: the lossless
// ones first.
constexpr TPictureType kPictureTypes[] = {
    {"image/png", "png"},       {"image/bmp", "bmp"}, {"image/x-bmp", "bmp"}, {"image/x-ms-bmp", "bmp"},
    {"image/x-win-bitmap", "bmp"}, {"image/gif", "gif"}, {"image/jpeg", "jpg"}, {"image/jpg", "jpg"},
    {"image/pjpeg", "jpg"},
};

// The picture type another program offers that Paste takes: the first of kPictureTypes it
// offers, else the first picture type it offers at all (which Paste then says it cannot read).
// Empty when it offers no picture.
QString OfferedPictureType(const QMimeData* data)
{
    if (!data)
        return {};
    const QStringList offered = data->formats();
    for (const TPictureType& type : kPictureTypes)
        for (const QString& format : offered)
            if (format.compare(QLatin1String(type.Mime), Qt::CaseInsensitive) == 0)
                return format;
    for (const QString& format : offered)
        if (format.startsWith(QLatin1String("image/"), Qt::CaseInsensitive))
            return format;
    return {};
}

QString ExtensionOfType(const QString& mime)
{
    for (const TPictureType& type : kPictureTypes)
        if (mime.compare(QLatin1String(type.Mime), Qt::CaseInsensitive) == 0)
            return QLatin1String(type.Extension);
    return {};
}

uint32_t BigEndian32(const uchar* p) { return qFromBigEndian<quint32>(p); }

QString CutShortOfPixels(int64_t width, int64_t height, int64_t least, int64_t held)
{
    return QStringLiteral("it is cut short: its %1 x %2 pixels need at least %3 bytes of picture data, and it holds %4")
        .arg(width)
        .arg(height)
        .arg(least)
        .arg(held);
}

// What a PNG's header claims, weighed against the limits of a picture and against its picture
// data: deflate packs at most 1032 bytes into one, so data shorter than the rows it claims over
// 1032 cannot hold them.
QString PngClaimFault(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (QString fault = PngChunkFault(buffer); !fault.isEmpty())
        return fault;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 33 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return QStringLiteral("it is damaged: the picture in it cannot be read");
    const int64_t width = BigEndian32(p + 16), height = BigEndian32(p + 20);
    if (QString fault = PictureSizeFault(width, height, bytes.size()); !fault.isEmpty())
        return fault;
    int channels = 1;
    switch (p[25]) {
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: break;
    }
    const int64_t rows = height * (1 + (width * p[24] * channels + 7) / 8);
    int64_t data = 0;
    for (qsizetype at = 8; at + 12 <= bytes.size();) {
        const int64_t length = BigEndian32(p + at);
        if (std::memcmp(p + at + 4, "IDAT", 4) == 0)
            data += length;
        at += qsizetype(12 + length);
    }
    const int64_t least = (rows + 1031) / 1032;
    return data < least ? CutShortOfPixels(width, height, least, data) : QString();
}

// What a JPEG's frame header claims, weighed against the limits of a picture and against its
// bytes: each block of 8 x 8 pixels takes at least one bit.
QString JpegClaimFault(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype at = 2; at + 4 <= n && p[at] == 0xFF;) {
        const uchar marker = p[at + 1];
        const qsizetype length = qFromBigEndian<quint16>(p + at + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && at + 9 <= n) {
            const int64_t height = qFromBigEndian<quint16>(p + at + 5), width = qFromBigEndian<quint16>(p + at + 7);
            if (QString fault = PictureSizeFault(width, height, n); !fault.isEmpty())
                return fault;
            const int64_t least = ((width + 7) / 8 * ((height + 7) / 8) + 7) / 8;
            return n < least ? CutShortOfPixels(width, height, least, n) : QString();
        }
        at += 2 + length;
    }
    return {};
}

// A picture of another program: its bytes in a type this program reads, read by the class the
// picture registry has for the type's extension after its claim is weighed. Raises
// EInvalidGraphic with what is wrong, in the words the user is told after "Unable to paste the
// picture on the clipboard: ".
void ReadOfferedPicture(const QByteArray& bytes, const QString& mime, TPicture& picture)
{
    const QString extension = ExtensionOfType(mime);
    TGraphicClass graphicClass = extension.isEmpty() ? nullptr : TPicture::FileFormatClass(extension);
    if (!graphicClass)
        throw EInvalidGraphic(QStringLiteral("it holds a picture of the type %1, which this program does not read").arg(mime));
    if (bytes.isEmpty())
        throw EInvalidGraphic(QStringLiteral("it is empty"));
    QString fault;
    if (extension == QLatin1String("png"))
        fault = PngClaimFault(bytes);
    else if (extension == QLatin1String("jpg"))
        fault = JpegClaimFault(bytes);
    if (!fault.isEmpty())
        throw EInvalidGraphic(fault);
    std::unique_ptr<TGraphic> graphic(graphicClass());
    try {
        TMemoryStream stream(bytes);
        graphic->LoadFromStream(&stream);
    } catch (const Exception&) {
        fault = extension == QLatin1String("bmp") ? BitmapFileFault(bytes) : QString();
        throw EInvalidGraphic(fault.isEmpty() ? QStringLiteral("it is damaged: the picture in it cannot be read") : fault);
    }
    if (graphic->Empty())
        throw EInvalidGraphic(QStringLiteral("it is damaged: the picture in it cannot be read"));
    picture.SetGraphic(graphic.get());
}

// The program's own packed bitmap, read by the bitmap's reader, which weighs its header first.
void ReadOwnBitmap(const QByteArray& dib, TBitmap& bitmap)
{
    try {
        bitmap.LoadFromDIB(dib);
    } catch (const Exception& e) {
        const QString fault = PackedBitmapFault(dib);
        throw EInvalidGraphic(fault.isEmpty() ? e.Message() : fault);
    }
}

} // namespace

TClipFormat RegisterClipboardFormat(const QString& name)
{
    if (name.isEmpty())
        return 0;
    FormatTable& t = Formats();
    QMutexLocker lock(&t.mutex);
    for (int i = 0; i < t.names.size(); ++i)
        if (t.names[i].compare(name, Qt::CaseInsensitive) == 0)
            return TClipFormat(0xC000 + i);
    t.names.append(name);
    return TClipFormat(0xC000 + t.names.size() - 1);
}

QString ClipboardFormatName(TClipFormat format)
{
    FormatTable& t = Formats();
    QMutexLocker lock(&t.mutex);
    const int i = int(format) - 0xC000;
    return i >= 0 && i < t.names.size() ? t.names[i] : QString();
}

QString ClipboardFormatMime(TClipFormat format)
{
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return QStringLiteral("text/plain");
    case CF_BITMAP:
    case CF_DIB:
        return QString::fromLatin1(kDibMime);
    case CF_HDROP:
        return QStringLiteral("text/uri-list");
    default:
        break;
    }
    const QString name = ClipboardFormatName(format);
    if (name.isEmpty())
        return QStringLiteral("application/x-brelnova.format-%1").arg(format);
    QString key;
    for (QChar c : name.toLower())
        key += c.isLetterOrNumber() ? c : QChar('-');
    return QStringLiteral("application/x-brelnova.") + key;
}

// ---- TClipboard --------------------------------------------------------------------------------

TClipboard::TClipboard() = default;
TClipboard::~TClipboard() = default;

void TClipboard::Open()
{
    if (openCount_++ == 0)
        pending_ = std::make_unique<QMimeData>();
}

void TClipboard::Close()
{
    if (openCount_ == 0)
        return;
    if (--openCount_ == 0)
        Commit();
}

QMimeData* TClipboard::Pending()
{
    if (!pending_)
        pending_ = std::make_unique<QMimeData>();
    return pending_.get();
}

void TClipboard::Commit()
{
    if (!pending_)
        return;
    if (QGuiApplication::instance())
        QGuiApplication::clipboard()->setMimeData(pending_.release());
    pending_.reset();
}

void TClipboard::Clear()
{
    if (openCount_ > 0) {
        pending_ = std::make_unique<QMimeData>();
        return;
    }
    if (QGuiApplication::instance())
        QGuiApplication::clipboard()->clear();
}

bool TClipboard::HasFormat(TClipFormat format) const
{
    const QMimeData* data = SystemData();
    if (!data)
        return false;
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return data->hasText();
    case CF_BITMAP:
    case CF_DIB:
        return data->hasFormat(QString::fromLatin1(kDibMime)) || !OfferedPictureType(data).isEmpty();
    default:
        return data->hasFormat(ClipboardFormatMime(format));
    }
}

QByteArray TClipboard::GetAsHandle(TClipFormat format) const
{
    const QMimeData* data = SystemData();
    if (!data)
        return {};
    if (format == CF_BITMAP || format == CF_DIB) {
        if (data->hasFormat(QString::fromLatin1(kDibMime)))
            return data->data(QString::fromLatin1(kDibMime));
        // Another program's picture becomes a 32-bit device-independent bitmap, read as Paste
        // reads it.
        TBitmap bitmap;
        try {
            ReadPicture(bitmap);
        } catch (const Exception&) {
            return {};
        }
        return bitmap.SaveToDIB();
    }
    if (format == CF_TEXT || format == CF_UNICODETEXT)
        return data->text().toUtf8();
    return data->data(ClipboardFormatMime(format));
}

void TClipboard::SetAsHandle(TClipFormat format, const QByteArray& bytes)
{
    Open();
    QMimeData* data = Pending();
    if (format == CF_TEXT || format == CF_UNICODETEXT) {
        data->setText(QString::fromUtf8(bytes));
    } else if (format == CF_BITMAP || format == CF_DIB) {
        data->setData(QString::fromLatin1(kDibMime), bytes);
        TBitmap bitmap;
        try {
            bitmap.LoadFromDIB(bytes);
            data->setImageData(bitmap.ToImage());
        } catch (const Exception&) {
            // Other programs only miss the image form of a bitmap we could not read back.
        }
    } else {
        data->setData(ClipboardFormatMime(format), bytes);
    }
    Close();
}

QString TClipboard::AsText() const
{
    const QMimeData* data = SystemData();
    return data ? data->text() : QString();
}

void TClipboard::SetAsText(const QString& text)
{
    SetAsHandle(CF_UNICODETEXT, text.toUtf8());
}

void TClipboard::Assign(TPersistent* source)
{
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        if (picture->Graphic())
            Assign(picture->Graphic());
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        TClipFormat format = 0;
        QByteArray data;
        graphic->SaveToClipboardFormat(format, data);
        Open();
        Clear();
        SetAsHandle(format, data);
        Close();
        return;
    }
    TPersistent::Assign(source);
}

void TClipboard::ReadPicture(TPicture& picture) const
{
    const QMimeData* data = SystemData();
    if (!data)
        throw EInvalidGraphic(QString::fromLatin1(GraphicsText::UnknownClipboardFormat));
    if (data->hasFormat(QString::fromLatin1(kDibMime))) {
        ReadOwnBitmap(data->data(QString::fromLatin1(kDibMime)), *picture.Bitmap());
        return;
    }
    const QString type = OfferedPictureType(data);
    if (type.isEmpty())
        throw EInvalidGraphic(QString::fromLatin1(GraphicsText::UnknownClipboardFormat));
    ReadOfferedPicture(data->data(type), type, picture);
}

void TClipboard::ReadPicture(TBitmap& bitmap) const
{
    TPicture picture;
    ReadPicture(picture);
    bitmap.Assign(picture.Graphic());
}

QString UnreadableClipboardPicture(const QString& why)
{
    QString fault = why;
    while (fault.endsWith(QLatin1Char('.')))
        fault.chop(1);
    return QStringLiteral("Unable to paste the picture on the clipboard: %1.").arg(fault);
}

void TClipboard::AssignTo(TPersistent* dest)
{
    if (auto* picture = dynamic_cast<TPicture*>(dest)) {
        // Registered picture formats first (our own classes), the plain bitmap last.
        for (TClipFormat format : TPicture::ClipboardFormats()) {
            if (format != CF_DIB && format != CF_BITMAP && HasFormat(format)) {
                picture->LoadFromClipboardFormat(format, GetAsHandle(format));
                return;
            }
        }
        ReadPicture(*picture);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        ReadPicture(*bitmap);
        return;
    }
    TPersistent::AssignTo(dest);
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
