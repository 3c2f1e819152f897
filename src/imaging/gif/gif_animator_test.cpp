/*
 * Tests how TRxGIFAnimator composes, times and paints GIF frames. Helpers build small GIFs in
 * memory from solid-colour frames, each with its own origin, disposal method, delay and optional
 * transparent left half. Each test hands such an image to an animator and checks composed pixels,
 * timer intervals, frame-index notifications, automatic size, painting over a form, or loading
 * from form definition text. Playback tests run once with drawing on the GUI thread and once with
 * async drawing, and pump the Qt event loop while they wait for notifications.
 */
#include "imaging/gif/gif_animator.h"

#include "framework/bitmap.h"
#include "framework/forms.h"
#include "framework/streams.h"
#include "imaging/gif/gif_controls.h"
#include "imaging/gif/gif_image.h"
#include "imaging/gif/gif_screen.h"
#include "imaging/gif/rx_timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Opaque ARGB values, compared directly with the QImage::pixel results of composed frames and
// screenshots.
constexpr uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, Yellow = 0xFFFFFF00;

// Polls cond and lets Qt process events between polls, so events posted to the GUI thread are
// delivered during the wait; returns true as soon as cond holds and false once more than ms
// milliseconds have passed.
bool GifAnimatorWaitFor(const std::function<bool()>& cond, int ms = 4000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Fields are filled by position in the tests' brace lists, so their order must stay as it is;
// delay and transparentLeftHalf may be left out.
struct FrameSpec {
    int x, y, w, h;
    uint32_t argb;
    int disposal;
    int delay = 0;
    // Pixels of the left half get this colour, which is the frame's transparent colour.
    uint32_t transparentLeftHalf = 0;
};

std::unique_ptr<TGIFImage> MakeGif(const std::vector<FrameSpec>& frames)
{
    auto gif = std::make_unique<TGIFImage>();
    for (const FrameSpec& f : frames) {
        TBitmap b(f.w, f.h, pf24bit);
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                b.SetPixelArgb(x, y, f.transparentLeftHalf && x < f.w / 2 ? f.transparentLeftHalf : f.argb);
        const int i = gif->AddFrame(&b);
        TGIFFrame* frame = gif->GetFrame(i);
        frame->SetOrigin({f.x, f.y});
        frame->SetDisposal(uint8_t(f.disposal));
        frame->SetDelay(uint16_t(f.delay));
        // Alpha is stripped from the key, so 0xFF00FF00 becomes 0x00FF00. A key of 0 means no
        // transparency, so pure black cannot serve as a transparent colour here.
        if (f.transparentLeftHalf)
            frame->SetTransparentColor(f.transparentLeftHalf & 0xFFFFFF);
    }
    // Makes the logical screen reach the farthest frame edge: frames 7x5 at (0,0) and 9x6 at (2,1)
    // give 11x7.
    gif->RecomputeScreenSize();
    gif->SetFrameIndex(0);
    return gif;
}

// A deep copy, so a stored result shares no pixel data with the QImage that ToImage returned.
QImage Pixels(const QImage& argb)
{
    return argb.copy();
}

// A 4 x 4 screen: a red base, a green corner cleared to the background afterwards, a blue corner
// that restores what was before it, and a yellow dot.
std::unique_ptr<TGIFImage> DisposalGif()
{
    return MakeGif({{0, 0, 4, 4, Red, 1},
                    {0, 0, 2, 2, Green, 2},
                    {2, 2, 2, 2, Blue, 3},
                    {3, 0, 1, 1, Yellow, 1}});
}

} // namespace

