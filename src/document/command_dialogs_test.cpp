/*
 * Google tests that drive the command dialogs through their global accessors against a testing
 * editor state. Each test makes project windows with NewProject and sets or reads control
 * properties by object name through Set and Get. It then clicks handlers directly or by name and
 * checks the document's pixels along with the state's log, enables, hints and edit texts. SetUp
 * points the program folder at a temporary directory, so scratch and undo files land there.
 * TearDown deletes the global dialogs, the documents and the pencil dialog, then clears the
 * folder.
 */
#include "document/command_dialog_fields.h"
#include "document/copyimageokok.h"
#include "document/deleteicon.h"
#include "document/fontopen.h"
#include "document/format_list.h"
#include "document/gif_options.h"
#include "document/iconset.h"
#include "document/my_list_box.h"
#include "document/newiconview.h"
#include "document/replace_colors.h"
#include "document/setsize.h"
#include "document/testing_editor_state.h"
#include "document/usericonset.h"
#include "skin/controls/button.h"
#include "skin/controls/spin_edit.h"
#include "framework/button.h"
#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/graphics.h"
#include "imaging/bitmap/bitmap32.h"
#include "imaging/bitmap/image32.h"
#include "platform/program_paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Opaque ARGB colours. The FF alpha byte matters because they are compared with QImage::pixel
// values of the documents.
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kGreen = 0xFF00FF00u;

class CommandDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The template view is made after the program folder is set, so anything it writes goes
        // into the temporary directory.
        SetProgramFolder(dir.path());
        templ = std::make_unique<Tnewiconview>();
    }
    void TearDown() override
    {
        delete iconset;
        delete copyimageokok;
        delete usericonset;
        delete replace_colors;
        delete deleteicon;
        delete GifOptions;
        delete setsize;
        docs.clear();
        templ.reset();
        delete fontopen;
        SetProgramFolder(QString());
    }
    // Size and kind go into the state before the view is constructed, and the view's first format
    // takes them: NewProject(1, 8, 4) gives an 8 x 4 format. The new view becomes the active
    // document by its name, such as iconview1.
    Tnewiconview* NewProject(int n, int w, int h, QRgb fill = kBlue)
    {
        state.NewImageWidth = w;
        state.NewImageHeight = h;
        state.NewImageKind = "XP";
        auto* doc = new Tnewiconview;
        doc->setObjectName("iconview" + QString::number(n));
        Pixels(doc).fill(fill);
        docs.emplace_back(doc);
        state.ActiveDocumentName = doc->objectName();
        return doc;
    }
    // The live QImage behind the current format, so writing to it changes the document directly.
    static QImage& Pixels(Tnewiconview* doc) { return *GdipImageData(doc->CurrentImage()); }
    static QObject* Find(TForm& form, const char* name)
    {
        // A missing component fails the test without stopping it and names the component. Set then
        // does nothing, and Get returns an invalid QVariant.
        QObject* c = form.FindComponent(name);
        EXPECT_TRUE(c) << name;
        return c;
    }
    static void Set(TForm& form, const char* name, const char* property, const QVariant& value)
    {
        if (QObject* c = Find(form, name))
            c->setProperty(property, value);
    }
    static QVariant Get(TForm& form, const char* name, const char* property)
    {
        QObject* c = Find(form, name);
        return c ? c->property(property) : QVariant();
    }

    // The directory is removed when the fixture is destroyed, taking the scratch and state files
    // with it.
    QTemporaryDir dir;
    TTestingEditorState state;
    std::unique_ptr<Tnewiconview> templ;
    std::vector<std::unique_ptr<Tnewiconview>> docs;
};

} // namespace

