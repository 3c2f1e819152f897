/*
 * Drives the canvas mouse handlers with real Qt mouse events sent to a document's canvas, with
 * every drawing engine swapped for one that notes its name, marker and drag cells in a shared
 * list. The fixture points the program folder at a temporary directory, installs the noting
 * engines and clears the list before each test, and puts back empty engines afterwards. Each test
 * builds a document through NewProject, which binds the handlers. It then presses, moves and
 * releases at image cells and checks the noted calls, the testing editor state's edits, labels,
 * track bars and log, or the pixels of the current format.
 */
#include "document/canvas_mouse.h"
#include "document/newiconview.h"
#include "document/testing_editor_state.h"
#include "drawing/drawing_target.h"
#include "imaging/bitmap/image32.h"
#include "platform/program_paths.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Engines that only note what they were called with.
QStringList calls;
// Each call adds "name marker sx,sy-ex,ey". The bucket passes an empty marker, so its entry holds
// two spaces, as in "BucketFill  3,4-3,4".
void Note(const char* name, TDrawingTarget& t, const QString& marker)
{
    // arg(name, marker) fills %1 and %2 together; the four integers then fill %3 to %6 in order.
    calls << QString("%1 %2 %3,%4-%5,%6").arg(name, marker).arg(t.DragStartX).arg(t.DragStartY).arg(t.DragEndX).arg(t.DragEndY);
}
// Defines a function of the engine signature that notes under its own name, through the #name
// string.
#define NOTE_ENGINE(name) \
    void name(TDrawingTarget& t, const QString& m) { Note(#name, t, m); }
NOTE_ENGINE(LinePreview)
NOTE_ENGINE(LineCommit)
NOTE_ENGINE(FreehandStroke)
NOTE_ENGINE(RectanglePreview)
NOTE_ENGINE(RectangleCommit)
NOTE_ENGINE(FilledRectanglePreview)
NOTE_ENGINE(FilledRectangleCommit)
NOTE_ENGINE(EllipsePreview)
NOTE_ENGINE(EllipseCommit)
NOTE_ENGINE(FilledEllipsePreview)
NOTE_ENGINE(FilledEllipseCommit)
NOTE_ENGINE(Frame3DPreview)
NOTE_ENGINE(Frame3DCommit)
void BucketFill(TDrawingTarget& t) { Note("BucketFill", t, ""); }

// Every slot is filled, so each engine the handlers choose leaves an entry; RunDrawingEngine skips
// an empty slot without a trace.
TDrawingEngines NotingEngines()
{
    TDrawingEngines e;
    e.LinePreview = LinePreview;
    e.LineCommit = LineCommit;
    e.FreehandStroke = FreehandStroke;
    e.RectanglePreview = RectanglePreview;
    e.RectangleCommit = RectangleCommit;
    e.FilledRectanglePreview = FilledRectanglePreview;
    e.FilledRectangleCommit = FilledRectangleCommit;
    e.EllipsePreview = EllipsePreview;
    e.EllipseCommit = EllipseCommit;
    e.FilledEllipsePreview = FilledEllipsePreview;
    e.FilledEllipseCommit = FilledEllipseCommit;
    e.Frame3DPreview = Frame3DPreview;
    e.Frame3DCommit = Frame3DCommit;
    e.BucketFill = BucketFill;
    return e;
}

class CanvasMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // State files and cursor files are looked up under this temporary folder, so each test
        // starts with none.
        SetProgramFolder(dir.path());
        state.NewImageWidth = 16;
        state.NewImageHeight = 16;
        templ = std::make_unique<Tnewiconview>();
        SetDrawingEngines(NotingEngines());
        // The list is global and would otherwise carry entries over from the previous test.
        calls.clear();
    }
    void TearDown() override
    {
        doc.reset();
        templ.reset();
        // Empty engines keep the noting functions from outliving the fixture.
        SetDrawingEngines(TDrawingEngines());
        SetProgramFolder(QString());
    }
    // The size and kind go into the state before the document is made; with the defaults the press
    // test expects the format label "16 * 16 - XP".
    Tnewiconview* NewProject(const QString& kind = "XP", int w = 16, int h = 16)
    {
        state.NewImageWidth = w;
        state.NewImageHeight = h;
        state.NewImageKind = kind;
        doc = std::make_unique<Tnewiconview>();
        doc->setObjectName("iconview1");
        AttachCanvasMouse(doc.get());
        return doc.get();
    }
    // Mouse events as the window system delivers them to the canvas, at image cells.
    void Mouse(QEvent::Type type, int cx, int cy, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Aims at the middle of the cell: at zoom 8, cell (3, 7) becomes pixel (28, 60), and the
        // handlers' x / zoom gives 3 and 7 back.
        const int z = doc->Zoom;
        const QPointF p(cx * z + z / 2, cy * z + z / 2);
        QMouseEvent e(type, p, doc->iconview->mapToGlobal(p), button, held, mods);
        QApplication::sendEvent(doc->iconview, &e);
    }
    void Press(int cx, int cy, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, cx, cy, b, b); }
    void Move(int cx, int cy, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A move carries no button of its own, only the held ones; the handler picks the stroke
        // button from whether the left one is held.
        Mouse(QEvent::MouseMove, cx, cy, Qt::NoButton, held, mods);
    }
    void Release(int cx, int cy, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonRelease, cx, cy, b, Qt::NoButton); }
    // A copy of the current format's pixels as they are after the events.
    QImage Format() const { return *GdipImageData(doc->CurrentImage()); }

    QTemporaryDir dir;
    TTestingEditorState state;
    std::unique_ptr<Tnewiconview> templ;
    std::unique_ptr<Tnewiconview> doc;
};

} // namespace

