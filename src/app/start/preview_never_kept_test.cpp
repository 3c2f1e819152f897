// A filter's preview is shown over the picture in sight and kept in no picture and no file: a
// format removed under it, another kind of format brought in front, Save, the close box's and
// Exit's Yes all leave every format and every file as it was; only OK makes the preview, computed
// from the picture in sight, a picture's own. Every picture is read back from the file.

#include "app/start/testing_four_formats.h"

#include <QPointer>

namespace {

using PreviewNeverKept = FourFormatsProgram;

} // namespace

// The 32-bit format previewed with Brightness or Mosaic and removed: the 256-colour format that
// comes in front keeps its own picture; Cancel leaves it so, OK gives it the effect of its own
// picture, the one shown over it. The other formats stay byte for byte.
TEST_F(PreviewNeverKept, RemovingThePreviewedFormatLeavesTheOthersTheirOwnPictures)
{
    for (const char* effect : {"BrightnessContrast1", "Mosaic1"})
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(std::string(effect) + (ok ? ", OK" : ", Cancel"));
            const QString file = dir.filePath(QStringLiteral("%1%2.ico").arg(effect).arg(ok));
            Tnewiconview* project = FourFormats(file);
            ASSERT_TRUE(project);
            const auto before = Images(file);
            ASSERT_EQ(before.size(), 4u);

            Preview(effect);
            RemoveCurrentFormat();
            ASSERT_EQ(project->FormatCount(), 3);
            ASSERT_EQ(project->CurrentKind, "256");
            EXPECT_EQ(Picture(project), before.at("256")) << "the removed picture went to the format in front";
            const QImage shown = Shown(project);
            // The dialog goes on with the picture now in sight.
            EXPECT_NE(shown, before.at("256")) << "no preview over the format in front";
            ASSERT_TRUE(ClickComponentByName(set_color, ok ? "suiButton1" : "suiButton3"));
            LetEventsRun();
            CtrlS();
            const auto after = Images(file);
            ASSERT_EQ(after.size(), 3u);
            EXPECT_EQ(after.count("XP"), 0u);
            for (const char* kind : {"16", "Mono"})
                EXPECT_EQ(after.at(kind), before.at(kind)) << kind << " changed";
            if (!ok) {
                EXPECT_EQ(after.at("256"), before.at("256")) << "Cancel left a picture in the 256-colour format";
                CloseAnsweringNo(project);
                continue;
            }
            EXPECT_EQ(after.at("256"), shown) << "OK wrote another picture than the one shown";
            // The effect of the format's own picture, computed afresh with it in front.
            ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5")); // Undo
            ASSERT_EQ(Picture(project), before.at("256"));
            Preview(effect);
            EXPECT_EQ(Shown(project), after.at("256")) << "OK applied the effect of another picture";
            ASSERT_TRUE(ClickComponentByName(set_color, "suiButton3"));
            CloseAnsweringNo(project);
        }
}

// The dialog open on the 32-bit format, a click on the 256-colour, 16-colour or mono format: the
// preview shows over that format, which keeps its picture and is saved so by Ctrl+S meanwhile;
// OK writes there exactly what was shown, and no other format changes.
TEST_F(PreviewNeverKept, APreviewOnAnotherKindIsWrittenOnlyByOkAndAsShown)
{
    for (const char* kind : {"256", "16", "Mono"}) {
        SCOPED_TRACE(kind);
        const QString file = dir.filePath(QStringLiteral("kind%1.ico").arg(kind));
        Tnewiconview* project = FourFormats(file);
        ASSERT_TRUE(project);
        const auto before = Images(file);
        ASSERT_EQ(before.size(), 4u);

        Preview("BrightnessContrast1");
        ClickFormat(project, FormatOf(project, kind));
        LetEventsRun();
        ASSERT_TRUE(set_color->isVisible());
        const QImage shown = Shown(project);
        EXPECT_NE(shown, before.at(kind)) << "the format in front shows no preview";
        EXPECT_EQ(Picture(project), before.at(kind)) << "the preview went into the format";
        CtrlS();
        EXPECT_EQ(Images(file), before) << "Ctrl+S wrote the preview";

        ASSERT_TRUE(ClickComponentByName(set_color, "suiButton1")); // OK
        LetEventsRun();
        EXPECT_EQ(Picture(project), shown) << "OK applied another picture than the one shown";
        CtrlS();
        auto expected = before;
        expected[kind] = shown;
        EXPECT_EQ(Images(file), expected);
        CloseAnsweringNo(project);
    }
}

// A just saved project, Brightness 80 previewed on its 32-bit format; the close box's Yes, Exit's
// Yes, the tool bar's Save and Ctrl+S each leave the file as it was before the dialog.
TEST_F(PreviewNeverKept, NoRoadToTheFileWritesThePreview)
{
    const struct {
        const char* Name;
        std::function<void(Tnewiconview*)> Road;
    } roads[] = {
        {"the close box's Yes", [](Tnewiconview* project) {
             TDialogAnswererScope person([](TDialogRequest& r) {
                 r.Result = mrYes;
                 return true;
             });
             project->Close();
             LetEventsRun();
         }},
        {"the tool bar's Save", [](Tnewiconview*) { ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton3")); }},
        {"Ctrl+S", [](Tnewiconview*) { CtrlS(); }},
        // Last: the program is gone afterwards.
        {"Exit's Yes", [](Tnewiconview* project) {
             // The project previewed is saved; the blank first project is not.
             const QString caption = project->Caption();
             TDialogAnswererScope person([&](TDialogRequest& r) {
                 r.Result = r.Text.contains('"' + caption + '"') ? mrYes : mrNo;
                 return true;
             });
             ASSERT_TRUE(ClickComponentByName(iconmain, "Exit1"));
             LetEventsRun();
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Name);
        const QString file = dir.filePath(QStringLiteral("road%1.ico").arg(&road - roads));
        Tnewiconview* project = FourFormats(file);
        ASSERT_TRUE(project);
        const auto before = Images(file);
        ASSERT_EQ(before.size(), 4u);
        const QPointer<Tnewiconview> kept = project;
        Preview("BrightnessContrast1");
        ASSERT_NE(Shown(project), before.at("XP")) << "no preview";
        road.Road(project);
        EXPECT_EQ(Images(file), before) << "the preview reached the file";
        if (kept) {
            ASSERT_TRUE(ClickComponentByName(set_color, "suiButton3"));
            CloseAnsweringNo(kept);
        }
    }
}
