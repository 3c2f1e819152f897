// Reads arbitrary bytes as a GIF and decodes every frame. A file that could be read must write,
// and read back with the same frames decoding to the same pixels.
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "imaging/gif/gif_image.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Each frame's BMP image, or an empty one where decoding fails.
std::vector<QByteArray> DecodeFrames(TGIFImage& gif)
{
    std::vector<QByteArray> frames;
    for (int i = 0; i < gif.GetCount(); ++i) {
        try {
            frames.push_back(gif.GetFrame(i)->DecodeToDib());
        } catch (const Exception&) {
            frames.emplace_back();
        }
    }
    return frames;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream in(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TGIFImage gif;
    bool read = true;
    try {
        gif.ReadGif(int64_t(size), &in, true);
    } catch (const Exception&) {
        read = false;
    }
    const std::vector<QByteArray> frames = DecodeFrames(gif);
    if (!read || gif.GetCount() == 0)
        return 0;
    TMemoryStream out;
    try {
        gif.WriteGif(&out, false);
    } catch (const Exception& e) {
        std::fprintf(stderr, "write failed: %s\n", qPrintable(e.Message()));
        Fail("a GIF that was read could not be written");
    }
    TGIFImage back;
    out.SetPosition(0);
    try {
        back.ReadGif(out.Size(), &out, false);
    } catch (const Exception& e) {
        std::fprintf(stderr, "read back failed: %s\n", qPrintable(e.Message()));
        Fail("a GIF written could not be read back");
    }
    if (back.GetCount() != gif.GetCount())
        Fail("the GIF read back has another number of frames");
    if (DecodeFrames(back) != frames)
        Fail("a frame of the GIF read back decodes to other pixels");
    return 0;
}