TEST_F(CanvasMouse, EachToolReachesItsEnginesByTheShapeOfTheDrag)
{
    struct Case {
        int tool;
        int ex, ey; // the drag runs from cell (5, 5)
        const char* move;
        const char* release;
    };
    // A move back onto the start cell always runs the line preview with "xy". A release commits a
    // line whenever either axis is unchanged, and tools 6 and 7 preview nothing on one axis, hence
    // their empty move strings.
    const Case cases[] = {
        {2, 5, 5, "LinePreview xy 5,5-5,5", "LineCommit dorvelt 5,5-5,5"},
        {2, 9, 5, "LinePreview dorvelt 5,5-9,5", "LineCommit dorvelt 5,5-9,5"},
        {2, 9, 8, "LinePreview dorvelt 5,5-9,8", "LineCommit dorvelt 5,5-9,8"},
        {4, 5, 5, "LinePreview xy 5,5-5,5", "LineCommit dorvelt 5,5-5,5"},
        {4, 5, 9, "FreehandStroke dorvelt 5,5-5,9", "LineCommit dorvelt 5,5-5,9"},
        {12, 9, 8, "FreehandStroke dorv 5,5-9,8", "LineCommit dorvelt 5,5-9,8"},
        {5, 5, 5, "LinePreview xy 5,5-5,5", "LineCommit dorvelt 5,5-5,5"},
        {5, 5, 9, "LinePreview dorvelt 5,5-5,9", "LineCommit dorvelt 5,5-5,9"},
        {5, 9, 8, "RectanglePreview dorvelt 5,5-9,8", "RectangleCommit dorvelt 5,5-9,8"},
        {6, 9, 5, "", "LineCommit dorvelt 5,5-9,5"},
        {6, 9, 8, "FilledRectanglePreview dorvelt 5,5-9,8", "FilledRectangleCommit dorvelt 5,5-9,8"},
        {7, 5, 9, "", "LineCommit dorvelt 5,5-5,9"},
        {7, 2, 1, "EllipsePreview dorvelt 5,5-2,1", "EllipseCommit dorvelt 5,5-2,1"},
        {8, 9, 8, "FilledEllipsePreview dorvelt 5,5-9,8", "FilledEllipseCommit dorvelt 5,5-9,8"},
        {11, 9, 5, "Frame3DPreview dorvelt 5,5-9,5", "LineCommit dorvelt 5,5-9,5"},
        {11, 9, 8, "Frame3DPreview dorvelt 5,5-9,8", "Frame3DCommit dorvelt 5,5-9,8"},
    };
    NewProject();
    // The same document serves every case; each press sets a new drag start, so the cases do not
    // feed into one another.
    for (const Case& c : cases) {
        state.CurrentTool = c.tool;
        calls.clear();
        Press(5, 5);
        Move(c.ex, c.ey);
        Release(c.ex, c.ey);
        QStringList expected;
        if (*c.move)
            expected << c.move;
        expected << c.release;
        EXPECT_EQ(calls, expected) << "tool " << c.tool << " to " << c.ex << "," << c.ey;
    }
    // A click without a move commits a single point.
    state.CurrentTool = 8;
    calls.clear();
    Press(3, 4);
    Release(3, 4);
    EXPECT_EQ(calls, QStringList{"LineCommit dorvelt 3,4-3,4"});
    // The selection, text and picker tools call no engine; the bucket fills at the press only.
    for (int tool : {1, 9, 10, 3}) {
        state.CurrentTool = tool;
        calls.clear();
        Press(3, 4);
        Move(9, 9);
        Release(9, 9);
        EXPECT_EQ(calls, tool == 3 ? QStringList{"BucketFill  3,4-3,4"} : QStringList()) << tool;
    }
}

