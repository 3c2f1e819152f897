/*
 * Drives the document window's whole-picture commands through their buttons and checks the
 * picture, the undo history and the messages each leaves behind. The fixture installs its own
 * dialog field objects, and the commands read their inputs from them. It builds documents from the
 * editor state's new-image settings and reaches into the live format image through Pixels. Undo
 * and redo are clicked as BitBtn23 and BitBtn24, and the enabled states of ToolButton5 and
 * ToolButton6 show whether there is something left to undo or redo. Messages are answered by a
 * scoped answerer that records their texts and captions.
 */
#include "document/canvas_mouse.h"
#include "document/command_dialog_fields.h"
#include "document/format_list.h"
#include "document/my_list_box.h"
#include "document/image_commands.h"
#include "document/newiconview.h"
#include "document/scratch_folder.h"
#include "document/testing_editor_state.h"
#include "framework/bitmap.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "imaging/bitmap/image32.h"
#include "skin/theme_items.h"
#include "platform/program_paths.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kGreen = 0xFF00FF00u;

// Stands in for the capture window and counts its calls. Confirm sets PasteConfirmed to 1, so the
// take-over that follows wraps the loaded capture in a command step of its own.
class CaptureFields : public TCaptureWindowFields {
public:
    void Confirm() override
    {
        ++Confirmed;
        PasteConfirmed = 1;
    }
    void CloseWindow() override { ++Closed; }
    int Confirmed = 0;
    int Closed = 0;
};

class DocumentImageCommands : public ::testing::Test {
protected:
    // Points the program folder at a fresh temporary directory so that state files and scratch
    // files stay out of the real one. Every dialog is installed before any document is built.
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        InstallRotateDialog(&rotate);
        InstallResizeDialog(&resize);
        InstallReplaceColorsDialog(&replace);
        InstallEffectsDialog(&effects);
        InstallColorBalanceDialog(&balance);
        InstallCaptureWindow(&capture);
        templ = std::make_unique<Tnewiconview>();
    }
    // Destroys the documents while the dialog fields are still installed, then uninstalls each
    // dialog and clears the program folder.
    void TearDown() override
    {
        docs.clear();
        templ.reset();
        for (auto* install : {+[] { InstallRotateDialog(nullptr); }, +[] { InstallResizeDialog(nullptr); },
                              +[] { InstallReplaceColorsDialog(nullptr); }, +[] { InstallEffectsDialog(nullptr); },
                              +[] { InstallColorBalanceDialog(nullptr); }, +[] { InstallCaptureWindow(nullptr); }})
            install();
        SetProgramFolder(QString());
    }
    // The editor state's new-image width, height and kind are set before the document is
    // constructed, because the new document takes its first format from them. The name iconviewN
    // is what RunCommandByName and the active-document name use to find it.
    Tnewiconview* NewProject(int n, int w, int h, QRgb fill = kBlue)
    {
        state.NewImageWidth = w;
        state.NewImageHeight = h;
        state.NewImageKind = "XP";
        auto* doc = new Tnewiconview;
        doc->setObjectName("iconview" + QString::number(n));
        // Writes straight into the format's image, so no undo state is recorded for the fill.
        Pixels(doc).fill(fill);
        docs.emplace_back(doc);
        state.ActiveDocumentName = doc->objectName();
        return doc;
    }
    // A reference to the format's live image: the test's writes change the document without a
    // step, and reads always see the current picture.
    static QImage& Pixels(Tnewiconview* doc) { return *GdipImageData(doc->CurrentImage()); }
    // The replace dialog as its first Apply leaves it: find (A, R, G, B) to become with.
    void PrepareFirstReplace(const std::array<int, 4>& find, const std::array<int, 4>& with)
    {
        replace.BeginShowing();
        std::copy(find.begin(), find.end(), replace.LeftColor);
        std::copy(with.begin(), with.end(), replace.RightColor);
        replace.ApplyPhase = 1;
        replace.ApplyState = 1;
    }
    // An ASSERT inside a helper only leaves the helper, so a missing component fails the test but
    // does not stop it.
    static void Click(Tnewiconview* doc, const char* name) { ASSERT_TRUE(ClickComponentByName(doc, name)) << name; }
    // Answers every message with answer and keeps its text.
    std::unique_ptr<TDialogAnswererScope> Answer(int answer)
    {
        // The scope answers messages only while the returned object lives, which is why callers
        // keep it in a local variable.
        return std::make_unique<TDialogAnswererScope>([this, answer](TDialogRequest& r) {
            asked << r.Text;
            captions << r.Caption;
            r.Result = answer;
            return true;
        });
    }

    QTemporaryDir dir;
    TTestingEditorState state;
    TRotateDialogFields rotate;
    TResizeDialogFields resize;
    TReplaceColorsFields replace;
    TEffectsDialogFields effects;
    TColorBalanceFields balance;
    CaptureFields capture;
    // A document that exists for the whole test; the capture test sets its capture state, and the
    // take-over command reads that state.
    std::unique_ptr<Tnewiconview> templ;
    std::vector<std::unique_ptr<Tnewiconview>> docs;
    QStringList asked, captions;
};

} // namespace

