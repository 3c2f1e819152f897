// Every drawing tool on a format without alpha draws what the swatch shows, opaque, with either
// button, though the colours chosen are half transparent: the shapes do not blend the chosen
// colour at its opacity over the pixels below. The file saved holds what the canvas drew.

#include "app/start/testing_four_formats.h"

#include <QApplication>
#include <set>

namespace {

class ToolsDrawTheSwatch : public FourFormatsProgram {
protected:
    // A pixel of the primary ("up") or secondary ("down") swatch, opaque.
    static QRgb Swatch(const char* which)
    {
        return *qobject_cast<TImage32*>(iconmain->FindComponent(which))->Bitmap()->PixelAddress(3, 3) | 0xFF000000u;
    }
    static void View(Tnewiconview* project, const char* kind)
    {
        ClickFormat(project, FormatOf(project, kind));
        LetEventsRun();
        iconmain->Timer1Timer(nullptr);
    }
    // A press at cell from, a move through the middle to cell to, and a release there.
    static void Drag(Tnewiconview* document, QPoint from, QPoint to, Qt::MouseButton button)
    {
        const int z = document->Zoom;
        const auto mouse = [&](QEvent::Type type, QPoint cell, Qt::MouseButton pressed, Qt::MouseButtons held) {
            const QPointF at(cell.x() * z + z / 2, cell.y() * z + z / 2);
            QMouseEvent e(type, at, document->iconview->mapToGlobal(at), pressed, held, Qt::NoModifier);
            QApplication::sendEvent(document->iconview, &e);
        };
        mouse(QEvent::MouseButtonPress, from, button, button);
        if (from != to) {
            mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
            mouse(QEvent::MouseMove, to, Qt::NoButton, button);
        }
        mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
};

} // namespace

// A half-transparent primary and secondary colour chosen on the 32-bit format; on the 256-colour
// and the 24-bit format every tool of either button draws only the swatches' colours.
TEST_F(ToolsDrawTheSwatch, EveryToolOfEitherButtonDrawsTheSwatchOnAFormatWithoutAlpha)
{
    const QString file = dir.filePath("four.ico");
    Tnewiconview* project = FourFormats(file);
    ASSERT_TRUE(project);
    AddFormat(project, "icon24", "size32");
    View(project, "XP");
    TypeHtmlColour("C86432");
    iconmain->Timer1Timer(nullptr);
    iconmain->SetEditText("colora", "128");
    iconmain->downClick(nullptr);
    iconmain->Timer1Timer(nullptr);
    TypeHtmlColour("1E3CC8");
    iconmain->Timer1Timer(nullptr);
    iconmain->SetEditText("colora", "100");
    iconmain->upClick(nullptr);
    iconmain->Timer1Timer(nullptr);

    const struct {
        const char* Button; // the tool palette's button
        const char* Name;
        QPoint From, To;
        bool BothColours; // the 3D frame lays one colour on each pair of edges
    } tools[] = {
        {"tool_2", "line", {3, 4}, {20, 17}, false},
        {"tool_4", "rectangle", {3, 4}, {20, 17}, false},
        {"tool_5", "filled rectangle", {3, 4}, {20, 17}, false},
        {"tool_6", "ellipse", {3, 4}, {20, 17}, false},
        {"tool_7", "filled ellipse", {3, 4}, {20, 17}, false},
        {"tool_10", "3D frame", {3, 4}, {20, 17}, true},
        {"tool_1", "pencil click", {7, 7}, {7, 7}, false},
        {"tool_3", "brush", {3, 9}, {20, 9}, false},
        {"tool_11", "bucket", {7, 7}, {7, 7}, false},
    };
    for (const char* kind : {"256", "16.8M"})
        for (const auto& tool : tools)
            for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
                const bool left = button == Qt::LeftButton;
                SCOPED_TRACE(std::string(kind) + ", " + tool.Name + (left ? ", left button" : ", right button"));
                View(project, kind);
                std::set<QRgb> swatches{Swatch(left ? "up" : "down")};
                if (tool.BothColours)
                    swatches = {Swatch("up"), Swatch("down")};
                ASSERT_EQ(qAlpha(*swatches.begin()), 255);
                ASSERT_NE(*swatches.begin(), qRgb(255, 255, 255));
                Fill(project, qRgb(255, 255, 255));
                ASSERT_TRUE(ClickComponentByName(iconmain, tool.Button));
                Drag(project, tool.From, tool.To, button);
                LetEventsRun();
                const QImage drawn = Picture(project);
                int changed = 0;
                std::string unlike;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const QRgb p = drawn.pixel(x, y);
                        if (p == qRgb(255, 255, 255))
                            continue;
                        ++changed;
                        if (!swatches.count(p) && unlike.size() < 120)
                            unlike += " " + std::to_string(x) + "," + std::to_string(y) + ":" +
                                      QString::number(p, 16).toStdString();
                    }
                EXPECT_GT(changed, 0) << "the tool drew nothing";
                EXPECT_EQ(unlike, "") << "pixels not of the swatch " << QString::number(*swatches.begin(), 16).toStdString();
                CtrlS();
                const QImage saved = Images(file).at(kind == std::string("256") ? "256" : "other");
                EXPECT_EQ(saved, drawn) << "the file holds another picture than the canvas drew";
            }
}
