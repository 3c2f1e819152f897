// Every refusal names the user's file and says what is wrong with it in a user's words, on every
// road that takes the file in, as a user meets it: File > Open, the program's command line, the
// cursor builder's "+", the GIF builder's "+" and the icon library window's Add Icon. Nothing of
// a refused file is taken in. A picture that claims more pixels than it may have is said so, the
// same way on every road, whatever its kind.

#include "app/start/testing_claiming_pictures.h"
#include "app/start/testing_cursor_session.h"

#include "animation/animator_form.h"
#include "imaging/gif/gif_image.h"
#include "import/loadimagedorv.h"
#include "testsupport/testdata.h"

namespace {

void PutLe32(QByteArray& bytes, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (8 * i) & 0xFF);
}

struct TRefusedFile {
    const char* Name;
    QByteArray Bytes;
    QString Said; // after "Unable to open <file>: "
};

// One 32 by 32 32-bit image at byte 22 of a file of 4286 bytes, damaged in each way a user may
// meet; a cursor, a bitmap and a PNG.
std::vector<TRefusedFile> RefusedFiles()
{
    const QByteArray icon = TestIconFile({{32, 32}});
    std::vector<TRefusedFile> files;
    QByteArray b = icon;
    PutLe32(b, 22 + 4, 30000);
    PutLe32(b, 22 + 8, 60000);
    files.push_back({"claims.ico", b, "its image claims 30000 x 30000 pixels in 4264 bytes"});
    b = icon;
    PutLe32(b, 6 + 12, 9000);
    files.push_back({"past-the-end.ico", b, "its image lies outside the file: it starts at byte 9000, and the file ends at byte 4286"});
    b = icon;
    PutLe32(b, 6 + 8, 100u << 20);
    files.push_back({"hundred-mb.ico", b,
                     "its image lies outside the file: it claims 104857600 bytes from byte 22, and the file ends at byte 4286"});
    files.push_back({"cut.ico", icon.left(2000), "it is cut short: it ends at byte 2000, and its image runs to byte 4286"});
    files.push_back({"empty.ico", QByteArray(), "it is empty"});
    files.push_back({"empty.cur", QByteArray(), "it is empty"});
    files.push_back({"reserved.cur", ReadTestData("icons/findings/cur-reserved-nonzero.cur"),
                     "it is no cursor file: its header is not an icon's or a cursor's"});
    // "BM", 70 bytes, pixels at 54; a 40-byte header of 30000 by 30000 pixels, 1 plane, 24 bits.
    QByteArray bmp = QByteArray::fromHex("424d4600000000000000360000002800000030750000307500000100180000000000");
    bmp.resize(54, '\0');
    files.push_back({"huge.bmp", bmp + QByteArray(16, 'x'),
                     "it claims 30000 x 30000 pixels in 70 bytes, more than a picture this program opens may have"});
    files.push_back({"part.png", ReadTestData("open/png-part-past-the-end.png"),
                     "a part of the picture at byte 8 claims 587202671 bytes, and only 45 follow it"});
    const QByteArray beyond = QByteArrayLiteral("more than a picture this program opens may have");
    const QByteArray jpeg = ClaimingJpeg(65000, 65000), png = ClaimingPng(30000, 30000);
    files.push_back({"claims.jpg", jpeg, QStringLiteral("it claims 65000 x 65000 pixels in %1 bytes, %2").arg(jpeg.size()).arg(beyond)});
    files.push_back({"claims.png", png, QStringLiteral("it claims 30000 x 30000 pixels in %1 bytes, %2").arg(png.size()).arg(beyond)});
    return files;
}

class RefusalsSayWhatIsWrong : public SaidSession {};

} // namespace

TEST_F(RefusalsSayWhatIsWrong, OnEveryRoadTheFileAndItsFaultAreSaid)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm);
    const QString library = WriteTestFile(dir.filePath("library.icl"), ReadTestData("platform/exe/icons16.icl"));
    OpenDocument(library);
    auto* libraryWindow = qobject_cast<Tloadimagedorv*>(loadimagedorv);
    ASSERT_TRUE(libraryWindow && libraryWindow->LibraryMode);
    const int groups = libraryWindow->GroupCount;
    const QString front = iconmain->ActiveDocumentName;
    told.clear();

    for (const TRefusedFile& f : RefusedFiles()) {
        SCOPED_TRACE(f.Name);
        const QString file = WriteTestFile(dir.filePath(QLatin1String(f.Name)), f.Bytes);
        const QString said = QStringLiteral("%1: %2.").arg(file, f.Said);
        const bool iconOrCursor = QByteArray(f.Name).endsWith(".ico") || QByteArray(f.Name).endsWith(".cur");

        OpenDocument(file);
        ExpectSaid(QStringLiteral("Unable to open ") + said);
        EXPECT_EQ(iconmain->ActiveDocumentName, front);

        Choose(AnimatorForm, "InsertBtn", file);
        ExpectSaid(QStringLiteral("Unable to open ") + said);
        EXPECT_EQ(AnimatorForm->Image()->GetCount(), 0);

        if (!iconOrCursor)
            continue;
        Insert(file);
        ExpectSaid(QStringLiteral("Unable to insert ") + said);
        EXPECT_EQ(editani->FrameCount(), 0);

        Choose(libraryWindow, "dddd", file);
        ExpectSaid(QStringLiteral("Unable to add ") + said);
        EXPECT_EQ(libraryWindow->GroupCount, groups);
    }
}

namespace {

// Started with a damaged cursor named on its command line (a name holding ".ico" would start the
// program without its first project).
class RefusedOnTheCommandLine : public RefusalsSayWhatIsWrong {
protected:
    void SetUp() override
    {
        // The person is there from the start: the file opens before the first window is shown.
        listening_ = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) { return Answer(r); });
        RefusalsSayWhatIsWrong::SetUp();
    }
    void TearDown() override
    {
        RefusalsSayWhatIsWrong::TearDown();
        listening_.reset();
    }
    QStringList Arguments() override
    {
        const TRefusedFile& f = RefusedFiles()[6];
        return {WriteTestFile(dir.filePath(QLatin1String(f.Name)), f.Bytes)};
    }

private:
    std::unique_ptr<TDialogAnswererScope> listening_;
};

} // namespace

TEST_F(RefusedOnTheCommandLine, TheFileAndItsFaultAreSaid)
{
    ExpectSaid(QStringLiteral("Unable to open %1: it is no cursor file: its header is not an icon's or a cursor's.")
                   .arg(dir.filePath("reserved.cur")));
}