TEST_F(DocumentImageCommands, EveryCommandHasItsHandler)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    // The list includes the lower-case bitbtn43 and the ClearAll1 menu command as well as the
    // buttons.
    for (const char* name : {"BitBtn9", "BitBtn10", "BitBtn11", "BitBtn12", "BitBtn13", "BitBtn14", "BitBtn32",
                             "BitBtn33", "BitBtn34", "BitBtn35", "BitBtn36", "BitBtn39", "BitBtn42", "bitbtn43",
                             "BitBtn45", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8",
                             "ClearAll1"})
        EXPECT_TRUE(HasClickHandler(doc->FindComponent(name))) << name;
}

// Each click fades from one kept base picture, not from the last result, so turning the bar back
// up restores alpha exactly.
TEST_F(DocumentImageCommands, MasterOpacityWorksFromOneBaseWhileEditing)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    Pixels(doc).setPixel(0, 0, 0x80102030u);
    Pixels(doc).setPixel(1, 0, 0u);
    state.TrackBars["layer_a"] = 100;
    // After a save, as before any stroke, the bar fades the format in front.
    doc->EditState = 2;
    // EditState 2 marks the picture as just saved, yet the bar still works on the format in front.
    Click(doc, "BitBtn9");
    // The opaque blue fill at position 100 takes 255 × 100 / 255 = 100 as its alpha, which is
    // 0x64.
    EXPECT_EQ(Pixels(doc).pixel(2, 2), 0x640000FFu);
    // 100 of 255 of its own half alpha.
    EXPECT_EQ(Pixels(doc).pixel(0, 0), 0x32102030u);
    // A fully transparent pixel stays fully transparent whatever the bar says.
    EXPECT_EQ(Pixels(doc).pixel(1, 0), 0u);
    // Back to 255: the same base gives its alpha back exactly.
    state.TrackBars["layer_a"] = 255;
    Click(doc, "BitBtn9");
    EXPECT_EQ(Pixels(doc).pixel(2, 2), kBlue);
    EXPECT_EQ(Pixels(doc).pixel(0, 0), 0x80102030u);
    state.TrackBars["layer_a"] = 0;
    Click(doc, "BitBtn9");
    // At 0 only the alpha goes; the colour bytes of the base stay.
    EXPECT_EQ(Pixels(doc).pixel(2, 2), 0x000000FFu);
}

TEST_F(DocumentImageCommands, QuarterTurnsOfANonSquareFormatTakeTheTurnedSize)
{
    Tnewiconview* doc = NewProject(1, 32, 16);
    // The base state and the two recorded strokes give the history two steps before the turn, so
    // the undo steps below can be told apart.
    doc->EnsureBaseState();
    Pixels(doc).setPixel(0, 0, kRed);
    doc->RecordStep();
    Pixels(doc).setPixel(1, 0, kGreen);
    doc->RecordStep();
    Click(doc, "BitBtn13"); // Rotate Right: (x, y) -> (H - 1 - y, x)
    EXPECT_EQ(doc->CurrentWidth, 16);
    EXPECT_EQ(doc->CurrentHeight, 32);
    EXPECT_EQ(FormatCaption(*doc, doc->CurrentFormat()), "16 * 32 - XP");
    ASSERT_EQ(Pixels(doc).size(), QSize(16, 32));
    // With H = 16, red at (0, 0) goes to (15 − 0, 0) = (15, 0).
    EXPECT_EQ(Pixels(doc).pixel(15, 0), kRed);
    EXPECT_EQ(state.NewImageWidth, 16);
    const QImage turnedPicture = Pixels(doc);
    // Undo takes the turn back, size and all; the stroke before it is a step of its own.
    Click(doc, "BitBtn23");
    EXPECT_EQ(FormatCaption(*doc, doc->CurrentFormat()), "32 * 16 - XP");
    ASSERT_EQ(Pixels(doc).size(), QSize(32, 16));
    EXPECT_EQ(Pixels(doc).pixel(0, 0), kRed);
    EXPECT_EQ(Pixels(doc).pixel(1, 0), kGreen);
    // The second undo takes back the green stroke only, leaving the first red pixel and the blue
    // fill under pixel (1, 0).
    Click(doc, "BitBtn23");
    EXPECT_EQ(Pixels(doc).pixel(1, 0), kBlue);
    Click(doc, "BitBtn24");
    Click(doc, "BitBtn24");
    EXPECT_EQ(FormatCaption(*doc, doc->CurrentFormat()), "16 * 32 - XP");
    EXPECT_EQ(Pixels(doc), turnedPicture);

    // A turn that would give a second format of one size and kind is refused.
    NewFormatChoice() = {32, 16, "XP"};
    // BitBtn18 adds a format with the size and kind in NewFormatChoice. The added 32 × 16 XP
    // format is the size the 16 × 32 one would take on a left turn.
    Click(doc, "BitBtn18");
    // Adding a format sorts the list, so the turned format may sit in either place.
    const int turned = FormatCaption(*doc, 1) == "16 * 32 - XP" ? 1 : 2;
    doc->FormatList()->SetItemIndex(turned - 1);
    doc->MyListBox1Click(doc);
    ASSERT_EQ(doc->CurrentWidth, 16);
    const QImage before = Pixels(doc);
    // The refusal is a warning; mrOk dismisses it, and its text is recorded.
    auto answer = Answer(mrOk);
    Click(doc, "BitBtn12");
    EXPECT_EQ(asked, QStringList({"The icon format has existed"}));
    EXPECT_EQ(Pixels(doc), before);
    EXPECT_EQ(FormatCaption(*doc, doc->CurrentFormat()), "16 * 32 - XP");
}

