// What the main window and the document show is what a stroke draws and a save writes: the
// secondary swatch of a 16-colour or two-colour format shows the pattern the right button draws
// there; a moved selection shows in the preview box and the format list as the file receives it;
// a 256-colour format shows and draws the chosen colour as its table holds it, and the colour
// stays chosen for the other formats. Every picture is read back from the file.

#include "app/start/testing_window_seams.h"

#include "document/testing_format_list.h"

#include <QApplication>
#include <QTest>

namespace {

class ShownAsDrawn : public WindowSeams {
protected:
    void SetUp() override
    {
        WindowSeams::SetUp();
        InstallPatterns(dir.path());
    }
    // A pixel of the primary ("up") or secondary ("down") swatch, opaque.
    static QRgb Swatch(const char* which, int x, int y)
    {
        return *qobject_cast<TImage32*>(iconmain->FindComponent(which))->Bitmap()->PixelAddress(x, y) | 0xFF000000u;
    }
    // A drag of the right button along row of the canvas, from cell to cell; a click when from
    // is to.
    static void RightStroke(Tnewiconview* document, int row, int from, int to)
    {
        StrokeAlongRow(document, row, from, to, Qt::RightButton);
        LetEventsRun();
    }
    // A one-image icon file of 32 x 32 pixels at 4 bits whose table holds blue, yellow and black
    // only (the rest black): its left half blue, its right half yellow.
    static QByteArray BlueAndYellowIcon()
    {
        QByteArray file;
        const auto put16 = [&file](int v) { file.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
        const auto put32 = [&](int v) { put16(v & 0xFFFF), put16((v >> 16) & 0xFFFF); };
        const int image = 40 + 16 * 4 + 32 * 16 + 32 * 4;
        put16(0), put16(1), put16(1);
        file.append(char(32)).append(char(32)).append(char(16)).append(char(0));
        put16(1), put16(4), put32(image), put32(22);
        put32(40), put32(32), put32(64), put16(1), put16(4);
        for (int i = 0; i < 6; ++i)
            put32(0);
        const QRgb table[16] = {qRgb(0, 0, 255), qRgb(255, 255, 0)};
        for (QRgb c : table)
            file.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; x += 2)
                file.append(char(x < 16 ? 0x00 : 0x11));
        file.append(QByteArray(32 * 4, '\0'));
        return file;
    }
    static std::string Edits(const char* target)
    {
        const QString t = QLatin1String(target);
        return (iconmain->EditText(t + "r") + "," + iconmain->EditText(t + "g") + "," + iconmain->EditText(t + "b")).toStdString();
    }
};

} // namespace

// A 16-colour and a two-colour format, with the pattern the project starts with or one picked:
// the secondary swatch shows the pattern the primary one shows, and every pixel of a pencil
// stroke, a line and a bucket fill made with the right button is that pattern's, in the file too.
TEST_F(ShownAsDrawn, TheRightSwatchShowsWhatTheRightButtonDraws)
{
    // A secondary colour of its own, chosen on the 32-bit project.
    ClickTitleBar(doc);
    LetEventsRun();
    ASSERT_TRUE(ClickComponentByName(iconmain, "down"));
    iconmain->Timer1Timer(nullptr); // the swatch's pause over
    TypeHtmlColour("00C0C0");
    ASSERT_TRUE(ClickComponentByName(iconmain, "up"));
    iconmain->Timer1Timer(nullptr);
    ASSERT_EQ(Edits("down"), "0,192,192");
    const QString ownTable = dir.filePath("blue-and-yellow.ico");
    {
        QFile out(ownTable);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(BlueAndYellowIcon());
    }
    const struct {
        const char* Name;
        // Makes the project and brings it in front.
        std::function<Tnewiconview*()> Project;
        bool Pick;
        // Black on the left, white on the right, as both tables hold them; the file's own picture
        // is blue and yellow.
        bool Paint;
    } cases[] = {
        {"16 colours", [] { return NewProject("iconsize32", "iconcolor16"); }, false, true},
        {"two colours", [] { return NewProject("iconsize32", "iconcolor1"); }, false, true},
        {"16 colours, a pattern picked", [] { return NewProject("iconsize32", "iconcolor16"); }, true, true},
        // The table lacks the white of the pattern: a stroke draws yellow for it.
        {"16 colours of a table of its own", [&] { return qobject_cast<Tnewiconview*>(OpenFile(ownTable)); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Tnewiconview* front = c.Project();
        ASSERT_TRUE(front);
        LetEventsRun();
        if (c.Pick) {
            // Pattern 11 (black and blue): the third cell of the second row.
            iconmain->color16MouseDown(nullptr, mbLeft, {}, 2 * 12 + 6, 12 + 6);
            iconmain->color16MouseUp(nullptr, mbLeft, {}, 2 * 12 + 6, 12 + 6);
        }
        if (c.Paint) {
            QImage* pixels = GdipImageData(front->CurrentImage());
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    pixels->setPixel(x, y, x < 16 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255));
        }
        front->RebuildView();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Swatch("down", x, y), Swatch("up", x, y)) << "the swatches differ at " << x << "," << y;

        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_11")); // Paint Bucket
        RightStroke(front, 20, 24, 24);
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1")); // Pencil
        RightStroke(front, 10, 2, 12);
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_2")); // Line
        RightStroke(front, 16, 3, 13);
        const QImage drawn = Picture(front);
        // The pencil's and the line's rows, and the right half the bucket filled.
        std::vector<QPoint> cells = Row(10, 2, 12);
        for (const QPoint& c : Row(16, 3, 13))
            cells.push_back(c);
        for (int y = 0; y < 32; ++y)
            for (const QPoint& c : Row(y, 16, 31))
                cells.push_back(c);
        EXPECT_EQ(CellsUnlike(drawn, cells, [](int x, int y) { return Swatch("down", x % 8, y % 8); }), "")
            << "pixels not as the secondary swatch shows";
        EXPECT_EQ(SavedAs(dir.filePath(QString::number(&c - cases) + ".ico")), drawn);
        CloseAnsweringNo(front);
    }
}

