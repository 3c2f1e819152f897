// A filter's preview belongs to the picture it was computed from: whatever changes the picture in
// sight while the dialog stands open (another dialog's OK, the master opacity box, a new format
// that comes in front) makes the dialog show its effect of the picture as it now is, and OK
// writes that, the picture the canvas showed. Every picture is read back from the saved file.

#include "app/start/testing_four_formats.h"

#include "mainwindow/userrgbform.h"

#include <QLineEdit>

namespace {

class PreviewFollowsPicture : public FourFormatsProgram {
protected:
    // Waits until the document shows a picture other than the one given (a preview computed
    // again is shown once the change that called for it is done).
    static bool ShowsOtherThan(Tnewiconview* project, const QImage& picture)
    {
        return QTest::qWaitFor([&] { return Shown(project) != picture; }, 5000);
    }
    // The picture the effect makes of the picture in sight now, computed afresh: the preview
    // taken down, the effect launched again, its preview read and taken down again.
    static QImage FreshPreview(Tnewiconview* project, const char* effect)
    {
        if (set_color && set_color->isVisible()) {
            EXPECT_TRUE(ClickComponentByName(set_color, "suiButton3"));
        }
        const QImage own = Picture(project);
        Preview(effect);
        const QImage shown = Shown(project);
        EXPECT_TRUE(ClickComponentByName(set_color, "suiButton3"));
        EXPECT_EQ(Picture(project), own);
        return shown;
    }
    // The image of the file of that width and depth (7 for 32 bits).
    static QImage SavedImage(const QString& file, int width, int depth)
    {
        for (const TSavedImage& image : SavedImages(file))
            if (image.Picture.width() == width && image.Depth == depth)
                return image.Picture;
        return QImage();
    }
};

} // namespace

// Brightness or Mosaic previewed on the 32-bit format, Color Balance's blue bar at +97 released
// and OK: the preview shows the effect of the balanced picture; the filter's OK writes exactly
// that, its Cancel leaves the balanced picture, and the balance stays a step of its own.
TEST_F(PreviewFollowsPicture, AnotherDialogsOkUnderAPreviewIsKept)
{
    for (const char* effect : {"BrightnessContrast1", "Mosaic1"})
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(effect) + (ok ? ", OK" : ", Cancel"));
            const QString file = dir.filePath(QStringLiteral("balance%1%2.ico").arg(effect).arg(ok));
            Tnewiconview* project = FourFormats(file);
            ASSERT_TRUE(project);
            const auto before = Images(file);
            const int steps = project->FormatTable.UndoStateCount(project->CurrentFormat());

            Preview(effect);
            const QImage unbalancedPreview = Shown(project);
            ASSERT_NE(unbalancedPreview, before.at("XP")) << "no preview";
            TDialogAnswererScope person([&](TDialogRequest& r) {
                auto* balance = qobject_cast<TuserRGBForm*>(r.Dialog);
                if (!balance)
                    return false;
                balance->Bar(3)->SetPosition(97);
                balance->RedTrackBarMouseDown(balance, mbLeft, TShiftState(ssLeft), 0, 0);
                balance->RedTrackBarMouseUp(balance, mbLeft, TShiftState(), 0, 0);
                ClickComponentByName(balance, "suiButton1");
                r.Result = mrOk;
                return true;
            });
            ASSERT_TRUE(ClickComponentByName(iconmain, "ColorBalance1"));
            const QImage balanced = Picture(project);
            ASSERT_NE(balanced, before.at("XP")) << "the balance was not made";
            ASSERT_TRUE(ShowsOtherThan(project, balanced)) << "the preview went and did not come back";
            const QImage shown = Shown(project);
            EXPECT_NE(shown, unbalancedPreview) << "the preview of the picture before the balance is shown";

            ASSERT_TRUE(ClickComponentByName(set_color, ok ? "suiButton1" : "suiButton3"));
            LetEventsRun();
            CtrlS();
            const auto after = Images(file);
            for (const char* kind : {"256", "16", "Mono"})
                EXPECT_EQ(after.at(kind), before.at(kind)) << kind << " changed";
            EXPECT_EQ(after.at("XP"), ok ? shown : balanced) << "the file holds another picture than the one shown";
            EXPECT_EQ(project->FormatTable.UndoStateCount(project->CurrentFormat()), steps + (ok ? 2 : 1));
            if (ok) {
                // The effect of the balanced picture, computed afresh with it in sight.
                ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5")); // Undo
                ASSERT_EQ(Picture(project), balanced) << "Undo of the effect did not give the balance back";
                EXPECT_EQ(FreshPreview(project, effect), shown);
            }
            CloseAnsweringNo(project);
        }
}

