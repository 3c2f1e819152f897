// The filters and effects dialog works on the picture the user sees: an edit made in the document
// while the dialog stands open stays the user's (Cancel takes back only the dialog's effect, the
// next result is computed from the edit), and a number typed into a value box previews as a move of its slider does,
// applied by OK as one undo step.

#include "app/start/testing_window_seams.h"

#include "framework/edit.h"
#include "mainwindow/set_color.h"
#include "skin/controls/track_bar.h"

#include <QTest>

#include <algorithm>
#include <functional>

namespace {

class EffectDialogEdits : public WindowSeams {
protected:
    void SetUp() override
    {
        WindowSeams::SetUp();
        // A picture with something to shift and to colour: a bar of one colour on another.
        QImage* pixels = GdipImageData(doc->CurrentImage());
        pixels->fill(qRgba(40, 120, 200, 255));
        for (int y = 0; y < pixels->height(); ++y)
            for (int x = 0; x < 4; ++x)
                pixels->setPixel(x, y, qRgba(230, 200, 30, 255));
        doc->RebuildView();
    }
    // A click on the bar of slider k: it moves a step along and is released.
    static void ClickSlider(int k)
    {
        TsuiTrackBar* slider = set_color->Slider(k);
        ASSERT_TRUE(slider);
        const int step = std::max(1, (slider->Max() - slider->Min()) / 5);
        slider->SetPosition(slider->Position() + step <= slider->Max() ? slider->Position() + step : slider->Position() - step);
        switch (k) {
        case 1: set_color->v1MouseDown(nullptr, mbLeft, {}, 1, 1); set_color->v1MouseUp(nullptr, mbLeft, {}, 1, 1); break;
        case 2: set_color->v2MouseDown(nullptr, mbLeft, {}, 1, 1); set_color->v2MouseUp(nullptr, mbLeft, {}, 1, 1); break;
        default: set_color->v3MouseDown(nullptr, mbLeft, {}, 1, 1); set_color->v3MouseUp(nullptr, mbLeft, {}, 1, 1); break;
        }
    }
    static void SetPicture(Tnewiconview* d, const QImage& picture)
    {
        *GdipImageData(d->CurrentImage()) = picture;
        d->RebuildView();
    }
    // Ctrl+A and a number in value box k, key by key.
    static void TypeInto(int k, const QString& number)
    {
        auto* box = qobject_cast<TCustomEdit*>(set_color->FindComponent(QStringLiteral("text%1").arg(k)));
        ASSERT_TRUE(box);
        QString text;
        for (QChar c : number)
            box->SetText(text += c);
    }
    int Steps() const { return doc->FormatTable.UndoStateCount(doc->CurrentFormat()); }
};

// A preview shown, the document clicked and edited there (Right pressed, a pencil dot), then
// Cancel or Escape: the edit stays, made on the user's own picture, and the effect goes; Undo and
// Redo step through the user's edit only. The same after the dialog's own Undo and a new preview,
// and when the dialog is replaced by a filter opened for another document.
TEST_F(EffectDialogEdits, CancelTakesTheEffectBackAndKeepsTheEditMadeMeanwhile)
{
    const QImage original = Picture(doc);
    const struct {
        const char* Name;
        std::function<void()> Edit;
    } edits[] = {
        {"Right", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "ShiftRight1")); }},
        {"pencil", [this] {
             ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
             const int z = doc->Zoom;
             QTest::mouseClick(doc->iconview, Qt::LeftButton, {}, QPoint(10 * z + z / 2, 10 * z + z / 2));
         }},
    };
    const struct {
        const char* Name;
        std::function<void()> Before; // after the first preview
        std::function<void()> End;
    } ends[] = {
        {"Cancel", [] {}, [] { ASSERT_TRUE(ClickComponentByName(set_color, "suiButton3")); }},
        {"Escape", [] {}, [] { QTest::keyClick(set_color, Qt::Key_Escape); }},
        {"the dialog's Undo first", [] {
             ASSERT_TRUE(ClickComponentByName(set_color, "suiButton2"));
             ClickSlider(1);
         },
         [] { ASSERT_TRUE(ClickComponentByName(set_color, "suiButton3")); }},
        {"replaced by a filter for another document", [] {}, [this] {
             Tnewiconview* other = NewProject("iconsize32", "iconcolorxp");
             ASSERT_TRUE(other);
             Fill(other, qRgba(90, 90, 90, 255));
             ASSERT_TRUE(ClickComponentByName(iconmain, "BrightnessContrast1"));
             ASSERT_TRUE(ClickComponentByName(set_color, "suiButton3"));
             CloseAnsweringNo(other);
             ClickTitleBar(doc);
         }},
    };
    for (const char* effect : {"Co1", "BrightnessContrast1", "ile11"})
        for (const auto& edit : edits)
            for (const auto& end : ends) {
                SCOPED_TRACE(std::string(effect) + ", " + edit.Name + ", " + end.Name);
                // The edit alone, as the user's own picture takes it.
                SetPicture(doc, original);
                doc->EnsureBaseState();
                doc->RecordStep();
                ClickTitleBar(doc);
                edit.Edit();
                const QImage edited = Picture(doc);
                ASSERT_NE(edited, original);
                SetPicture(doc, original);
                doc->RecordStep();
                const int steps = Steps();

                ASSERT_TRUE(ClickComponentByName(iconmain, effect));
                ASSERT_TRUE(set_color && set_color->isVisible());
                ClickSlider(1);
                ASSERT_NE(Shown(doc), original);
                ASSERT_EQ(Picture(doc), original) << "the preview went into the picture";
                end.Before();
                ClickTitleBar(doc);
                edit.Edit();
                LetEventsRun();
                EXPECT_NE(Shown(doc), edited) << "the effect was not shown again over the edit";
                EXPECT_EQ(Picture(doc), edited) << "the edit did not land on the user's own picture";
                end.End();
                LetEventsRun();
                EXPECT_FALSE(set_color->isVisible());
                EXPECT_EQ(Picture(doc), edited) << "the effect stayed, or the edit went";
                EXPECT_EQ(Shown(doc), edited) << "the effect is still shown";
                EXPECT_EQ(Steps(), steps + 1) << "a step of the dialog is in the history";
                ASSERT_TRUE(ClickComponentByName(iconmain, "Undo1"));
                EXPECT_EQ(Picture(doc), original);
                ASSERT_TRUE(ClickComponentByName(iconmain, "Redo1"));
                EXPECT_EQ(Picture(doc), edited);
            }
}