TEST_F(CommandDialogs, EveryButtonAndChoiceHasItsHandlerAndTheClosingButtonsClose)
{
    // A 16 x 16 project is open as the active document while every dialog is shown and closed.
    NewProject(1, 16, 16);
    struct {
        TForm* Dialog;
        std::vector<const char*> Handled;
        const char* Closing;
    } const dialogs[] = {
        {&IconSet(), {"suiButton1", "suiButton2", "suiRadioButton1", "suiRadioButton4", "suiRadioButton5",
                      "suiRadioButton6", "suiRadioButton7", "suiCheckBox1", "suiCheckBox2"}, "suiButton2"},
        {&FontOpen(), {"suiButton1"}, "suiButton1"},
        {&CopyImageOkOk(), {"suiButton1", "suiButton2", "suiRadioButton1", "suiRadioButton2"}, "suiButton2"},
        {&UserIconSet(), {"suiButton1", "suiButton2", "suiButton3", "suiButton4", "suiButton5", "suiButton6",
                          "suiRadioButton1", "suiRadioButton2", "ok90", "ok180", "ok270"}, "suiButton5"},
        {&ReplaceColors(), {"suiButton1", "suiButton2", "suiButton3", "Image321", "Image322"}, "suiButton3"},
        {&DeleteIcon(), {"suiButton1", "suiButton2"}, "suiButton2"},
        {&JpegOptions(), {"suiButton3", "suiButton4"}, "suiButton4"},
        {&SetSizeDialog(), {"suiButton1", "suiButton2"}, "suiButton2"},
    };
    // For each dialog, every listed control must have a click handler. Showing the dialog and
    // clicking its closing control by name must then hide it.
    for (const auto& d : dialogs) {
        const QString name = d.Dialog->objectName();
        for (const char* control : d.Handled)
            EXPECT_TRUE(HasClickHandler(d.Dialog->FindComponent(control))) << name.toStdString() << " " << control;
        d.Dialog->Show();
        ASSERT_TRUE(d.Dialog->isVisible()) << name.toStdString();
        EXPECT_TRUE(ClickComponentByName(d.Dialog, d.Closing));
        EXPECT_FALSE(d.Dialog->isVisible()) << name.toStdString();
    }
    EXPECT_EQ(IconSet().Caption(), "Text Options");
    EXPECT_EQ(FontOpen().Caption(), "Pencil size setting");
    EXPECT_EQ(JpegOptions().Caption(), "JPEG Options");
    EXPECT_EQ(ReplaceColors().Caption(), "Replace colors");
    EXPECT_EQ(SetSizeDialog().Caption(), "Resize");
}

TEST_F(CommandDialogs, PencilSizeSetsThePenAtOnceAndShowsItsSquareAtTheDocumentsZoom)
{
    Tnewiconview* doc = NewProject(1, 48, 48);
    Tfontopen& d = FontOpen();
    // Setting Position runs the change handler at once, which writes the pen width to the state
    // and to Label2.
    Set(d, "suiTrackBar1", "Position", 5);
    EXPECT_EQ(state.PenWidth, 5);
    EXPECT_EQ(Get(d, "Label2", "Caption").toString(), "5");

    auto* preview = qobject_cast<TImage32*>(Find(d, "up"));
    auto pixel = [&](int x, int y) { return *preview->Bitmap()->PixelAddress(x, y); };
    // Showing draws the square of the bar's width: 5 cells of zoom 10.
    d.Show();
    // The two checks pin the square's top-left corner at 10: (10, 10) is inside it, while (9, 9)
    // shows the background.
    EXPECT_EQ(pixel(10, 10), 0xFF000000u);
    EXPECT_NE(pixel(9, 9), 0xFF000000u);
    d.Close();
    // The primary colour (opaque black here), 5 cells of zoom 12: 60 x 60 at (5, 5).
    doc->Zoom = 12;
    // The change handler is called directly, so the preview redraws without the dialog being
    // shown.
    d.suiTrackBar1Change(nullptr);
    EXPECT_EQ(pixel(5, 5), 0xFF000000u);
    // A 60-pixel square from (5, 5) ends at (64, 64), so (65, 65) must fall outside it.
    EXPECT_EQ(pixel(64, 64), 0xFF000000u);
    // (4, 4) and (4, 20) lie outside the square, and they match because the checkerboard repeats
    // every 16 pixels here.
    EXPECT_EQ(pixel(4, 4), pixel(4, 4 + 16)); // the checkerboard repeats outside the square
    EXPECT_NE(pixel(4, 4), 0xFF000000u);
    EXPECT_NE(pixel(65, 65), 0xFF000000u);
    // Zoom 20 fills the preview; a colour panel at all "0" shows the square in its own red.
    doc->Zoom = 20;
    for (const char* c : {"colora", "colorr", "colorg", "colorb"})
        state.Edits[c] = "0";
    d.suiTrackBar1Change(nullptr);
    // Corner, far corner and middle must all be clearly red, each with red more than 100 above
    // green.
    for (QPoint p : {QPoint(1, 1), QPoint(68, 68), QPoint(35, 20)}) {
        const uint32_t v = pixel(p.x(), p.y());
        EXPECT_GT(qRed(v), qGreen(v) + 100) << p.x();
    }
    // A colour text that is no number is reported before the preview changes.
    for (const char* c : {"colora", "colorr", "colorg", "colorb"})
        state.Edits[c] = "";
    // With the panel edits emptied, the handler reaches the primary edit "upr". Its text "red" is
    // no number, so the conversion raises Exception.
    state.Edits["upr"] = "red";
    EXPECT_THROW(d.suiTrackBar1Change(nullptr), Exception);
}