TEST_F(DocumentImageCommands, ShiftsKeepOneCopyThatOnlyTheirOwnPictureGetsBack)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    Pixels(doc).setPixel(5, 5, kRed);
    const QImage start = Pixels(doc);
    // BitBtn32 shifts up by one, so four clicks move the red pixel from row 5 to row 1.
    for (int k = 0; k < 4; ++k)
        Click(doc, "BitBtn32");
    EXPECT_EQ(state.NudgeCount, 4);
    EXPECT_EQ(Pixels(doc).pixel(5, 1), kRed);
    // The row shifted in at the bottom is transparent, not wrapped around.
    EXPECT_EQ(Pixels(doc).pixel(5, 15), 0u);
    // Restore puts back the copy taken at the first shift of the series, resets the count and
    // drops the copy.
    Click(doc, "BitBtn36");
    EXPECT_EQ(Pixels(doc), start);
    EXPECT_EQ(state.NudgeCount, 0);
    EXPECT_EQ(rotate.PreNudgeImage, nullptr);

    // Another document's Cancel never receives this picture.
    Click(doc, "BitBtn34");
    // Building another document drops the copy held for the first one.
    Tnewiconview* other = NewProject(2, 16, 16, kGreen);
    EXPECT_EQ(rotate.PreNudgeImage, nullptr); // a new document drops the old copy
    Click(doc, "BitBtn34");
    // The copy was taken from the first document, so the other document's restore only discards it
    // and leaves its green picture alone.
    Click(other, "BitBtn36");
    EXPECT_EQ(Pixels(other).pixel(0, 0), kGreen);
    EXPECT_EQ(rotate.PreNudgeImage, nullptr);

    // The copy follows its format when adding another renumbers the formats, and a format of
    // the same size but another kind does not receive it.
    Click(doc, "BitBtn33");
    // A 256-colour format of the same size shares the width and height but not the kind, so its
    // tag differs from the copy's owner.
    NewFormatChoice() = {16, 16, "256"};
    Click(doc, "BitBtn18");
    NewFormatChoice() = {32, 32, "XP"};
    Click(doc, "BitBtn18");
    ASSERT_EQ(FormatCaption(*doc, 2), "16 * 16 - XP");
    ASSERT_EQ(FormatCaption(*doc, 3), "16 * 16 - 256");
    doc->FormatList()->SetItemIndex(2);
    doc->MyListBox1Click(doc);
    const QImage other256 = Pixels(doc);
    // The copy belongs to the 16 × 16 XP format, so restore on the 256 format discards it and the
    // picture stays as it was.
    Click(doc, "BitBtn36");
    EXPECT_EQ(Pixels(doc), other256);
    EXPECT_EQ(rotate.PreNudgeImage, nullptr);
    doc->FormatList()->SetItemIndex(1);
    doc->MyListBox1Click(doc);
    Click(doc, "BitBtn33");
    // The copy is the picture from before this shift, taken because the earlier copy had been
    // discarded.
    const QImage again = GdipImageData(rotate.PreNudgeImage)->copy();
    NewFormatChoice() = {48, 48, "XP"};
    Click(doc, "BitBtn18");
    ASSERT_EQ(FormatCaption(*doc, 3), "16 * 16 - XP");
    doc->FormatList()->SetItemIndex(2);
    doc->MyListBox1Click(doc);
    // Adding the 48 × 48 format moved the 16 × 16 XP one to the third place; the tag follows it by
    // size and kind, not by position.
    Click(doc, "BitBtn36");
    EXPECT_EQ(Pixels(doc), again);

    // OK of the rotate dialog keeps the shifts.
    Click(doc, "BitBtn35");
    // The rotate dialog's OK drops the copy, so a later restore has nothing to give back.
    rotate.DiscardPreNudgeImage();
    const QImage shifted = Pixels(doc);
    Click(doc, "BitBtn36");
    EXPECT_EQ(Pixels(doc), shifted);
}

TEST_F(DocumentImageCommands, ClearIsOneStepFromTheBaseState)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    // The base state file of format 1, removed first so that the clear has to write it.
    const QString base = doc->StateFilePath(1, 1);
    QFile::remove(base);
    EXPECT_TRUE(RunCommandByName("iconview1", "ClearAll1"));
    EXPECT_TRUE(QFile::exists(base));
    EXPECT_EQ(QImage(base).pixel(3, 3), kBlue);
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(0);
    EXPECT_EQ(Pixels(doc), clear);
    // The base state and the cleared picture make two states in all.
    EXPECT_EQ(doc->FormatTable.UndoStateCount(1), 2);
    // Clear refits the canvas; the zoom label follows.
    EXPECT_EQ(state.Labels.value("bigbig"), QString::number(doc->Zoom * 100) + " %");
}

