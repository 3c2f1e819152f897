// A filter's preview is shown over the picture in sight and kept in no picture and no file: a
// format removed under it, another kind of format brought in front, Save, the close box's and
// Exit's Yes all leave every format and every file as it was; only OK makes the preview, computed
// from the picture in sight, a picture's own. Every picture is read back from the file.

#include "app/start/testing_window_seams.h"

#include "document/deleteicon.h"
#include "document/testing_format_list.h"
#include "mainwindow/set_color.h"
#include "skin/controls/track_bar.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <map>

namespace {

class PreviewNeverKept : public WindowSeams {
protected:
    // four.ico: one 32 x 32 format of each kind "XP", "256", "16" and "Mono", each with a
    // picture of its own in colours its table holds, saved with Save As; its document in front
    // with the 32-bit format current.
    Tnewiconview* FourFormats(const QString& file)
    {
        Tnewiconview* project = NewProject("iconsize32", "iconcolorxp");
        EXPECT_TRUE(project);
        if (!project)
            return nullptr;
        for (const char* kind : {"icon8", "icon4", "icon1"})
            AddFormat(project, kind, "size32");
        EXPECT_EQ(project->FormatCount(), 4);
        const auto paint = [project](const char* kind, const std::function<QRgb(int, int)>& colour) {
            ClickFormat(project, FormatOf(project, kind));
            QImage* pixels = GdipImageData(project->CurrentImage());
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    pixels->setPixel(x, y, colour(x, y));
            project->RebuildView();
            project->UpdateThumbnails();
        };
        // Quarters: red, green, blue and a half-transparent yellow.
        paint("XP", [](int x, int y) {
            const QRgb q[4] = {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 255), qRgba(255, 255, 0, 128)};
            return q[(y / 16) * 2 + x / 16];
        });
        paint("256", [](int, int y) { return y < 16 ? qRgba(255, 255, 255, 255) : qRgba(255, 0, 0, 255); });
        paint("16", [](int x, int) { return x < 16 ? qRgba(0, 0, 255, 255) : qRgba(255, 255, 0, 255); });
        paint("Mono", [](int x, int) { return x < 16 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255); });
        ClickFormat(project, FormatOf(project, "XP"));
        SavedAs(file);
        LetEventsRun();
        return project;
    }
    static int FormatOf(Tnewiconview* d, const char* kind)
    {
        for (int f = 1; f <= d->FormatCount(); ++f)
            if (d->FormatTable.Kind(f) == QLatin1String(kind))
                return f;
        ADD_FAILURE() << "no format of the kind " << kind;
        return 1;
    }
    // Every image of the icon file by its kind (the depth of its image).
    static std::map<std::string, QImage> Images(const QString& file)
    {
        std::map<std::string, QImage> images;
        for (const TSavedImage& image : SavedImages(file))
            images[image.Depth == 7   ? "XP"
                   : image.Depth == 3 ? "256"
                   : image.Depth == 2 ? "16"
                   : image.Depth == 1 ? "Mono"
                                      : "other"] = image.Picture;
        return images;
    }
    // Filters > Color > Brightness / Contrast, its brightness bar at 80 and released, or Effects >
    // Mosaic released at its default size: the document in front shows the preview.
    static void Preview(const char* item)
    {
        ASSERT_TRUE(ClickComponentByName(iconmain, item));
        ASSERT_TRUE(set_color && set_color->isVisible());
        if (QLatin1String(item) == QLatin1String("BrightnessContrast1")) {
            set_color->Slider(2)->SetPosition(80);
            set_color->v2MouseDown(nullptr, mbLeft, {}, 1, 1);
            set_color->v2MouseUp(nullptr, mbLeft, {}, 1, 1);
        } else {
            set_color->v1MouseDown(nullptr, mbLeft, {}, 1, 1);
            set_color->v1MouseUp(nullptr, mbLeft, {}, 1, 1);
        }
        LetEventsRun();
    }
    // Edit > Remove This Image Format, its question answered OK.
    static void RemoveCurrentFormat()
    {
        TDialogAnswererScope person([](TDialogRequest& q) {
            auto* question = qobject_cast<Tdeleteicon*>(q.Dialog);
            if (!question)
                return false;
            ClickComponentByName(question, "suiButton1");
            q.Result = mrOk;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "RemoveThisImageFormat1"));
        LetEventsRun();
    }
    // Ctrl+S as a person presses it, to the main window.
    static void CtrlS()
    {
        iconmain->activateWindow();
        QApplication::setActiveWindow(iconmain);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : static_cast<QWidget*>(iconmain), Qt::Key_S, Qt::ControlModifier);
        LetEventsRun();
    }
};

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
