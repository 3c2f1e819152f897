/*
 * Tests of the format list functions on a one-format project: sorting formats, building reduced
 * pictures for new formats, removing the current format, the standard-format checklist and its
 * offer, and the checks made before a format is added. Each test builds a TListDocument, changes
 * it only through the functions under test, and reads back the format table texts, the pictures
 * held in FormatImages and what the editor state recorded. The fixture points the program folder
 * at a temporary directory for each test and clears it afterwards.
 */
#include "document/format_list.h"

#include "document/icon_document.h"
#include "document/testing_editor_state.h"
#include "framework/palette.h"
#include "platform/program_paths.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TListDocument : public TIconDocument {
public:
    // Starts as a one-format project with format 1 current, holding a w by h picture filled with
    // fill (opaque black unless given).
    TListDocument(int w, int h, const QString& kind, QRgb fill = 0xFF000000u)
    {
        InitFormatTable(w, h, kind);
        FormatTable.SetFormatCount(1);
        FormatTable.SetCurrentFormat(1);
        SetFormatImage(1, Filled(w, h, fill));
    }
    // A format appended as the commands append one: from the current format, reduced to its kind.
    int Add(int w, int h, const QString& kind)
    {
        SourceFormat = CurrentFormat();
        // Passing true appends the given size and kind; passing false, as the checklist test does,
        // takes them from the cells an offer wrote. The index returned is the new format's.
        const int f = AppendFormat(*this, true, w, h, kind);
        // Afterwards the new format is current, which the tests rely on when they read
        // doc.CurrentFormat() right after Add.
        BuildFormatImage(*this, "dorvelt");
        return f;
    }
    // The returned bitmap is handed to SetFormatImage, which keeps it in the format's slot.
    static GpBitmap* Filled(int w, int h, QRgb fill)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(fill);
        return GdipImageFromQImage(img);
    }
    // A reference into the format's own bitmap, so pixels set through it change the document's
    // picture; f indexes FormatImages by the 1-based format number.
    QImage& Image(int f) { return *GdipImageData(FormatImages[size_t(f)]); }
    // One entry per format in table order, such as "48x48 XP", built from the table's width,
    // height and kind texts.
    QStringList Order() const
    {
        QStringList out;
        for (int f = 1; f <= FormatCount(); ++f)
            out << FormatTable.Width(f) + "x" + FormatTable.Height(f) + " " + FormatTable.Kind(f);
        return out;
    }

protected:
    // The document's name also names its undo history folder under the scratch path, so every test
    // document shares this one.
    QString DocumentName() const override { return QStringLiteral("iconview1"); }
};

class FormatList : public ::testing::Test {
protected:
    // Scratch files the documents write land under the temporary directory, which goes with the
    // fixture.
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override { SetProgramFolder(QString()); }
    QTemporaryDir dir;
    TTestingEditorState state;
};

} // namespace