// Frame 3 traced: red fills the screen, green at (0,0) is emptied, and blue at (2,2) is undone
// back to red. Yellow then lands at (3,0), so (0,0) is empty and (3,3) is red.
TEST(RxGIFAnimator, ComposesDisposalsAlikeInSequenceAndFromScratch)
{
    auto gif = DisposalGif();
    TRxGIFAnimator sequential;
    sequential.SetImage(gif.get());
    std::vector<QImage> played;
    for (int i = 0; i < 4; ++i) {
        played.push_back(Pixels(sequential.ComposeAnimationFrame(i).ToImage()));
    }
    // A fresh animator must rebuild frame i without the frames it would have played before, yet
    // must match the sequential result.
    for (int i = 0; i < 4; ++i) {
        TRxGIFAnimator fresh;
        fresh.SetImage(gif.get());
        EXPECT_EQ(Pixels(fresh.ComposeAnimationFrame(i).ToImage()), played[size_t(i)]) << "frame " << i;
    }
    // No frame is transparent and the picture names no background: emptied parts are empty.
    const QRgb background = played[2].pixel(0, 0);
    // 0 is fully transparent black, because no background colour is painted.
    EXPECT_EQ(background, 0u);
    EXPECT_EQ(played[1].pixel(1, 1), Green);
    EXPECT_EQ(played[2].pixel(1, 1), background) << "green cleared to the background";
    EXPECT_EQ(played[2].pixel(3, 3), Blue);
    EXPECT_EQ(played[3].pixel(3, 3), Red) << "blue frame restored what was before it";
    EXPECT_EQ(played[3].pixel(3, 0), Yellow);
    EXPECT_EQ(played[3].pixel(0, 0), background);
}

// A full-screen frame that restores what was before it cannot be where composition starts: the
// picture under it is the one before.
TEST(RxGIFAnimator, FullScreenRestorePreviousFrameIsNotAStart)
{
    // Green covers the whole 3x3 screen but restores the red under it afterwards, so frame 2 shows
    // red at (2,2). Had green been taken as the starting point, red would be unknown there.
    auto gif = MakeGif({{0, 0, 3, 3, Red, 1}, {0, 0, 3, 3, Green, 3}, {0, 0, 1, 1, Yellow, 1}});
    TRxGIFAnimator animator;
    animator.SetImage(gif.get());
    const QImage last = Pixels(animator.ComposeAnimationFrame(2).ToImage());
    EXPECT_EQ(last.pixel(0, 0), Yellow);
    EXPECT_EQ(last.pixel(2, 2), Red);
}

TEST(RxGIFAnimator, TransparentFramesShowWhatLiesBelow)
{
    // Frame 1 is blue with its left half keyed green over a red frame, so columns 0 and 1 let the
    // red show through.
    auto gif = MakeGif({{0, 0, 4, 2, Red, 1}, {0, 0, 4, 2, Blue, 1, 0, Green}});
    TRxGIFAnimator animator;
    animator.SetImage(gif.get());
    const QImage composed = Pixels(animator.ComposeAnimationFrame(1).ToImage());
    EXPECT_EQ(composed.pixel(0, 0), Red);
    EXPECT_EQ(composed.pixel(3, 1), Blue);
}

TEST(RxGIFAnimator, FrameDelayIsClampedAndOnlyForAnimations)
{
    struct Case {
        int delay;
        unsigned expected;
    } cases[] = {{0, 50}, {20, 50}, {120, 120}, {60000, 10000}};
    for (const Case& c : cases) {
        auto gif = MakeGif({{0, 0, 2, 2, Red, 1, c.delay}, {0, 0, 2, 2, Blue, 1, c.delay}});
        TRxGIFAnimator animator;
        animator.SetImage(gif.get());
        EXPECT_EQ(animator.FrameDelay(), c.expected) << c.delay;
        EXPECT_EQ(animator.Timer()->Interval(), c.expected) << c.delay;
    }
    // One frame gives a delay of 0, and turning animation on starts no timer thread.
    auto single = MakeGif({{0, 0, 2, 2, Red, 1, 500}});
    TRxGIFAnimator still;
    still.SetImage(single.get());
    EXPECT_EQ(still.FrameDelay(), 0u);
    still.SetAnimate(true);
    EXPECT_FALSE(still.Timer()->ThreadRunning()) << "a single frame never ticks";
}

