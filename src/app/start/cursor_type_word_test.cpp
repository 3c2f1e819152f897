// A cursor whose header's type word is damaged (neither icon nor cursor) opens through File > Open
// as the cursor its name says: every image keeps the point it clicks at, and File > Save As writes
// those points back.

#include "app/start/testing_cursor_session.h"

#include "testsupport/testdata.h"

namespace {

class CursorTypeWord : public CursorSession {};

} // namespace

TEST_F(CursorTypeWord, ACursorWhoseTypeWordSaysNeitherIconNorCursorKeepsItsPoints)
{
    const struct {
        const char* name;
        QByteArray bytes;
        TBySize points;
    } cases[] = {
        {"pen.cur", ReadTestData("icons/program/pen.cur"), {{32, {1, 30}}}},
        {"three.cur", CursorBytes({{48, {19, 19}}, {32, {14, 14}}, {24, {10, 10}}}), {{48, {19, 19}}, {32, {14, 14}}, {24, {10, 10}}}},
    };
    for (const auto& c : cases) {
        for (const uint16_t type : {uint16_t(127), uint16_t(0x0302)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", type " << type);
            ASSERT_FALSE(c.bytes.isEmpty());
            told.clear();
            QByteArray damaged = c.bytes;
            damaged[2] = char(type & 0xFF);
            damaged[3] = char(type >> 8);
            OpenDocument(WriteTestFile(dir.filePath(QStringLiteral("%1-%2").arg(type).arg(QLatin1String(c.name))), damaged));
            Tnewiconview* project = Front();
            ASSERT_TRUE(project);
            ASSERT_EQ(size_t(project->FormatCount()), c.points.size());
            SaveAs(QStringLiteral("saved-%1-%2").arg(type).arg(QLatin1String(c.name)));
            ExpectCursor(saveFile, c.points, c.points.size());
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        }
    }
}