// Select All and a drag move the whole picture: the preview box and the format's entry in the
// list show it moved, as the file Save writes holds it, not the empty picture it was lifted from.
TEST_F(ShownAsDrawn, AMovedSelectionShowsAsSaveWritesIt)
{
    // A block of colour in the top-left corner, on nothing.
    QImage* image = GdipImageData(doc->CurrentImage());
    image->fill(0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            image->setPixel(x, y, qRgba(30, 140, 220, 255));
    doc->RebuildView();
    doc->UpdateThumbnails();
    LetEventsRun();
    ASSERT_TRUE(ClickComponentByName(iconmain, "Selectall1"));
    DragOverlay(doc, 3, 3, 11, 7);
    LetEventsRun();
    ASSERT_EQ(qAlpha(Picture(doc).pixel(3, 3)), 0) << "the picture was not lifted";

    // The preview box at 1:1, and the list's entry as the list draws it.
    const QImage box = iconmain->Picture("iconshow");
    ASSERT_EQ(box.size(), QSize(doc->CurrentWidth, doc->CurrentHeight));
    const QImage list = doc->MyListBox1->grab().toImage();
    const int w = doc->CurrentWidth, h = doc->CurrentHeight;
    const QPoint entry((doc->MyListBox1->width() - w) / 2 - 1, (72 - h) / 2 - 8);

    const QImage saved = SavedAs(dir.filePath("moved.ico"));
    ASSERT_EQ(saved.size(), QSize(w, h));
    ASSERT_EQ(saved.pixel(12, 8), qRgba(30, 140, 220, 255)) << "the move did not reach the file";
    int wrong = 0;
    std::string where;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Where the file holds the colour both show it; where it holds nothing neither does.
            const bool coloured = saved.pixel(x, y) == qRgba(30, 140, 220, 255);
            const bool inBox = (box.pixel(x, y) | 0xFF000000u) == qRgba(30, 140, 220, 255);
            const bool inList = (list.pixel(entry + QPoint(x, y)) | 0xFF000000u) == qRgba(30, 140, 220, 255);
            if (inBox != coloured || inList != coloured) {
                ++wrong;
                where += " " + std::to_string(x) + "," + std::to_string(y) + (inBox != coloured ? "(box)" : "(list)");
            }
        }
    EXPECT_EQ(wrong, 0) << "shown other than saved at:" << where;
}

// 802700 typed on the 32-bit format of a project that has a 256-colour one: that format shows
// and draws the colour its table holds nearest; back on the 32-bit format the colour is 802700
// again, in the panel and in a stroke, and in the file.
TEST_F(ShownAsDrawn, ABroughtIn256ColourFormatLeavesTheChosenColourChosen)
{
    AddFormat(doc, "icon8", "size32");
    const int palette = doc->CurrentFormat();
    ASSERT_EQ(doc->CurrentKind, "256");
    for (int f = 1; f <= doc->FormatCount(); ++f)
        if (doc->FormatTable.Kind(f) == "XP")
            ClickFormat(doc, f);
    LetEventsRun();
    ASSERT_EQ(doc->CurrentKind, "XP");
    const int xp = doc->CurrentFormat();
    TypeHtmlColour("802700");
    ASSERT_EQ(Edits("up"), "128,39,0");
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1")); // Pencil

    ClickFormat(doc, palette);
    LetEventsRun();
    StrokeAlongRow(doc, 5, 5, 5);
    const QRgb onTable = Picture(doc).pixel(5, 5);
    EXPECT_EQ(onTable, Swatch("up", 3, 3)) << "the 256-colour format draws another colour than its swatch shows";
    EXPECT_NE(onTable & 0xFFFFFFu, 0x802700u) << "a colour the table does not hold";

    ClickFormat(doc, xp);
    LetEventsRun();
    EXPECT_EQ(Edits("up"), "128,39,0") << "the colour chosen changed";
    EXPECT_EQ(iconmain->EditText("coloredit"), "802700");
    EXPECT_EQ(Swatch("up", 3, 3), qRgb(128, 39, 0));
    StrokeAlongRow(doc, 5, 5, 5);
    EXPECT_EQ(Picture(doc).pixel(5, 5), qRgba(128, 39, 0, 255));

    const QString file = dir.filePath("colours.ico");
    SavedAs(file);
    const auto images = SavedImages(file);
    ASSERT_EQ(images.size(), 2u);
    for (const TSavedImage& image : images)
        EXPECT_EQ(image.Picture.pixel(5, 5), image.Depth == 7 ? qRgba(128, 39, 0, 255) : onTable) << "depth " << image.Depth;
}
