// An Open that the GIF builder refuses changes nothing in it: the animation it held, its file,
// its changes, its window's name and its pages stay as they were, whatever kind of file was
// refused, and the refusal names the file.

#include "app/start/testing_builders.h"

#include "animation/animator_form.h"
#include "animation/testing_icons.h"
#include "framework/commands.h"
#include "framework/page_control.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"
#include "testsupport/testdata.h"

#include <QFile>

namespace {

class GifBuilderRefusedOpen : public BuilderSession {
protected:
    bool Answer(TDialogRequest& r) override
    {
        told << r.Text;
        // No to "Save changes to current animation?", OK to the rest.
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDNO : TModalResult{mrNo};
        return true;
    }
    // What the builder holds, as the user sees it: every frame as shown, the file, whether it is
    // changed, the window's name, the page in front and the buttons Save and Save as.
    static QStringList Held()
    {
        QStringList held{AnimatorForm->FileName, AnimatorForm->Modified ? "changed" : "unchanged",
                         AnimatorForm->Caption()};
        auto* pages = qobject_cast<TPageControl*>(AnimatorForm->FindComponent("PageControl1"));
        held << (pages && pages->ActivePage() ? pages->ActivePage()->objectName() : QStringLiteral("no page"));
        for (const char* button : {"SaveBtn", "saveasbtn"})
            held << (AnimatorForm->FindComponent(QLatin1String(button))->property("Enabled").toBool() ? "enabled" : "grey");
        TGIFImage* gif = AnimatorForm->Image();
        TGifComposer composer(gif);
        held << QString::number(gif->GetCount()) << QString::number(gif->FrameIndex);
        for (int i = 0; i < gif->GetCount(); ++i) {
            const QImage frame = composer.Frame(i).ToImage();
            held << QString::number(qHash(QByteArray(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes())));
        }
        return held;
    }

    QStringList told;
};

} // namespace

TEST_F(GifBuilderRefusedOpen, TheBuilderKeepsWhatItHeld)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm);
    openFile = dir.filePath("animation.gif");
    ASSERT_TRUE(QFile::copy(TestDataPath("gif/other/test-animation.gif"), openFile));
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "OpenBtn"));
    ASSERT_GT(AnimatorForm->Image()->GetCount(), 1);
    // The window's name is the title its bar shows, with the file's name.
    EXPECT_EQ(AnimatorForm->windowTitle(), "Animation GIF Builder - animation.gif");
    // A change not saved: the last frame deleted.
    AnimatorForm->Image()->SetFrameIndex(AnimatorForm->Image()->GetCount() - 1);
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "DeleteBtn"));
    ASSERT_TRUE(AnimatorForm->Modified);
    const QStringList held = Held();

    // A screen of 16 by 16 without a table.
    const QByteArray screen("GIF89a\x10\x00\x10\x00\x00\x00\x00", 13);
    const struct {
        const char* Name;
        QByteArray Bytes;
    } refused[] = {
        {"empty.gif", QByteArray()},
        {"text.gif", QByteArray("This is no picture of any kind, only a line of text.\n")},
        {"version.gif", QByteArray("GIF88a") + screen.mid(6)},
        {"header.gif", screen.left(8)},
        {"broken.gif", screen + QByteArray(40, '\x99')},
        {"noframe.gif", screen + QByteArray(";")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        openFile = WriteTestFile(dir.filePath(QLatin1String(c.Name)), c.Bytes);
        told.clear();
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "OpenBtn"));
        QCoreApplication::processEvents();
        ASSERT_EQ(told.size(), 2) << told.join('|').toStdString();
        EXPECT_EQ(told[0], "Save changes to current animation?");
        EXPECT_TRUE(told[1].startsWith(QStringLiteral("Unable to open %1: ").arg(openFile))) << told[1].toStdString();
        EXPECT_EQ(Held(), held);
    }
}
