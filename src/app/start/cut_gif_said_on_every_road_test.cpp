// A GIF cut short or damaged is said on every road that opens it, in the same words: File > Open,
// which shows its frames in the multi-frame viewer, and the GIF builder's Paste of its bytes from
// another program say what the GIF builder's Open says of the same file, and a whole file is said
// by none of them.

#include "app/start/testing_builders.h"

#include "animation/animator_form.h"
#include "framework/commands.h"
#include "imaging/gif/gif_image.h"
#include "import/openimage.h"
#include "testsupport/testdata.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>

namespace {

class CutGifSaidOnEveryRoad : public BuilderSession {
protected:
    QStringList told;

    bool Answer(TDialogRequest& r) override
    {
        // What the file is said to be, not the question about the animation it replaces.
        if ((r.Kind == TDialogRequest::dkMessageDlg || r.Kind == TDialogRequest::dkMessageBox) &&
            !r.Text.startsWith(QLatin1String("Save changes")))
            told << r.Text;
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? int(IDNO) : int(mrNo);
        return true;
    }

    // What opening the file says, by the command of the window given.
    QStringList Said(TForm* window, const char* command, const QByteArray& bytes)
    {
        openFile = dir.filePath(QStringLiteral("animation.gif"));
        QFile file(openFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
        file.close();
        told.clear();
        EXPECT_TRUE(ClickComponentByName(window, QLatin1String(command)));
        QCoreApplication::processEvents();
        return told;
    }
};

} // namespace

TEST_F(CutGifSaidOnEveryRoad, FileOpenSaysWhatTheGifBuilderSaysOfACutOrDamagedGif)
{
    // Seven frames of 1 or 2 pixels square; the fifth frame's block starts at byte 120 with its
    // graphic control, its image data at byte 138.
    const QByteArray whole = ReadTestData("gif/suite/animation-multi-image.gif");
    ASSERT_EQ(whole.size(), 182);
    const struct {
        const char* name;
        QByteArray bytes;
        int frames;
    } cases[] = {
        {"cut inside the fifth frame's data", whole.left(140), 5},
        {"cut at two thirds, as the fifth frame's block starts", whole.left(121), 4},
        {"cut inside the fifth frame's descriptor", whole.left(130), 4},
        {"cut as the last frame's block starts", whole.left(159), 6},
    };
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList builder = Said(AnimatorForm, "OpenBtn", c.bytes);
        ASSERT_EQ(AnimatorForm->Image()->GetCount(), c.frames);
        const QStringList opened = Said(iconmain, "ToolButton2", c.bytes);
        Topenimage* viewer = openimage;
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->FrameCount, c.frames);
        EXPECT_EQ(opened.join('\n').toStdString(), builder.join('\n').toStdString());
        EXPECT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened.value(0).contains(QLatin1String("damaged"))) << opened.join('\n').toStdString();

        // Pasted from another program, its first frame comes in with the same words.
        auto* offer = new QMimeData;
        offer->setData(QStringLiteral("image/gif"), c.bytes);
        QGuiApplication::clipboard()->setMimeData(offer);
        told.clear();
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "PasteBtn"));
        EXPECT_EQ(AnimatorForm->Image()->GetCount(), c.frames + 1);
        const QString note = builder.value(0).section(QLatin1Char('\n'), 1);
        EXPECT_EQ(told.join('\n').toStdString(), ("The picture on the clipboard:\n" + note).toStdString());
    }
    // A whole file is said by neither.
    EXPECT_TRUE(Said(AnimatorForm, "OpenBtn", whole).isEmpty());
    EXPECT_TRUE(Said(iconmain, "ToolButton2", whole).isEmpty());
}
