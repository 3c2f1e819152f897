// The hot spot of the animated cursor builder as a user meets it: a cursor inserted with "+"
// keeps its own and gives a builder without one its own, which frames without one then carry; a
// hot spot applied goes to every image of every frame; and the hot-spot dialog closes with
// Escape wherever its focus is.

#include "app/start/testing_builders.h"

#include "animation/editani.h"
#include "animation/sethot.h"
#include "framework/commands.h"
#include "framework/testing_user_input.h"
#include "imaging/icons/ani_file.h"
#include "platform/gdip.h"
#include "skin/controls/spin_edit.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QFile>
#include <QImage>

namespace {

using Images = std::vector<QPoint>; // the hot spot of each image of a frame

class CursorBuilderHotSpot : public BuilderSession {
protected:
    bool Answer(TDialogRequest& r) override
    {
        // OK to a 48-pixel picture going over as a frame; No to "Save changes to current
        // animation?" and the like.
        if (r.Text == QLatin1String("Current icon is not 32*32,Do you still want to insert."))
            r.Result = mrOk;
        else if (r.Kind == TDialogRequest::dkMessageBox)
            r.Result = IDNO;
        else
            r.Result = mrNo;
        return true;
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Frame k of a published animated cursor, as the cursor file it is: a 48-pixel image with
    // hot spot 1, 12 and a 32-pixel one with hot spot 0, 8.
    QString PublishedCursor(int k)
    {
        QByteArray frame = ReadAniCursor(ReadTestData("open/test-animation.ani")).Frames.at(size_t(k));
        frame[2] = 2;
        return Write(QStringLiteral("step%1.cur").arg(k), frame);
    }
    // Every image's hot spot, frame by frame, in a saved animated cursor.
    static std::vector<Images> HotSpots(const QString& ani)
    {
        QFile f(ani);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        std::vector<Images> frames;
        for (const QByteArray& frame : ReadAniCursor(f.readAll()).Frames) {
            Images images;
            const int count = uint8_t(frame[4]) | uint8_t(frame[5]) << 8;
            for (int i = 0; i < count; ++i) {
                const auto* e = reinterpret_cast<const uint8_t*>(frame.constData()) + 6 + 16 * i;
                images.push_back(QPoint(e[4] | e[5] << 8, e[6] | e[7] << 8));
            }
            frames.push_back(images);
        }
        return frames;
    }
    void Insert(const QString& file)
    {
        openFile = file;
        ASSERT_TRUE(ClickComponentByName(editani, "InsertBtn"));
    }
    static QPoint HotSpotShown()
    {
        auto box = [](const char* name) { return qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent(name))->Text().toInt(); };
        return QPoint(box("setx"), box("sety"));
    }
};

} // namespace

TEST_F(CursorBuilderHotSpot, ACursorInsertedWithPlusGivesTheBuilderItsHotSpotForEveryImageOfEveryFrame)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(editani && editani->isVisible());

    // A one-image cursor into a new builder: Test and Save show and write its hot spot.
    Insert(TestDataPath("icons/program/pen.cur"));
    ASSERT_EQ(editani->FrameCount(), 1);
    EXPECT_EQ(QPoint(editani->HotSpotX(), editani->HotSpotY()), QPoint(1, 30));
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(1, 30));
    ASSERT_TRUE(ClickComponentByName(HotSpotDialog(), "suiButton4"));
    saveFile = dir.filePath("pen.ani");
    ASSERT_TRUE(ClickComponentByName(editani, "SaveBtn"));
    EXPECT_EQ(HotSpots(saveFile), std::vector<Images>{{QPoint(1, 30)}});

    // Three published cursors of two images each into a new builder: the first keeps its points,
    // 1, 12 of its 48-pixel image and 0, 8 of its 32-pixel one, and gives the animation 1, 12 of
    // 48 pixels, which the two after it take at the pixel of the first's image of each size.
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
    ASSERT_EQ(editani->FrameCount(), 0);
    for (int k : {0, 6, 12})
        Insert(PublishedCursor(k));
    ASSERT_EQ(editani->FrameCount(), 3);
    EXPECT_EQ(QPoint(editani->HotSpotX(), editani->HotSpotY()), QPoint(1, 12));
    // A frame from an icon document of 48 pixels, which has no hot spot, takes the builder's.
    GdipImageData(doc->CurrentImage())->fill(0xFF3060C0u);
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
    ASSERT_EQ(editani->FrameCount(), 4);
    saveFile = dir.filePath("steps.ani");
    ASSERT_TRUE(ClickComponentByName(editani, "SaveBtn"));
    const Images published = {QPoint(1, 12), QPoint(0, 8)};
    EXPECT_EQ(HotSpots(saveFile), (std::vector<Images>{published, published, published, {QPoint(1, 12)}}));

    // A hot spot chosen in the dialog, a point of the 48-pixel images, goes to every image of
    // every frame, scaled alike.
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent("setx"))->SetText("30");
    qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent("sety"))->SetText("15");
    ASSERT_TRUE(ClickComponentByName(HotSpotDialog(), "suiButton1"));
    saveFile = dir.filePath("chosen.ani");
    ASSERT_TRUE(ClickComponentByName(editani, "SaveBtn"));
    const Images chosen = {QPoint(30, 15), QPoint(20, 10)};
    EXPECT_EQ(HotSpots(saveFile), (std::vector<Images>{chosen, chosen, chosen, {QPoint(30, 15)}}));

    // A cursor inserted later clicks at the point chosen, at its own 32 pixels.
    Insert(TestDataPath("icons/program/pen.cur"));
    saveFile = dir.filePath("later.ani");
    ASSERT_TRUE(ClickComponentByName(editani, "SaveBtn"));
    const std::vector<Images> saved = HotSpots(saveFile);
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), Images{QPoint(20, 10)}), 1);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), chosen), 3);
    EXPECT_FALSE(editani->FramesDiffer());
}

TEST_F(CursorBuilderHotSpot, EscapeClosesTheHotSpotDialogWhereverItsFocusIs)
{
    GdipImageData(doc->CurrentImage())->fill(0xFF3060C0u);
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
    ASSERT_TRUE(editani && editani->FrameCount() == 1);
    for (const char* field : {"setx", "sety", "CheckBox1", "RadioButton2", "ComboBox1", "TrackBar1", "suiButton1"}) {
        SCOPED_TRACE(field);
        // Opened by the main window's command and by the builder's Test.
        for (const char* road : {"main window", "builder"}) {
            SCOPED_TRACE(road);
            ASSERT_TRUE(QLatin1String(road) == QLatin1String("builder") ? ClickComponentByName(editani, "suiButton3")
                                                                          : ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
            Tsethot* dialog = HotSpotDialog();
            ASSERT_TRUE(dialog->isVisible());
            QApplication::setActiveWindow(dialog);
            auto* control = qobject_cast<TWinControl*>(dialog->FindComponent(QLatin1String(field)));
            ASSERT_TRUE(control);
            control->SetFocus();
            TypeKey(dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible());
            dialog->Hide();
        }
    }
    // Escape closed the dialog and did nothing else: the frame's hot spot is as it was.
    EXPECT_EQ(QPoint(editani->HotSpotX(), editani->HotSpotY()), QPoint(0, 0));
}
