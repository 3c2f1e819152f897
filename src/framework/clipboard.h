#pragma once

// The system clipboard as the framework's TClipboard: standard formats, private formats
// registered by name (carried as private MIME types), pictures and bitmaps.

#include "framework/graphic.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QMimeData;
class TBitmap;
class TPicture;

inline constexpr TClipFormat CF_TEXT = 1;
inline constexpr TClipFormat CF_BITMAP = 2;
inline constexpr TClipFormat CF_METAFILEPICT = 3;
inline constexpr TClipFormat CF_DIB = 8;
inline constexpr TClipFormat CF_PALETTE = 9;
inline constexpr TClipFormat CF_UNICODETEXT = 13;
inline constexpr TClipFormat CF_ENHMETAFILE = 14;
inline constexpr TClipFormat CF_HDROP = 15;

// The number of a private format, the same for the same name (compared without regard to
// case) for the whole run; numbers start at 0xC000. An empty name gives 0.
TClipFormat RegisterClipboardFormat(const QString& name);
// The registered name of a private format, or an empty text.
QString ClipboardFormatName(TClipFormat format);
// The MIME type that carries a format on the system clipboard.
QString ClipboardFormatMime(TClipFormat format);

class TClipboard : public TPersistent {
public:
    TClipboard();
    ~TClipboard() override;

    // Between Open and Close every format set is gathered and published together; outside it
    // every set replaces the clipboard's contents. Open and Close nest.
    void Open();
    void Close();
    void Clear();

    // CF_DIB and CF_BITMAP: the program's own bitmap, or a picture of another program's.
    bool HasFormat(TClipFormat format) const;
    // Raw data of a format (a packed device-independent bitmap for CF_DIB and CF_BITMAP, which
    // only the program's own bitmap gives); empty when the clipboard does not hold it.
    QByteArray GetAsHandle(TClipFormat format) const;
    void SetAsHandle(TClipFormat format, const QByteArray& data);

    QString AsText() const;
    void SetAsText(const QString& text);

    // Bitmaps (with their palette), pictures and graphics go on the clipboard in their own
    // clipboard format; a bitmap also as an image for other programs.
    void Assign(TPersistent* source) override;

    // The picture on the clipboard as the bytes a picture reader takes: the program's own bitmap
    // as a packed bitmap (extension "dib"), another program's picture as the bytes of its file in
    // the type it offers (extension "png", "bmp", "gif" or "jpg"; empty for a type this program
    // does not read). type names the clipboard type taken. False when the clipboard holds no
    // picture. Nothing is decoded here: every picture is read, its claims weighed first, by
    // ReadClipboardPicture (imaging/toolkit/imaging_files.h).
    bool OfferedPicture(QByteArray& bytes, QString& extension, QString& type) const;

protected:
    // Fills a TPicture or TBitmap with the program's own picture: a registered private format
    // first (the program's own classes), else its bitmap. Another program's picture raises
    // EInvalidGraphic: it is read from OfferedPicture's bytes.
    void AssignTo(TPersistent* dest) override;

private:
    void Commit();
    QMimeData* Pending();

    int openCount_ = 0;
    std::unique_ptr<QMimeData> pending_;
};

// What a Paste that cannot read the clipboard's picture says, with why (the reader's words):
// "Unable to paste the picture on the clipboard: <why>."
QString UnreadableClipboardPicture(const QString& why);

// The process-wide clipboard object.
TClipboard* Clipboard();
