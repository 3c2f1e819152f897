/*
 * Tests for the multi-frame viewer and the full-screen viewer it hands pictures to. They cover GIF
 * frames and layered pictures split into scratch PNGs named gif_<ViewerNumber>_<i>.png, files that
 * cannot be read, and a dragged selection passed to a new import window. They also cover the menu
 * handlers and the file host's open paths. Tests that install import windows or a file host maker
 * reset both hooks at the end, so later tests start without them.
 */
#include "import/openimage.h"

#include "document/scratch_folder.h"
#include "framework/commands.h"
#include "framework/menus.h"
#include "imaging/toolkit/toolkit_test_support.h"
#include "import/formscreen.h"
#include "import/import_test_support.h"
#include "import/import_windows.h"
#include "import/loadimagedorv.h"
#include "mainwindow/file_host.h"
#include "testsupport/testdata.h"

#include <QImage>

using namespace importtest;

namespace {

// Opaque ARGB colours. In the GIFs below, palette index 0 reads back as red, 1 as green and 2 as
// blue.
constexpr QRgb kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

class Viewer : public ImportWindowTest {
protected:
    // Each test gets a shown viewer. Its ViewerNumber is the middle part of the scratch names the
    // assertions read back, for example gif_3_0.png for the default 3.
    Topenimage* Make(int number = 3)
    {
        auto* viewer = new Topenimage;
        viewer->ViewerNumber = number;
        viewer->Show();
        return viewer;
    }
};

} // namespace

TEST_F(Viewer, GifFramesKeepTheirOwnTransparentColour)
{
    // Frame 1 makes red transparent, frame 2 green.
    const QString gif = Write("two.gif", MakeGif(2, 2, {{{0, 1, 2, 3}, 0}, {{0, 1, 2, 3}, 1}, {{2, 2, 2, 2}, -1}}));
    // The second value of each frame is the palette index made transparent, and -1 keeps the frame
    // opaque.
    Topenimage* v = Make();
    ASSERT_TRUE(v->ExtractGifFrames(gif));
    EXPECT_EQ(v->FrameCount, 3);
    EXPECT_EQ(v->SourceKind, "gif");
    // With three frames, the viewer is left on the second one.
    EXPECT_EQ(v->SelectedFrame, 1);
    const QImage f0(ScratchPath("gif_3_0.png")), f1(ScratchPath("gif_3_1.png")), f2(ScratchPath("gif_3_2.png"));
    ASSERT_FALSE(f0.isNull());
    ASSERT_FALSE(f1.isNull());
    // Frame 0 makes index 0 transparent, so its red pixel reads as 0, while green index 1 stays
    // opaque.
    EXPECT_EQ(f0.pixel(0, 0), 0u);
    EXPECT_EQ(f0.pixel(1, 0), kGreen);
    EXPECT_EQ(f1.pixel(0, 0), kRed);
    // Only the alpha byte is checked for green made transparent in frame 1.
    EXPECT_EQ(f1.pixel(1, 0) >> 24, 0u);
    EXPECT_EQ(f1.pixel(0, 1), kBlue);
    EXPECT_EQ(f2.pixel(1, 1), kBlue);
}

