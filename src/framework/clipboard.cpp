#include "framework/clipboard.h"

#include "framework/bitmap.h"
#include "framework/exceptions.h"
#include "framework/picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMutex>
#include <QStringList>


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
// Another program's picture comes as the bytes of a file in a MIME type. The clipboard only hands
// those bytes on: they are read where every picture that comes in is read, which weighs what the
// header claims before anything is reserved for the pixels. The toolkit's own conversion would
// decode whatever the header claims.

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
    if (format == CF_BITMAP || format == CF_DIB)
        return data->data(QString::fromLatin1(kDibMime));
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

bool TClipboard::OfferedPicture(QByteArray& bytes, QString& extension, QString& type) const
{
    bytes.clear();
    extension.clear();
    type.clear();
    const QMimeData* data = SystemData();
    if (!data)
        return false;
    if (data->hasFormat(QString::fromLatin1(kDibMime))) {
        type = QString::fromLatin1(kDibMime);
        extension = QStringLiteral("dib");
        bytes = data->data(type);
        return true;
    }
    type = OfferedPictureType(data);
    if (type.isEmpty())
        return false;
    extension = ExtensionOfType(type);
    bytes = data->data(type);
    return true;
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
    // The program's own formats: registered picture formats first (our own classes), the plain
    // bitmap last. Another program's picture is read through OfferedPicture's bytes.
    const QMimeData* data = SystemData();
    const bool ownBitmap = data && data->hasFormat(QString::fromLatin1(kDibMime));
    if (auto* picture = dynamic_cast<TPicture*>(dest)) {
        for (TClipFormat format : TPicture::ClipboardFormats()) {
            if (format != CF_DIB && format != CF_BITMAP && HasFormat(format)) {
                picture->LoadFromClipboardFormat(format, GetAsHandle(format));
                return;
            }
        }
        if (!ownBitmap)
            throw EInvalidGraphic(QString::fromLatin1(GraphicsText::UnknownClipboardFormat));
        picture->Bitmap()->LoadFromDIB(GetAsHandle(CF_DIB));
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        if (!ownBitmap)
            throw EInvalidGraphic(QString::fromLatin1(GraphicsText::UnknownClipboardFormat));
        bitmap->LoadFromDIB(GetAsHandle(CF_DIB));
        return;
    }
    TPersistent::AssignTo(dest);
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
