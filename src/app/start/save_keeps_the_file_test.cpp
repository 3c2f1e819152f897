// A save over a file keeps what the file was (its permissions, its owner and group where the
// system lets the program give them), and a save that fails names the file and says why, the old
// file and the work kept.

#include "app/start/testing_window_seams.h"

#include "animation/animator_form.h"
#include "imaging/gif/gif_image.h"
#include "platform/testing_file_size_limit.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SaveKeepsTheFile : public WindowSeams {
protected:
    QString Copy(const char* testData, const char* name)
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(QFile::copy(TestDataPath(QLatin1String(testData)), path));
        return path;
    }
    static struct stat Stat(const QString& path)
    {
        struct stat s{};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &s), 0) << path.toStdString();
        return s;
    }
    // File > Save as (or the Save as of the window given), the name chosen in its dialog; every
    // question answered Yes; what the program said.
    static QStringList SaveAs(const QString& path, TForm* window = iconmain, const char* command = "Saveas1")
    {
        QStringList told;
        TDialogAnswererScope person([&](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkSave) {
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(path);
                r.Result = 1;
                return true;
            }
            told << r.Text;
            r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDYES : TModalResult{mrYes};
            return true;
        });
        EXPECT_TRUE(ClickComponentByName(window, QLatin1String(command)));
        return told;
    }
};

} // namespace

// A file of mode 444 and of another owner, replaced after the "replace?" question, keeps its mode
// 444, its owner and its group; so does the document's own file written back by Save. Only a
// privileged writer may give a file to another owner: elsewhere the file of mode 444 is one the
// user may not write, and the save says so and leaves it.
TEST_F(SaveKeepsTheFile, AReplacedFileKeepsItsPermissionsAndOwner)
{
    const bool privileged = ::geteuid() == 0;
    const QString other = Copy("icons/gdk-pixbuf/squares.ico", "other.ico");
    const QByteArray otherBytes = ReadFileBytes(other);
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0444), 0);
    if (privileged) {
        ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 4321, 8765), 0);
    }
    Fill(doc, qRgba(20, 140, 60, 255));
    const QStringList told = SaveAs(other);
    const struct stat after = Stat(other);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    if (!privileged) {
        EXPECT_EQ(ReadFileBytes(other), otherBytes);
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.last().contains(other) && told.last().contains("Permission denied")) << told.last().toStdString();
        return;
    }
    EXPECT_NE(ReadFileBytes(other), otherBytes);
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 8765u);
    ASSERT_EQ(told.size(), 1); // the "replace?" question, nothing else
    EXPECT_TRUE(told[0].contains("already exists"));
    // Save writes it back as the document's own file, and it stays as it was.
    Fill(doc, qRgba(200, 40, 60, 255));
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton3"));
    const struct stat again = Stat(other);
    EXPECT_EQ(again.st_mode & 07777, 0444u);
    EXPECT_EQ(again.st_uid, 4321u);
    EXPECT_EQ(again.st_gid, 8765u);
}

// A save that cannot be written names the file and gives the system's reason; no file is left
// half-written, and the old file and the work stay: the document saved into a folder that was
// deleted, and the GIF builder's save over a file cut short by a file-size limit, as a full disk
// cuts a write.
TEST_F(SaveKeepsTheFile, AFailedSaveNamesTheFileAndSaysWhy)
{
    Fill(doc, qRgba(20, 140, 60, 255));
    const QImage picture = Picture(doc);
    const QString gone = dir.filePath(QStringLiteral("gone/a.ico"));
    QStringList told = SaveAs(gone);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QStringLiteral("Cannot create file \"%1\": No such file or directory.").arg(gone));
    EXPECT_TRUE(Picture(doc) == picture);

    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm);
    const QString opened = Copy("gif/pillow/test_extents.gif", "animation.gif");
    {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkOpen)
                return false;
            static_cast<TOpenDialog*>(r.Dialog)->SetFileName(opened);
            r.Result = 1;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "OpenBtn"));
    }
    const QString full = Copy("gif/suite/animation.gif", "full.gif");
    const QByteArray fullBytes = ReadFileBytes(full);
    {
        TFileSizeLimit limit(64);
        told = SaveAs(full, AnimatorForm, "saveasbtn");
    }
    ASSERT_EQ(told.size(), 2); // "replace?", then the failure
    EXPECT_EQ(told[1], QStringLiteral("Cannot create file \"%1\": File too large.").arg(full));
    EXPECT_EQ(ReadFileBytes(full), fullBytes);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*part")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(AnimatorForm->Image()->GetCount(), 2);
}
