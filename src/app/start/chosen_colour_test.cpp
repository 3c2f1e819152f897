// A colour chosen stays chosen, its opacity with it, whatever format is looked at: a 256-colour,
// 16-colour or two-colour format shows and draws what its table makes of the colour, a number
// typed there is taken whole and a pattern picked leaves the colours alone, and back on the
// 32-bit format a stroke draws the colour chosen, as the saved file shows.

#include "app/start/testing_four_formats.h"

#include "mainwindow/colour_panel.h"

#include <QDataStream>
#include <QLineEdit>

namespace {

class ChosenColour : public FourFormatsProgram {
protected:
    void SetUp() override
    {
        FourFormatsProgram::SetUp();
        InstallPatterns(dir.path());
    }
    static std::string Stored(const char* swatch)
    {
        QStringList v;
        for (const char* c : {"a", "r", "g", "b"})
            v << iconmain->EditText(QLatin1String(swatch) + QLatin1String(c));
        return v.join(',').toStdString();
    }
    static std::string Readout()
    {
        QStringList v;
        for (const char* c : {"colorr", "colorg", "colorb"})
            v << iconmain->EditText(QLatin1String(c));
        return v.join(',').toStdString();
    }
    // A click on a format, with the pause the panel takes after it run out.
    static void View(Tnewiconview* project, const char* kind)
    {
        ClickFormat(project, FormatOf(project, kind));
        LetEventsRun();
        iconmain->Timer1Timer(nullptr);
    }
    // The pencil along the top row of the 32-bit format, from cell 2 to 9.
    static void Stroke(Tnewiconview* project)
    {
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
        StrokeAlongRow(project, 0, 2, 9);
    }
    // The primary colour A 128, 200, 100, 50, typed on the 32-bit format.
    static void ChooseHalfTransparentColour(Tnewiconview* project)
    {
        View(project, "XP");
        TypeHtmlColour("C86432");
        iconmain->Timer1Timer(nullptr);
        iconmain->SetEditText("colora", "128");
        ASSERT_EQ(Stored("up"), "128,200,100,50");
    }
    // Back on the 32-bit format: the panel shows the opacity chosen, and a pencil click on a
    // transparent pixel draws the colour with it, in the file too.
    void ClickOn32Bits(Tnewiconview* project, const QString& file, QRgb expected)
    {
        View(project, "XP");
        EXPECT_EQ(iconmain->EditText("colora"), QString::number(qAlpha(expected)));
        EXPECT_EQ(iconmain->FindComponent("alabel")->property("Caption").toString(), QStringLiteral("A:%1").arg(qAlpha(expected)));
        Fill(project, 0);
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
        StrokeAlongRow(project, 0, 5, 5);
        EXPECT_EQ(Picture(project).pixel(5, 0), expected) << "the click drew another colour";
        CtrlS();
        EXPECT_EQ(Images(file).at("XP").pixel(5, 0), expected) << "the file holds another colour";
    }
};

} // namespace

TEST_F(ChosenColour, AColourAndItsOpacityStayChosenOnEveryKindOfFormat)
{
    const QString file = dir.filePath("four.ico");
    Tnewiconview* project = FourFormats(file);
    ASSERT_TRUE(project);
    // A stroke on transparency leaves the colour as it is chosen.
    Fill(project, 0);
    for (const int alpha : {1, 128, 254})
        for (const char* kind : {"256", "16", "Mono"}) {
            SCOPED_TRACE(std::to_string(alpha) + " on " + kind);
            View(project, "XP");
            TypeHtmlColour("FF0000");
            iconmain->Timer1Timer(nullptr);
            iconmain->SetEditText("colora", QString::number(alpha));
            const std::string chosen = std::to_string(alpha) + ",255,0,0";
            ASSERT_EQ(Stored("up"), chosen);
            const std::string secondary = Stored("down");
            const QImage own = Picture(project);
            Stroke(project);
            const QImage drawnBefore = Picture(project);
            ASSERT_EQ(drawnBefore.pixel(2, 0), qRgba(255, 0, 0, alpha)) << "the stroke drew another colour";
            ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5")); // Undo
            ASSERT_EQ(Picture(project), own);

            View(project, kind);
            EXPECT_EQ(Stored("up"), chosen) << "looking at the format changed the colour chosen";
            EXPECT_EQ(Stored("down"), secondary) << "looking at the format changed the secondary colour";
            View(project, "XP");
            EXPECT_EQ(Stored("up"), chosen);
            EXPECT_EQ(Stored("down"), secondary);
            EXPECT_EQ(iconmain->EditText("colora"), QString::number(alpha)) << "the panel shows another opacity";
            EXPECT_EQ(iconmain->EditText("coloredit"), "FF0000") << "the panel shows another colour";
            EXPECT_EQ(iconmain->FindComponent("alabel")->property("Caption").toString(), QStringLiteral("A:%1").arg(alpha));

            Stroke(project);
            EXPECT_EQ(Picture(project), drawnBefore) << "the stroke drew another colour than the one chosen";
            CtrlS();
            EXPECT_EQ(Images(file).at("XP"), drawnBefore) << "the file holds another stroke than the one drawn";
            ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5")); // Undo
        }
}