TEST_F(CommandDialogs, TheSelectionRectangleLivesInThePencilDialogWithoutShowingIt)
{
    // Deleting the pencil dialog first shows that SelectionRect() makes it again when needed,
    // without showing it.
    delete fontopen;
    SelectionRect() = Rect(10, 20, 30, 40);
    ASSERT_TRUE(fontopen);
    EXPECT_EQ(fontopen->SelectionRect, Rect(10, 20, 30, 40));
    EXPECT_FALSE(fontopen->isVisible());
    // Moving the pen's track bar leaves the rectangle alone.
    fontopen->suiTrackBar1Change(nullptr);
    EXPECT_EQ(SelectionRect(), Rect(10, 20, 30, 40));
}

TEST_F(CommandDialogs, PasteOkPastesInTheChosenModeAndTurnsOffCutCopyAndDelete)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(kRed);
    const struct {
        const char* Radio;
        int Mode;
        QSize Pasted;
    } cases[] = {{"suiRadioButton2", 2, {16, 16}}, {"suiRadioButton1", 1, {4, 2}}};
    for (const auto& c : cases) {
        // Each case starts with a new selection buffer, paste state 1 and no recorded enables. The
        // previous buffer is disposed first.
        GdipDisposeImage(state.SelectionBuffer);
        state.SelectionBuffer = GdipImageFromQImage(picture);
        state.PasteState = 1;
        state.Enabled.clear();
        Tcopyimageokok& d = CopyImageOkOk();
        d.Show();
        Set(d, c.Radio, "Checked", true);
        EXPECT_EQ(d.PasteMode, c.Mode);
        d.suiButton1Click(nullptr);
        EXPECT_FALSE(d.isVisible());
        // value(button, true) defaults to true, so a button that was never disabled fails the
        // check.
        for (const char* button : {"ToolButton8", "ToolButton9", "ToolButton11"})
            EXPECT_FALSE(state.Enabled.value(button, true)) << button;
        EXPECT_EQ(state.Hints.value("ToolButton11"), "Delete image format");
        ASSERT_TRUE(doc->Piece.Pasted()) << c.Mode;
        const TSize size = doc->Piece.Size();
        EXPECT_EQ(QSize(size.cx, size.cy), c.Pasted) << c.Mode;
        doc->BitBtn1Click(doc);
    }
}

