// An icon whose header claims more images than the file holds comes in with the images it holds,
// on every door that takes it: File > Open opens both, the cursor builder's "+" takes its 32 by 32
// image and the GIF builder's "+" its first, whether the entries past the two are read from the
// images' bytes or run past the end of the file. Each says once, in one sentence, what the header
// claims and what the file holds, and counts no damaged image where none is.

#include "app/start/testing_cursor_session.h"

#include "animation/animator_form.h"
#include "imaging/gif/gif_image.h"

namespace {

class HeaderClaimsMoreImages : public SaidSession {};

} // namespace

TEST_F(HeaderClaimsMoreImages, EveryDoorTakesTheImagesTheFileHolds)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm && editani);
    told.clear();

    // A 32 by 32 and a 16 by 16 image, 5430 bytes: a count of 50 reads its third to fiftieth
    // entries from the first image's bytes; one of 400 reaches past the end of the file.
    for (const int claimed : {50, 400}) {
        SCOPED_TRACE(claimed);
        QByteArray bytes = TestIconFile({{32, 32}, {16, 32}});
        ASSERT_EQ(bytes.size(), 5430);
        bytes[4] = char(claimed & 0xFF);
        bytes[5] = char(claimed >> 8);
        const QString file = WriteTestFile(dir.filePath(QStringLiteral("claims%1.ico").arg(claimed)), bytes);
        const QString claims = QStringLiteral("its header claims %1 images, the file holds 2").arg(claimed);

        OpenDocument(file);
        ExpectSaid(QStringLiteral("%1: %2.").arg(file, claims));
        auto* opened = qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName));
        ASSERT_TRUE(opened && opened != doc);
        EXPECT_EQ(opened->FormatCount(), 2);

        const int frames = editani->FrameCount();
        Insert(file);
        ExpectSaid(QStringLiteral("%1: %2.").arg(file, claims));
        EXPECT_EQ(editani->FrameCount(), frames + 1);

        const int gifFrames = AnimatorForm->Image()->GetCount();
        Choose(AnimatorForm, "InsertBtn", file);
        ExpectSaid(QStringLiteral("%1:\nI%2.").arg(file, claims.mid(1)));
        ASSERT_EQ(AnimatorForm->Image()->GetCount(), gifFrames + 1);
        EXPECT_EQ(AnimatorForm->Image()->GetFrame(gifFrames)->GetWidth(), 32);
    }
}
