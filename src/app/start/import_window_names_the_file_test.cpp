// The import window names the file the user opened, and shows its depth, never the program's
// scratch copy's; a picture that claims more than its file holds is refused with a message naming
// the file, and no empty window stays behind.

#include "app/start/testing_window_seams.h"

#include "import/loadimagedorv.h"
#include "import/picture_depth.h"
#include "skin/controls/status_bar.h"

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
    EXPECT_EQ(told[0], QStringLiteral("Unable to open %1: a part of the picture claims 2038004089 bytes, more than the file's 103.").arg(file));
    for (TForm* form : Screen->FormList())
        EXPECT_FALSE(qobject_cast<Tloadimagedorv*>(form) && form->isVisible());
}
