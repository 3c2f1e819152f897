/*
 * Writes a QImage to a picture file in one of eight formats, chosen by extension. WritePictureFile
 * checks the extension, the picture and the path, and adds the extension to the path unless the
 * name already ends in it. It then sends bmp through TBitmap, and jpg, png and tif through the
 * drawing layer's encoders via EncodeTo. It sends gif, emf, wmf and tga through the image control,
 * which reads a PNG that EncodeTo first writes into the scratch folder. BMP and JPEG output is
 * first flattened onto white, so transparent pixels come out white.
 */
#include "document/picture_export.h"

#include "document/scratch_folder.h"
#include "framework/bitmap.h"
#include "framework/exceptions.h"
#include "framework/qimage_bridge.h"
#include "framework/streams.h"
#include "imaging/toolkit/imaging_control.h"
#include "platform/gdip.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>

namespace {

// The formats IsExportExtension accepts. The comparison is exact, so "JPG" or "jpeg" are refused.
const char* const kExtensions[] = {"bmp", "gif", "emf", "wmf", "jpg", "png", "tif", "tga"};

// Lets TImageHolder dispose of the image handle when EncodeTo leaves, including when the save
// fails and it throws.
struct TImageDeleter {
    void operator()(GpImage* image) const { GdipDisposeImage(image); }
};
using TImageHolder = std::unique_ptr<GpImage, TImageDeleter>;

// Encodes through the drawing layer's encoder of that MIME type. The layer writes through a
// temporary file, so a failed write keeps the old target.
void EncodeTo(const QImage& picture, const QString& mimeType, const QString& path, const EncoderParameters* params)
{
    // A negative result is taken to mean no installed encoder matches mimeType.
    CLSID encoder;
    if (FindEncoderByMimeType(mimeType, &encoder) < 0)
        throw EInvalidOperation(QStringLiteral("No picture encoder for \"%1\" is installed").arg(mimeType));
    TImageHolder image(GdipImageFromQImage(picture));
    if (GdipSaveImageToFile(image.get(), path, &encoder, params) != Ok)
        throw EFCreateError(CannotCreateFileText(path));
}

// Builds a one-entry parameter block for a single long value. The block holds value's address, not
// a copy, so the caller's variable must outlive the EncodeTo call, as quality and flag do in
// WritePictureFile.
EncoderParameters LongParameter(const GUID& guid, uint32_t* value)
{
    EncoderParameters params{};
    params.Count = 1;
    params.Parameter[0] = EncoderParameter{guid, 1, EncoderParameterValueTypeLong, value};
    return params;
}

// BMP gets no alpha: the picture is flattened on white before it becomes a TBitmap.
void WriteBmp(const QImage& picture, const QString& path)
{
    TBitmap bitmap;
    QImageToBitmap(FlattenOnWhite(picture), bitmap);
    bitmap.SaveToFile(path);
}

// The outside image control takes the picture from the PNG hand-over file, then writes it.
void WriteThroughControl(const QImage& picture, const QString& extension, const QString& path,
                         const TPictureWriteOptions& options, QObject* owner)
{
    // The hand-over file has a fixed name in this instance's scratch folder, so each export
    // overwrites the previous one.
    const QString handOver = ScratchPath(QStringLiteral("gifgifgif.png"));
    EncodeTo(options.FlattenForControl ? FlattenOnWhite(picture) : picture, QStringLiteral("image/png"), handOver,
             nullptr);
    auto control = std::make_unique<ImagingControl>(owner);
    control->SetWidth(picture.width());
    control->SetHeight(picture.height());
    control->LoadFile(handOver);
    // A width of zero or less after LoadFile is taken as a failed read of the hand-over file.
    if (control->ImageWidth() <= 0)
        throw EOleError(QStringLiteral("The picture handed to the image control could not be read"));
    // With GifWhiteTransparent, white (0xFFFFFF) is passed as the transparent colour; otherwise 0
    // goes with the false flag. Any extension not matched here falls to TGA, which
    // WritePictureFile only lets through for tga.
    if (extension == QLatin1String("gif"))
        control->SaveGif(path, options.GifWhiteTransparent, options.GifWhiteTransparent ? 0xFFFFFF : 0);
    else if (extension == QLatin1String("emf"))
        control->SaveEmf(path);
    else if (extension == QLatin1String("wmf"))
        control->SaveWmf(path);
    else
        control->SaveTga(path);
}

} // namespace

bool IsExportExtension(const QString& extension)
{
    for (const char* e : kExtensions)
        if (extension == QLatin1String(e))
            return true;
    return false;
}

// Compares only the last suffix of the file name, exactly. With "png", "a.png" stays as it is,
// while "a.PNG" becomes "a.PNG.png" and "a.jpg" becomes "a.jpg.png". "dir.v/a" looks only at "a",
// so it becomes "dir.v/a.png".
QString WithExportExtension(const QString& path, const QString& extension)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString own = dot < 0 ? QString() : name.mid(dot + 1);
    return own == extension ? path : path + QLatin1Char('.') + extension;
}

// Paints the picture over an opaque white ARGB32 ground of the same size. A pixel with alpha 0
// ends up white, and a half-transparent one is blended with white.
QImage FlattenOnWhite(const QImage& picture)
{
    QImage ground(picture.size(), QImage::Format_ARGB32);
    ground.fill(0xFFFFFFFFu);
    QPainter painter(&ground);
    painter.drawImage(0, 0, picture);
    return ground;
}

// Returns the path actually written, which may carry the added extension. Every refusal throws
// before anything is written.
QString WritePictureFile(const QImage& picture, const QString& extension, const QString& path,
                         const TPictureWriteOptions& options, QObject* owner)
{
    if (!IsExportExtension(extension))
        throw EInvalidOperation(QStringLiteral("\"%1\" is no picture format the export writes").arg(extension));
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        throw EInvalidOperation(QStringLiteral("There is no picture to export"));
    if (path.trimmed().isEmpty())
        throw EInvalidOperation(QStringLiteral("No file name was given for the export"));
    const QString target = WithExportExtension(path, extension);
    // A folder at the target is refused here, before any writer runs.
    if (QFileInfo(target).isDir())
        throw EFCreateError(CannotCreateFileText(target, QStringLiteral("it is a folder")));
    if (extension == QLatin1String("bmp")) {
        WriteBmp(picture, target);
    } else if (extension == QLatin1String("jpg")) {
        // Quality is clamped to 0..100: 150 is written as 100, and -5 as 0.
        uint32_t quality = uint32_t(std::clamp(options.Quality, 0, 100));
        const EncoderParameters params = LongParameter(EncoderQuality, &quality);
        EncodeTo(FlattenOnWhite(picture), QStringLiteral("image/jpeg"), target, &params);
    } else if (extension == QLatin1String("png")) {
        EncodeTo(picture, QStringLiteral("image/png"), target, nullptr);
    } else if (extension == QLatin1String("tif")) {
        uint32_t flag = EncoderValueMultiFrame;
        const EncoderParameters params = LongParameter(EncoderSaveFlag, &flag);
        // TiffSaveFlag only decides whether the multi-frame save flag is passed; without it, no
        // parameters go to the encoder.
        EncodeTo(picture, QStringLiteral("image/tiff"), target, options.TiffSaveFlag ? &params : nullptr);
    } else {
        WriteThroughControl(picture, extension, target, options, owner);
    }
    return target;
}
