#include "framework/magick_bridge.h"

#include <Magick++.h>
#include <QImage>
#include <cstring>

TRGBABuffer MagickToRGBA(const Magick::Image& image)
{
    TRGBABuffer out;
    Magick::Image copy(image);
    out.Width = int(copy.columns());
    out.Height = int(copy.rows());
    if (out.Empty())
        return out;
    out.Pixels.resize(size_t(out.Width) * out.Height * 4);
    copy.write(0, 0, size_t(out.Width), size_t(out.Height), "RGBA", Magick::CharPixel, out.Pixels.data());
    // A picture without an alpha channel (a paletted or 24-bit bitmap, a JPEG) is opaque: the
    // library's alpha of such a picture is whatever its pixel memory held.
    if (!copy.matte())
        for (size_t i = 3; i < out.Pixels.size(); i += 4)
            out.Pixels[i] = 0xFF;
    return out;
}

void RGBAToMagick(const TRGBABuffer& buffer, Magick::Image& image)
{
    if (buffer.Empty() || buffer.Pixels.size() < size_t(buffer.Width) * buffer.Height * 4)
        throw Magick::ErrorImage("buffer size does not match its dimensions");
    image.read(size_t(buffer.Width), size_t(buffer.Height), "RGBA", Magick::CharPixel, buffer.Pixels.data());
}

TRGBABuffer QImageToRGBA(QImage image)
{
    TRGBABuffer out;
    // The toolkit's own conversion gives red, green, blue, alpha bytes, rows without padding; a
    // picture held by nobody else is converted where it lies.
    image = std::move(image).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        return out;
    out.Width = image.width();
    out.Height = image.height();
    const size_t row = size_t(out.Width) * 4;
    out.Pixels.resize(row * size_t(out.Height));
    for (int y = 0; y < out.Height; ++y)
        std::memcpy(out.Pixels.data() + row * size_t(y), image.constScanLine(y), row);
    return out;
}

QImage RGBAToQImage(const TRGBABuffer& buffer)
{
    if (buffer.Empty() || buffer.Pixels.size() < size_t(buffer.Width) * buffer.Height * 4)
        return QImage();
    const QImage wrapped(buffer.Pixels.data(), buffer.Width, buffer.Height, buffer.Width * 4, QImage::Format_RGBA8888);
    // A copy of its own, in the format the program's pictures are kept in.
    return wrapped.convertToFormat(QImage::Format_ARGB32);
}