TEST_F(DocumentImageCommands, EveryCommandIsOneStepThatUndoTakesBackAndRedoGivesAgain)
{
    // The find colour red (A, R, G, B = 255, 255, 0, 0) is in the opened picture at (0, 0) and (3,
    // 1), so the replacement always finds pixels.
    const auto replaceRedByGreen = [this] { PrepareFirstReplace({255, 255, 0, 0}, {255, 0, 255, 0}); };
    // Each entry is a command name and a preparation that leaves its dialog or state ready, so
    // that one click changes the picture.
    const struct {
        const char* command;
        std::function<void(Tnewiconview*)> prepare;
    } commands[] = {
        {"BitBtn9", [this](Tnewiconview* d) { d->EditState = 1; state.TrackBars["layer_a"] = 90; }},
        {"BitBtn10", nullptr},
        {"BitBtn11", nullptr},
        {"BitBtn12", nullptr},
        {"BitBtn13", nullptr},
        {"BitBtn32", nullptr},
        {"BitBtn33", nullptr},
        {"BitBtn34", nullptr},
        {"BitBtn35", nullptr},
        {"BitBtn36", [](Tnewiconview* d) { Click(d, "BitBtn33"); Click(d, "BitBtn32"); }},
        {"BitBtn42", nullptr},
        {"bitbtn43", [&](Tnewiconview*) { replaceRedByGreen(); }},
        {"bitbtn43",
         [&](Tnewiconview* d) {
             replaceRedByGreen();
             Click(d, "bitbtn43");
             replace.ApplyState = 2;
         }},
        {"BitBtn45", [this](Tnewiconview*) { rotate.Angle = "30"; }},
        {"Button8",
         [this](Tnewiconview*) {
             resize.Width = "10";
             resize.Height = "7";
         }},
        {"BitBtn39",
         [this](Tnewiconview*) {
             QImage shot(3, 2, QImage::Format_ARGB32);
             shot.fill(kGreen);
             ASSERT_TRUE(shot.save(ScratchPath("selectimage.bmp"), "BMP"));
             capture.CaptureArmed = 1;
             capture.ConfirmDone = 0;
         }},
    };
    // Each command runs once on a fresh picture, whose history is still empty, and once after a
    // recorded stroke.
    for (const bool stroked : {false, true}) {
        for (const auto& c : commands) {
            const std::string what = std::string(c.command) + (stroked ? " after a stroke" : " on a fresh picture");
            docs.clear();
            Tnewiconview* doc = NewProject(1, 16, 16);
            Pixels(doc).setPixel(0, 0, kRed);
            Pixels(doc).setPixel(3, 1, kRed);
            Pixels(doc).setPixel(9, 12, 0x80FF0000u);
            const QImage opened = Pixels(doc);
            if (stroked) {
                // The stroke is a state of its own, so the last undo must still get past it to
                // reach the opened picture.
                doc->EnsureBaseState();
                Pixels(doc).setPixel(5, 2, kRed);
                doc->RecordStep();
            }
            if (c.prepare)
                c.prepare(doc);
            const QImage before = Pixels(doc);
            // A fresh picture may have no base state yet. The command's step then saves the base
            // too, which is why the expected count is max(states, 1) + 1.
            const int states = doc->FormatTable.UndoStateCount(1);
            auto yes = Answer(IDYES);
            Click(doc, c.command);
            const QImage after = Pixels(doc);
            ASSERT_NE(after, before) << what;
            EXPECT_EQ(doc->FormatTable.UndoStateCount(1), std::max(states, 1) + 1) << what;
            // ToolButton5 stays enabled while there is a state to undo.
            EXPECT_TRUE(state.Enabled.value("ToolButton5")) << what;

            Click(doc, "BitBtn23");
            EXPECT_EQ(Pixels(doc), before) << what;
            // Redo becomes possible after the undo and no longer possible after the redo.
            EXPECT_TRUE(state.Enabled.value("ToolButton6")) << what;
            Click(doc, "BitBtn24");
            EXPECT_EQ(Pixels(doc), after) << what;
            EXPECT_FALSE(state.Enabled.value("ToolButton6")) << what;
            // The stroke is a step of its own, and the oldest state ends the history.
            for (int k = 0; k < 10 && state.Enabled.value("ToolButton5"); ++k)
                Click(doc, "BitBtn23");
            EXPECT_EQ(Pixels(doc), opened) << what;
        }
    }
}

TEST_F(DocumentImageCommands, ADragOfTheOpacityBarIsOneStep)
{
    // EditState 1 marks the picture as being edited. The opaque blue fill gives alpha values that
    // can be read back as bar positions.
    Tnewiconview* doc = NewProject(1, 16, 16);
    doc->EditState = 1;
    const QImage start = Pixels(doc);
    // The bar set back to full by a press or an undo changes nothing and records nothing.
    Click(doc, "BitBtn9");
    // A click that leaves every pixel the same adds no state.
    EXPECT_EQ(doc->FormatTable.UndoStateCount(1), 1);

    // OpacityBarHeld together with one drag number makes the three clicks one drag; each click
    // after the first renews the newest state instead of adding one.
    state.OpacityBarHeld = true;
    state.OpacityBarDrags = 1;
    for (int position : {200, 120, 60}) {
        state.TrackBars["layer_a"] = position;
        Click(doc, "BitBtn9");
    }
    state.OpacityBarHeld = false;
    const QImage dragged = Pixels(doc);
    // From the opaque base, position 60 gives 255 × 60 / 255 = 60.
    EXPECT_EQ(qAlpha(dragged.pixel(1, 1)), 60);
    EXPECT_EQ(doc->FormatTable.UndoStateCount(1), 2);

    // The next drag is a step of its own, from the same base picture.
    state.OpacityBarHeld = true;
    // A new drag number starts a new step.
    state.OpacityBarDrags = 2;
    for (int position : {100, 30}) {
        state.TrackBars["layer_a"] = position;
        Click(doc, "BitBtn9");
    }
    state.OpacityBarHeld = false;
    // The fade is taken from the base again: 30, not 60 × 30 / 255, which would round to 7.
    EXPECT_EQ(qAlpha(Pixels(doc).pixel(1, 1)), 30);
    EXPECT_EQ(doc->FormatTable.UndoStateCount(1), 3);
    Click(doc, "BitBtn23");
    EXPECT_EQ(Pixels(doc), dragged);
    Click(doc, "BitBtn23");
    EXPECT_EQ(Pixels(doc), start);
    EXPECT_FALSE(state.Enabled.value("ToolButton5"));
}

