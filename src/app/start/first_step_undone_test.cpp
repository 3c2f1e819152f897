// The first step on a format records the picture it had, whatever that step is: Select All and
// then Delete or Cut on a format just added, with nothing drawn on it yet, is undone by Ctrl+Z to
// the very picture the format was made with, as the saved file shows.

#include "app/start/testing_window_seams.h"

namespace {

class FirstStepUndone : public WindowSeams {
protected:
    // The image of the file of the size given.
    static QImage SavedOfSize(const QString& file, int size)
    {
        for (const TSavedImage& image : SavedImages(file))
            if (image.Picture.width() == size)
                return image.Picture;
        return QImage();
    }
};

} // namespace

TEST_F(FirstStepUndone, SelectAllAndDeleteOnAFormatJustAddedIsUndoneToItsPicture)
{
    // The start project's 48 x 48 format, a picture with half-transparent pixels.
    QImage* start = GdipImageData(doc->CurrentImage());
    ASSERT_TRUE(start);
    for (int y = 0; y < start->height(); ++y)
        for (int x = 0; x < start->width(); ++x)
            start->setPixel(x, y, qRgba(x * 5, y * 5, 120, 60 + (x + y) % 190));
    doc->RebuildView();
    const struct {
        const char* Name;
        std::function<void()> Add;
        int Size;
        Qt::Key Step; // Delete, or Ctrl+X
    } roads[] = {
        {"the list's Create 32 * 32 XP", [this] { ASSERT_TRUE(ClickComponentByName(doc, "Create3232WinXPImageFormat1")); }, 32,
         Qt::Key_Delete},
        {"Edit > Create 16 * 16 XP", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "addnow1")); }, 16, Qt::Key_Delete},
        {"Create a New Image Format, 24 XP", [this] { AddFormat(doc, "icon32", "size24"); }, 24, Qt::Key_Delete},
        {"Create a New Image Format, 64 XP, cut", [this] { AddFormat(doc, "icon32", "size64"); }, 64, Qt::Key_X},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Name);
        ClickTitleBar(doc);
        const int count = doc->FormatCount();
        road.Add();
        LetEventsRun();
        ASSERT_EQ(doc->FormatCount(), count + 1);
        ASSERT_EQ(doc->CurrentWidth, road.Size);
        const QImage made = Picture(doc);
        ASSERT_NE(made, QImage(made.size(), made.format())) << "the format was made without a picture";

        PressInMainWindow(Qt::Key_A, Qt::ControlModifier);
        PressInMainWindow(road.Step, road.Step == Qt::Key_X ? Qt::ControlModifier : Qt::NoModifier);
        QImage empty(made.size(), QImage::Format_ARGB32);
        empty.fill(0);
        ASSERT_EQ(Picture(doc), empty) << "the format was not emptied";
        EXPECT_TRUE(iconmain->FindComponent("ToolButton5")->property("Enabled").toBool()) << "Undo is not offered";

        PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Picture(doc), made) << "Undo did not bring the picture back";
        const QString file = dir.filePath(QStringLiteral("undone%1.ico").arg(&road - roads));
        SavedAs(file);
        EXPECT_EQ(SavedOfSize(file, road.Size), made) << "the file holds another picture";
    }
}