TEST(RxGIFAnimator, FrameIndexOutsideTheFramesChangesNothing)
{
    auto gif = DisposalGif();
    TRxGIFAnimator animator;
    animator.SetImage(gif.get());
    int changes = 0;
    animator.OnFrameChanged = [&](TObject*) { ++changes; };
    // 4 is past the last of four frames, -1 is negative, and 0 is already the current frame; none
    // of them fires OnFrameChanged.
    for (int bad : {4, -1, 0})
        animator.SetFrameIndex(bad);
    EXPECT_EQ(changes, 0);
    animator.SetFrameIndex(3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(animator.FrameIndex(), 3);
    // A new image resets the frame to its own current one.
    animator.SetImage(gif.get());
    EXPECT_EQ(animator.FrameIndex(), 0);
}

TEST(RxGIFAnimator, AutoSizeTakesTheLogicalScreen)
{
    auto gif = MakeGif({{0, 0, 7, 5, Red, 1}, {2, 1, 9, 6, Blue, 1}});
    TRxGIFAnimator animator;
    EXPECT_EQ(animator.Width(), 105);
    animator.SetImage(gif.get());
    // 2 + 9 = 11 and 1 + 6 = 7, the logical screen, not the first frame's 7x5.
    EXPECT_EQ(animator.Width(), 11);
    EXPECT_EQ(animator.Height(), 7);
}

// The parameter is passed to SetAsyncDrawing.
class RxGIFAnimatorPlay : public ::testing::TestWithParam<bool> {};

// Without looping three frames play 1, 2, 0 and stop on frame 0, in both drawing modes; the
// notifications always run on the GUI thread.
TEST_P(RxGIFAnimatorPlay, PlaysOnceWithoutLoop)
{
    auto gif = MakeGif({{0, 0, 2, 2, Red, 1}, {0, 0, 2, 2, Green, 1}, {0, 0, 2, 2, Blue, 1}});
    TForm form;
    auto* animator = new TRxGIFAnimator(&form);
    animator->SetAsyncDrawing(GetParam());
    animator->SetImage(gif.get());
    animator->SetLoop(false);
    std::vector<int> shown;
    bool onGui = true, started = false, stopped = false;
    animator->OnFrameChanged = [&](TObject*) {
        shown.push_back(animator->FrameIndex());
        // Stays true only if every notification ran on the application's main thread.
        onGui = onGui && QThread::currentThread() == qApp->thread();
    };
    animator->OnStart = [&](TObject*) { started = true; };
    animator->OnStop = [&](TObject*) { stopped = true; };
    animator->SetAnimate(true);
    EXPECT_TRUE(started);
    ASSERT_TRUE(GifAnimatorWaitFor([&] { return stopped; }));
    // Without looping, play goes 1, 2, wraps to 0 and stops there.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(onGui);
    EXPECT_FALSE(animator->Animate());
    EXPECT_EQ(animator->FrameIndex(), 0);
    EXPECT_FALSE(animator->Timer()->ThreadRunning());
}

TEST_P(RxGIFAnimatorPlay, DestroyedWhilePlaying)
{
    auto gif = MakeGif({{0, 0, 2, 2, Red, 1}, {0, 0, 2, 2, Green, 1}});
    // The sleep round * 7 % 60 (0, 7, ..., 56, 3, 10, ...) moves the deletion to different points
    // of a tick.
    for (int round = 0; round < 15; ++round) {
        TForm form;
        auto* animator = new TRxGIFAnimator(&form);
        animator->SetAsyncDrawing(GetParam());
        animator->SetImage(gif.get());
        int changes = 0;
        animator->OnFrameChanged = [&](TObject*) { ++changes; };
        animator->SetAnimate(true);
        ASSERT_TRUE(GifAnimatorWaitFor([&] { return changes > 0; }));
        // Let the next tick get under way on the timer thread, then destroy.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 7 % 60));
        delete animator;
        // Events already queued for the deleted animator are handled within the round, while form
        // and changes still exist.
        QCoreApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, RxGIFAnimatorPlay, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Async" : "OnGuiThread"; });

TEST(RxGIFAnimator, NoTickWithoutAParent)
{
    auto gif = MakeGif({{0, 0, 2, 2, Red, 1}, {0, 0, 2, 2, Green, 1}});
    // The animator is made without a parent form.
    TRxGIFAnimator animator;
    animator.SetImage(gif.get());
    animator.SetAnimate(true);
    EXPECT_TRUE(animator.Animate());
    // The condition never holds, so this only pumps events for 200 ms.
    GifAnimatorWaitFor([] { return false; }, 200);
    EXPECT_EQ(animator.FrameIndex(), 0);
}

TEST(RxGIFAnimator, PaintsFrameOverTheParentWhereTransparent)
{
    // Blue right half over a transparent left half.
    auto gif = MakeGif({{0, 0, 4, 4, Blue, 1, 0, Green}});
    TForm form;
    // Framework colours are written as 0xBBGGRR, so this is red; 253 is likewise yellow, which
    // must not show anywhere.
    form.SetColor(0x0000FF); // red as a framework colour
    form.resize(40, 40);
    auto* animator = new TRxGIFAnimator(&form);
    animator->SetColor(0x00FFFF); // yellow: what the control's own colour would show
    animator->SetImage(gif.get());
    animator->SetBounds(10, 10, 4, 4);
    form.show();
    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // (11,11) is column 1 of the animator placed at (10,10), a transparent pixel, so the form's
    // red shows; (13,12) is column 3, which is blue.
    EXPECT_EQ(shot.pixel(11, 11), Red);
    EXPECT_EQ(shot.pixel(13, 12), Blue);

    animator->SetAutoSize(false);
    animator->SetStretch(true);
    animator->SetBounds(10, 10, 8, 8);
    const QImage stretched = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // At 8x8 the 4x4 frame is doubled: (16,16) maps to column 3 (blue) and (12,16) maps to column
    // 1 (transparent, so red).
    EXPECT_EQ(stretched.pixel(16, 16), Blue);
    EXPECT_EQ(stretched.pixel(12, 16), Red);
}

// Form data from a definition: Animate comes before the image, which then sets the delay.
TEST(RxGIFAnimator, DefinitionWithAnimateBeforeTheImageData)
{
    // Lets the definition loader create TRxGIFAnimator by its class name.
    RegisterGifControlClasses();
    auto gif = MakeGif({{0, 0, 3, 2, Red, 1, 300}, {0, 0, 3, 2, Blue, 1, 300}});
    // Encoding first makes WriteData write real GIF data, which the definition embeds as
    // upper-case hex.
    gif->EncodeAllFrames();
    TMemoryStream data;
    gif->WriteData(&data);
    const QByteArray hex = data.Bytes().toHex().toUpper();
    TForm form;
    // Animate and FrameIndex = 1 come before Image.Data. Loading the image then resets the frame
    // to 0 and sets the 300 delay as the timer interval.
    form.LoadDefinitionText("object AnimForm: TForm\n"
                            "  Width = 100\n  Height = 100\n"
                            "  object Anim1: TRxGIFAnimator\n"
                            "    Animate = True\n"
                            "    FrameIndex = 1\n"
                            "    Image.Data = {" + hex + "}\n"
                            "  end\n"
                            "end\n");
    auto* animator = qobject_cast<TRxGIFAnimator*>(FindComponent(&form, QStringLiteral("Anim1")));
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->Animate());
    EXPECT_EQ(animator->Image()->GetCount(), 2);
    EXPECT_EQ(animator->FrameIndex(), 0);
    EXPECT_EQ(animator->Timer()->Interval(), 300u);
    EXPECT_EQ(animator->Width(), 3);
}