TEST_F(DocumentImageCommands, QuarterTurnsOfOneDialogChoiceMakeOneStep)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    Pixels(doc).setPixel(0, 0, kRed);
    const QImage start = Pixels(doc);
    // The group makes the two turns, each its own command step, into a single undo state.
    doc->BeginStepGroup();
    Click(doc, "BitBtn12");
    Click(doc, "BitBtn12");
    doc->EndStepGroup();
    // A left turn moves (x, y) to (y, 15 − x): (0, 0) goes to (0, 15) and then to (15, 15).
    EXPECT_EQ(Pixels(doc).pixel(15, 15), kRed);
    EXPECT_EQ(doc->FormatTable.UndoStateCount(1), 2);
    Click(doc, "BitBtn23");
    EXPECT_EQ(Pixels(doc), start);
}

TEST_F(DocumentImageCommands, PatternChoiceBecomesThePrimaryPattern)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    state.PatternFile = "image\\16color\\5.bmp";
    Click(doc, "BitBtn14");
    EXPECT_EQ(doc->FormatTable.PatternPath(0), "image\\16color\\5.bmp");
    // Only the primary pattern, at index 0, takes the choice; index 1 keeps its own path.
    EXPECT_EQ(doc->FormatTable.PatternPath(1), "image\\16color\\18.bmp");
}

TEST_F(DocumentImageCommands, ExchangeGoesBothWaysAndUndoBringsBackItsOwnPicture)
{
    // A 4 × 1 picture: red, blue, a red whose alpha is one short of full, and the blue fill.
    Tnewiconview* doc = NewProject(1, 4, 1);
    Pixels(doc).setPixel(0, 0, kRed);
    Pixels(doc).setPixel(1, 0, kBlue);
    Pixels(doc).setPixel(2, 0, 0xFEFF0000u);
    const QImage start = Pixels(doc);
    replace.BeginShowing();
    replace.ReplaceMode = 2;
    const int red[4] = {255, 255, 0, 0}, blue[4] = {255, 0, 0, 255};
    std::copy(red, red + 4, replace.LeftColor);
    std::copy(blue, blue + 4, replace.RightColor);
    // The dialog's Apply: phase, state and direction, then the click.
    auto apply = [&] {
        // Phase 1 on the first Apply makes the command save the backup; each later Apply moves to
        // phase 2, which keeps the backup.
        replace.ApplyPhase = replace.ApplyPhase == 0 ? 1 : 2;
        replace.ApplyState = 1;
        // Each Apply turns the direction round; in exchange mode the direction picks which side is
        // found and which replaces it.
        replace.Direction = replace.Direction == 1 ? 2 : 1;
        Click(doc, "bitbtn43");
    };
    apply();
    EXPECT_EQ(Pixels(doc).pixel(0, 0), kBlue);
    EXPECT_EQ(Pixels(doc).pixel(2, 0), 0xFEFF0000u); // alpha differs: no match
    apply();
    // Back the other way: the changed pixel and the one that was blue before.
    EXPECT_EQ(Pixels(doc).pixel(0, 0), kRed);
    EXPECT_EQ(Pixels(doc).pixel(1, 0), kRed);
    // The third Apply changes both pixels to blue again; the undo that follows goes back to the
    // backup from before the first Apply, not one Apply back.
    apply();
    replace.ApplyState = 2;
    Click(doc, "bitbtn43");
    EXPECT_EQ(Pixels(doc), start);

    // Replace mode always goes left to right.
    replace.ReplaceMode = 1;
    // In replace mode the direction makes no difference: both Applies turn red into blue, and the
    // second finds nothing to change.
    for (int k = 0; k < 2; ++k)
        apply();
    EXPECT_EQ(Pixels(doc).pixel(0, 0), kBlue);
    EXPECT_EQ(Pixels(doc).pixel(1, 0), kBlue);

    // The undo file belongs to this document: another one is told and keeps its picture.
    Tnewiconview* other = NewProject(2, 4, 1, kGreen);
    // The other document does not own the backup, so it is told so and keeps its green picture.
    auto answer = Answer(mrOk);
    replace.ApplyState = 2;
    Click(other, "bitbtn43");
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(Pixels(other).pixel(0, 0), kGreen);
}

TEST_F(DocumentImageCommands, AReplacementThatFindsNoPixelIsNoStep)
{
    Tnewiconview* doc = NewProject(1, 4, 1);
    Pixels(doc).setPixel(0, 0, kRed);
    // Green is not in the picture, so the replacement changes no pixel.
    PrepareFirstReplace({255, 0, 255, 0}, {255, 255, 0, 0});
    const QImage before = Pixels(doc);
    const int states = doc->FormatTable.UndoStateCount(1);
    Click(doc, "bitbtn43");
    EXPECT_EQ(Pixels(doc), before);
    // No state is added and there is nothing to undo.
    EXPECT_EQ(doc->FormatTable.UndoStateCount(1), states);
    EXPECT_FALSE(state.Enabled.value("ToolButton5"));
}

