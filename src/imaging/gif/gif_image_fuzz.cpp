// Reads arbitrary bytes as a GIF and decodes every frame. A file that could be read must write
// whole, and read back showing what it showed: the same number of frames, and at each frame the
// same picture on the screen, composed as viewers compose it. The writer may store a frame
// otherwise (a damaged frame reaching past the screen is cut to it) as long as no pixel the user
// sees changes.
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

namespace {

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
    if (!read || gif.GetCount() == 0)
        return 0;
    // Every frame decoded, as the GIF builder decodes a file it opens; the picture as it was read
    // is kept apart from the one the writer makes whole.
    try {
        gif.DecodeAllFrames();
    } catch (const Exception&) {
    }
    TGIFImage shown;
    shown.Assign(&gif);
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
    // At every frame the screen shows what it showed; a screen that could not be composed (a
    // frame that cannot be decoded) shows nothing.
    TGifComposer before(&shown), after(&back);
    const TGifScreen nothing;
    // The composer's own screen, not a copy: a copy would have the next frame copy the screen.
    auto compose = [&nothing](TGifComposer& composer, int i) -> const TGifScreen& {
        try {
            return composer.Frame(i);
        } catch (const Exception&) {
            composer.Reset();
            return nothing;
        }
    };
    for (int i = 0; i < shown.GetCount(); ++i) {
        const TGifScreen& a = compose(before, i);
        const TGifScreen& b = compose(after, i);
        if (!a.ShowsTheSameAs(b)) {
            std::fprintf(stderr, "frame %d: %dx%d shown, %dx%d read back\n", i, a.width(), a.height(), b.width(), b.height());
            Fail("a frame of the GIF read back shows other pixels on the screen");
        }
    }
    if (back.IsCorrupted())
        Fail("the GIF written is damaged");
    return 0;
}
