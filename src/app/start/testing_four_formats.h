#pragma once

// Test support: four.ico, a project of one 32 x 32 format of each kind "XP", "256", "16" and
// "Mono", each with a picture of its own, and the moves a person makes on it with a filter's
// preview showing (Brightness / Contrast or Mosaic previewed, a format removed, Ctrl+S).

#include "app/start/testing_window_seams.h"

#include "document/deleteicon.h"
#include "document/testing_format_list.h"
#include "mainwindow/set_color.h"
#include "skin/controls/track_bar.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <map>

class FourFormatsProgram : public WindowSeams {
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
