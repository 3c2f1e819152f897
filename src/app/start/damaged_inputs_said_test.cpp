// What comes in damaged is said with the user's file's name and what is wrong with it, and
// nothing that could not be read is taken in, as a user meets it: an icon whose bitmap claims
// more than its entry holds, "+"ed in the cursor builder or added in the icon library window; an
// icon whose directory lies; an animated cursor cut after its first frame or whose frame holds no
// readable image; a folder named like an icon; an icon with one damaged image; a builder frame
// that can open no project.

#include "app/start/testing_cursor_session.h"

#include "import/loadimagedorv.h"
#include "testsupport/testdata.h"

#include <QDir>

namespace {

class DamagedInputsSaid : public CursorSession {
protected:
    // A one-image 48-pixel icon whose bitmap header claims 30000 by 60000 pixels.
    QString ClaimingIcon(const QString& name)
    {
        QByteArray bytes = TestIconFile({{48, 32}});
        auto put = [&](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char(v >> (8 * i) & 0xFF);
        };
        put(22 + 4, 30000);
        put(22 + 8, 60000);
        return WriteTestFile(dir.filePath(name), bytes);
    }
    // Exactly one message was said, and it names the file.
    void ExpectToldOf(const QString& file)
    {
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
        told.clear();
    }
};

} // namespace

TEST_F(DamagedInputsSaid, EveryRefusalNamesTheUsersFileAndTakesNothingIn)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    told.clear();

    // "+" in the builder: a bitmap claiming 30000 by 60000 pixels, and a directory that lies.
    const QString claiming = ClaimingIcon("claiming.ico");
    Insert(claiming);
    ExpectToldOf(claiming);
    EXPECT_EQ(editani->FrameCount(), 0);
    QByteArray lying = TestIconFile({{32, 32}});
    lying[6 + 13] = char(0x40); // its image past the end of the file
    const QString liar = WriteTestFile(dir.filePath("liar.ico"), lying);
    Insert(liar);
    ExpectToldOf(liar);
    EXPECT_EQ(editani->FrameCount(), 0);
    // A directory of nine entries in a file of one: the one image comes in, and the rest is said.
    QByteArray nine = TestIconFile({{32, 32}});
    nine[4] = 9;
    const QString nineLiar = WriteTestFile(dir.filePath("nine.ico"), nine);
    Insert(nineLiar);
    ExpectToldOf(nineLiar);
    EXPECT_EQ(editani->FrameCount(), 1);
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
    told.clear();

    // Animated cursors: cut after the first frame, and a frame whose image cannot be read. No
    // project opens and the builder takes no frame.
    const QByteArray whole = Bytes(AnimatedCursor("whole.ani", {{{32, {1, 1}}}, {{32, {2, 2}}}}));
    const QString cut = WriteTestFile(dir.filePath("cut.ani"), whole.left(whole.size() - 200));
    QByteArray unreadableFrame = whole;
    unreadableFrame.replace(unreadableFrame.indexOf(QByteArray("\x28\0\0\0", 4)), 4, QByteArray("\x07\0\0\0", 4));
    const QString unreadable = WriteTestFile(dir.filePath("unreadable.ani"), unreadableFrame);
    for (const QString& ani : {cut, unreadable}) {
        SCOPED_TRACE(ani.toStdString());
        const QString before = iconmain->ActiveDocumentName;
        OpenDocument(ani);
        ExpectToldOf(ani);
        EXPECT_TRUE(told.isEmpty());
        EXPECT_EQ(iconmain->ActiveDocumentName, before);
        EXPECT_EQ(editani->FrameCount(), 0);
    }

    // A folder named like an icon.
    const QString folder = dir.filePath("dir.ico");
    ASSERT_TRUE(QDir().mkpath(folder));
    OpenDocument(folder);
    ExpectToldOf(folder);

    // An icon with one damaged image of two: it opens with the other, and says which file.
    QByteArray twoImages = TestIconFile({{32, 32}, {16, 32}});
    const int second = uint8_t(twoImages[6 + 16 + 12]) | uint8_t(twoImages[6 + 16 + 13]) << 8;
    twoImages[second] = 7; // no bitmap header
    const QString damaged = WriteTestFile(dir.filePath("damaged.ico"), twoImages);
    OpenDocument(damaged);
    ExpectToldOf(damaged);
    ASSERT_TRUE(Front());
    EXPECT_EQ(Front()->FormatCount(), 1);

    // A frame that holds only a 256-pixel image opens no project: said of the frame, not of a
    // scratch file of the program's.
    Insert(WriteTestFile(dir.filePath("large.ico"), TestIconFile({{256, 32}})));
    ASSERT_EQ(editani->FrameCount(), 1);
    told.clear();
    ASSERT_TRUE(ClickComponentByName(editani, "edit"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("frame 1 of the animation")) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QDir::tempPath() + "/")) << told[0].toStdString();
    told.clear();

    // The icon library window's Add Icon of the claiming icon adds nothing and says why.
    const QString library = WriteTestFile(dir.filePath("library.icl"), Bytes(TestDataPath("platform/exe/icons16.icl")));
    OpenDocument(library);
    auto* window = qobject_cast<Tloadimagedorv*>(loadimagedorv);
    ASSERT_TRUE(window && window->LibraryMode);
    told.clear();
    const int groups = window->GroupCount;
    Choose(window, "dddd", claiming);
    ExpectToldOf(claiming);
    EXPECT_EQ(window->GroupCount, groups);
}
