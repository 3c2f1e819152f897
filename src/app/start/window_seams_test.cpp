#include "app/start/testing_window_seams.h"

#include "document/copyimageokok.h"
#include "framework/label.h"
#include "import/selectimage.h"
#include "imaging/bitmap/image32.h"
#include "mainwindow/set_color.h"
#include "settings/setwindow.h"
#include "skin/controls/color_box.h"
#include "skin/controls/message_dialog.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

// Tile and Cascade arrange the user's projects, and the frame's window switching goes from one
// to the other; the hidden template stays parked out of sight and never comes to the front.
TEST_F(WindowSeams, TileAndCascadeLeaveTheTemplateParked)
{
    Tnewiconview* second = ProjectFromActiveDocument();
    ASSERT_TRUE(second);
    TForm* templ = FindForm("newiconview");
    ASSERT_TRUE(templ && templ->MdiFrame());
    const QRect parked = templ->MdiFrame()->geometry();
    const QRect area = iconmain->ClientArea()->viewport()->rect();
    ASSERT_FALSE(parked.intersects(area));
    for (const char* command : {"Tile1", "Cascade1", "Tile1"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(ClickComponentByName(iconmain, command));
        EXPECT_EQ(templ->MdiFrame()->geometry(), parked);
        EXPECT_FALSE(templ->Active());
        EXPECT_EQ(iconmain->ActiveDocumentName, "iconview2");
        for (Tnewiconview* project : {doc, second}) {
            const QRect frame = project->MdiFrame()->geometry();
            EXPECT_TRUE(area.contains(frame) && frame.width() > area.width() / 3) << project->objectName().toStdString();
        }
    }
    for (const char* name : {"iconview1", "iconview2", "iconview1"}) {
        QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::sendEvent(FindForm(iconmain->ActiveDocumentName), &ctrlTab);
        QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(FindForm(iconmain->ActiveDocumentName), &ctrlUp);
        EXPECT_FALSE(templ->Active());
        EXPECT_EQ(iconmain->ActiveDocumentName, name);
    }
}

// Whichever way a document comes to the front, the colour panel works with its kind: a colour
// with opacity in a true-colour document is not snapped to the 16-colour table of the project
// made last.
TEST_F(WindowSeams, TheColourPanelFollowsTheDocumentInFront)
{
    const struct {
        const char* Road;
        std::function<void()> Activate;
    } roads[] = {
        {"title bar", [this] { ClickTitleBar(doc); }},
        {"tile", [] { iconmain->icon1Click(nullptr); }},
        {"click", [this] { doc->suiForm1Click(doc); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        Tnewiconview* sixteen = NewProject("iconsize32", "iconcolor16");
        ASSERT_TRUE(sixteen);
        ASSERT_EQ(iconmain->NewImageKind, "16");
        road.Activate();
        ASSERT_EQ(iconmain->ActiveDocumentName, "iconview1");
        EXPECT_EQ(iconmain->NewImageKind, doc->FormatTable.Kind(doc->CurrentFormat()));
        EXPECT_EQ(iconmain->NewImageWidth, doc->CurrentWidth);
        if (!iconmain->ColorPanelLive)
            iconmain->Timer1Timer(nullptr);
        for (const auto& [bar, value] : {std::pair{"colorbarr", 0x80}, {"colorbarg", 0x40}, {"colorbarb", 0xC0}, {"colorbara", 140}})
            iconmain->SetTrackBarPosition(bar, value);
        EXPECT_EQ(iconmain->EditText("coloredit"), "8040C0");
        for (const auto& [edit, value] : {std::pair{"upa", "140"}, {"upr", "128"}, {"upg", "64"}, {"upb", "192"}})
            EXPECT_EQ(iconmain->EditText(edit), value) << edit;
        EXPECT_TRUE(qobject_cast<TControl*>(iconmain->FindComponent("colorbara"))->Visible());
        delete sixteen;
        LetEventsRun();
    }
}

// Cut, Copy and Delete work through the rectangle of the document it was drawn in: another
// document in front has nothing selected.
TEST_F(WindowSeams, ASelectionBelongsToTheDocumentItWasDrawnIn)
{
    Fill(doc, qRgb(200, 30, 30));
    Tnewiconview* second = ProjectFromActiveDocument();
    ASSERT_TRUE(second);
    Fill(second, qRgb(30, 30, 200));
    ClickTitleBar(doc);
    ASSERT_TRUE(ClickComponentByName(iconmain, "Selectall1"));
    const QImage first = Picture(doc), other = Picture(second);

    ClickTitleBar(second);
    ASSERT_EQ(iconmain->ActiveDocumentName, "iconview2");
    for (const char* command : {"ToolButton8", "ToolButton9", "ToolButton11"}) {
        SCOPED_TRACE(command);
        ClickComponentByName(iconmain, command);
        EXPECT_EQ(Picture(second), other);
        EXPECT_EQ(Picture(doc), first);
        ASSERT_EQ(second->FormatCount(), 1);
    }

    // Back in the document it was drawn in, the selection is still there to cut.
    ClickTitleBar(doc);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton8"));
    EXPECT_EQ(qAlpha(Picture(doc).pixel(5, 5)), 0);
    EXPECT_EQ(Picture(second), other);
}

// The paste box pastes into the document it was opened for, even when another one came to the
// front while it was open, and goes when that document closes.
TEST_F(WindowSeams, APasteGoesWhereItWasStarted)
{
    Tnewiconview* second = ProjectFromActiveDocument();
    ASSERT_TRUE(second);
    ASSERT_TRUE(ClickComponentByName(iconmain, "Selectall1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton10"));
    ASSERT_TRUE(copyimageokok && copyimageokok->isVisible());
    Tnewiconview* third = ProjectFromActiveDocument();
    ASSERT_TRUE(third);
    ASSERT_EQ(iconmain->ActiveDocumentName, "iconview3");

    ASSERT_TRUE(ClickComponentByName(copyimageokok, "suiButton1"));
    EXPECT_TRUE(second->Piece.Pasted());
    EXPECT_FALSE(third->Piece.Pasted());
    EXPECT_EQ(iconmain->ActiveDocumentName, "iconview2");

    // A box left open for a document that closes goes with it.
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton10"));
    ASSERT_TRUE(copyimageokok->isVisible());
    delete second;
    EXPECT_FALSE(copyimageokok->isVisible());
}

// The question of the Editing Options' OK is a window of the dialog's own, shown above it.
TEST_F(WindowSeams, TheEditingOptionsQuestionStandsAboveTheDialog)
{
    QWidget* owner = nullptr;
    QString text;
    EXPECT_TRUE(InEditingOptions([&](Tsetwindow* dialog) {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            auto* box = qobject_cast<TfrmMsg*>(r.Dialog);
            if (!box)
                return false;
            text = box->lbl->Caption();
            owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            EXPECT_TRUE(box->isWindow());
            r.Result = mrCancel;
            return true;
        });
        ClickComponentByName(dialog, "suiButton1");
    }));
    EXPECT_EQ(text, "Save changes to the Brelnova Studio parameter ?");
    EXPECT_EQ(owner, setwindow);
}

// Grid colours chosen in the Editing Options are the colours the canvas grid is drawn in, and
// the selection colour reaches the main window's state in the same form.
TEST_F(WindowSeams, EditingOptionsColoursArriveAsChosen)
{
    auto choose = [](int box, const char* name) {
        auto* colours = qobject_cast<TsuiCustomColorBox*>(setwindow->FindComponent(QStringLiteral("suiColorBox%1").arg(box)));
        ASSERT_TRUE(colours);
        for (int i = 0; i < colours->ColorCount(); ++i)
            if (colours->ColorNames(i).endsWith(QLatin1String(name))) {
                colours->SetSelected(colours->Colors(i));
                return;
            }
        FAIL() << name;
    };
    EXPECT_TRUE(InEditingOptions([&](Tsetwindow* dialog) {
        choose(4, "Red");  // the grid's every eighth line
        choose(3, "Lime"); // the grid's other lines
        choose(5, "Blue"); // the selection
        ClickComponentByName(dialog, "suiButton10");
    }));
    EXPECT_EQ(iconmain->GridColor1, 0xFFFF0000u);
    EXPECT_EQ(iconmain->GridColor2, 0xFF00FF00u);
    EXPECT_EQ(iconmain->SelectionColor, 0xFF0000FFu);

    ASSERT_FALSE(doc->GridOff);
    const int z = doc->Zoom;
    ASSERT_GE(z, 5);
    // What the canvas shows: the picture with the grid layer over it.
    const QImage canvas = doc->iconview->grab().toImage();
    const auto near = [](QRgb pixel, int r, int g, int b) {
        return std::abs(qRed(pixel) - r) < 40 && std::abs(qGreen(pixel) - g) < 40 && std::abs(qBlue(pixel) - b) < 40;
    };
    const QRgb minorLine = canvas.pixel(3 * z + z / 2, z), majorLine = canvas.pixel(3 * z + z / 2, 8 * z);
    EXPECT_TRUE(near(minorLine, 0, 255, 0)) << std::hex << minorLine;
    EXPECT_TRUE(near(majorLine, 255, 0, 0)) << std::hex << majorLine;
}

// The preview shows the document in front however it came there, and every document paints
// its own tile: work on a document behind reaches neither the preview nor another's tile.
TEST_F(WindowSeams, ThePreviewAndTheTilesShowTheRightDocument)
{
    const QRgb red = qRgb(220, 20, 20), blue = qRgb(20, 20, 220);
    Fill(doc, red);
    Tnewiconview* second = ProjectFromActiveDocument();
    ASSERT_TRUE(second);
    Fill(second, blue);
    EXPECT_EQ(CentreOf("iconshow"), blue);

    ClickTitleBar(doc);
    EXPECT_EQ(CentreOf("iconshow"), red);
    iconmain->icon2Click(nullptr);
    EXPECT_EQ(CentreOf("iconshow"), blue);
    iconmain->icon1Click(nullptr);
    EXPECT_EQ(CentreOf("iconshow"), red);
    Tnewiconview* third = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(third);
    EXPECT_NE(CentreOf("iconshow"), red);

    // An effect opened on the first document and cancelled while the second is in front: the
    // first document's restore paints its own tile, not the second's, nor the preview.
    iconmain->icon1Click(nullptr);
    ASSERT_TRUE(ClickComponentByName(iconmain, "Mosaic1"));
    ASSERT_TRUE(set_color && set_color->isVisible());
    set_color->RunCurrentEffect();
    iconmain->icon2Click(nullptr);
    ASSERT_EQ(CentreOf("icon2"), blue);
    ASSERT_TRUE(ClickComponentByName(set_color, "suiButton3"));
    EXPECT_EQ(CentreOf("icon1"), red);
    EXPECT_EQ(CentreOf("icon2"), blue);
    EXPECT_EQ(CentreOf("iconshow"), blue);
}

// The tab strip marks the tile of the document in front after every activation and close.
TEST_F(WindowSeams, TheTabStripMarksTheDocumentInFront)
{
    const QImage marked = iconmain->Picture("imagebgbg");
    auto markedTiles = [&marked] {
        QList<int> tiles;
        for (int n = 1; n <= 24; ++n)
            if (iconmain->Picture(QStringLiteral("iconbg%1").arg(n + 3)) == marked)
                tiles << n;
        return tiles;
    };
    Tnewiconview* second = ProjectFromActiveDocument();
    ASSERT_TRUE(second);
    EXPECT_EQ(markedTiles(), QList<int>{2});
    ClickTitleBar(doc);
    EXPECT_EQ(markedTiles(), QList<int>{1});
    Tnewiconview* third = NewProject("iconsize16", "iconcolor256");
    ASSERT_TRUE(third);
    EXPECT_EQ(markedTiles(), QList<int>{3});
    ClickTitleBar(second);
    EXPECT_EQ(markedTiles(), QList<int>{2});

    // Closing the document in front marks the one that takes its place; closing the last marks
    // none.
    {
        TDialogAnswererScope person([](TDialogRequest& r) {
            r.Result = mrNo;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "Close1"));
        LetEventsRun();
        ASSERT_FALSE(Document(2));
        ASSERT_TRUE(Document(iconmain->ActiveDocumentNumber));
        EXPECT_EQ(markedTiles(), QList<int>{iconmain->ActiveDocumentNumber});
        for (int n : {1, 3}) {
            if (Tnewiconview* d = Document(n))
                d->Close();
            LetEventsRun();
        }
    }
    EXPECT_EQ(markedTiles(), QList<int>{});
}

// Each tile shows its document's current format over the transparency pattern, as the preview
// does; a document that goes takes its tile and, the last one, the preview with it, but an exit
// cancelled at a later question leaves every tile as it was.
TEST_F(WindowSeams, TilesShowTheirDocumentsAndNothingOnceTheyGo)
{
    auto darkPixels = [](const QImage& picture) {
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 64;
        return dark;
    };
    // A new document is transparent: neither its tile nor the preview shows black.
    ASSERT_FALSE(iconmain->Picture("icon1").isNull());
    EXPECT_EQ(darkPixels(iconmain->Picture("icon1")), 0);
    EXPECT_EQ(darkPixels(iconmain->Picture("iconshow")), 0);
    // A 16 x 16 format is drawn unscaled on both, over the same pattern.
    Tnewiconview* mono = NewProject("iconsize16", "iconcolor1");
    ASSERT_TRUE(mono);
    QImage drawn = Picture(mono);
    for (int x = 0; x < 16; ++x)
        drawn.setPixel(x, 8, 0xFFFFFFFFu);
    GdipImageData(mono->CurrentImage())->swap(drawn);
    mono->RebuildView();
    mono->UpdateThumbnails();
    const QImage tile = iconmain->Picture("icon2");
    EXPECT_EQ(tile.size(), QSize(16, 16));
    EXPECT_TRUE(tile.convertToFormat(QImage::Format_RGB32) ==
                iconmain->Picture("iconshow").convertToFormat(QImage::Format_RGB32));
    // The preview lies whole in the middle of its frame.
    auto* frame = qobject_cast<TControl*>(iconmain->FindComponent("Imageoo"));
    auto* preview = qobject_cast<TControl*>(iconmain->FindComponent("iconshow"));
    ASSERT_TRUE(frame && preview);
    EXPECT_EQ(preview->BoundsRect().Left * 2 + 16, frame->Width());
    EXPECT_EQ(preview->BoundsRect().Top * 2 + 16, frame->Height());

    // Exit: No for both documents, then Cancel for the GIF builder's frame.
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewGIFProjectFromCurrentImage1"));
    const QImage tiles[2] = {iconmain->Picture("icon1"), iconmain->Picture("icon2")};
    const QImage shown = iconmain->Picture("iconshow");
    {
        int asked = 0;
        TDialogAnswererScope person([&asked](TDialogRequest& r) {
            r.Result = ++asked <= 2 ? mrNo : mrCancel;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "Exit1"));
        LetEventsRun();
        ASSERT_EQ(asked, 3);
    }
    ASSERT_TRUE(Document(1) && Document(2));
    EXPECT_TRUE(iconmain->Picture("icon1") == tiles[0]);
    EXPECT_TRUE(iconmain->Picture("icon2") == tiles[1]);
    // Each question brought its document to the front; back at the one in front before, the
    // preview is what it was.
    EXPECT_FALSE(iconmain->Picture("iconshow").isNull());
    ClickTitleBar(Document(2));
    Document(2)->suiForm1Click(Document(2));
    EXPECT_TRUE(iconmain->Picture("iconshow") == shown);

    // Closed, a document leaves an empty tile; the last one an empty preview too.
    CloseAnsweringNo();
    ASSERT_FALSE(Document(2));
    EXPECT_TRUE(iconmain->Picture("icon2").isNull());
    EXPECT_FALSE(iconmain->Picture("iconshow").isNull());
    CloseAnsweringNo();
    ASSERT_FALSE(Document(1));
    for (int n = 1; n <= 24; ++n)
        EXPECT_TRUE(iconmain->Picture(QStringLiteral("icon%1").arg(n)).isNull()) << n;
    EXPECT_TRUE(iconmain->Picture("iconshow").isNull());
    // Nor does the picture below the strip, which stands for tile 2, look like a document.
    const QImage below = iconmain->Picture("bgokbg");
    EXPECT_EQ(below.pixel(10, 10), below.pixel(14, 10));
}

// The master opacity speaks per cent from the start: its edit and label follow the bar's every
// move, the reset to full opacity included.
TEST_F(WindowSeams, TheMasterOpacityReadsPerCentFromTheStart)
{
    auto shown = [] {
        return (iconmain->EditText("opacity") + "|" + iconmain->FindComponent("layerok")->property("Caption").toString())
            .toStdString();
    };
    EXPECT_EQ(shown(), "100|100%");
    iconmain->SetTrackBarPosition("layer_a", 105);
    EXPECT_EQ(shown(), "41|41%");
    iconmain->SetTrackBarPosition("layer_a", 255);
    EXPECT_EQ(shown(), "100|100%");
}

namespace {

// Started with an icon holding an image too large to edit, which its project keeps unedited.
class StartedWithKeptImages : public WindowSeams {
protected:
    QStringList Arguments() override
    {
        const QString path = dir.filePath("pillow.ico");
        QFile::copy(TestDataPath("icons/pillow/pillow.ico"), path);
        return {path};
    }
    static std::string Label(const char* name)
    {
        return iconmain->FindComponent(QLatin1String(name))->property("Caption").toString().toStdString();
    }
};

} // namespace

// The status line speaks of the document in front, and of none once every document is closed.
TEST_F(StartedWithKeptImages, TheStatusLineSpeaksOfTheDocumentInFront)
{
    const std::string kept = "1 image(s) kept unedited";
    EXPECT_EQ(Label("openstatus"), kept);
    Tnewiconview* other = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(other);
    EXPECT_EQ(Label("openstatus"), "");
    iconmain->icon1Click(nullptr);
    EXPECT_EQ(Label("openstatus"), kept);
    // The cell under the pointer and the size of a drag belong to the document they were read
    // in: another in front starts again from 0,0.
    iconmain->SetLabelText(QStringLiteral("beginxy"), QStringLiteral("4,46"));
    iconmain->SetLabelText(QStringLiteral("whsize"), QStringLiteral("10,16"));
    ClickTitleBar(other);
    EXPECT_EQ(Label("openstatus"), "");
    EXPECT_EQ(Label("beginxy"), "0,0");
    EXPECT_EQ(Label("whsize"), "0,0");
    ClickTitleBar(doc);
    EXPECT_EQ(Label("openstatus"), kept);

    CloseAnsweringNo(doc);
    ASSERT_FALSE(Document(1));
    EXPECT_EQ(Label("openstatus"), "");
    CloseAnsweringNo(other);
    for (const char* label : {"openstatus", "projectcaption", "formaticon", "beginxy", "whsize"})
        EXPECT_EQ(Label(label), "") << label;
}

// A capture pasted into the document in front reaches its tile and the preview at once.
TEST_F(WindowSeams, APastedCaptureShowsOnTheTileAndThePreview)
{
    const QRgb green = qRgb(20, 200, 40);
    TDialogAnswererScope person([](TDialogRequest& r) {
        r.Result = r.Text.startsWith(QLatin1String("Image file has changed")) ? IDYES : IDOK;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(iconmain, "CaptureTool1"));
    ASSERT_TRUE(selectimage);
    // The block under the pointer, as the tool samples it.
    selectimage->CapturedBitmap = QImage(48, 48, QImage::Format_ARGB32);
    selectimage->CapturedBitmap.fill(green);
    selectimage->CaptureArmed = 1;
    CaptureHotKeyPressed(Tselectimage::kHotKeyId);
    LetEventsRun();
    ASSERT_EQ(Picture(doc).pixel(24, 24), green);
    EXPECT_EQ(CentreOf("iconshow"), green);
    EXPECT_EQ(CentreOf("icon1"), green);
}

// The Edit menu offers the standard format the document in front lacks: once it is added, the
// item names the next one, and another document in front has its own offer.
TEST_F(WindowSeams, TheEditMenusFormatOfferFollowsTheDocumentInFront)
{
    auto offer = [] {
        QObject* item = iconmain->FindComponent("addnow1");
        return item ? item->property("Caption").toString() : QString();
    };
    auto formats = [](Tnewiconview* d) {
        QStringList names;
        for (int f = 1; f <= d->FormatCount(); ++f)
            names << d->FormatTable.Width(f) + " * " + d->FormatTable.Height(f) + " " + d->FormatTable.Kind(f);
        return names;
    };
    for (int round = 0; round < 2; ++round) {
        const QString offered = offer();
        ASSERT_TRUE(offered.startsWith("Create ") && offered.endsWith(" Image Format")) << offered.toStdString();
        const QString format = offered.mid(7, offered.size() - 7 - 13);
        ASSERT_FALSE(formats(doc).contains(format)) << format.toStdString();
        ASSERT_TRUE(ClickComponentByName(iconmain, "addnow1"));
        EXPECT_TRUE(formats(doc).contains(format)) << format.toStdString();
        EXPECT_NE(offer(), offered);
    }
    const QString first = offer();
    Tnewiconview* other = NewProject("iconsize16", "iconcolor256");
    ASSERT_TRUE(other);
    EXPECT_NE(offer(), first);
    ClickTitleBar(doc);
    EXPECT_EQ(offer(), first);
}