// On a 256-colour format the panel shows the colour its table makes of the colour chosen, and a
// stroke of either button there draws that colour opaque, whatever the opacity chosen, which stays
// chosen.
TEST_F(ChosenColour, APaletteFormatShowsAndDrawsItsNearestColour)
{
    const QString file = dir.filePath("four.ico");
    Tnewiconview* project = FourFormats(file);
    ASSERT_TRUE(project);
    View(project, "XP");
    TypeHtmlColour("FF0000");
    iconmain->Timer1Timer(nullptr);
    iconmain->SetEditText("colora", "128");
    // The secondary colour 0000FF at 100.
    iconmain->downClick(nullptr);
    TypeHtmlColour("0000FF");
    iconmain->Timer1Timer(nullptr);
    iconmain->SetEditText("colora", "100");
    ASSERT_EQ(Stored("down"), "100,0,0,255");
    iconmain->upClick(nullptr);
    iconmain->Timer1Timer(nullptr);
    View(project, "256");
    EXPECT_EQ(iconmain->EditText("coloredit"), "FF0000");
    EXPECT_EQ(iconmain->EditText("colora"), "255");
    Fill(project, 0);
    Stroke(project);
    StrokeAlongRow(project, 1, 2, 9, Qt::RightButton);
    const auto expected = [](int, int y) { return y == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); };
    std::vector<QPoint> cells = Row(0, 2, 9);
    for (const QPoint& c : Row(1, 2, 9))
        cells.push_back(c);
    EXPECT_EQ(CellsUnlike(Picture(project), cells, expected), "");
    CtrlS();
    EXPECT_EQ(CellsUnlike(Images(file).at("256"), cells, expected), "");
    EXPECT_EQ(Stored("up"), "128,255,0,0");
    EXPECT_EQ(Stored("down"), "100,0,0,255");
}

// A 32-bit document brought in front from a 16-colour one: the readout shows the colour chosen
// at once, where the 16-colour format's pattern had left it blank.
TEST_F(ChosenColour, TheReadoutShowsTheColourOnA32BitDocumentReachedFromA16ColourOne)
{
    TypeHtmlColour("20A040");
    iconmain->Timer1Timer(nullptr);
    Tnewiconview* sixteen = NewProject("iconsize32", "iconcolor16");
    ASSERT_TRUE(sixteen);
    LetEventsRun();
    ASSERT_EQ(iconmain->FindComponent("rlabel")->property("Caption").toString(), "R:") << "the pattern shows a colour";
    ClickTitleBar(doc);
    LetEventsRun();
    ASSERT_EQ(doc->CurrentKind, "XP");
    for (const auto& [label, text] : {std::pair{"alabel", "A:255"}, {"rlabel", "R:32"}, {"glabel", "G:160"}, {"blabel", "B:64"}})
        EXPECT_EQ(iconmain->FindComponent(label)->property("Caption").toString(), text) << label;
}

