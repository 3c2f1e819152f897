// Reads arbitrary bytes as a GIF and decodes every frame. A file that could be read must write
// whole, and read back with the same frames showing the same pixels (a frame that showed none
// showing one transparent pixel).
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "imaging/gif/gif_image.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// What a frame shows: its size and each pixel's colour, 0 where it is transparent; nothing for a
// frame that shows no pixel or cannot be decoded.
struct TShown {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    bool operator==(const TShown&) const = default;
};

std::vector<TShown> ShownFrames(TGIFImage& gif)
{
    std::vector<TShown> frames;
    for (int i = 0; i < gif.GetCount(); ++i) {
        TGIFFrame* frame = gif.GetFrame(i);
        TShown shown;
        std::vector<uint8_t> indices;
        uint32_t colours[256];
        try {
            if (frame->DecodeIndices(indices, colours) > 0) {
                shown.Width = frame->ImageData()->Width;
                shown.Height = frame->ImageData()->Height;
                const int transparent = frame->TransparentIndex();
                for (size_t k = 0; k < size_t(shown.Width) * size_t(shown.Height); ++k)
                    shown.Pixels.push_back(indices[k] == transparent ? 0 : colours[indices[k]]);
            }
        } catch (const Exception&) {
            shown = TShown();
        }
        frames.push_back(std::move(shown));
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
    const std::vector<TShown> frames = ShownFrames(gif);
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
    // Every frame shows what it showed; one that showed nothing is one transparent pixel.
    const std::vector<TShown> again = ShownFrames(back);
    for (size_t i = 0; i < frames.size(); ++i) {
        const bool nothing = frames[i].Pixels.empty() && again[i].Width == 1 && again[i].Height == 1 &&
                             again[i].Pixels == std::vector<uint32_t>{0};
        if (again[i] != frames[i] && !nothing)
            Fail("a frame of the GIF read back shows other pixels");
    }
    if (back.IsCorrupted())
        Fail("the GIF written is damaged");
    return 0;
}
