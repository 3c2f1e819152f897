// A format nobody has drawn on is written back with the pixels it was read with, also those the
// canvas cannot show: the pixels of a 1-bit icon that invert the screen (mask bit set, colour
// not black), which monochrome text cursors are made of.

#include "app/start/testing_window_seams.h"

#include "imaging/icons/icon_format.h"
#include "imaging/icons/true_directory.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

// The pixels of the 1-bit images of an icon or cursor file that invert the screen, image by
// image; -1 for an image that is no 1-bit bitmap.
std::vector<int> InvertingPixels(const QByteArray& file)
{
    std::vector<int> found;
    const auto* d = reinterpret_cast<const uint8_t*>(file.constData());
    if (file.size() < IconHeaderSize)
        return found;
    const int count = GetLE16(d + 4);
    for (int i = 0; i < count && IconHeaderSize + IconEntrySize * (i + 1) <= file.size(); ++i) {
        const uint8_t* e = d + IconHeaderSize + IconEntrySize * i;
        const uint32_t offset = GetLE32(e + 12);
        if (offset + 48 > uint32_t(file.size()) || GetLE16(d + offset + 14) != 1) {
            found.push_back(-1);
            continue;
        }
        const uint8_t* image = d + offset;
        const int w = int(GetLE32(image + 4)), h = int(GetLE32(image + 8)) / 2;
        const uint8_t* palette = image + 40;
        const int row = ((w + 31) / 32) * 4;
        const uint8_t* colours = palette + 8;
        const uint8_t* mask = colours + row * h;
        if (mask + row * h > d + file.size()) {
            found.push_back(-1);
            continue;
        }
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int index = (colours[y * row + x / 8] >> (7 - x % 8)) & 1;
                const bool masked = (mask[y * row + x / 8] >> (7 - x % 8)) & 1;
                const uint8_t* c = palette + 4 * index;
                if (masked && (c[0] || c[1] || c[2]))
                    ++n;
            }
        found.push_back(n);
    }
    return found;
}

} // namespace

// hopper_mask.ico (16 x 16, 1-bit, 34 pixels that invert the screen) opened, saved with Ctrl+S
// into itself and with Save As as a cursor, without a stroke: both files hold the 34 pixels.
TEST_F(WindowSeams, PixelsThatInvertTheScreenSurviveOpenAndSave)
{
    const QString icon = dir.filePath("hopper_mask.ico");
    ASSERT_TRUE(QFile::copy(TestDataPath("icons/pillow/hopper_mask.ico"), icon));
    QFile::setPermissions(icon, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(InvertingPixels(ReadFileBytes(icon)), std::vector<int>{34});
    auto* opened = qobject_cast<Tnewiconview*>(OpenFile(icon));
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->FormatTable.Kind(1), "Mono");

    const QString cursor = dir.filePath("hopper_mask.cur");
    QStringList asked;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkSave) {
            auto* dialog = static_cast<TSaveDialog*>(r.Dialog);
            dialog->SetFileName(cursor);
            dialog->SetFilterIndex(2);
            r.Result = 1;
            return true;
        }
        asked << r.Text;
        r.Result = mrNo;
        return true;
    });
    const QByteArray before = ReadFileBytes(icon);
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    QTest::keyClick(iconmain, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
    EXPECT_EQ(InvertingPixels(ReadFileBytes(icon)), std::vector<int>{34});
    // The image is the one read, byte for byte, without the 64 bytes its entry counted past it.
    EXPECT_EQ(ReadFileBytes(icon).mid(IconHeaderSize + IconEntrySize), OwnImageData(before.mid(IconHeaderSize + IconEntrySize)));

    ASSERT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
    ASSERT_TRUE(QFile::exists(cursor));
    EXPECT_EQ(ReadFileBytes(cursor).mid(0, 4), QByteArray("\0\0\2\0", 4));
    EXPECT_EQ(InvertingPixels(ReadFileBytes(cursor)), std::vector<int>{34});
}