TEST_F(CommandDialogs, QuarterTurnsApplyAtOnceAndOkRotatesOnlyByAnAngleBelow999)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    Pixels(doc).setPixel(0, 0, kRed);
    Tusericonset& d = UserIconSet();
    d.Show();
    const struct {
        const char* Orientation;
        const char* Angle;
        QStringList Commands;
    } turns[] = {
        {"suiRadioButton2", "ok270", {"tool_28Click", "tool_28Click", "tool_28Click"}},
        {"suiRadioButton1", "ok90", {"tool_27Click"}},
        {"suiRadioButton1", "ok180", {"tool_27Click", "tool_27Click"}},
    };
    for (const auto& t : turns) {
        Set(d, t.Orientation, "Checked", true);
        // The log is cleared after the orientation is chosen, so only the commands run by the
        // angle are compared.
        state.Log.clear();
        Set(d, t.Angle, "Checked", true);
        EXPECT_EQ(state.Log, t.Commands) << t.Angle;
        // A quarter turn leaves every angle radio unchecked, including the free-angle
        // suiRadioButton6, so the same angle can be chosen again.
        for (const char* angle : {"ok90", "ok180", "ok270", "suiRadioButton6"})
            EXPECT_FALSE(Get(d, angle, "Checked").toBool()) << angle;
    }
    // OK then applies nothing more.
    state.Log.clear();
    // A nonzero nudge count shows that OK resets it to 0 even when it applies nothing.
    state.NudgeCount = 3;
    d.suiButton6Click(nullptr);
    EXPECT_TRUE(state.Log.isEmpty());
    EXPECT_EQ(state.NudgeCount, 0);

    const QImage start = Pixels(doc);
    Set(d, "suiRadioButton6", "Checked", true);
    // With the free angle chosen, 999, 0 and -5 each close the dialog and leave the pixels as they
    // were. 998 below does rotate the picture.
    for (const char* angle : {"999", "0", "-5"}) {
        d.Show();
        Set(d, "Edit1", "Text", angle);
        d.suiButton6Click(nullptr);
        EXPECT_FALSE(d.isVisible()) << angle;
        EXPECT_EQ(Pixels(doc), start) << angle;
    }
    // A text that is no number is reported and keeps the dialog open.
    d.Show();
    Set(d, "Edit1", "Text", "4x5");
    EXPECT_THROW(d.suiButton6Click(nullptr), Exception);
    EXPECT_TRUE(d.isVisible());
    Set(d, "Edit1", "Text", "998");
    d.suiButton6Click(nullptr);
    EXPECT_NE(Pixels(doc), start);
}

TEST_F(CommandDialogs, CancelPutsBackThePictureFromBeforeTheShiftsOfThisShowing)
{
    Tnewiconview* doc = NewProject(1, 8, 8, 0);
    Pixels(doc).setPixel(3, 3, kRed);
    const QImage start = Pixels(doc);
    Tusericonset& d = UserIconSet();
    d.Show();
    // Up then right moves the red pixel from (3, 3) to (4, 2). Cancel restores the image from
    // before the first shift and resets the nudge count.
    d.UpClick(nullptr);
    d.RightClick(nullptr);
    EXPECT_EQ(Pixels(doc).pixel(4, 2), kRed);
    d.suiButton5Click(nullptr);
    EXPECT_EQ(Pixels(doc), start);
    EXPECT_EQ(state.NudgeCount, 0);

    // OK keeps the shifts; a later Cancel has nothing of them to put back.
    d.Show();
    // Down then left moves (3, 3) to (2, 4). OK with angle 999 closes without rotating and keeps
    // the shifts, so the next showing's Cancel has no copy to restore.
    d.DownClick(nullptr);
    d.LeftClick(nullptr);
    const QImage shifted = Pixels(doc);
    Set(d, "suiRadioButton6", "Checked", true);
    Set(d, "Edit1", "Text", "999");
    d.suiButton6Click(nullptr);
    d.Show();
    d.suiButton5Click(nullptr);
    EXPECT_EQ(Pixels(doc), shifted);
    EXPECT_EQ(shifted.pixel(2, 4), kRed);
}