TEST_F(CanvasMouse, PressSetsTheDragUp)
{
    NewProject();
    // The snapshot is trimmed: " 200 " is held as "200".
    state.Edits["upa"] = " 200 ";
    state.Edits["upr"] = "1";
    state.CurrentTool = 2;
    Press(3, 7);
    EXPECT_TRUE(doc->MouseIsDown);
    EXPECT_EQ(doc->EditState, 1);
    EXPECT_EQ(doc->DragStartX, 3);
    EXPECT_EQ(doc->DragEndY, 7);
    EXPECT_EQ(doc->StrokeColorA, "200");
    EXPECT_EQ(doc->StrokeColorR, "1");
    EXPECT_EQ(state.Labels["bigbig"], QString::number(doc->Zoom * 100) + " %");
    // The cell label counts from 1: cell (3, 7) reads "4,8".
    EXPECT_EQ(state.Labels["beginxy"], "4,8");
    EXPECT_EQ(state.Labels["formaticon"], "16 * 16 - XP");
    for (const char* off : {"ToolButton8", "ToolButton9", "ToolButton11", "Cut1", "Copy1", "Delete1"})
        EXPECT_FALSE(state.Enabled.value(off, true)) << off;
    EXPECT_TRUE(state.Enabled.value("ToolButton5"));
    EXPECT_EQ(state.Hints["ToolButton11"], "Delete image format");
    EXPECT_EQ(state.TrackBars["layer_a"], 255);
    // The press leaves a state file for format 1, step 1 under the temporary folder.
    EXPECT_TRUE(QFile::exists(doc->StateFilePath(1, 1)));
    Move(8, 8);
    // The size label is the drag end plus one: cell (8, 8) reads "9,9".
    EXPECT_EQ(state.Labels["whsize"], "9,9");
    Release(8, 8);
    EXPECT_FALSE(doc->MouseIsDown);
}

