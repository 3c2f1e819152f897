#include "app/start/testing_window_seams.h"

#include "document/copyimageokok.h"
#include "document/deleteicon.h"
#include "document/iconset.h"
#include "document/my_list_box.h"
#include "document/selection.h"
#include "document/picture_view.h"
#include "imaging/bitmap/image32.h"
#include "mainwindow/configuration_file.h"
#include "settings/setwindow.h"
#include "skin/controls/color_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

namespace {

class DocumentSeams : public WindowSeams {
protected:
    static bool WithinOneStep(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 || std::abs(qBlue(p) - qBlue(q)) > 1)
                    return false;
            }
        return true;
    }
};

} // namespace

// A format added from the list popup is the chosen one at once: its entry is highlighted and the
// Delete button, the Delete key, the Edit menu and the popup each ask to remove it; adding it
// leaves the drawing colour as the user set it, on screen and in the configuration file.
TEST_F(DocumentSeams, ANewFormatIsTheChosenOneAndLeavesTheDrawingColourAlone)
{
    const QString alpha = iconmain->EditText(QStringLiteral("upa"));
    const int bar = iconmain->TrackBarPosition(QStringLiteral("colorbara"));
    ASSERT_EQ(alpha, "255");

    const struct {
        const char* Name;
        std::function<void()> Remove;
    } removers[] = {
        {"the Delete button", [] { ClickComponentByName(iconmain, "ToolButton11"); }},
        {"the Delete key",
         [] {
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
             QApplication::sendEvent(iconmain, &down);
         }},
        {"Edit > Remove This Image Format", [] { ClickComponentByName(iconmain, "RemoveThisImageFormat1"); }},
        {"the list popup's Remove", [this] { ClickComponentByName(doc, "RemoveImageFormat1"); }},
    };
    for (const auto& r : removers) {
        SCOPED_TRACE(r.Name);
        AddFormat(doc, "icon32", "size16");
        ASSERT_EQ(doc->FormatCount(), 2);
        EXPECT_EQ(doc->CurrentWidth, 16);
        EXPECT_EQ(iconmain->EditText(QStringLiteral("upa")), alpha);
        EXPECT_EQ(iconmain->TrackBarPosition(QStringLiteral("colorbara")), bar);
        EXPECT_TRUE(iconmain->FindComponent(QStringLiteral("colorbara"))->property("Visible").toBool());
        // What the next start reads: nothing stored yet, or the colour as it is.
        const QString storedAlpha = ReadConfiguration(QStringLiteral("up_color"), QStringLiteral("a"));
        EXPECT_TRUE(ConfigurationValueMissing(storedAlpha) || storedAlpha == alpha) << storedAlpha.toStdString();
        // The entry of the new format is drawn as the clicked one.
        EXPECT_TRUE(doc->ListClicked);
        EXPECT_EQ(doc->FormatList()->ItemIndex(), doc->CurrentFormat() - 1);

        QString asked;
        TDialogAnswererScope person([&](TDialogRequest& q) {
            auto* question = qobject_cast<Tdeleteicon*>(q.Dialog);
            if (!question)
                return false;
            asked = question->FindComponent(QStringLiteral("Label2"))->property("Caption").toString();
            ClickComponentByName(question, "suiButton1");
            q.Result = mrOk;
            return true;
        });
        r.Remove();
        EXPECT_EQ(asked, "16 * 16 - XP");
        ASSERT_EQ(doc->FormatCount(), 1);
        EXPECT_EQ(doc->CurrentWidth, 48);
    }
}