// A quarter turn of a format whose sides differ, made while the dialog works on the picture and
// cancelled: the format takes its own size and picture back, and its history is as it was.
TEST_F(CommandDialogs, CancelGivesAFormatTurnedInTheDialogItsSizeBack)
{
    // An 8 x 4 format with a marker pixel. BitBtn12, clicked inside a dialog step, turns it to 4 x
    // 8 before the rotate dialog is shown.
    Tnewiconview* doc = NewProject(1, 8, 4, 0);
    Pixels(doc).setPixel(1, 2, kRed);
    const QImage start = Pixels(doc);
    const int states = doc->FormatTable.UndoStateCount(doc->CurrentFormat());
    doc->BeginDialogStep();
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn12"));
    ASSERT_EQ(doc->CurrentWidth, 4);
    ASSERT_EQ(doc->CurrentHeight, 8);
    Tusericonset& d = UserIconSet();
    d.Show();
    d.suiButton5Click(nullptr);
    // Cancel ends the dialog step, restores the size and pixels, keeps the undo count unchanged
    // and leaves no state file numbered 1 for the format.
    EXPECT_FALSE(doc->InDialogStep());
    EXPECT_EQ(doc->CurrentWidth, 8);
    EXPECT_EQ(doc->CurrentHeight, 4);
    EXPECT_EQ(Pixels(doc), start);
    EXPECT_EQ(doc->FormatTable.UndoStateCount(doc->CurrentFormat()), states);
    EXPECT_FALSE(QFile::exists(doc->StateFilePath(doc->CurrentFormat(), 1)));
}

TEST_F(CommandDialogs, ReplaceColoursTakesTheDrawingColoursWhenShownAndKeepsAChosenOne)
{
    Tnewiconview* doc = NewProject(1, 8, 8);
    Pixels(doc).setPixel(0, 0, kRed);
    state.Edits["upr"] = "255"; // primary opaque red, secondary opaque green
    state.Edits["downr"] = "0";
    state.Edits["downb"] = "0";
    Treplace_colors& d = ReplaceColors();
    // StartMode(1) is Replace, shown by a one-way arrow caption. StartMode(2) switches to Exchange
    // with a two-headed arrow.
    d.StartMode(1);
    d.Show();
    EXPECT_EQ(Get(d, "Label1", "Caption").toString(), "- - - - - >");
    EXPECT_EQ(Get(d, "Label2", "Caption").toString(), "Color: FFFF0000");
    EXPECT_EQ(Get(d, "Label3", "Caption").toString(), "Color: FF00FF00");

    const struct {
        int Phase, Direction;
    } applies[] = {{1, 2}, {2, 1}, {2, 2}};
    // Direction alternates 2, 1, 2 over three Applies, and ApplyPhase goes 1 then 2. ApplyState
    // stays 1 (Apply) throughout. After these Applies (0, 0) is green, and suiButton2 puts back
    // the red from before the first Apply.
    for (const auto& a : applies) {
        d.suiButton1Click(nullptr);
        EXPECT_EQ(d.ApplyPhase, a.Phase);
        EXPECT_EQ(d.Direction, a.Direction);
        EXPECT_EQ(d.ApplyState, 1);
    }
    EXPECT_EQ(Pixels(doc).pixel(0, 0), kGreen);
    d.suiButton2Click(nullptr);
    EXPECT_EQ(Pixels(doc).pixel(0, 0), kRed);

    // The swatch's colour dialog: blue with the primary alpha, kept through repaints.
    state.Edits["upa"] = "255";
    // The answerer plays the user. It picks blue in any colour dialog, answers 1, and reports
    // every request as handled.
    TDialogAnswererScope person([](TDialogRequest& r) {
        if (auto* dialog = qobject_cast<TColorDialog*>(r.Dialog)) {
            dialog->SetColor(clBlue);
            r.Result = 1;
        }
        return true;
    });
    d.Image321Click(nullptr);
    EXPECT_EQ(Get(d, "Label2", "Caption").toString(), "Color:FF0000FF");
    d.repaint();
    // LeftColor holds alpha, red, green, blue: 255 from "upa", then blue as 0, 0, 255. It survives
    // the repaint.
    EXPECT_EQ(std::vector<int>(d.LeftColor, d.LeftColor + 4), std::vector<int>({255, 0, 0, 255}));
    Pixels(doc).setPixel(1, 1, kBlue);
    d.suiButton1Click(nullptr); // Direction 1 with Replace: blue (left) becomes green (right)
    EXPECT_EQ(Pixels(doc).pixel(1, 1), kGreen);

    d.StartMode(2);
    EXPECT_EQ(d.ReplaceMode, 2);
    EXPECT_EQ(Get(d, "Label1", "Caption").toString(), "<- - - - - >");
}