TEST_F(DocumentImageCommands, RotationAndResizeCheckTheirTextsBeforeTouchingThePicture)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    Pixels(doc).setPixel(0, 0, kRed);
    const QImage start = Pixels(doc);
    auto answer = Answer(mrOk);
    // StrToInt throws on a text that is no integer, and the message the answerer records is its
    // text.
    rotate.Angle = "4x5";
    Click(doc, "BitBtn45");
    EXPECT_EQ(asked, QStringList({"'4x5' is not a valid integer value."}));
    EXPECT_EQ(Pixels(doc), start);

    // Each pair of sizes is refused before any pixel changes: a text that is not a number or an
    // empty text, and sizes outside 1 to 255.
    const struct {
        const char* w;
        const char* h;
        const char* message;
    } refused[] = {{"abc", "16", "Please set image size"},
                   {"16", "", "Please set image size"},
                   {"0", "16", "The image size must be from 1 to 255 pixels"},
                   {"16", "256", "The image size must be from 1 to 255 pixels"}};
    for (const auto& c : refused) {
        asked.clear();
        resize.Width = c.w;
        resize.Height = c.h;
        Click(doc, "Button8");
        EXPECT_EQ(asked, QStringList({c.message}));
        EXPECT_EQ(Pixels(doc), start) << c.w << "x" << c.h;
    }

    // A 16 x 16 picture turns about its own middle and keeps its content.
    rotate.Angle = "90";
    Click(doc, "BitBtn45");
    EXPECT_EQ(Pixels(doc).pixel(15, 0), kRed);
    EXPECT_EQ(Pixels(doc).pixel(0, 0), kBlue);
    EXPECT_EQ(Pixels(doc).pixel(0, 15), kBlue);

    // The 8 × 8 result lands at the top left of the 16 × 16 format, which keeps its size, and the
    // rest becomes transparent.
    resize.Width = "8";
    resize.Height = "8";
    Click(doc, "Button8");
    EXPECT_EQ(Pixels(doc).size(), QSize(16, 16));
    EXPECT_EQ(Pixels(doc).pixel(7, 7), kBlue);
    EXPECT_EQ(Pixels(doc).pixel(8, 8), 0u);
}

// An effect's result is shown over the format at the format's size and never written into it,
// until it is applied as one step; the colour balance replaces the picture.
TEST_F(DocumentImageCommands, EffectAndBalanceResultsAreShownOverTheFormat)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    // The colour the canvas shows at the last cell.
    const auto canvas = [doc] {
        // The middle of the last cell at zoom z is at 15 × z + z / 2 on the canvas. The alpha byte
        // is forced to full so that only the colour is compared.
        const int z = doc->Zoom;
        return *doc->iconview->Bitmap()->PixelAddress(15 * z + z / 2, 15 * z + z / 2) | 0xFF000000u;
    };
    // Button2 hands the effect dialog a copy of the format at its own size.
    Click(doc, "Button2");
    ASSERT_NE(effects.OriginalImage, nullptr);
    EXPECT_EQ(GdipImageData(effects.OriginalImage)->pixel(3, 3), kBlue);

    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(kRed);
    // An 8 × 8 preview stretched to the 16 × 16 format shows red in every cell, the last one
    // included.
    effects.PreviewBitmap = GdipImageFromQImage(red);
    Click(doc, "Button3");
    EXPECT_EQ(Pixels(doc).pixel(15, 15), kBlue) << "the preview went into the format";
    ASSERT_TRUE(doc->DialogPreview());
    EXPECT_EQ(GdipImageData(doc->DialogPreview())->size(), QSize(16, 16));
    EXPECT_EQ(GdipImageData(doc->DialogPreview())->pixel(15, 15), kRed);
    EXPECT_EQ(canvas(), kRed) << "the canvas does not show the preview";
    Click(doc, "Button4");
    EXPECT_FALSE(doc->DialogPreview());
    EXPECT_EQ(canvas(), kBlue);

    // Applied, it is one step.
    const int steps = doc->FormatTable.UndoStateCount(doc->CurrentFormat());
    // Without a preview on show there is nothing to apply, and false is returned with the picture
    // untouched.
    EXPECT_FALSE(doc->ApplyDialogPreview());
    Click(doc, "Button3");
    EXPECT_TRUE(doc->ApplyDialogPreview());
    EXPECT_FALSE(doc->DialogPreview());
    EXPECT_EQ(Pixels(doc).pixel(15, 15), kRed);
    Click(doc, "BitBtn23");
    EXPECT_EQ(Pixels(doc).pixel(15, 15), kBlue);
    // The applied preview adds one state, and undoing it brings back the blue fill.
    EXPECT_EQ(doc->FormatTable.UndoStateCount(doc->CurrentFormat()), std::max(steps, 1) + 1);
    // The direct fill adds no state; it sets up the colour balance part.
    Pixels(doc).fill(kRed);
    QImage green(32, 32, QImage::Format_ARGB32);
    green.fill(kGreen);

    // Colour balance: the work copy keeps alpha; the result is shown over the picture as a
    // filter's is, and the revert takes it from sight.
    Pixels(doc).setPixel(0, 0, 0x40112233u);
    // Button5 writes the picture to the scratch file as a 32-bit bitmap, so the half-transparent
    // pixel keeps its alpha there.
    Click(doc, "Button5");
    TBitmap work;
    work.LoadFromFile(ScratchPath("temp.bmp"));
    EXPECT_EQ(work.PixelArgb(0, 0), 0x40112233u);
    EXPECT_EQ(work.PixelArgb(5, 5), kRed);
    balance.ResultBitmap = GdipImageFromQImage(green);
    Click(doc, "Button6");
    EXPECT_EQ(Pixels(doc).pixel(5, 5), kRed) << "the balance went into the format";
    ASSERT_TRUE(doc->DialogPreview());
    EXPECT_EQ(canvas(), kGreen) << "the canvas does not show the balance";
    // Button7 hides the balance's preview, and the format's own pixels are shown again.
    Click(doc, "Button7");
    EXPECT_FALSE(doc->DialogPreview());
    EXPECT_EQ(Pixels(doc).pixel(0, 0), 0x40112233u);
    EXPECT_EQ(canvas(), kRed);
}