TEST_F(FormatList, SortGroupsByKindWiderFirstAndPicturesFollow)
{
    // Each case adds formats after the first 48 by 48 XP one and lists the table order SortFormats
    // must give.
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, const char*>> adds; // after a first 48 x 48 "XP"
        QStringList order;
    } cases[] = {
        {"palette format after the XP ones", {{16, 16, "XP"}, {32, 32, "256"}}, {"48x48 XP", "16x16 XP", "32x32 256"}},
        {"kinds in their order", {{16, 16, "Mono"}, {32, 32, "16.8M"}, {24, 24, "16"}, {64, 64, "256"}},
         {"48x48 XP", "32x32 16.8M", "64x64 256", "24x24 16", "16x16 Mono"}},
        {"equal widths keep their order", {{32, 16, "XP"}, {32, 32, "XP"}}, {"48x48 XP", "32x16 XP", "32x32 XP"}},
        {"wider XP goes in front", {{128, 128, "XP"}}, {"128x128 XP", "48x48 XP"}},
    };
    // A fresh document per case, so earlier additions never reach the next sort.
    for (const Case& c : cases) {
        TListDocument doc(48, 48, "XP");
        for (const auto& [w, h, kind] : c.adds) {
            doc.Add(w, h, kind);
            // Each picture carries its own size in pixel (0, 0) to follow it through the sort.
            doc.Image(doc.CurrentFormat()).setPixel(0, 0, qRgba(w, h, FormatKindRank(kind), 255));
            // A second tag in the undo state count: 16 by 16 gives 176, so a history left behind
            // by the sort shows up as a wrong count.
            doc.FormatTable.SetUndoStateCount(doc.CurrentFormat(), 10 * w + h);
        }
        // The first format is tagged the same way: red 48, green 48 and an undo count of 528.
        doc.Image(1).setPixel(0, 0, qRgba(48, 48, 0, 255));
        doc.FormatTable.SetUndoStateCount(1, 10 * 48 + 48);
        SortFormats(doc);
        EXPECT_EQ(doc.Order(), c.order) << c.name;
        // Each row must still own the picture and history it was tagged with: size, pixel tag and
        // count all follow from the row's own width, height and kind.
        for (int f = 1; f <= doc.FormatCount(); ++f) {
            const int w = doc.FormatTable.Width(f).toInt(), h = doc.FormatTable.Height(f).toInt();
            EXPECT_EQ(doc.Image(f).size(), QSize(w, h)) << c.name;
            EXPECT_EQ(doc.Image(f).pixel(0, 0), qRgba(w, h, FormatKindRank(doc.FormatTable.Kind(f)), 255)) << c.name;
            EXPECT_EQ(doc.FormatTable.UndoStateCount(f), 10 * w + h) << c.name;
        }
    }
}

TEST_F(FormatList, NewFormatsAreReducedToTheirKind)
{
    // Left half black at alpha 200, right half red at alpha 100.
    TListDocument doc(16, 16, "XP");
    // Format 1 is the source every kind below is reduced from.
    QImage& src = doc.Image(1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            src.setPixel(x, y, x < 8 ? qRgba(0, 0, 0, 200) : qRgba(255, 0, 0, 100));

    // The opacity bar, hidden on the kinds without alpha, keeps the opacity the user chose.
    state.TrackBars["colorbara"] = 90;
    for (const char* kind : {"16.8M", "256", "16", "Mono"}) {
        // Made current again each time, so every new format is built from the original picture
        // rather than from the last reduced one.
        doc.FormatTable.SetCurrentFormat(1);
        const int f = doc.Add(16, 16, kind);
        const QImage& img = doc.Image(f);
        // Kinds with a palette must use only the fixed palette of their depth: 8 bits for 256, 4
        // for 16, 1 for Mono; 16.8M has none to check.
        const TPaletteEntries* palette =
            QString(kind) == "16.8M" ? nullptr : &FixedPaletteForBits(QString(kind) == "256" ? 8 : QString(kind) == "16" ? 4 : 1);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb p = img.pixel(x, y);
                if (x < 8) {
                    EXPECT_EQ(qAlpha(p), 255) << kind;
                    // Black over white at alpha 200 is a dark grey, kept or mapped to a palette colour.
                    EXPECT_LT(qRed(p), 90) << kind;
                } else {
                    // Red at alpha 100 does not survive the reduction: those pixels become fully
                    // transparent zero.
                    EXPECT_EQ(p, 0u) << kind << " " << x << "," << y;
                }
                // Palette entries hold colour without alpha, so only the RGB part of an opaque
                // pixel is looked up.
                if (palette && qAlpha(p) == 255) {
                    const bool inTable = std::find(palette->begin(), palette->end(), p & 0xFFFFFFu) != palette->end();
                    EXPECT_TRUE(inTable) << kind << " " << std::hex << p;
                }
            }
        // Checked after each kind: the bar is hidden, yet its value of 90 is untouched.
        EXPECT_FALSE(state.Visible.value("colorbara", true)) << kind;
        EXPECT_EQ(state.TrackBars.value("colorbara"), 90) << kind;
    }
    // After the last kind, Mono, the panel shows color1 and hides color16.
    EXPECT_TRUE(state.Visible.value("color1"));
    EXPECT_FALSE(state.Visible.value("color16", true));

    // An XP format takes the source scaled, alpha and all; the panel shows its opacity bar,
    // which keeps the opacity the user chose.
    doc.FormatTable.SetCurrentFormat(1);
    state.TrackBars["colorbara"] = 90;
    const int f = doc.Add(32, 32, "XP");
    EXPECT_EQ(doc.Image(f).size(), QSize(32, 32));
    // Pixel (4, 4) of the 32 by 32 picture comes from the left half of the source, so its alpha of
    // 200 is kept rather than made opaque.
    EXPECT_EQ(qAlpha(doc.Image(f).pixel(4, 4)), 200);
    EXPECT_EQ(state.TrackBars.value("colorbara"), 90);
    EXPECT_TRUE(state.Visible.value("colorbara"));
    // The new image's width and kind are also recorded in the editor state.
    EXPECT_EQ(state.NewImageWidth, 32);
    EXPECT_EQ(state.NewImageKind, "XP");
}

