#pragma once

// What an animated GIF shows at each of its frames, as viewers show the file: the logical screen
// starts empty, each frame is drawn at its origin over what the frames before it left, its
// transparent pixels letting that show through, and is then disposed of as its disposal method
// says (kept, its area emptied, or the screen put back as it was before the frame).

#include "imaging/gif/gif_screen.h"

#include <QSize>
#include <cstdint>
#include <vector>

class TGIFImage;

// The ways a frame's rows of indices are drawn, fastest first; each only where the processor has
// the instructions it needs. The fastest one available is used.
enum class TGifRowDrawing { Permutes, Shuffles, Gathers, Loops };
// Draws rows no faster than `fastest` from now on (tests draw every way in turn); false, changing
// nothing, when the processor cannot draw that way.
bool LimitGifRowDrawing(TGifRowDrawing fastest);

class TGifComposer {
public:
    explicit TGifComposer(TGIFImage* image = nullptr) : image_(image) {}

    TGIFImage* Image() const { return image_; }
    void SetImage(TGIFImage* image);
    // Forgets what was composed: the picture or one of its frames changed. Whoever changes them
    // says so here.
    void Reset();

    // The logical screen as it shows frame index (limited to the frames), non-premultiplied ARGB:
    // alpha 255 where a frame shows, 0 where nothing does; a null screen for a picture without
    // frames or screen, or when memory for what its frames draw cannot be had. Valid until the
    // next call; stepping to the next frame goes on from the last picture, any other step starts
    // over from the nearest frame that hides everything before it. The screen holds only what
    // the frames have drawn, and a screen of more than a million pixels shows only as far as its
    // frames reach into it: what a picture costs follows the pixels its frames cover.
    const TGifScreen& Frame(int index);
    // The size of the screen Frame composes.
    QSize ShownSize() const;

private:
    void StartAt(int index);
    void Draw(int index);
    void Dispose(int index);
    // Keeps what the frame at index is about to cover, for its disposal to put back.
    void KeepBefore(int index);
    void ForgetBefore();
    // The first frame from which the picture at index can be composed afresh.
    int StartFrame(int index);
    bool CoversScreen(int index);
    // The part of the screen a frame covers.
    QRect Covered(int index);

    TGIFImage* image_ = nullptr;
    // How far the frames reach into a screen of more than a million pixels, for the count of
    // frames and the screen it was weighed with.
    struct TReach {
        int Count = -1;
        QSize Screen;
        QSize Reach;
    };
    mutable TReach reachOf_;
    TGifScreen screen_;
    // What the frame shown covers of the screen as it was before that frame was drawn, while
    // that frame restores it afterwards: only the tiles under the frame, never the whole screen.
    TGifScreen::TKept beforeShown_;
    bool holdsBefore_ = false;
    int shown_ = -1;
    // The indices of the frame being drawn, when it has no bitmap yet.
    std::vector<uint8_t> indices_;
};