// "30" typed into R of a 256-colour format, then Return: the colour takes red 30 (as the table
// holds it, with the green and blue shown), not a colour of each digit; its opacity stays 128.
TEST_F(ChosenColour, ANumberTypedOnA256ColourFormatIsTakenWholeAndKeepsTheOpacity)
{
    const QString file = dir.filePath("four.ico");
    Tnewiconview* project = FourFormats(file);
    ASSERT_TRUE(project);
    ChooseHalfTransparentColour(project);
    View(project, "256");
    const QRgb shown = ColourAsDrawnInFront(qRgba(200, 100, 50, 128));
    ASSERT_EQ(Readout(), QStringLiteral("%1,%2,%3").arg(qRed(shown)).arg(qGreen(shown)).arg(qBlue(shown)).toStdString());

    auto* red = iconmain->FindComponent("colorr")->findChild<QLineEdit*>();
    ASSERT_TRUE(red);
    red->setFocus();
    red->selectAll();
    QTest::keyClick(red, Qt::Key_3);
    EXPECT_EQ(red->text(), "3") << "the first digit was taken as a colour of its own";
    QTest::keyClick(red, Qt::Key_0);
    EXPECT_EQ(red->text(), "30");
    QTest::keyClick(red, Qt::Key_Return);
    LetEventsRun();
    const QRgb taken = ColourAsDrawnInFront(qRgba(30, qGreen(shown), qBlue(shown), 255));
    const std::string rgb = QStringLiteral("%1,%2,%3").arg(qRed(taken)).arg(qGreen(taken)).arg(qBlue(taken)).toStdString();
    EXPECT_EQ(Readout(), rgb);
    EXPECT_EQ(Stored("up"), "128," + rgb);

    ClickOn32Bits(project, file, qRgba(qRed(taken), qGreen(taken), qBlue(taken), 128));
}

// A pattern picked on the 16-colour and on the two-colour format: the colours chosen stay, and
// back on the 32-bit format a click draws the primary colour with its opacity.
TEST_F(ChosenColour, APatternPickLeavesTheColoursChosen)
{
    const QString file = dir.filePath("four.ico");
    Tnewiconview* project = FourFormats(file);
    ASSERT_TRUE(project);
    ChooseHalfTransparentColour(project);
    const std::string secondary = Stored("down");
    for (const char* kind : {"16", "Mono"}) {
        SCOPED_TRACE(kind);
        View(project, kind);
        // The third cell of the second row, as a person clicks it.
        QWidget* palette = qobject_cast<QWidget*>(iconmain->FindComponent(kind == std::string("16") ? "color16" : "color1"));
        ASSERT_TRUE(palette && palette->isVisible());
        const QPoint cell(2 * 12 + 6, 12 + 6);
        QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, cell);
        LetEventsRun();
        EXPECT_TRUE(project->FormatTable.PatternPath(0).endsWith("\\11.bmp")) << project->FormatTable.PatternPath(0).toStdString();
        EXPECT_EQ(Stored("up"), "128,200,100,50") << "the pattern pick changed the colour chosen";
        EXPECT_EQ(Stored("down"), secondary) << "the pattern pick changed the secondary colour";
        ClickOn32Bits(project, file, qRgba(200, 100, 50, 128));
    }
}

// A format made by Create a New Image Format, of every kind with a colour table, leaves the
// colour chosen as it was, opacity included: back on the 32-bit format the panel shows it and a
// click draws it, as a format the file already had does.
TEST_F(ChosenColour, AFormatMadeWithATableKeepsTheColourChosen)
{
    const QString file = dir.filePath("four.ico");
    Tnewiconview* project = FourFormats(file);
    ASSERT_TRUE(project);
    for (const auto& [kind, size] : {std::pair{"icon4", "size24"}, {"icon8", "size48"}, {"icon1", "size16"}}) {
        SCOPED_TRACE(kind);
        View(project, "XP");
        TypeHtmlColour("C82828");
        iconmain->Timer1Timer(nullptr);
        iconmain->SetEditText("colora", "128");
        ASSERT_EQ(Stored("up"), "128,200,40,40");
        AddFormat(project, kind, size);
        LetEventsRun();
        iconmain->Timer1Timer(nullptr);
        EXPECT_EQ(Stored("up"), "128,200,40,40") << "the new format changed the colour chosen";
        ClickOn32Bits(project, file, qRgba(200, 40, 40, 128));
    }
}