TEST_F(CanvasMouse, MovesNoteTheButtonAndShift)
{
    NewProject();
    state.CurrentTool = 5;
    // The right press sets button 2; the move with the right button held keeps it, as ssLeft is
    // not set.
    Press(2, 2, Qt::RightButton);
    Move(6, 6, Qt::RightButton);
    EXPECT_EQ(doc->FormatTable.StrokeButton(), 2);
    EXPECT_EQ(doc->ShiftMode, 1);
    Move(7, 6, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(doc->FormatTable.StrokeButton(), 1);
    EXPECT_EQ(doc->ShiftMode, 2);
    Release(7, 6);
}

TEST_F(CanvasMouse, ErasingStrokeHoldsOpaqueWhiteUntilTheRelease)
{
    NewProject();
    // A half-transparent fill shows that the erase base is an exact copy, alpha and colour
    // channels both.
    GdipImageData(doc->CurrentImage())->fill(0x80102030);
    state.Edits["upa"] = "0";
    state.Edits["upr"] = "7";
    Press(1, 1);
    // Alpha "0" marks an erasing stroke: all four "up" edits read 255 while it lasts.
    EXPECT_EQ(state.Edits["upa"], "255");
    EXPECT_EQ(state.Edits["upr"], "255");
    ASSERT_NE(doc->EraseBaseImage, nullptr);
    EXPECT_EQ(GdipImageData(doc->EraseBaseImage)->pixel(4, 4), 0x80102030u);
    Move(5, 5);
    EXPECT_EQ(state.Edits["upb"], "255");
    Release(5, 5);
    // The release writes back the snapshot taken before the press changed the edits.
    EXPECT_EQ(state.Edits["upa"], "0");
    EXPECT_EQ(state.Edits["upr"], "7");
}

TEST_F(CanvasMouse, ReleaseRecordsOneUndoStepAndAReleaseWithoutPressNone)
{
    NewProject();
    state.CurrentTool = 2;
    state.Log.clear();
    // Without a press, MouseIsDown is false, so only the list repaint runs: no undo step beyond
    // the first, and nothing logged.
    Release(3, 3);
    EXPECT_EQ(doc->FormatTable.UndoStateCount(1), 1);
    EXPECT_TRUE(state.Log.isEmpty()) << "no activation either";
    Press(3, 3);
    Release(3, 3);
    EXPECT_EQ(doc->FormatTable.UndoStateCount(1), 2);
    EXPECT_TRUE(state.Enabled.value("ToolButton5"));
    EXPECT_TRUE(state.Enabled.value("Undo1"));
    EXPECT_TRUE(state.Log.contains("ActivateDocument 1"));
    EXPECT_FALSE(state.Preview.isNull()) << "the thumbnails follow";
}

TEST_F(CanvasMouse, FormatsWithoutAlphaAreReducedAtTheRelease)
{
    struct Case {
        QString kind;
        QRgb before;
        QRgb after;
    };
    // Worked for "16.8M" at 0xC8 (alpha 200): green is (0*200 + 255*55 + 127) / 255 = 55, red
    // stays 255, giving 0xFFFF3737. At alpha 130 black gives (255*125 + 127) / 255 = 125. Alpha
    // 129 is below 130 and becomes transparent.
    const Case cases[] = {
        {"16", 0x81123456, 0x00000000},  // alpha 129: transparent
        {"16", 0xC8FF0000, 0xFFFF0000},  // red over white is (255, 55, 55): red of the 16 colours
        {"256", 0xC8FF0000, 0xFFFF3333}, // the nearest of the halftone cube
        {"256", 0x82000000, 0xFF808080}, // alpha 130: opaque; black over white (125) to the nearest grey
        {"Mono", 0xC8FF0000, 0xFF000000},
        {"Mono", 0xFFC0C0C0, 0xFFFFFFFF},
        {"XP", 0x81123456, 0x81123456},  // never reduced
        {"16.8M", 0x81123456, 0x00000000}, // what its file holds: transparent below 130,
        {"16.8M", 0xC8FF0000, 0xFFFF3737}, // opaque over white from 130 on,
        {"16.8M", 0xFF123456, 0xFF123456}, // and opaque as it was
    };
    for (const Case& c : cases) {
        NewProject(c.kind);
        // The picker writes no pixels, so any change at (9, 9) comes from the release's reduction
        // alone.
        state.CurrentTool = 10; // a tool whose canvas release draws nothing
        GdipImageData(doc->CurrentImage())->fill(c.before);
        Press(2, 2);
        Release(2, 2);
        EXPECT_EQ(Format().pixel(9, 9), c.after) << c.kind.toStdString() << " " << std::hex << c.before;
    }
}

TEST_F(CanvasMouse, AFormatsOwnColourTableTakesTheStrokeTheLowerIndexOnATie)
{
    NewProject("16");
    doc->SetFormatPalette(1, {0x303030, 0x101010, 0xFF0000}, 4);
    state.CurrentTool = 10;
    // 0x202020 lies 16 per channel from both 0x303030 and 0x101010; the lower index, 0x303030,
    // wins.
    GdipImageData(doc->CurrentImage())->fill(0xFF202020); // as near the first colour as the second
    GdipImageData(doc->CurrentImage())->setPixel(1, 1, 0xFFF00000);
    Press(2, 2);
    Release(2, 2);
    EXPECT_EQ(Format().pixel(9, 9), 0xFF303030u);
    EXPECT_EQ(Format().pixel(1, 1), 0xFFFF0000u);
}

TEST_F(CanvasMouse, ColourPickerTakesThePressedCellAndHandsBack)
{
    NewProject();
    // Its channels are alpha 128, red 16, green 32, blue 48, which the edits and track bars below
    // expect.
    GdipImageData(doc->CurrentImage())->setPixel(4, 6, 0x80102030);
    state.CurrentTool = 10;
    state.ToolImageIndex = 5;
    state.Log.clear();
    Press(4, 6);
    Move(9, 9);
    Release(9, 9);
    EXPECT_EQ(state.Edits["colora"], "128");
    EXPECT_EQ(state.Edits["colorr"], "16");
    EXPECT_EQ(state.Edits["upg"], "32");
    EXPECT_EQ(state.Edits["upb"], "48");
    EXPECT_EQ(state.TrackBars["colorbarb"], 48);
    // Picked twice: at the press and again at the release, which reads the drag start cell (4, 6),
    // not the release cell (9, 9).
    EXPECT_EQ(state.Log.count("colorbarrChange"), 2);
    EXPECT_TRUE(state.Log.contains("SelectToolImage 5 1"));
    EXPECT_EQ(state.Log.last(), "tool_5Click");
    // 3D Frame, whose image follows the picker's, comes back too; the picker's own image would
    // leave the picker.
    state.ToolImageIndex = 10;
    state.Log.clear();
    Press(4, 6);
    Release(4, 6);
    EXPECT_EQ(state.Log.last(), "tool_10Click");
    // Index 9 is the picker's own palette image, so no tool click follows.
    state.ToolImageIndex = 9;
    state.Log.clear();
    Press(4, 6);
    Release(4, 6);
    EXPECT_FALSE(state.Log.contains("tool_9Click"));
}

TEST_F(CanvasMouse, HoverShowsTheCellAndTheToolsCursor)
{
    // The cursors as the installation holds them.
    QDir(dir.path()).mkpath("cursors");
    for (int n = 1; n <= 11; ++n) {
        const QString name = QString("cursors/MY%1.cur").arg(n);
        QFile::copy(TestDataPath("../assets/" + name), dir.filePath(name));
    }
    NewProject();
    state.CurrentTool = 12;
    // No button is held, so the move only hovers: the label shows cell (3, 4) as "4,5", and tool
    // 12 takes cursor 4.
    Move(3, 4, Qt::NoButton);
    EXPECT_EQ(state.Labels["beginxy"], "4,5");
    EXPECT_EQ(doc->iconview->Cursor(), 4) << "the pencil shares the brush's cursor";
    // ToolCursor reads the file anew on each call, unlike LoadedToolCursor, so the removal below
    // shows.
    const QCursor pick = ToolCursor(10);
    EXPECT_EQ(pick.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(pick.hotSpot(), QPoint(1, 30));
    for (int n = 1; n <= 11; ++n)
        EXPECT_FALSE(ToolCursor(n).pixmap().isNull()) << n;
    QFile::remove(dir.filePath("cursors/MY2.cur"));
    // A missing file gives a null image, and the arrow takes its place.
    EXPECT_EQ(ToolCursor(2).shape(), Qt::ArrowCursor);
}