TEST_F(DocumentImageCommands, CaptureIsTakenOverOnlyWhileArmedAndNotYetTaken)
{
    Tnewiconview* doc = NewProject(1, 16, 16);
    QImage shot(4, 4, QImage::Format_ARGB32);
    shot.fill(kRed);
    ASSERT_TRUE(shot.save(ScratchPath("selectimage.bmp")));
    auto answer = Answer(IDYES);

    // The stage is set to 2 before the arming check, so even an unarmed click sets it.
    Click(doc, "BitBtn39"); // not armed
    EXPECT_EQ(capture.HandOffStage, 2);
    capture.CaptureArmed = 1;
    // Any capture state other than 1 stops the take-over before the confirmation and the question.
    templ->FormatTable.SetCaptureState(2); // the template holds a capture already taken
    Click(doc, "BitBtn39");
    EXPECT_EQ(capture.Confirmed, 0);
    EXPECT_TRUE(asked.isEmpty());

    templ->FormatTable.SetCaptureState(1);
    Click(doc, "BitBtn39");
    EXPECT_EQ(capture.Confirmed, 1);
    EXPECT_EQ(capture.ConfirmDone, 1);
    EXPECT_EQ(asked, QStringList({"Image file has changed, Save changes or not?"}));
    EXPECT_EQ(captions, QStringList({"Brelnova Studio"}));
    // The 4 × 4 red capture lands at the top left; the blue fill stays beyond it.
    EXPECT_EQ(Pixels(doc).pixel(0, 0), kRed);
    EXPECT_EQ(Pixels(doc).pixel(8, 8), kBlue);
    // The window is closed once, by the take-over after the confirmation.
    EXPECT_EQ(capture.Closed, 1);

    // ConfirmDone is now 1, so a second click stops before confirming.
    Click(doc, "BitBtn39"); // once per confirmed capture
    EXPECT_EQ(capture.Confirmed, 1);

    // A capture file that cannot be read is reported and leaves the picture alone.
    QFile bad(ScratchPath("selectimage.bmp"));
    // A file that starts like a bitmap but holds no picture.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM not a bitmap");
    bad.close();
    capture.ConfirmDone = 0;
    Pixels(doc).fill(kBlue);
    asked.clear();
    Click(doc, "BitBtn39");
    // The save question is the first message and the read failure the second.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith("The captured picture cannot be read: ")) << asked[1].toStdString();
    // What is wrong with it, not the name of the program's scratch file.
    EXPECT_FALSE(asked[1].contains("selectimage.bmp")) << asked[1].toStdString();
    EXPECT_EQ(Pixels(doc).pixel(0, 0), kBlue);
}

TEST_F(DocumentImageCommands, CanvasShowsTheTurnedAndRotatedPictureInEachStyle)
{
    // The same checks run with the plain style, 0, and with the WinXP style.
    for (int style : {0, int(WinXP)}) {
        state.SkinStyle = style;
        Tnewiconview* doc = NewProject(style + 1, 32, 16);
        QImage& format = Pixels(doc);
        format.fill(0);
        for (int x = 0; x < 32; ++x)
            format.setPixel(x, 2, kRed); // a bar across the top
        format.setPixel(0, 15, kGreen);
        doc->Show();
        doc->FormPaint(doc);
        // With W = 32, the row-2 bar (x, 2) goes to (2, 31 − x), down column 2, and green (0, 15)
        // goes to (15, 31).
        Click(doc, "BitBtn12"); // Rotate Left: (x, y) -> (y, W - 1 - x)
        ASSERT_EQ(doc->CurrentWidth, 16);
        ASSERT_EQ(doc->CurrentHeight, 32);
        const int z = doc->Zoom;
        EXPECT_EQ(doc->iconview->Width(), 16 * z);
        EXPECT_EQ(doc->iconview->Height(), 32 * z);
        QImage shot = doc->grab().toImage();
        // The origin is scaled by the grab's device pixel ratio so that cell positions match the
        // grabbed image.
        const QPoint origin = doc->iconview->mapTo(doc, QPoint(0, 0)) * shot.devicePixelRatio();
        // Reads the middle of cell (cx, cy) in the window grab, without its alpha byte.
        auto at = [&](int cx, int cy) { return shot.pixel(origin + QPoint(cx * z + z / 2, cy * z + z / 2)) & 0xFFFFFFu; };
        // The bar now runs down column 2, the green pixel sits at the bottom right.
        EXPECT_EQ(at(2, 0), 0xFF0000u);
        EXPECT_EQ(at(2, 31), 0xFF0000u);
        EXPECT_EQ(at(15, 31), 0x00FF00u);
        // The screenshots are written only when this environment variable names a folder.
        const QString out = qEnvironmentVariable("BRELNOVA_SCREENSHOT_DIR");
        if (!out.isEmpty())
            shot.save(out + QStringLiteral("/document_turned_style%1.png").arg(style));

        rotate.Angle = "45";
        Click(doc, "BitBtn45");
        shot = doc->grab().toImage();
        if (!out.isEmpty())
            shot.save(out + QStringLiteral("/document_rotated45_style%1.png").arg(style));
        // The bar turns about the format's middle (8, 16): cell (2, 16) lands near (3, 12).
        EXPECT_NE(at(2, 0), 0xFF0000u);
        // The rotated bar covers (3, 12) with a mostly opaque red.
        EXPECT_GT(qAlpha(Pixels(doc).pixel(3, 12)), 128);
        EXPECT_EQ(qRed(Pixels(doc).pixel(3, 12)), 255);
        docs.clear();
    }
}