TEST_F(CommandDialogs, RemovingAFormatAsksFirstAndOkRemovesIt)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    // BitBtn18 adds a 32 x 32 "256" format from NewFormatChoice, giving two formats.
    NewFormatChoice() = {32, 32, "256"};
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn18"));
    ASSERT_EQ(doc->FormatCount(), 2);
    // The first removal is cancelled and the second is confirmed, each by clicking the dialog's
    // own button. The label reads width * height - kind every time.
    for (const int answer : {int(mrCancel), int(mrOk)}) {
        QString shown;
        TDialogAnswererScope person([&](TDialogRequest& r) {
            auto* dialog = qobject_cast<Tdeleteicon*>(r.Dialog);
            if (!dialog)
                return false;
            shown = dialog->FindComponent("Label2")->property("Caption").toString();
            ClickComponentByName(dialog, answer == mrOk ? "suiButton1" : "suiButton2");
            r.Result = answer;
            return true;
        });
        doc->RemoveImageFormat1Click(nullptr);
        EXPECT_EQ(shown, "32 * 32 - 256");
        EXPECT_EQ(doc->FormatCount(), answer == mrOk ? 1 : 2);
    }
}

TEST_F(CommandDialogs, JpegOkExportsWithTheQualityOnTheTrackBar)
{
    // A document whose export records what it was asked for.
    TForm document;
    document.setObjectName("iconview7");
    auto* button = new TButton(&document);
    button->setObjectName("Button1");
    QStringList exports;
    button->OnClick = [&](TObject*) {
        exports << state.CommandArgument + " " + QString::number(JpegOptionsDialog().Quality());
    };
    state.ActiveDocumentName = "iconview7";
    TGifOptions& d = JpegOptions();
    // Quality reads 75 before the track bar has moved.
    EXPECT_EQ(JpegOptionsDialog().Quality(), 75);
    for (int quality : {0, 100, 42}) {
        d.Show();
        // Moving colorbara copies the position into Edit1. OK then runs the document's Button1
        // with the argument "jpg" and the chosen quality.
        Set(d, "colorbara", "Position", quality);
        EXPECT_EQ(Get(d, "Edit1", "Text").toString(), QString::number(quality));
        d.suiButton3Click(nullptr);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(exports, QStringList({"jpg 0", "jpg 100", "jpg 42"}));
    // Cancel exports nothing; a missing document is no error.
    d.suiButton4Click(nullptr);
    // No window is named iconview99, so OK clicks nothing and the list keeps its three exports.
    state.ActiveDocumentName = "iconview99";
    d.suiButton3Click(nullptr);
    EXPECT_EQ(exports.size(), 3);
}

TEST_F(CommandDialogs, ResizeStartsFromTheLastFormatSizeAndKeepsTheRatioWhenTicked)
{
    Tnewiconview* doc = NewProject(1, 16, 16, 0);
    Pixels(doc).setPixel(15, 15, kRed);
    const QImage start = Pixels(doc);
    state.NewImageWidth = 20;
    state.NewImageHeight = 30;
    Tsetsize& d = SetSizeDialog();
    // The boxes start from the state's new-image size of 20 x 30, not from the 16 x 16 document.
    d.StartFromLastFormat();
    d.Show();
    EXPECT_EQ(Get(d, "width", "Text").toString(), "20");
    EXPECT_EQ(Get(d, "height", "Text").toString(), "30");
    // Unticked, changing the width leaves the height alone. Ticked, the boxes follow each other
    // 1:1 here: 32 gives 32, and 8 gives 8.
    Set(d, "width", "Text", "12");
    EXPECT_EQ(Get(d, "height", "Text").toString(), "30");
    Set(d, "suiCheckBox1", "Checked", true);
    Set(d, "width", "Text", "32");
    EXPECT_EQ(Get(d, "height", "Text").toString(), "32");
    Set(d, "height", "Text", "8");
    EXPECT_EQ(Get(d, "width", "Text").toString(), "8");
    // ResizeDialog() returns the installed fields, so the edited box text is what the resize
    // command reads.
    EXPECT_EQ(ResizeDialog().WidthText(), "8");
    d.suiButton1Click(nullptr);
    EXPECT_FALSE(d.isVisible());
    // Scaled to 8 x 8 inside the 16 x 16 format: the bottom-right pixel moved up to (7, 7).
    EXPECT_EQ(doc->CurrentWidth, 16);
    EXPECT_EQ(Pixels(doc).pixel(7, 7), kRed);
    EXPECT_EQ(Pixels(doc).pixel(15, 15), 0u);
}

// A size typed into the boxes stays as typed when the box loses the focus; OK tells why a size
// cannot be used and keeps the dialog open, with the picture as it was.
TEST_F(CommandDialogs, ResizeRefusesASizeItCannotUseAtOkAndStaysOpen)
{
    Tnewiconview* doc = NewProject(1, 16, 16, 0);
    Pixels(doc).setPixel(15, 15, kRed);
    const QImage start = Pixels(doc);
    Tsetsize& d = SetSizeDialog();
    d.StartFromLastFormat();
    d.Show();
    auto* width = qobject_cast<TsuiEdit*>(Find(d, "width"));
    ASSERT_TRUE(width);
    QStringList asked;
    // The answerer records each message shown and answers OK, so a refusal returns to the open
    // dialog.
    TDialogAnswererScope person([&](TDialogRequest& r) {
        asked << r.Text;
        r.Result = mrOk;
        return true;
    });
    const struct {
        const char* Typed;
        const char* Message;
    } refused[] = {{"0", "The image size must be from 1 to 255 pixels"},
                   {"-5", "The image size must be from 1 to 255 pixels"},
                   {"1000", "The image size must be from 1 to 255 pixels"},
                   {"", "Please set image size"},
                   {"x", "Please set image size"}};
    // Each text is typed and the editor loses focus, and the text must stay exactly as typed. OK
    // must then show exactly one message and leave the dialog open with the pixels unchanged. 0,
    // -5 and 1000 are numbers outside 1..255; "" and "x" are not numbers at all.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Typed);
        asked.clear();
        Set(d, "width", "Text", c.Typed);
        QFocusEvent away(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(width->Editor(), &away);
        EXPECT_EQ(Get(d, "width", "Text").toString(), c.Typed);
        ClickComponentByName(&d, "suiButton1");
        EXPECT_EQ(asked, QStringList({c.Message}));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Pixels(doc), start);
    }
    // The arrows still keep to the sizes the resize takes.
    Set(d, "width", "Text", "255");
    ASSERT_TRUE(ClickComponent(qobject_cast<TsuiSpinEdit*>(width)->Buttons()->UpButton()));
    EXPECT_EQ(Get(d, "width", "Text").toString(), "255");
}
