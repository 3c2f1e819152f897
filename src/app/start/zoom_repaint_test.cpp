#include "app/start/testing_window_seams.h"

#include "framework/list_box.h"
#include "imaging/bitmap/image32.h"
#include "mainwindow/set_color.h"
#include "skin/controls/track_bar.h"

#include <QTest>

#include <functional>

namespace {

class ZoomRepaint : public WindowSeams {
protected:
    // Two colours in cells of three pixels, opaque, so that every image pixel shows as it is.
    static QRgb Pattern(int x, int y) { return (x / 3 + y / 3) % 2 ? qRgb(200, 30, 40) : qRgb(20, 90, 210); }
    static void Paint(Tnewiconview* document)
    {
        QImage* image = GdipImageData(document->CurrentImage());
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                image->setPixel(x, y, Pattern(x, y));
        document->RebuildView();
    }
    // What the canvas shows is the picture at the document's zoom: each image pixel a square of
    // zoom by zoom screen pixels over the whole canvas, and the grid's lines between them.
    static void ExpectCanvasAtZoom(Tnewiconview* document)
    {
        const int z = document->Zoom, w = document->CurrentWidth, h = document->CurrentHeight;
        const QImage shown = document->iconview->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(z * w, z * h));
        // Below zoom 5 the grid keeps 5 screen pixels apart instead.
        const auto onLine = [z](int at) { return z < 5 && at % 5 == 0; };
        int wrongCells = 0, missingLines = 0;
        for (int cy = 0; cy < h; ++cy)
            for (int cx = 0; cx < w; ++cx) {
                const QRgb cell = Pattern(cx, cy) & 0xFFFFFF;
                const int x = cx * z + z / 2, y = cy * z + z / 2;
                if (!onLine(x) && !onLine(y))
                    wrongCells += (shown.pixel(x, y) & 0xFFFFFF) != cell;
                if (z >= 5 && cx > 0 && (Pattern(cx - 1, cy) & 0xFFFFFF) == cell)
                    missingLines += (shown.pixel(cx * z, y) & 0xFFFFFF) == cell;
            }
        EXPECT_EQ(wrongCells, 0) << "zoom " << z;
        EXPECT_EQ(missingLines, 0) << "zoom " << z;
    }
};

} // namespace

// Skins > Tile and Cascade give the document in front a new size and zoom: its canvas shows the
// whole picture at that zoom, under the grid of that zoom.
TEST_F(ZoomRepaint, TileAndCascadeRepaintTheCanvasAtTheNewZoom)
{
    Tnewiconview* second = NewProject("iconsize48", "iconcolor24");
    ASSERT_TRUE(second);
    Paint(second);
    for (const char* command : {"Tile1", "Cascade1", "Tile1"}) {
        SCOPED_TRACE(command);
        const int before = second->Zoom;
        ASSERT_TRUE(ClickComponentByName(iconmain, command));
        ASSERT_EQ(iconmain->ActiveDocumentName, second->objectName());
        EXPECT_NE(second->Zoom, before);
        ExpectCanvasAtZoom(second);
    }
}

// The zoom is the user's: the picture's commands (the shifts, Clear All, a colour pick), a
// dialog coming up and going, keep the zoom the project opened with, and the one the user chose;
// the canvas shows the whole picture at it. Fit to Window fits it again.
TEST_F(ZoomRepaint, TheZoomChangesOnlyWhenTheUserZooms)
{
    Tnewiconview* icon = NewProject("iconsize48", "iconcolor24");
    ASSERT_TRUE(icon);
    LetEventsRun();
    const struct {
        const char* Name;
        std::function<void()> Command;
    } commands[] = {
        {"Right", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "ShiftRight1")); }},
        {"Left", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "ShiftLeft1")); }},
        {"Down", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "ShiftDown1")); }},
        {"Clear All", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "ClearAll1")); }},
        {"a colour pick", [icon] {
             ASSERT_TRUE(ClickComponentByName(iconmain, "ColorPicker1"));
             QTest::mouseClick(icon->iconview, Qt::LeftButton, {}, QPoint(icon->Zoom * 4 + 1, icon->Zoom * 4 + 1));
             ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
         }},
        {"a dialog", [] {
             ASSERT_TRUE(ClickComponentByName(iconmain, "Co1"));
             ASSERT_TRUE(ClickComponentByName(FindForm("set_color"), "suiButton3"));
         }},
    };
    for (const char* zoom : {"as opened", "zoomed out", "zoomed in"}) {
        if (std::string(zoom) == "zoomed out") {
            ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton14"));
        }
        if (std::string(zoom) == "zoomed in") {
            ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton13"));
        }
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(zoom) + ", " + command.Name);
            Paint(icon);
            const int before = icon->Zoom;
            command.Command();
            LetEventsRun();
            EXPECT_EQ(icon->Zoom, before);
            EXPECT_EQ(iconmain->FindComponent("bigbig")->property("Caption").toString(), QString::number(before * 100) + " %");
            Paint(icon);
            ExpectCanvasAtZoom(icon);
        }
    }
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton16"));
    const int sw = icon->ScrollBox2->Width(), sh = icon->ScrollBox2->Height();
    EXPECT_EQ(icon->Zoom, std::max(1, sh / 48 < sw / 48 ? (sh - 4) / 48 : (sw - 4) / 48)) << "Fit to Window did not fit";
}

