#pragma once

// Pictures in and out of the outside image library: which raster formats the image control
// decodes, how it recognises them, and the encoders of its save operations. Every picture is held
// as 8-bit red, green, blue, alpha (TRGBABuffer).

#include "framework/magick_bridge.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class QImage;

// Bounds that protect against pictures that would take unreasonable memory: a file larger than
// MaxFileBytes or a picture beyond MaxSide pixels on a side or MaxPixels in all is refused
// before its pixels are decoded.
struct TImagingLimits {
    int64_t MaxFileBytes = 256 * 1024 * 1024;
    int MaxSide = 16384;
    int64_t MaxPixels = 40 * 1024 * 1024;
};

// Initialises the image library on first use (once per process) and applies the limits; later
// calls only apply the limits.
void InitializeImaging();
const TImagingLimits& ImagingLimits();
void SetImagingLimits(const TImagingLimits& limits);

class QIODevice;
// Reads an open file (or device) to its end, but no further than one byte past the limit, so
// that a caller can tell a file larger than the limit from one of its size. The memory taken
// follows what is read: a small picture does not take a buffer as large as the limit.
QByteArray ReadUpToLimit(QIODevice& file, int64_t limit);

// The library's format name for the picture in data, from its content, or for the formats
// without a signature (TGA and its variants, WBMP, headerless DIB) from the lower-case extension
// with a leading dot. Empty when the data is no format the control reads. "EMF" is recognised
// so that callers can say why it is not read.
QString DetectPictureFormat(const QByteArray& data, const QString& extension);

enum class TPictureReadResult { Ok, Unrecognized, TooLarge };

// Whether data is a PNG with a part that claims more bytes than data holds. Every road that hands
// a PNG to the library asks first: the library would reserve what the part claims.
bool PngPartReachesPastEnd(const QByteArray& data);

// The gate every picture that comes in passes, by whatever door: File > Open and Import, the
// builders' "+", both Pastes and every file handed from one window to another. Each kind of
// picture has one reader here, and what its header claims is weighed against its bytes and the
// limits before anything is reserved for its pixels: BMP files (their packed run-length pixels
// too) by the program's bitmap reader, icons and cursors by the icon readers, GIFs by the GIF
// reader, PNG and JPEG after their claims are weighed, the other formats through the library.
//
// Decodes the first picture in data (the first frame of a GIF as viewers show it on its screen,
// the first image of an icon, the first page of a multi-page file). A refusal says why in why,
// when given, in the words the user is told after "Unable to open <file>: " or "Unable to paste
// the picture on the clipboard: " (it is empty, cut short, claims more pixels than a picture may
// have, ...). A picture read in part (a damaged GIF) is read, and damage, when given, says so in
// the words its Open says; it is empty for a picture read whole.
//
// The picture comes as a QImage of Format_ARGB32 (not premultiplied), or as a TRGBABuffer.
TPictureReadResult ReadPictureData(const QByteArray& data, const QString& extension, QImage& out,
                                   QString* why = nullptr, QString* damage = nullptr);
TPictureReadResult ReadPictureData(const QByteArray& data, const QString& extension, TRGBABuffer& out,
                                   QString* why = nullptr, QString* damage = nullptr);

// The file at path, read within the limits and then as ReadPictureData reads its bytes.
TPictureReadResult ReadPictureFile(const QString& path, QImage& out, QString* why = nullptr,
                                   QString* damage = nullptr);
TPictureReadResult ReadPictureFile(const QString& path, TRGBABuffer& out, QString* why = nullptr,
                                   QString* damage = nullptr);

// The picture on the clipboard, the program's own bitmap or another program's picture, read from
// its bytes as ReadPictureData reads them.
TPictureReadResult ReadClipboardPicture(QImage& out, QString* why = nullptr, QString* damage = nullptr);
TPictureReadResult ReadClipboardPicture(TRGBABuffer& out, QString* why = nullptr, QString* damage = nullptr);

class TGIFImage;
// A GIF's reader in the gate, for the roads that keep its frames as they are: reads the file into
// gif up to its frames' data, weighs the first frame and the screen it is shown on, and decodes
// the first frame, which then stands as it was read (a damaged one is not yet cut to the screen).
TPictureReadResult ReadGifData(const QByteArray& data, TGIFImage& gif, QString* why = nullptr,
                               QString* damage = nullptr);

// Reads the first picture of the file source as ReadPictureData does and writes it to target as a
// PNG; false, saying why in why when given, when it cannot be read or written.
bool ConvertPictureFileToPng(const QString& source, const QString& target, QString* why = nullptr);

// Encoders of the save operations; each returns the whole file. They raise Magick::Exception when
// the library fails.
QByteArray EncodePng(const TRGBABuffer& picture);
QByteArray EncodeTga(const TRGBABuffer& picture);
// A one-frame GIF. With transparent set, the pixels of colour (0x00BBGGRR, alpha ignored) are
// written transparent; pixels with alpha below half are transparent in any case.
QByteArray EncodeGif(const TRGBABuffer& picture, bool transparent, uint32_t colour);
// A BMP file with the classic 40-byte header and 32-bit pixels (alpha in the fourth byte).
QByteArray EncodeBmp(const TRGBABuffer& picture);
