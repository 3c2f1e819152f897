// The import window names the file the user opened, and shows its depth, never the program's
// scratch copy's; a picture that claims more than its file holds is refused with a message naming
// the file, and no empty window stays behind.

#include "app/start/testing_window_seams.h"

#include "import/loadimagedorv.h"
#include "import/picture_depth.h"
#include "skin/controls/status_bar.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QImage>

namespace {

class ImportWindowNamesTheFile : public WindowSeams {
protected:
    // The file the window's "Import from :" panel names.
    static QString NamedFile(TForm* window)
    {
        auto* bar = window ? qobject_cast<TsuiStatusBar*>(window->FindComponent(QStringLiteral("suiStatusBar1"))) : nullptr;
        if (!bar || bar->Panels()->Count() < 2)
            return QString();
        EXPECT_EQ(bar->Panels()->Items(0)->Text(), QStringLiteral("Import from : "));
        return bar->Panels()->Items(1)->Text();
    }
};

} // namespace

// A BMP (converted for the window) and a PNG (read as it is), opened by File > Open and by
// File > Import, and the converted picture reloaded by the window's own button.
TEST_F(ImportWindowNamesTheFile, TheWindowNamesTheFileTheUserOpened)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(qRgb(30, 90, 200));
    const QString bmp = dir.filePath(QStringLiteral("blue.bmp"));
    const QString png = dir.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    ASSERT_TRUE(picture.save(png, "PNG"));
    for (const QString& file : {bmp, png}) {
        for (const char* road : {"ToolButton2", "Import1"}) {
            SCOPED_TRACE(file.toStdString() + " " + road);
            auto* window = qobject_cast<Tloadimagedorv*>(OpenFile(file, road));
            ASSERT_TRUE(window);
            EXPECT_EQ(NamedFile(window), file);
            EXPECT_EQ(window->Picture.size(), picture.size());
            // The depth shown is the file's own, not that of a copy made for the window.
            EXPECT_EQ(window->FindComponent(QStringLiteral("Label6"))->property("Caption").toString(),
                      PictureFileDepthText(file));
            if (file == bmp) {
                ASSERT_TRUE(ClickComponentByName(window, "suiButton6")); // reload the converted picture
                EXPECT_EQ(NamedFile(window), file);
            }
            window->Close();
            LetEventsRun();
        }
    }
}

// The PNG signature, 94 bytes "y" and a line end, 103 bytes: its first chunk claims 2,038,004,089 bytes. It is refused
// before any reader sees it, with one message that names the file; no window is left open.
TEST_F(ImportWindowNamesTheFile, APictureClaimingMoreThanItsFileIsRefusedNamingIt)
{
    const QString file = dir.filePath(QStringLiteral("claims.png"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(94, 'y') + '\n');
    }
    ASSERT_EQ(QFileInfo(file).size(), 103);
    QStringList told;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkOpen) {
            static_cast<TOpenDialog*>(r.Dialog)->SetFileName(file);
            r.Result = 1;
            return true;
        }
        told << r.Text;
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDOK : TModalResult{mrOk};
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton2"));
    LetEventsRun();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QStringLiteral("Unable to open %1: a part of the picture at byte 8 claims 2038004089 bytes, and only 87 follow it.").arg(file));
    for (TForm* form : Screen->FormList())
        EXPECT_FALSE(qobject_cast<Tloadimagedorv*>(form) && form->isVisible());
}

// Reload reads again the file the window names, on every road: after a JPEG opened and given up,
// a palette PNG opened by File > Open or File > Import reloads as itself, not as the JPEG's
// converted copy; a JPEG reloads its own picture even when another file was converted since. A
// picture handed over from the multi-frame viewer names the GIF it came from, with the GIF's own
// depth.
TEST_F(ImportWindowNamesTheFile, ReloadReadsTheFileTheWindowNames)
{
    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(qRgb(200, 40, 40));
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(photo.save(jpeg, "JPG"));
    QImage few(12, 7, QImage::Format_Indexed8);
    few.setColorCount(16);
    for (int i = 0; i < 16; ++i)
        few.setColor(i, qRgb(i * 16, 255 - i * 16, 90));
    few.fill(3);
    const QString png = dir.filePath(QStringLiteral("few.png"));
    ASSERT_TRUE(few.save(png, "PNG"));
    const auto label = [](TForm* window, const char* name) {
        return window->FindComponent(QLatin1String(name))->property("Caption").toString();
    };
    for (const char* road : {"ToolButton2", "Import1"}) {
        SCOPED_TRACE(road);
        auto* first = qobject_cast<Tloadimagedorv*>(OpenFile(jpeg, road));
        ASSERT_TRUE(first);
        ASSERT_TRUE(ClickComponentByName(first, "suiButton2")); // Cancel
        LetEventsRun();
        auto* window = qobject_cast<Tloadimagedorv*>(OpenFile(png, road));
        ASSERT_TRUE(window);
        ASSERT_TRUE(ClickComponentByName(window, "suiButton6"));
        EXPECT_EQ(NamedFile(window), png);
        EXPECT_EQ(window->Picture.size(), few.size());
        EXPECT_EQ(label(window, "Label5"), QStringLiteral("12 * 7"));
        EXPECT_EQ(label(window, "Label6"), PictureFileDepthText(png));
        window->Close();
        LetEventsRun();
    }

    auto* photoWindow = qobject_cast<Tloadimagedorv*>(OpenFile(jpeg));
    ASSERT_TRUE(photoWindow);
    QImage other(9, 30, QImage::Format_RGB32);
    other.fill(qRgb(0, 0, 255));
    const QString bmp = dir.filePath(QStringLiteral("other.bmp"));
    ASSERT_TRUE(other.save(bmp, "BMP"));
    auto* otherWindow = qobject_cast<Tloadimagedorv*>(OpenFile(bmp));
    ASSERT_TRUE(otherWindow);
    ASSERT_TRUE(ClickComponentByName(photoWindow, "suiButton6"));
    EXPECT_EQ(NamedFile(photoWindow), jpeg);
    EXPECT_EQ(photoWindow->Picture.size(), photo.size());
    EXPECT_EQ(qRed(photoWindow->Picture.pixel(20, 20)) > 150, true);

    const QString gif = dir.filePath(QStringLiteral("animation.gif"));
    ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("gif/other/test-animation.gif")), gif));
    TForm* viewer = OpenFile(gif);
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(ClickComponentByName(viewer, "N1")); // the whole picture into an import window
    Tloadimagedorv* handed = nullptr;
    for (TForm* form : Screen->FormList())
        if (auto* w = qobject_cast<Tloadimagedorv*>(form); w && w->isVisible() && w != photoWindow && w != otherWindow)
            handed = w;
    ASSERT_TRUE(handed);
    EXPECT_EQ(NamedFile(handed), gif);
    EXPECT_EQ(label(handed, "Label6"), PictureFileDepthText(gif));
    EXPECT_FALSE(label(handed, "Label6").startsWith(QStringLiteral("32"))) << label(handed, "Label6").toStdString();
    const QSize size = handed->Picture.size();
    ASSERT_TRUE(ClickComponentByName(handed, "suiButton6"));
    EXPECT_EQ(NamedFile(handed), gif);
    EXPECT_EQ(handed->Picture.size(), size);
}
