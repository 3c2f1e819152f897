#include "app/start/testing_window_seams.h"

#include "framework/combo_box.h"
#include "testsupport/testdata.h"

#include <QComboBox>
#include <QFile>

namespace {

class BitmapExportRoad : public WindowSeams {
protected:
    static QString RecentText()
    {
        auto* box = qobject_cast<TCustomComboBox*>(iconmain->FindComponent("userfilename"));
        return box ? box->ComboWidget()->currentText() : QString();
    }
};

} // namespace

// Export > "Bitmap Image" of both right-click menus (the format list's and the frame edges')
// asks where to write a bitmap, in the save dialog with its bitmap entry chosen, and writes the
// current format there; the document's own icon or cursor, the current path and the "Recently
// Used:" box stay as they were.
TEST_F(BitmapExportRoad, BitmapImageOfEitherMenuWritesABitmapWhereTheUserChooses)
{
    const struct {
        const char* testData;
        const char* name;
        const char* item;
    } cases[] = {
        {"icons/pillow/hopper.ico", "own.ico", "BitmapImage1"},
        {"icons/pillow/hopper.ico", "own2.ico", "BitmapImage2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QString own = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(QFile::copy(TestDataPath(QLatin1String(c.testData)), own));
        Tnewiconview* document = qobject_cast<Tnewiconview*>(OpenFile(own));
        ASSERT_TRUE(document);
        Fill(document, qRgba(200, 10, 30, 255));
        const QByteArray ownBytes = ReadFileBytes(own);
        const QString recent = RecentText();
        const QString path = iconmain->CurrentFilePath;
        const QString chosen = dir.filePath(QStringLiteral("picture_%1").arg(QLatin1String(c.item)));
        int offered = -1;
        int asked = 0;
        TDialogAnswererScope person([&](TDialogRequest& r) {
            ++asked;
            if (r.Kind != TDialogRequest::dkSave)
                return false;
            auto* dialog = static_cast<TOpenDialog*>(r.Dialog);
            offered = dialog->FilterIndex();
            dialog->SetFileName(chosen);
            r.Result = 1;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(document, QLatin1String(c.item)));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(offered, 4); // "Bitmaps (*.bmp)"
        EXPECT_EQ(ReadFileBytes(own), ownBytes);
        EXPECT_EQ(RecentText(), recent);
        EXPECT_EQ(iconmain->CurrentFilePath, path);
        const QByteArray written = ReadFileBytes(chosen + QStringLiteral(".bmp"));
        ASSERT_TRUE(written.startsWith("BM"));
        const QImage bitmap(chosen + QStringLiteral(".bmp"));
        EXPECT_EQ(bitmap.size(), Picture(document).size());
        EXPECT_EQ(bitmap.pixel(1, 1) & 0xFFFFFF, qRgb(200, 10, 30) & 0xFFFFFF);
    }
}

// On a cursor the item asks and writes a bitmap too; the cursor stays as it was.
TEST_F(BitmapExportRoad, BitmapImageLeavesTheCursorItCameFrom)
{
    const QString own = dir.filePath(QStringLiteral("own.cur"));
    ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("icons/pillow/deerstalker.cur")), own));
    Tnewiconview* document = qobject_cast<Tnewiconview*>(OpenFile(own));
    ASSERT_TRUE(document);
    Fill(document, qRgba(10, 200, 30, 255));
    const QByteArray ownBytes = ReadFileBytes(own);
    const QString chosen = dir.filePath(QStringLiteral("from_cursor.bmp"));
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind != TDialogRequest::dkSave)
            return false;
        static_cast<TOpenDialog*>(r.Dialog)->SetFileName(chosen);
        r.Result = 1;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(document, "BitmapImage2"));
    EXPECT_EQ(ReadFileBytes(own), ownBytes);
    EXPECT_TRUE(ReadFileBytes(chosen).startsWith("BM"));
}