// A document window that changes size by its own means, the maximise button of its title bar,
// the main window's restore button beside the menu and a drag of its frame's edge, fits its zoom
// to the size it now has, centres the canvas in it and shows the whole picture at that zoom, as
// Tile does.
TEST_F(ZoomRepaint, AResizedDocumentWindowFitsItsZoomToItsNewSize)
{
    Tnewiconview* icon = NewProject("iconsize48", "iconcolor24");
    ASSERT_TRUE(icon);
    Paint(icon);
    QWidget* frame = icon->MdiFrame();
    ASSERT_TRUE(frame);
    LetEventsRun();
    const struct {
        const char* how;
        std::function<void()> resize;
    } ways[] = {
        {"maximise", [icon] { icon->SetWindowState(wsMaximized); }},
        {"restore", [] { ClickComponentByName(iconmain, "mno"); }},
        {"drag", [frame] { frame->resize(frame->width() + 200, frame->height() + 150); }},
        {"drag smaller", [frame] { frame->resize(frame->width() - 300, frame->height() - 250); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const QSize before = icon->ScrollBox2->size();
        way.resize();
        LetEventsRun();
        const int sw = icon->ScrollBox2->Width(), sh = icon->ScrollBox2->Height();
        ASSERT_NE(QSize(sw, sh), before);
        const int w = icon->CurrentWidth, h = icon->CurrentHeight;
        const int fit = std::max(1, sh / h < sw / w ? (sh - 4) / h : (sw - 4) / w);
        EXPECT_EQ(icon->Zoom, fit);
        EXPECT_EQ(icon->iconview->geometry(), QRect((sw - fit * w) / 2, (sh - fit * h) / 2, fit * w, fit * h));
        EXPECT_EQ(iconmain->FindComponent("bigbig")->property("Caption").toString(), QString::number(fit * 100) + " %");
        ExpectCanvasAtZoom(icon);
    }
}

// A filter previewed on a 64 px format, a click on a 32 px format of the same project, then
// Cancel: the canvas shows the 32 px picture whole at the zoom that fits it, and the 64 px
// picture is as it was.
TEST_F(ZoomRepaint, ACancelledFilterLeavesTheCanvasShowingTheFormatInFront)
{
    Tnewiconview* icon = NewProject("iconsize64", "iconcolorxp");
    ASSERT_TRUE(icon);
    AddFormat(icon, "icon32", "size32");
    ASSERT_EQ(icon->CurrentWidth, 32);
    Paint(icon);
    const auto select = [icon](int f) {
        qobject_cast<TCustomListBox*>(icon->MyListBox1)->SetItemIndex(f - 1);
        ASSERT_TRUE(ClickComponentByName(icon, "BitBtn46"));
        LetEventsRun();
    };
    select(1);
    ASSERT_EQ(icon->CurrentWidth, 64);
    Paint(icon);
    const QImage big = GdipImageData(icon->CurrentImage())->copy();
    ASSERT_TRUE(ClickComponentByName(iconmain, "Co1"));
    auto* dialog = qobject_cast<Tset_color*>(FindForm("set_color"));
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->Slider(1)->SetPosition(90);
    dialog->v1MouseDown(nullptr, mbLeft, {}, 1, 1);
    dialog->v1MouseUp(nullptr, mbLeft, {}, 1, 1);
    ASSERT_NE(Shown(icon), big) << "no preview";
    ASSERT_EQ(*GdipImageData(icon->CurrentImage()), big) << "the preview went into the format";
    select(2);
    ASSERT_EQ(icon->CurrentWidth, 32);
    if (dialog->isVisible()) {
        ASSERT_TRUE(ClickComponentByName(dialog, "suiButton3"));
    }
    LetEventsRun();
    EXPECT_EQ(icon->Zoom, icon->ScrollBox2->Height() / 32 < icon->ScrollBox2->Width() / 32
                              ? (icon->ScrollBox2->Height() - 4) / 32
                              : (icon->ScrollBox2->Width() - 4) / 32);
    ExpectCanvasAtZoom(icon);
    EXPECT_EQ(*GdipImageData(icon->FormatImages[1]), big) << "the preview stayed on the 64 px format";
}
