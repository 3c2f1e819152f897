// An icon whose directory counts more bytes for a bitmap than the bitmap has (the start of the
// PNG after it), opened with File > Open and saved with Save As without a stroke, is written with
// every image as it was read and each entry counting its own image's bytes, so that a strict
// reader lists every image of the saved file.

#include "app/start/testing_cursor_session.h"

#include "imaging/icons/icon_test_files.h"
#include "imaging/icons/testing_strict_directory.h"

#include <algorithm>

namespace {

using KeptImageTrueCount = CursorSession;

} // namespace

TEST_F(KeptImageTrueCount, AnImageCountedIntoTheNextIsSavedWithTheCountOfItsOwnBytes)
{
    icontest::Dib large, small;
    large.Width = large.Height = 32;
    large.Pixel = [](int x, int y) { return 0xFF000000u | uint32_t(x * 8 << 8 | y * 8); };
    small.Width = small.Height = 16;
    small.Bits = 8;
    small.Palette.assign(256, 0x00306090);
    const std::vector<icontest::Image> images = {icontest::MakeImage(large), icontest::MakeImage(small),
                                                  {icontest::SolidPng(24, 0xFF2060A0u), 24, 24, 32, 0}};
    // The 16-pixel bitmap's entry counts 51 bytes of the PNG after it.
    const QByteArray file = icontest::CountingPastItsImage(icontest::MakeIco(images), 1, 51);
    ASSERT_FALSE(strict_directory::Fault(file).isEmpty());

    OpenDocument(WriteTestFile(dir.filePath(QStringLiteral("counted.ico")), file));
    ASSERT_EQ(Front()->FormatCount(), 3);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    SaveAs(QStringLiteral("saved.ico"));
    const QByteArray saved = Bytes(saveFile);
    EXPECT_EQ(strict_directory::Fault(saved).toStdString(), "");
    // Each image as it was read (in the project's order of formats), with its own count.
    ASSERT_EQ(ImagesOf(saved).size(), images.size());
    QList<QByteArray> written, read;
    for (int i = 0; i < int(images.size()); ++i) {
        written << saved.mid(int(icontest::ReadLE32(saved, 6 + 16 * i + 12)), int(icontest::ReadLE32(saved, 6 + 16 * i + 8)));
        read << images[size_t(i)].Data;
    }
    std::sort(written.begin(), written.end());
    std::sort(read.begin(), read.end());
    EXPECT_TRUE(written == read);
}
