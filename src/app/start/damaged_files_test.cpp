// Files that File > Open can read only in part, or not at all: a GIF cut short opens in the
// multi-frame viewer with the frames that could be read and says how many; a picture that cannot
// be read is refused with a message that names the user's file, and no window opens empty; an
// icon refused is not remembered among the files opened.

#include "app/start/testing_window_seams.h"

#include "import/openimage.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiSubWindow>

namespace {

class DamagedFiles : public WindowSeams {
protected:
    // File > Open of the file, every message box recorded and answered OK: the window opened.
    TForm* Open(const QString& file)
    {
        TDialogAnswererScope person([this, file](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkOpen)
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(file);
            else
                Told << r.Text;
            r.Result = r.Kind == TDialogRequest::dkOpen ? 1 : mrOk;
            return true;
        });
        return WindowOpenedBy([] { ClickComponentByName(iconmain, "ToolButton2"); });
    }
    QString Copy(const char* testData, const char* name)
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(QFile::copy(TestDataPath(QLatin1String(testData)), path));
        return path;
    }
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    static int WorkAreaWindows() { return int(iconmain->ClientArea()->subWindowList().size()); }

    QStringList Told;
};

void PutLE32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A 16 x 16 24-bit BMP whose file, and the size it declares, end after 4 of its 16 rows.
QByteArray BmpWithRowsPastItsSize()
{
    const int row = 16 * 3, rows = 4;
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    PutLE32(b, 2, uint32_t(54 + row * rows));
    PutLE32(b, 10, 54);
    PutLE32(b, 14, 40);
    PutLE32(b, 18, 16);
    PutLE32(b, 22, 16);
    b[26] = 1;
    b[28] = 24;
    PutLE32(b, 34, uint32_t(row * 16));
    b.append(QByteArray(row * rows, char(0x7F)));
    return b;
}

// A GIF whose screen and only frame are 0 pixels wide and 1 high.
QByteArray GifOfWidthZero()
{
    return QByteArray("GIF89a"
                      "\x00\x00\x01\x00\x80\x00\x00"
                      "\x00\x00\x00\xFF\xFF\xFF"
                      ",\x00\x00\x00\x00\x00\x00\x01\x00\x00"
                      "\x02\x01\x2C\x00"
                      ";",
                      6 + 7 + 6 + 10 + 4 + 1);
}

} // namespace

// A GIF cut in its last frame's colour table (7 frames, 6 whole) and one cut after its second
// frame's descriptor (2 frames, 1 whole) open with the frames read, which the viewer shows, and a
// message that names the file and says how many frames could be read.
TEST_F(DamagedFiles, AGifCutShortOpensWithTheFramesReadAndSaysHowMany)
{
    const struct {
        const char* File;
        int Frames;
    } cases[] = {{"gif/cut/last-frame-cut.gif", 6}, {"gif/cut/second-frame-descriptor-only.gif", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Told.clear();
        const QString gif = Copy(c.File, QFileInfo(QLatin1String(c.File)).fileName().toLatin1().constData());
        auto* viewer = qobject_cast<Topenimage*>(Open(gif));
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->FrameCount, c.Frames);
        ASSERT_EQ(Told.size(), 1);
        EXPECT_TRUE(Told[0].contains(gif)) << Told[0].toStdString();
        EXPECT_TRUE(Told[0].contains(QStringLiteral("only %1 frame(s) could be read").arg(c.Frames))) << Told[0].toStdString();
        // Every frame read is there to be shown.
        for (int i = 0; i < c.Frames; ++i) {
            viewer->ShowFrame(i);
            EXPECT_EQ(viewer->SelectedFrame, i + 1);
            EXPECT_FALSE(viewer->ShownPicture.isNull());
        }
        viewer->Close();
        LetEventsRun();
    }
}

// A BMP whose rows run past its declared size and a GIF of width 0 are refused with a message
// that names the user's file, not a scratch file, and no window opens.
TEST_F(DamagedFiles, APictureThatCannotBeReadIsRefusedByItsOwnName)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {{"rows.bmp", BmpWithRowsPastItsSize()}, {"narrow.gif", GifOfWidthZero()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Told.clear();
        const QString file = Write(c.Name, c.Bytes);
        const int windows = WorkAreaWindows();
        EXPECT_EQ(Open(file), nullptr);
        LetEventsRun();
        EXPECT_EQ(WorkAreaWindows(), windows);
        ASSERT_EQ(Told.size(), 1);
        EXPECT_TRUE(Told[0].contains(file)) << Told[0].toStdString();
        EXPECT_FALSE(Told[0].contains(QStringLiteral("UndoTemp"))) << Told[0].toStdString();
    }
}

// An icon refused (its directory lists 79 images in 8 bytes) is not added to the open history,
// which the recent files of the next start are made from.
TEST_F(DamagedFiles, AnIconRefusedIsNotRememberedAmongTheFilesOpened)
{
    const QString good = Copy("icons/pillow/hopper.ico", "good.ico");
    const QString bad = Copy("icons/gdk-pixbuf/bug778204.ico", "bad.ico");
    ASSERT_TRUE(qobject_cast<Tnewiconview*>(Open(good)));
    const QString ini = dir.filePath(QStringLiteral("data/rozazuvidodiro.ini"));
    const QString count = TIniFile(ini).ReadString("useropenfile", "filenum", "no");
    ASSERT_EQ(count, "1");
    Told.clear();
    EXPECT_EQ(Open(bad), nullptr);
    EXPECT_EQ(Told.join('\n').toStdString(), ("Unable to open " + bad + ": it lists 79 images but holds none.").toStdString());
    EXPECT_EQ(TIniFile(ini).ReadString("useropenfile", "filenum", "no"), count);
    EXPECT_EQ(TIniFile(ini).ReadString("useropenfile", "filename2", "no"), "no");
}
