// A file inserted into the animated cursor builder with "+" is read as every other road reads
// it: a cursor whose header is no cursor header is refused with the word File > Open gives, and
// the builder stays as it was.

#include "app/start/testing_builders.h"

#include "animation/editani.h"
#include "document/scratch_folder.h"
#include "framework/commands.h"
#include "imaging/icons/icon_xp.h"
#include "platform/gdip.h"
#include "testsupport/testdata.h"

#include <QDir>
#include <QFile>

namespace {

class CursorBuilderInsert : public BuilderSession {
protected:
    bool Answer(TDialogRequest& r) override
    {
        said << r.Text;
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDOK : TModalResult{mrOk};
        return true;
    }
    static QStringList ScratchCursors() { return QDir(ScratchFolder()).entryList({QStringLiteral("cur*.ico")}, QDir::Files); }

    QStringList said;
};

} // namespace

TEST_F(CursorBuilderInsert, ACursorThatFileOpenRefusesIsRefusedAndTheBuilderStaysAsItWas)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(editani && editani->isVisible());
    // A frame from an icon document: the builder has no hot spot of its own yet.
    GdipImageData(doc->CurrentImage())->fill(0xFF3060C0u);
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
    ASSERT_EQ(editani->FrameCount(), 1);
    const std::vector<QString> files = editani->FrameFiles;
    const int counter = editani->FileCounter;
    const QStringList scratch = ScratchCursors();

    // A sound cursor whose directory counts more images than the file holds.
    QByteArray shortDirectory = ReadTestData("icons/program/pen.cur");
    shortDirectory[4] = char(0xFF);
    shortDirectory[5] = char(0xFF);
    const QString counted = dir.filePath(QStringLiteral("counted.cur"));
    {
        QFile f(counted);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(shortDirectory);
    }
    const std::pair<QString, const char*> refused[] = {
        {TestDataPath("icons/findings/cur-reserved-nonzero.cur"), "it is no cursor file: its header is not an icon's or a cursor's"},
        {counted, "it lists 65535 images but holds 1"}};
    for (const auto& [cursor, why] : refused) {
        SCOPED_TRACE(cursor.toStdString());
        const QByteArray bytes = ReadFileBytes(cursor);
        said.clear();
        openFile = cursor;
        ASSERT_TRUE(ClickComponentByName(editani, "InsertBtn"));
        EXPECT_EQ(said.join('\n').toStdString(), QStringLiteral("Unable to insert %1: %2.").arg(cursor, QLatin1String(why)).toStdString());
        EXPECT_EQ(editani->FrameFiles, files);
        EXPECT_EQ(editani->CurrentFrame, 1);
        EXPECT_EQ(editani->FileCounter, counter);
        EXPECT_EQ(QPoint(editani->HotSpotX(), editani->HotSpotY()), QPoint(0, 0));
        EXPECT_EQ(ScratchCursors(), scratch);
        EXPECT_EQ(ReadFileBytes(cursor), bytes);
    }

    // The refused files gave the builder no hot spot: the next sound cursor still gives its own.
    said.clear();
    openFile = TestDataPath("icons/program/pen.cur");
    ASSERT_TRUE(ClickComponentByName(editani, "InsertBtn"));
    EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
    EXPECT_EQ(editani->FrameCount(), 2);
    // 1, 30 of its 32-pixel image, shown at the precision of the document's 48-pixel frame.
    EXPECT_EQ(QPoint(editani->HotSpotX(), editani->HotSpotY()), QPoint(2, 45));
}
