// An icon "+"ed into the animated cursor builder whose images are not all readable offers only
// the ones that are: the damaged ones are said with the file's name and what is wrong, in the
// words File > Open says them in, the frame picker lists the readable images alone, and no image
// that cannot be read becomes a frame.

#include "app/start/testing_builders.h"

#include "animation/editani.h"
#include "animation/selectinput.h"
#include "framework/commands.h"
#include "framework/list_box.h"
#include "framework/string_list.h"
#include "testsupport/testdata.h"

#include <QFile>

namespace {

class CursorBuilderDamagedIcons : public BuilderSession {
protected:
    bool Answer(TDialogRequest& r) override
    {
        if (auto* picker = qobject_cast<Tselectinput*>(r.Dialog)) {
            auto* list = qobject_cast<TCustomListBox*>(picker->FindComponent("IconListBox"));
            offered.clear();
            for (int i = 0; list && i < list->Items()->Count(); ++i)
                offered << picker->ItemText(picker->ImageOfItem(i));
            if (pick && list && list->Items()->Count() > 0) {
                list->SetItemIndex(0);
                picker->IconListBoxDblClick(nullptr);
            } else {
                ClickComponentByName(picker, "suiButton2");
            }
            r.Result = pick ? mrOk : mrCancel;
            return true;
        }
        said << r.Text;
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDOK : TModalResult{mrOk};
        return true;
    }
    // A copy of a damaged icon, so that the test's name is the one said.
    QString Copy(const char* name)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TestDataPath(QStringLiteral("icons/findings/") + QLatin1String(name)), path));
        return path;
    }

    QStringList said, offered;
    bool pick = false;
};

} // namespace

TEST_F(CursorBuilderDamagedIcons, OnlyReadableImagesAreOfferedAndTheDamagedOnesAreSaid)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(editani && editani->isVisible());
    const struct {
        const char* file;
        const char* fault;
    } cases[] = {
        {"ico-bmpheader-huge.ico", "image 2 claims 4096 x 4096 pixels in 4264 bytes"},
        {"ico-png-part-cut.ico", "it is cut short: it ends at byte 1236, and image 2 runs to byte 1306"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = Copy(c.file);
        said.clear();
        offered.clear();
        pick = false;
        openFile = file;
        ASSERT_TRUE(ClickComponentByName(editani, "InsertBtn"));
        EXPECT_EQ(said.value(0).toStdString(),
                  QStringLiteral("%1: 1 damaged image(s) of this icon could not be read and were skipped: %2.")
                      .arg(file, QLatin1String(c.fault))
                      .toStdString());
        EXPECT_EQ(said.value(1), "Current multi-format icons without 32*32 icon,Please select and insert.");
        EXPECT_EQ(offered, QStringList{"16 * 16 - XP (32 bit)"});
        EXPECT_EQ(editani->FrameCount(), 0);
        // File > Open of the same file says it in the same words.
        const QString builderSaid = said.value(0);
        said.clear();
        ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
        EXPECT_EQ(said.join(QLatin1Char('\n')).toStdString(), builderSaid.toStdString());
    }

    // The readable image picked goes in, and shows its picture.
    said.clear();
    pick = true;
    openFile = Copy("ico-bmpheader-huge.ico");
    ASSERT_TRUE(ClickComponentByName(editani, "InsertBtn"));
    ASSERT_EQ(editani->FrameCount(), 1);
    EXPECT_EQ(editani->FrameSizes[0], QSize(16, 16));
    const QImage thumbnail = editani->Thumbnails[0];
    bool drawn = false;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x)
            drawn = drawn || thumbnail.pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_TRUE(drawn) << "the frame is blank";
}