TEST_F(FormatList, RemovalMovesFormatsDownAndUnticksTheChecklist)
{
    // Four formats, 48 XP, 32 XP, 20 XP and 16 Mono, each picture tagged with its format number in
    // red.
    TListDocument doc(48, 48, "XP");
    doc.Add(32, 32, "XP");
    doc.Add(20, 20, "XP");
    doc.Add(16, 16, "Mono");
    for (int f = 1; f <= 4; ++f)
        doc.Image(f).setPixel(0, 0, qRgba(f, 0, 0, 255));
    UpdateStandardChecklist(doc);
    // The 32 by 32 XP format ticks checklist entry 2.
    EXPECT_EQ(doc.FormatTable.StandardFlag(2), "TRUE");

    doc.FormatTable.SetCurrentFormat(2);
    // Formats 3 and 4 move down and format 2, now 20 by 20, stays current; the red tag 3 shows the
    // picture moved with its row, and slot 4 is emptied.
    EXPECT_TRUE(RemoveCurrentFormat(doc));
    EXPECT_EQ(doc.Order(), QStringList({"48x48 XP", "20x20 XP", "16x16 Mono"}));
    EXPECT_EQ(doc.FormatTable.StandardFlag(2), "FALSE");
    EXPECT_EQ(doc.CurrentFormat(), 2);
    EXPECT_EQ(doc.CurrentWidth, 20);
    EXPECT_EQ(qRed(doc.Image(2).pixel(0, 0)), 3);
    EXPECT_EQ(doc.FormatImages[4], nullptr);

    // The last format gives way to the one before it.
    doc.FormatTable.SetCurrentFormat(3);
    EXPECT_TRUE(RemoveCurrentFormat(doc));
    EXPECT_EQ(doc.CurrentFormat(), 2);
    EXPECT_EQ(doc.FormatTable.StandardFlag(15), "FALSE");
    EXPECT_TRUE(RemoveCurrentFormat(doc));
    // With one format left, removal is refused and returns false.
    EXPECT_FALSE(RemoveCurrentFormat(doc));
    EXPECT_EQ(doc.Order(), QStringList({"48x48 XP"}));
}