// An edit before any preview: the next result is computed from the edited picture, and Cancel
// gives that picture back, not the one the dialog was opened on.
TEST_F(EffectDialogEdits, AResultAfterAnEditStartsFromTheEditedPicture)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "Co1"));
    ClickTitleBar(doc);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ShiftRight1"));
    const QImage shifted = Picture(doc);
    ClickSlider(1);
    const QImage preview = Shown(doc);
    ASSERT_NE(preview, shifted);
    // The shift survives the effect: the yellow bar starts one pixel to the right.
    EXPECT_NE(preview.pixel(0, 3), preview.pixel(1, 3));
    EXPECT_EQ(qAlpha(preview.pixel(0, 3)), qAlpha(shifted.pixel(0, 3)));
    ASSERT_TRUE(ClickComponentByName(set_color, "suiButton3"));
    EXPECT_EQ(Picture(doc), shifted);
}

// A number typed into a value box: the slider and label follow, the document previews it, and OK
// applies what the dialog shows as one undo step (Return presses OK the same way).
TEST_F(EffectDialogEdits, ATypedNumberPreviewsAndOkAppliesIt)
{
    const struct {
        const char* Effect;
        int Box;
        const char* Label;
    } cases[] = {{"BrightnessContrast1", 2, "Brightness:: 60"}, {"weakGamma1", 1, "Depth:: 25"}, {"Co1", 2, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Effect);
        const QImage before = Picture(doc);
        const int steps = Steps();
        ASSERT_TRUE(ClickComponentByName(iconmain, c.Effect));
        const QString number = c.Box == 2 && QLatin1String(c.Effect) == QLatin1String("BrightnessContrast1") ? "60" : "25";
        TypeInto(c.Box, number);
        EXPECT_EQ(set_color->Slider(c.Box)->Position(), number.toInt());
        if (c.Label) {
            EXPECT_EQ(set_color->FindComponent(QStringLiteral("l%1").arg(c.Box))->property("Caption").toString(),
                      QLatin1String(c.Label));
        }
        const QImage previewed = Shown(doc);
        EXPECT_NE(previewed, before) << "the typed number did not preview";
        EXPECT_EQ(Picture(doc), before) << "the preview went into the picture";
        EXPECT_EQ(Steps(), steps);
        ASSERT_TRUE(ClickComponentByName(set_color, "suiButton1")); // OK
        EXPECT_EQ(Picture(doc), previewed);
        ASSERT_TRUE(ClickComponentByName(iconmain, "Undo1"));
        EXPECT_EQ(Picture(doc), before);
        ASSERT_TRUE(ClickComponentByName(iconmain, "Redo1"));
    }
}

} // namespace