// What floats (a text placed with OK, a paste, a selection moved with the Selection tool) stays on
// the canvas, where it is, after each push of the modal Editing Options: the OK of either page
// and Default change the backdrop, grid and selection colours and nothing else.
TEST_F(DocumentSeams, WhatFloatsStaysInViewThroughTheEditingOptions)
{
    const struct {
        const char* Road;
        std::function<void()> Float;
    } roads[] = {
        {"text",
         [] {
             ASSERT_TRUE(ClickComponentByName(iconmain, "Text1"));
             ASSERT_TRUE(iconset);
             iconset->Timer1Timer(nullptr);
             ASSERT_TRUE(ClickComponentByName(iconset, "suiButton1"));
         }},
        {"paste",
         [this] {
             // The block copied, pasted at the corner.
             ASSERT_TRUE(ClickComponentByName(iconmain, "Selection1"));
             DragOverlay(doc, 2, 2, 5, 5);
             ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9"));
             ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton10"));
             ASSERT_TRUE(copyimageokok);
             ASSERT_TRUE(ClickComponentByName(copyimageokok, "suiButton1"));
         }},
        {"moved selection",
         [this] {
             ASSERT_TRUE(ClickComponentByName(iconmain, "Selection1"));
             DragOverlay(doc, 2, 2, 5, 5);
             DragOverlay(doc, 3, 3, 20, 24);
         }},
    };
    const struct {
        const char* Button;
        const char* Name;
    } pushes[] = {{"suiButton1", "Background Color OK"}, {"suiButton3", "Default"}, {"suiButton10", "Selection and Grid OK"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        // A picture with a block in the corner, over which the floating pixels are shown apart.
        QImage* picture = GdipImageData(doc->CurrentImage());
        picture->fill(0);
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x)
                picture->setPixel(x, y, qRgba(30, 120, 200, 255));
        doc->RebuildView();
        road.Float();
        // The overlay's first paint puts pasted and text pixels at the canvas's corner.
        LetEventsRun();
        Canvas(doc);
        LetEventsRun();
        ASSERT_TRUE(doc->HasFloatingPixels());
        const QImage shown = Canvas(doc), held = Picture(doc);
        doc->PaintBox1->Hide();
        const QImage shownWithoutMarquee = Canvas(doc);
        doc->PaintBox1->Show();
        for (const auto& push : pushes) {
            SCOPED_TRACE(push.Name);
            EXPECT_TRUE(InEditingOptions([&](Tsetwindow* d) { ClickComponentByName(d, QLatin1String(push.Button)); }));
            LetEventsRun();
            EXPECT_TRUE(doc->HasFloatingPixels());
            EXPECT_EQ(Picture(doc), held);
            EXPECT_TRUE(Canvas(doc) == shown);
        }
        // Dropped as before: the floating pixels land where they were shown.
        ASSERT_TRUE(ClickComponentByName(doc, "BitBtn1"));
        EXPECT_FALSE(doc->HasFloatingPixels());
        doc->PaintBox1->Hide();
        // (Blended once over the checkerboard on screen, once into the format: a step of rounding.)
        EXPECT_TRUE(WithinOneStep(Canvas(doc), shownWithoutMarquee));
    }
}

// The Editing Options open with the backdrop, grid and selection colours in effect, so OK at once
// changes nothing on screen; a backdrop chosen is what the dialog shows the next time.
TEST_F(DocumentSeams, TheEditingOptionsOpenWithWhatIsInEffect)
{
    const auto backdrop = [this] { return PictureOfImage(doc->bgimage); };
    const QImage canvas = Canvas(doc), tile = backdrop();
    const auto shows = [](Tsetwindow* d, const char* style, uint32_t colour1, uint32_t colour2) {
        EXPECT_EQ(d->FindComponent(QStringLiteral("suiComboBox1"))->property("Text").toString(), style);
        EXPECT_EQ(d->BoxColor(1), colour1);
        EXPECT_EQ(d->BoxColor(2), colour2);
        EXPECT_EQ(d->BoxColor(4), iconmain->GridColor1);
        EXPECT_EQ(d->BoxColor(3), iconmain->GridColor2);
        EXPECT_EQ(d->BoxColor(5), iconmain->SelectionColor);
    };
    EXPECT_TRUE(InEditingOptions([&](Tsetwindow* d) {
        shows(d, "smaller", 0xFFEBEBEB, 0xFFFFFFFF);
        ClickComponentByName(d, "suiButton1");
    }));
    EXPECT_EQ(backdrop(), tile);
    EXPECT_TRUE(Canvas(doc) == canvas);

    // A backdrop of its own, shown again at the next opening; Default brings the first back.
    EXPECT_TRUE(InEditingOptions([&](Tsetwindow* d) {
        d->FindComponent(QStringLiteral("suiComboBox1"))->setProperty("Text", "big");
        d->SetBoxColor(1, 0xFFFF0000);
        d->SetBoxColor(2, 0xFF0000FF);
        ClickComponentByName(d, "suiButton1");
    }));
    EXPECT_NE(backdrop(), tile);
    EXPECT_TRUE(InEditingOptions([&](Tsetwindow* d) {
        shows(d, "big", 0xFFFF0000, 0xFF0000FF);
        ClickComponentByName(d, "suiButton3");
    }));
    EXPECT_EQ(backdrop(), tile);
    EXPECT_TRUE(InEditingOptions([&](Tsetwindow* d) {
        shows(d, "smaller", 0xFFEBEBEB, 0xFFFFFFFF);
        ClickComponentByName(d, "suiButton2");
    }));
}