TEST_F(DocumentImageCommands, PicturesPlacedOnAPaletteFormatTakeItsTableAtOnce)
{
    // Every pixel fully transparent or an opaque colour of the format's table.
    auto onTable = [](Tnewiconview* d) {
        // The palette of the format in front, which each pixel's colour must match.
        const TPaletteEntries& table = d->ActiveFormatPalette();
        const QImage& p = Pixels(d);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const QRgb c = p.pixel(x, y);
                // Transparent black (0) is allowed; any other pixel must be fully opaque and its
                // RGB must be in the table.
                if (c != 0 && (qAlpha(c) != 255 || std::find(table.begin(), table.end(), c & 0xFFFFFFu) == table.end()))
                    return testing::AssertionFailure() << std::hex << c << " at " << std::dec << x << "," << y;
            }
        return testing::AssertionSuccess();
    };
    // A gradient whose colours are mostly not in any small table, so each case has to reduce them.
    QImage picture(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgba(x * 8, 255 - y * 8, 90, 255));
    // Each case names a palette kind and a command that puts a new picture on the format.
    const struct {
        const char* kind;
        std::function<void(Tnewiconview*)> place;
    } cases[] = {
        {"16", [this](Tnewiconview* d) { rotate.Angle = "30"; Click(d, "BitBtn45"); }},
        {"256", [this](Tnewiconview* d) { rotate.Angle = "30"; Click(d, "BitBtn45"); }},
        {"Mono", [this](Tnewiconview* d) { rotate.Angle = "30"; Click(d, "BitBtn45"); }},
        {"16", [this](Tnewiconview* d) { resize.Width = "45"; resize.Height = "20"; Click(d, "Button8"); }},
        // The opacity bar fades the picture: on a palette format the faded pixels are set down
        // (opaque or gone) as the canvas shows them, not kept half-transparent for the save.
        {"256",
         [this](Tnewiconview* d) {
             // The bar moves twice on a 256-colour format; each fade is set down on the table at
             // once.
             d->EditState = 1;
             for (const int position : {100, 200}) {
                 state.TrackBars["layer_a"] = position;
                 Click(d, "BitBtn9");
             }
         }},
        {"Mono", [this](Tnewiconview* d) { d->EditState = 1; state.TrackBars["layer_a"] = 140; Click(d, "BitBtn9"); }},
        // A new colour from outside the table.
        {"16",
         [this](Tnewiconview* d) {
             // The colour at (5, 5) after reduction is sure to be in the picture, so the
             // replacement finds it; the new colour is half-transparent and not in the table.
             const QRgb found = Pixels(d).pixel(5, 5);
             PrepareFirstReplace({255, qRed(found), qGreen(found), qBlue(found)}, {200, 240, 30, 230});
             Click(d, "bitbtn43");
             ASSERT_NE(Pixels(d).pixel(5, 5), found);
         }},
        {"256",
         [this](Tnewiconview* d) {
             // A half-transparent 5 × 4 piece in a colour not in the table.
             QImage pasted(5, 4, QImage::Format_ARGB32);
             pasted.fill(qRgba(200, 40, 160, 180));
             GdipDisposeImage(state.SelectionBuffer);
             state.SelectionBuffer = GdipImageFromQImage(pasted);
             // With the selection buffer set and PasteState 1, BitBtn15 brings the piece in and
             // BitBtn1 lands it on the format.
             state.PasteState = 1;
             Click(d, "BitBtn15");
             Click(d, "BitBtn1");
         }},
    };
    // Each case builds its own 32 × 32 document of the case's kind; the name iconview1 is reused
    // because the earlier document is gone.
    for (const auto& c : cases) {
        docs.clear();
        state.NewImageKind = c.kind;
        state.NewImageWidth = state.NewImageHeight = 32;
        auto* doc = new Tnewiconview;
        doc->setObjectName("iconview1");
        docs.emplace_back(doc);
        state.ActiveDocumentName = doc->objectName();
        Pixels(doc) = picture;
        // The picture as a palette format holds it: on the table from the start.
        ReduceFormatToKind(*doc);
        // The palette test runs after the command, so a failure points at what the command left.
        c.place(doc);
        EXPECT_TRUE(onTable(doc)) << c.kind;
    }
}