// Brightness previewed, 50 typed into the master opacity box and Return: the canvas shows the
// effect of the faded picture; OK writes that, Cancel the faded picture alone.
TEST_F(PreviewFollowsPicture, TheOpacityBoxUnderAPreviewFadesThePictureShown)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const QString file = dir.filePath(QStringLiteral("opacity%1.ico").arg(ok));
        Tnewiconview* project = FourFormats(file);
        ASSERT_TRUE(project);
        const auto before = Images(file);
        Preview("BrightnessContrast1");
        const QImage brightened = Shown(project);
        ASSERT_NE(brightened, before.at("XP"));

        auto* box = qobject_cast<QWidget*>(iconmain->FindComponent("opacity"))->findChild<QLineEdit*>();
        ASSERT_TRUE(box && box->isVisible());
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_5);
        LetEventsRun();
        QTest::keyClick(box, Qt::Key_0);
        QTest::keyClick(box, Qt::Key_Return);
        const QImage faded = Picture(project);
        ASSERT_EQ(qAlpha(faded.pixel(0, 0)), 128) << "the box did not fade the picture";
        ASSERT_TRUE(ShowsOtherThan(project, faded)) << "the preview went and did not come back";
        const QImage shown = Shown(project);
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 128) << "the preview is not of the faded picture";
        EXPECT_NE(shown, brightened);
        EXPECT_EQ(set_color->Slider(2)->Position(), 80);

        ASSERT_TRUE(ClickComponentByName(set_color, ok ? "suiButton1" : "suiButton3"));
        LetEventsRun();
        CtrlS();
        const auto after = Images(file);
        EXPECT_EQ(after.at("XP"), ok ? shown : faded) << "the file holds another picture than the one shown";
        for (const char* kind : {"256", "16", "Mono"})
            EXPECT_EQ(after.at(kind), before.at(kind)) << kind << " changed";
        if (ok) {
            ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5")); // Undo
            ASSERT_EQ(Picture(project), faded) << "Undo of the effect did not give the faded picture back";
            EXPECT_EQ(FreshPreview(project, "BrightnessContrast1"), shown);
        }
        CloseAnsweringNo(project);
    }
}

// Edit > Create N * N XP Image Format with Brightness previewed on the 32-bit format: the new
// format, made from the 32-bit format's own picture, comes in front above it (48 x 48) or below
// it (16 x 16, on a project that holds 48 x 48 already) and shows the effect of its own picture;
// OK writes exactly that into it, Cancel leaves it its own picture, and the 32-bit format keeps
// its picture either way. The item's caption names the format it makes.
TEST_F(PreviewFollowsPicture, ANewStandardFormatInFrontShowsItsOwnPreview)
{
    for (const int side : {48, 16})
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::to_string(side) + (ok ? ", OK" : ", Cancel"));
            const QString file = dir.filePath(QStringLiteral("standard%1%2.ico").arg(side).arg(ok));
            Tnewiconview* project = FourFormats(file);
            ASSERT_TRUE(project);
            if (side == 16) {
                AddFormat(project, "icon32", "size48");
                for (int f = 1; f <= project->FormatCount(); ++f)
                    if (project->FormatTable.Width(f) == "32" && project->FormatTable.Kind(f) == "XP")
                        ClickFormat(project, f);
                ASSERT_EQ(project->CurrentWidth, 32);
                ASSERT_EQ(project->CurrentKind, "XP");
                CtrlS();
            }
            const QImage own = SavedImage(file, 32, 7);
            ASSERT_FALSE(own.isNull());
            const QString caption = QStringLiteral("Create %1 * %1 XP Image Format").arg(side);
            EXPECT_EQ(iconmain->FindComponent("addnow1")->property("Caption").toString(), caption);

            Preview("BrightnessContrast1");
            const QImage previewed = Shown(project);
            ASSERT_NE(previewed, own);
            ASSERT_TRUE(ClickComponentByName(iconmain, "addnow1"));
            ASSERT_EQ(project->CurrentWidth, side);
            ASSERT_EQ(project->CurrentKind, "XP");
            const QImage made = Picture(project);
            ASSERT_TRUE(ShowsOtherThan(project, made)) << "the new format in front shows no preview";
            const QImage shown = Shown(project);
            EXPECT_EQ(shown.size(), made.size());

            ASSERT_TRUE(ClickComponentByName(set_color, ok ? "suiButton1" : "suiButton3"));
            LetEventsRun();
            CtrlS();
            EXPECT_EQ(SavedImage(file, side, 7), ok ? shown : made) << "the file holds another picture than the one shown";
            EXPECT_EQ(SavedImage(file, 32, 7), own) << "the previewed format changed";
            if (ok) {
                ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5")); // Undo
                ASSERT_EQ(Picture(project), made);
                EXPECT_EQ(FreshPreview(project, "BrightnessContrast1"), shown);
            }
            CloseAnsweringNo(project);
        }
}

// A project holding 48, 32 and 16 x 16 at 32 bits: the item offers, and makes, 48 x 48 at 24 bits.
TEST_F(PreviewFollowsPicture, TheStandardFormatItemMakesTheFormatItNames)
{
    Tnewiconview* project = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(project);
    AddFormat(project, "icon32", "size48");
    AddFormat(project, "icon32", "size16");
    EXPECT_EQ(iconmain->FindComponent("addnow1")->property("Caption").toString(), "Create 48 * 48 16.8M Image Format");
    ASSERT_TRUE(ClickComponentByName(iconmain, "addnow1"));
    EXPECT_EQ(project->FormatCount(), 4);
    EXPECT_EQ(project->CurrentWidth, 48);
    EXPECT_EQ(project->CurrentKind, "16.8M");
    EXPECT_EQ(iconmain->FindComponent("addnow1")->property("Caption").toString(), "Create 32 * 32 16.8M Image Format");
    CloseAnsweringNo(project);
}