TEST_F(Viewer, LayeredPictureGivesLayersThenComposite)
{
    const QString psd = Write("three.psd", toolkit_test::ThreeLayerPsd());
    // Three layers give four pictures: each layer, then the composite last.
    Topenimage* v = Make(4);
    ASSERT_TRUE(v->ExtractImagePages(psd));
    EXPECT_EQ(v->FrameCount, 4);
    EXPECT_EQ(v->SelectedFrame, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(QFile::exists(ScratchPath(QStringLiteral("gif_4_%1.png").arg(i)))) << i;
    // The composite, index 3, has the whole picture's size. Layers may be smaller, as the 6x6
    // layer in the next test shows.
    EXPECT_EQ(QImage(ScratchPath("gif_4_3.png")).size(), QSize(32, 24));
}

TEST_F(Viewer, ALayerThatCannotBeReadLeavesItsCellEmptyAndTheSplitGoesOn)
{
    // Opening through the file host needs the import windows installed and a maker for plain
    // project windows.
    InstallImportWindows();
    SetImportFileHostMaker([this] { return std::make_unique<TPlainFileHost>(state); });
    QByteArray damaged = toolkit_test::ThreeLayerPsd();
    // Layer 1's pixel data is damaged.
    toolkit_test::DamageLayerData(damaged, 1);
    TFileHost host(state);
    host.OpenInViewer(Write("damaged.psd", damaged), 6, true, "damaged.psd");
    ASSERT_NE(openimage, nullptr);
    EXPECT_TRUE(openimage->Visible());
    EXPECT_EQ(openimage->FrameCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QFile::exists(ScratchPath(QStringLiteral("gif_6_%1.png").arg(i))), i != 1) << i;
    EXPECT_EQ(QImage(ScratchPath("gif_6_2.png")).size(), QSize(6, 6));
    SetFileWindowHooks({});
    SetImportFileHostMaker(nullptr);
}

TEST_F(Viewer, UnreadableFilesAreRefusedWithAMessage)
{
    // Each file has the right signature but nothing readable after it, so each refusal adds one
    // message, two in all.
    const QString gif = Write("bad.gif", "GIF89a garbage");
    const QString psd = Write("bad.psd", "8BPS garbage");
    Topenimage* v = Make();
    EXPECT_FALSE(v->ExtractGifFrames(gif));
    EXPECT_FALSE(v->ExtractImagePages(psd));
    EXPECT_EQ(v->FrameCount, 0);
    EXPECT_EQ(Messages.size(), 2);
}

TEST_F(Viewer, SelectionIsHandedToANewImportWindow)
{
    // A 16x16 picture of index 3 with a 4x4 blue block at cells x 2..5, y 4..7.
    std::vector<uint8_t> pixels(16 * 16, 3);
    for (int y = 4; y < 8; ++y)
        for (int x = 2; x < 6; ++x)
            pixels[size_t(y * 16 + x)] = 2;
    const QString gif = Write("big.gif", MakeGif(16, 16, {{pixels, -1}}));
    Topenimage* v = Make();
    // The window size sets the zoom, so coordinates below are scaled by ZoomX.
    v->resize(732, 614);
    ASSERT_TRUE(v->ExtractGifFrames(gif));
    const int z = v->ZoomX;
    ASSERT_GE(z, 1);
    // Drag from bottom right to top left over picture cells (2, 4)..(5, 7).
    v->showimage0MouseDown(v, mbLeft, {}, 6 * z, 8 * z);
    v->showimageMouseMove(v, TShiftState(ssLeft), 2 * z, 4 * z);
    v->showimageMouseUp(v, mbLeft, {}, 2 * z, 4 * z);
    EXPECT_EQ(v->Selection, QRect(QPoint(2 * z, 4 * z), QPoint(6 * z, 8 * z)));
    ClickComponent(v->FindComponent("ico1"));
    ASSERT_NE(v->LastImportWindow, nullptr);
    // The import window records where its picture came from; SourceCode 1 is what a hand-over from
    // this viewer sets.
    EXPECT_EQ(v->LastImportWindow->SourceCode, 1);
    const QImage part = v->LastImportWindow->SelectedPicture;
    // The zoomed selection from 2z to 6z maps back to picture cells 2..5, so the part is 4x4 and
    // all blue.
    ASSERT_EQ(part.size(), QSize(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(part.pixel(x, y), kBlue);

    // The whole picture through the other menu, then full screen.
    ClickComponent(v->FindComponent("MenuItem1"));
    // MenuItem1 hands over the whole 16x16 picture, whatever is selected.
    EXPECT_EQ(v->LastImportWindow->SelectedPicture.size(), QSize(16, 16));
    ClickComponent(v->FindComponent("MenuItem2"));
    ASSERT_NE(v->LastFullScreen, nullptr);
    EXPECT_EQ(v->LastFullScreen->ShownPicture.size(), QSize(16, 16));
}

TEST_F(Viewer, EveryMenuItemHasAHandler)
{
    // A viewer with nothing loaded.
    Topenimage* v = Make();
    for (const char* name : {"ico1", "N1", "N3", "N7", "N8", "MenuItem1", "MenuItem2", "MenuItem9", "MenuItem10"})
        EXPECT_TRUE(HasClickHandler(v->FindComponent(name))) << name;
    // Nothing shown yet: each says so rather than doing nothing.
    for (const char* name : {"ico1", "N1", "N3"})
        ClickComponent(v->FindComponent(name));
    // One message each for ico1, N1 and N3.
    EXPECT_EQ(Messages.size(), 3);
    ClickComponent(v->FindComponent("N8"));
    // N8 docks the thumbnail panel on the right; MenuItem9 puts it back on the left.
    EXPECT_EQ(qobject_cast<TControl*>(v->FindComponent("Panel1"))->Align(), alRight);
    ClickComponent(v->FindComponent("MenuItem9"));
    EXPECT_EQ(qobject_cast<TControl*>(v->FindComponent("Panel1"))->Align(), alLeft);
}

TEST_F(Viewer, FullScreenCentresThePictureAndClosesOnClick)
{
    auto* screen = new Tformscreen;
    screen->SetBounds(0, 0, 1024, 768);
    QImage picture(100, 50, QImage::Format_ARGB32);
    picture.fill(kRed);
    screen->ShowPicture(picture);
    // The picture is centred: (1024 - 100) / 2 = 462 and (768 - 50) / 2 = 359.
    EXPECT_EQ(screen->PictureOrigin(), QPoint(462, 359));
    const QImage shot = screen->grab().toImage();
    EXPECT_EQ(shot.pixel(462, 359), kRed);
    // The area outside the picture is opaque black.
    EXPECT_EQ(shot.pixel(461, 359), 0xFF000000u);
    ClickComponent(screen);
    // The form's click handler hides the window.
    screen->FormClick(screen);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(Viewer, OpenRoadsReachTheInstalledWindows)
{
    InstallImportWindows();
    // No main window here: projects are plain windows.
    SetImportFileHostMaker([this] { return std::make_unique<TPlainFileHost>(state); });
    TFileHost host(state);
    // No viewer exists until OpenInViewer makes one; afterwards the global openimage points to it.
    EXPECT_FALSE(host.ViewerExists());
    host.OpenInViewer(Write("anim.gif", MakeGif(2, 2, {{{0, 1, 2, 3}, -1}, {{3, 3, 3, 3}, -1}})), 5, true, "anim.gif");
    ASSERT_NE(openimage, nullptr);
    EXPECT_TRUE(host.ViewerExists());
    EXPECT_EQ(openimage->FrameCount, 2);
    // The frame number passed in, 5, names the scratch files.
    EXPECT_TRUE(QFile::exists(ScratchPath("gif_5_1.png")));

    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(kGreen);
    picture.save(dir.filePath("p.png"));
    host.OpenPictureInImportWindow(dir.filePath("p.png"), QString());
    ASSERT_NE(loadimagedorv, nullptr);
    EXPECT_EQ(loadimagedorv->SelectedPicture.size(), QSize(6, 4));
    // A plain picture opens the import window outside library mode.
    EXPECT_FALSE(loadimagedorv->LibraryMode);

    const QString library = Write("many.dll", ReadTestData("iconlib/many_groups.dll"));
    host.OpenLibraryInImportWindow(library);
    EXPECT_TRUE(loadimagedorv->LibraryMode);
    // An icon library switches the same window to library mode and lists its groups.
    EXPECT_GT(loadimagedorv->GroupCount, 7);
    SetFileWindowHooks({});
    SetImportFileHostMaker(nullptr);
}