TEST_F(FormatList, ChecklistOffersTheFirstMissingStandardFormat)
{
    TListDocument doc(48, 48, "XP");
    doc.Add(32, 32, "XP");
    UpdateStandardChecklist(doc);
    // With 48 and 32 XP present, the first unticked entry is 3, 16 by 16 XP; the offer writes its
    // width and kind into row 3, one past the last format, and marks the document as adding a
    // standard format.
    const int j = OfferStandardFormat(doc);
    EXPECT_EQ(j, 3);
    EXPECT_EQ(StandardFormatOfferCaption(doc, j), "Create 16 * 16 XP Image Format");
    EXPECT_TRUE(doc.AddingStandardFormat);
    EXPECT_EQ(doc.FormatTable.Width(3), "16");
    EXPECT_EQ(doc.FormatTable.Kind(3), "XP");

    // The offered format is added from the cells the offer wrote, and ticks its entry.
    doc.SourceFormat = 1;
    // false makes AppendFormat take the size and kind from row 3, as the offer wrote them.
    AppendFormat(doc, false);
    BuildFormatImage(doc, "dorvelt");
    EXPECT_EQ(doc.FormatTable.StandardFlag(3), "TRUE");
    EXPECT_EQ(doc.CurrentWidth, 16);
    UpdateStandardChecklist(doc);
    // Entries 1 to 3 are now ticked, so the next offer is entry 4.
    EXPECT_EQ(OfferStandardFormat(doc), 4);

    // A format of another height is not the standard one of its width.
    TListDocument tall(48, 48, "XP");
    tall.Add(32, 16, "XP");
    UpdateStandardChecklist(tall);
    EXPECT_EQ(tall.FormatTable.StandardFlag(2), "FALSE");
    // Entry 2 is still missing, so it is offered before entry 3.
    EXPECT_EQ(OfferStandardFormat(tall), 2);

    // Texts stored with blanks, or stored as something other than "FALSE", count as written.
    TListDocument stored(16, 16, "Mono");
    // The flag of entry k is the cell three past StandardCell(k); only entry 7's reads exactly
    // "FALSE", so it is offered, and with every flag "TRUE" the offer gives 0.
    for (int k = 1; k <= 15; ++k)
        stored.FormatTable.SetText(TFormatTable::StandardCell(k) + 3, k == 7 ? "FALSE" : "yes");
    EXPECT_EQ(OfferStandardFormat(stored), 7);
    for (int k = 1; k <= 15; ++k)
        stored.FormatTable.SetText(TFormatTable::StandardCell(k) + 3, "TRUE");
    EXPECT_EQ(OfferStandardFormat(stored), 0);
}

TEST_F(FormatList, NewFormatsAreCheckedBeforeTheyAreAdded)
{
    // The document already holds a 32 by 32 XP format, hence the refused duplicate below.
    TListDocument doc(32, 32, "XP");
    struct Case {
        int w, h;
        const char* kind;
        const char* refusal;
    } cases[] = {
        {0, 16, "XP", "Please set image size"},
        {16, 0, "XP", "Please set image size"},
        {256, 16, "XP", "The image size must be from 1 to 255 pixels"},
        {-3, 16, "XP", "The image size must be from 1 to 255 pixels"},
        {32, 32, "XP", "The icon format has existed"},
        {16, 16, "Photo", "Unknown image format \"Photo\""},
        {32, 32, "256", ""},
        {255, 1, "Mono", ""},
    };
    // An empty refusal means the format may be added; 255 by 1 Mono shows both bounds of 1 to 255
    // are accepted.
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewFormat(doc, c.w, c.h, c.kind), QString(c.refusal)) << c.w << "x" << c.h << c.kind;

    // 99 Mono formats, 1 by 7 up to 99 by 7, all distinct, bring the count to 100.
    for (int w = 1; doc.FormatCount() < 100; ++w)
        AppendFormat(doc, true, w, 7, "Mono");
    // The limit is reported even for a size and kind not yet present.
    EXPECT_EQ(CheckNewFormat(doc, 33, 33, "XP"), "A project holds at most 100 image formats");
    // With the table full the offer still names the format but writes no cells past the last.
    EXPECT_EQ(OfferStandardFormat(doc), 1);
}