namespace {

// An icon file of one 16 x 16 image of 256 colours whose table is its own (every entry used once):
// three colours the panel once missed, then colours spread over the cube.
QByteArray IconOfItsOwnTable()
{
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = 40 + 256 * 4 + 16 * 16 + 16 * 4;
    out << quint16(0) << quint16(1) << quint16(1);                                  // directory
    out << quint8(16) << quint8(16) << quint8(0) << quint8(0) << quint16(1) << quint16(8) << bytes << quint32(22);
    out << quint32(40) << qint32(16) << qint32(32) << quint16(1) << quint16(8);   // bitmap header
    for (int i = 0; i < 6; ++i)
        out << quint32(0);
    for (int i = 0; i < 256; ++i) {
        const QRgb first[3] = {qRgb(0, 255, 0), qRgb(50, 205, 94), qRgb(255, 0, 249)};
        const QRgb c = i < 3 ? first[i] : qRgb((i * 97 + 13) % 256, (i * 57 + 101) % 256, (i * 151 + 7) % 256);
        out << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    }
    for (int i = 0; i < 256; ++i)
        out << quint8(i);
    for (int i = 0; i < 16 * 4; ++i)
        out << quint8(0); // every pixel opaque
    return file;
}

} // namespace

// On a 256-colour format with a table of its own and on a 16-colour format, a colour of the
// table, typed whole in the HTML box or number by number in the boxes, is chosen exactly,
// whatever colour was chosen before: it is taken from the values typed, not from the table's
// colours of the half-typed colour. A stroke draws it, there and on the 32-bit format.
TEST_F(ChosenColour, ATableColourTypedIsChosenExactly)
{
    const QString own = dir.filePath("own table.ico");
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(IconOfItsOwnTable());
    }
    auto* ownTable = qobject_cast<Tnewiconview*>(OpenFile(own));
    ASSERT_TRUE(ownTable);
    ASSERT_EQ(ownTable->CurrentKind, "256");
    AddFormat(ownTable, "icon32", "size16");
    LetEventsRun();
    const QString four = dir.filePath("four.ico");
    Tnewiconview* fourFormats = FourFormats(four);
    ASSERT_TRUE(fourFormats);

    const auto typeNumber = [](const char* box, int value) {
        auto* edit = iconmain->FindComponent(QLatin1String(box))->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value));
        QTest::keyClick(edit, Qt::Key_Return);
        LetEventsRun();
    };
    const auto rgb = [](QRgb c) {
        return QStringLiteral("%1,%2,%3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).toStdString();
    };
    const struct {
        Tnewiconview* Project;
        const char* Kind;
        std::vector<size_t> Entries; // of the format's table
    } formats[] = {
        {ownTable, "256", {0, 1, 2, 77, 200}},
        {fourFormats, "16", {2, 9, 13}},
    };
    for (const auto& format : formats) {
        ClickTitleBar(format.Project);
        LetEventsRun();
        View(format.Project, format.Kind);
        const TPaletteEntries table = format.Project->ActiveFormatPalette();
        QRgb colour = 0;
        for (const size_t entry : format.Entries)
            for (const QString& before : {QStringLiteral("DD220B"), QStringLiteral("000000"), QStringLiteral("FFFFFF")})
                for (const char* road : {"HTML box", "number boxes"}) {
                    ASSERT_LT(entry, table.size());
                    colour = table[entry] & 0xFFFFFFu;
                    SCOPED_TRACE(std::string(format.Kind) + ", " + rgb(colour) + " from " + before.toStdString() +
                                 " by the " + road);
                    View(format.Project, "XP");
                    TypeHtmlColour(before);
                    iconmain->Timer1Timer(nullptr);
                    View(format.Project, format.Kind);
                    if (road == std::string("HTML box")) {
                        TypeHtmlColour(HtmlColorText(qRed(colour), qGreen(colour), qBlue(colour)));
                    } else {
                        typeNumber("colorr", qRed(colour));
                        typeNumber("colorg", qGreen(colour));
                        typeNumber("colorb", qBlue(colour));
                    }
                    EXPECT_EQ(Stored("up"), "255," + rgb(colour)) << "another colour was chosen";
                    if (format.Kind == std::string("256")) {
                        EXPECT_EQ(Readout(), rgb(colour));
                        Fill(format.Project, 0);
                        Stroke(format.Project);
                        EXPECT_EQ(Picture(format.Project).pixel(5, 0), colour | 0xFF000000u) << "the stroke drew another colour";
                    }
                }
        // The colour chosen last, drawn on the 32-bit format.
        View(format.Project, "XP");
        Fill(format.Project, 0);
        Stroke(format.Project);
        EXPECT_EQ(Picture(format.Project).pixel(5, 0), colour | 0xFF000000u) << "the 32-bit format drew another colour";
    }
}
