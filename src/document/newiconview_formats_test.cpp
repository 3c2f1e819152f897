/*
 * Tests that drive project windows through clicks and named commands and then check the format
 * order, the current format, the list entries, the menu captions, the colour panel, the drawn
 * pixels, the list column, the saved files and the projects made from a format. A fixture gives
 * each test a temporary program folder, a window made first and kept to the end, and the project
 * windows it owns. A testing editor state stands in for the main window: tests set its new-image
 * fields and read what the handlers left in its labels, captions, visibility, enabled, checked,
 * edit and log maps. Most tests make a project with NewProject and then add formats through the
 * dialog's button.
 */
#include "document/animation_builders.h"
#include "document/format_list.h"
#include "document/my_list_box.h"
#include "document/newiconview.h"
#include "document/scratch_folder.h"
#include "document/testing_editor_state.h"
#include "document/testing_format_list.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/menus.h"
#include "imaging/icons/file_icon.h"
#include "platform/program_paths.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class FormatWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whatever the windows write under the program folder lands in the temporary directory,
        // which goes away with the fixture.
        SetProgramFolder(dir.path());
        templ = std::make_unique<Tnewiconview>();
    }
    void TearDown() override
    {
        // Project windows are destroyed first, then the template, and only then is the program
        // folder cleared, so a window closing still sees the temporary folder.
        docs.clear();
        templ.reset();
        SetProgramFolder(QString());
    }
    // The state's new-image size and kind are set before the window is made, because a new
    // window's first format takes them. The end of ANewProjectShowsItsFirstEntryAtOnce shows a
    // window built the same way with the 48 * 48 XP entry.
    Tnewiconview* NewProject(int n, int w, int h, const QString& kind, QRgb fill = 0xFF2040C0u)
    {
        state.NewImageWidth = w;
        state.NewImageHeight = h;
        state.NewImageKind = kind;
        // The window is made with new and handed to docs at once, so TearDown destroys it in the
        // order given there.
        auto* doc = new Tnewiconview;
        doc->setObjectName("iconview" + QString::number(n));
        doc->SetCaption("Project " + QString::number(n));
        // The first picture is filled with one colour, so that tests can find it again in the
        // drawn entries, in copies made from it and in saved files.
        GdipImageData(doc->CurrentImage())->fill(fill);
        docs.emplace_back(doc);
        // The window becomes the active document, which is the one the tests reach when they run
        // commands by the name "iconview1".
        state.ActiveDocumentName = doc->objectName();
        return doc;
    }
    // The dialog's choice is set first and then BitBtn18 is clicked, which checks that choice,
    // appends the format, sorts the list and makes the new format current. A refused choice only
    // shows a message.
    static void AddFormat(Tnewiconview* doc, int w, int h, const QString& kind)
    {
        NewFormatChoice() = {w, h, kind};
        ASSERT_TRUE(ClickComponentByName(doc, "BitBtn18"));
    }
    // The captions come out in format order, from 1 to FormatCount, each as "width * height -
    // kind".
    static QStringList Order(Tnewiconview* doc)
    {
        QStringList out;
        for (int f = 1; f <= doc->FormatCount(); ++f)
            out << FormatCaption(*doc, f);
        return out;
    }
    static TMenuItem* Item(Tnewiconview* doc, const char* name)
    {
        return qobject_cast<TMenuItem*>(doc->FindComponent(name));
    }

    QTemporaryDir dir;
    TTestingEditorState state;
    std::unique_ptr<Tnewiconview> templ;
    std::vector<std::unique_ptr<Tnewiconview>> docs;
};

} // namespace

TEST_F(FormatWindow, AddingFromTheDialogSortsAndKeepsTheNewFormatCurrent)
{
    Tnewiconview* doc = NewProject(1, 16, 16, "XP");
    TMyListBox* list = doc->FormatList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 1);

    AddFormat(doc, 32, 32, "256");
    // Wider than the XP format but of a later kind: appended behind it.
    EXPECT_EQ(Order(doc), QStringList({"16 * 16 - XP", "32 * 32 - 256"}));
    EXPECT_EQ(doc->CurrentFormat(), 2);
    AddFormat(doc, 48, 48, "XP");
    // Sorted in front: the new format is current at its new place.
    EXPECT_EQ(Order(doc), QStringList({"48 * 48 - XP", "16 * 16 - XP", "32 * 32 - 256"}));
    EXPECT_EQ(doc->CurrentFormat(), 1);
    EXPECT_EQ(doc->CurrentWidth, 48);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(GdipImageData(doc->CurrentImage())->size(), QSize(48, 48));
    // The 32 * 32 - 256 format now stands third. It was made from the opaque filled picture shown
    // when it was added, so its pixels keep full alpha.
    EXPECT_EQ(GdipImageData(doc->FormatImages[3])->pixel(3, 3) >> 24, 255u);

    // Refusals say why and change nothing.
    QStringList asked;
    // MessageDlg is answered here: each text is recorded and the answer is OK, so a refused format
    // returns without a modal loop.
    TDialogAnswererScope scope([&](TDialogRequest& r) {
        asked << r.Text;
        r.Result = mrOk;
        return true;
    });
    // The three refusals come in turn: a zero size, a size and kind that already exist, and a
    // width above the allowed range. None of them changes the format count or the list.
    AddFormat(doc, 0, 16, "XP");
    AddFormat(doc, 16, 16, "XP");
    AddFormat(doc, 300, 16, "XP");
    EXPECT_EQ(asked, QStringList({"Please set image size", "The icon format has existed",
                                  "The image size must be from 1 to 255 pixels"}));
    EXPECT_EQ(doc->FormatCount(), 3);
    EXPECT_EQ(list->Count(), 3);
}

TEST_F(FormatWindow, HoverOffersTheMissingStandardFormatAndItsItemAddsIt)
{
    Tnewiconview* doc = NewProject(1, 48, 48, "XP");
    AddFormat(doc, 32, 32, "XP");
    // Hovering works out the standard format that the project lacks. With 48 and 32 XP present,
    // that is 16 * 16 XP, and the caption goes to both the popup item and the main window's
    // "addnow1".
    doc->MyListBox1MouseMove(doc, TShiftState(), 5, 5);
    EXPECT_EQ(Item(doc, "Create3232WinXPImageFormat1")->Caption(), "Create 16 * 16 XP Image Format");
    EXPECT_EQ(state.Captions.value("addnow1"), "Create 16 * 16 XP Image Format");
    // The new format sorts to third place and its standard entry is marked. FinishFormatAdd's own
    // hover then offers the next missing one.
    EXPECT_TRUE(RunCommandByName("iconview1", "Create3232WinXPImageFormat1"));
    EXPECT_EQ(Order(doc), QStringList({"48 * 48 - XP", "32 * 32 - XP", "16 * 16 - XP"}));
    EXPECT_EQ(doc->FormatTable.StandardFlag(3), "TRUE");
    EXPECT_EQ(Item(doc, "Create3232WinXPImageFormat1")->Caption(), "Create 48 * 48 16.8M Image Format");
}

TEST_F(FormatWindow, ListClickSwitchesTheColourPanelByKind)
{
    Tnewiconview* doc = NewProject(1, 32, 32, "XP");
    // The project gets one 32 * 32 format of each kind, so entries 0 to 4 hold XP, 16.8M, 256, 16
    // and Mono.
    for (const char* kind : {"16.8M", "256", "16", "Mono"})
        AddFormat(doc, 32, 32, kind);
    // Each case gives an entry, its kind, the visibility of the XP-only controls and of colorxp,
    // the palette well that shows, and which colour-bar handler must run (or none).
    struct Case {
        int entry;
        const char* kind;
        bool xp, colorxp;
        const char* well; // the palette well shown, if any
        const char* handler;
    } cases[] = {{0, "XP", true, true, nullptr, "colorbaraChange"},
                 {1, "16.8M", false, true, nullptr, "colorbarrChange"},
                 {2, "256", false, false, "color256", "colorbarrChange"},
                 {3, "16", false, false, "color16", nullptr},
                 {4, "Mono", false, false, "color1", nullptr}};
    TMyListBox* list = doc->FormatList();
    for (const Case& c : cases) {
        state.Log.clear();
        // Opacity values are reset before each click, to prove that switching to any kind leaves
        // them as they were.
        state.Edits["colora"] = "77";
        state.Edits["downa"] = "66";
        list->SetItemIndex(c.entry);
        // BitBtn46 runs the same handler as a list click, on the entry selected just before it.
        ASSERT_TRUE(ClickComponentByName(doc, "BitBtn46"));
        EXPECT_EQ(doc->CurrentFormat(), c.entry + 1);
        EXPECT_EQ(doc->CurrentKind, c.kind);
        EXPECT_EQ(state.NewImageKind, c.kind);
        EXPECT_EQ(state.Labels.value("title"), QString("32 * 32 - ") + c.kind);
        EXPECT_EQ(state.Visible.value("layer_a"), c.xp) << c.kind;
        EXPECT_EQ(state.Visible.value("opacity"), c.xp) << c.kind;
        EXPECT_EQ(state.Visible.value("colorxp"), c.colorxp) << c.kind;
        for (const char* well : {"color256", "color16", "color1"})
            EXPECT_EQ(state.Visible.value(well), c.well && QString(well) == c.well) << c.kind << well;
        // The opacity chosen stays chosen whatever kind is looked at.
        EXPECT_EQ(state.Edits.value("colora"), "77") << c.kind;
        EXPECT_EQ(state.Edits.value("downa"), "66") << c.kind;
        EXPECT_EQ(state.Log.contains("colorbaraChange"), c.handler && QString(c.handler) == "colorbaraChange");
        EXPECT_EQ(state.Log.contains("colorbarrChange"), c.handler && QString(c.handler) == "colorbarrChange");
        EXPECT_TRUE(state.Enabled.value("ToolButton11"));
        EXPECT_TRUE(state.Log.contains("ActivateDocument 1"));
        EXPECT_EQ(state.Hints.value("ToolButton11"), "Delete image format");
    }
}

// Each removal takes the current format. The list drops its last entry and the selection moves to
// the format that is now current.
TEST_F(FormatWindow, RemovingTheLastFormatSelectsTheOneBeforeIt)
{
    Tnewiconview* doc = NewProject(1, 48, 48, "XP");
    AddFormat(doc, 32, 32, "XP");
    AddFormat(doc, 16, 16, "Mono");
    ASSERT_EQ(doc->CurrentFormat(), 3);
    ASSERT_TRUE(RunCommandByName("iconview1", "deleteformat"));
    EXPECT_EQ(Order(doc), QStringList({"48 * 48 - XP", "32 * 32 - XP"}));
    EXPECT_EQ(doc->CurrentFormat(), 2);
    EXPECT_EQ(doc->FormatList()->Count(), 2);
    EXPECT_EQ(doc->FormatList()->ItemIndex(), 1);
    EXPECT_EQ(doc->CurrentKind, "XP");
    EXPECT_EQ(doc->FormatTable.StandardFlag(15), "FALSE");
    // The second removal leaves one format. The third is refused, because deleteformatClick needs
    // at least two entries, so the count stays at 1.
    ASSERT_TRUE(RunCommandByName("iconview1", "deleteformat"));
    ASSERT_TRUE(RunCommandByName("iconview1", "deleteformat"));
    EXPECT_EQ(doc->FormatCount(), 1);
    EXPECT_EQ(doc->FormatList()->Count(), 1);
}

TEST_F(FormatWindow, EntriesShowThePictureCaptionAndSize)
{
    Tnewiconview* doc = NewProject(1, 64, 64, "XP", 0xFFFF0000u);
    AddFormat(doc, 16, 16, "XP");
    GdipImageData(doc->FormatImages[2])->fill(0xFF00FF00u);
    doc->resize(700, 600);
    doc->show();
    QApplication::processEvents();
    TMyListBox* list = doc->FormatList();
    QListWidget* view = list->ListWidget();
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect first = view->visualItemRect(view->item(0));
    const QRect second = view->visualItemRect(view->item(1));
    // The drawing code works in entries of 72 pixels, and the offsets below follow that height.
    ASSERT_EQ(first.height(), 72);
    const int lw = first.width();
    // The 64 x 64 picture shrinks into 48 x 48 below the top; the 16 x 16 one stands 1:1 centred.
    const int x0 = (lw - 48) / 2 + first.left() - 1, y0 = first.top() + 6;
    EXPECT_EQ(shot.pixel(x0 + 2, y0 + 2), 0xFFFF0000u);
    EXPECT_EQ(shot.pixel(x0 + 45, y0 + 45), 0xFFFF0000u);
    EXPECT_NE(shot.pixel(x0 + 24, y0 + 50), 0xFFFF0000u);
    // The 16 * 16 picture is drawn 1:1 at (72 - 16) / 2 - 8 = 20 below the entry's top. The
    // columns just outside its 16 pixels must not carry its green.
    const int x1 = (lw - 16) / 2 + second.left() - 1, y1 = (72 - 16) / 2 + second.top() - 8;
    EXPECT_EQ(shot.pixel(x1, y1), 0xFF00FF00u);
    EXPECT_EQ(shot.pixel(x1 + 15, y1 + 15), 0xFF00FF00u);
    EXPECT_NE(shot.pixel(x1 + 16, y1 + 8), 0xFF00FF00u);
    EXPECT_NE(shot.pixel(x1 - 1, y1 + 8), 0xFF00FF00u);
    // The caption line holds dark text pixels.
    bool text = false;
    // The caption is drawn at x 12 and top + 53, so dark pixels are searched in that band.
    for (int x = 12; x < 80 && !text; ++x)
        for (int y = first.top() + 53; y < first.top() + 68 && !text; ++y)
            text = qGray(shot.pixel(x, y)) < 100;
    EXPECT_TRUE(text);
}

TEST_F(FormatWindow, ANewProjectShowsItsFirstEntryAtOnce)
{
    // A new project's format is transparent: its entry shows only the caption line, and the
    // refresh run just after creation selects that entry before anything has been clicked.
    state.NewImageWidth = 48;
    state.NewImageHeight = 48;
    state.NewImageKind = "XP";
    // The window is built by hand and never filled, so its format stays transparent and only the
    // caption can show.
    auto* doc = new Tnewiconview;
    docs.emplace_back(doc);
    doc->setObjectName("iconview1");
    doc->resize(700, 600);
    doc->show();
    // BitBtn37 runs SyncFormatListItems, which keeps one entry and selects CurrentFormat - 1 = 0.
    // With no click yet, the entry takes the plain background, and the text keeps the list's own
    // colour.
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn37"));
    QApplication::processEvents();
    TMyListBox* list = doc->FormatList();
    ASSERT_EQ(list->Count(), 1);
    ASSERT_EQ(list->ItemIndex(), 0);
    QListWidget* view = list->ListWidget();
    ASSERT_TRUE(view->item(0)->isSelected());
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect entry = view->visualItemRect(view->item(0));
    int dark = 0;
    for (int x = 12; x < 100; ++x)
        for (int y = entry.top() + 53; y < entry.top() + 70; ++y)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20) << "the caption \"48 * 48 - XP\" is not readable";
}

TEST_F(FormatWindow, ListColumnCommands)
{
    Tnewiconview* doc = NewProject(1, 32, 32, "XP");
    auto* column = qobject_cast<TControl*>(doc->FindComponent("Panel1"));
    // The list starts out shown, so this toggle hides the column and unticks both of its items and
    // the main window's one.
    ASSERT_TRUE(RunCommandByName("iconview1", "ShowImageFormatList2"));
    EXPECT_FALSE(column->Visible());
    EXPECT_FALSE(Item(doc, "ShowImageFormatList1")->Checked());
    EXPECT_FALSE(state.Checked.value("ShowImageFormatList2", true));

    // The show items are unticked, so placing the list on the right shows the column again before
    // it is aligned.
    ASSERT_TRUE(RunCommandByName("iconview1", "ShowListonRight1"));
    EXPECT_TRUE(column->Visible());
    EXPECT_EQ(column->Align(), alRight);
    EXPECT_TRUE(Item(doc, "ShowListonRight2")->Checked());
    EXPECT_FALSE(Item(doc, "ShowListonLeft1")->Checked());
    EXPECT_TRUE(state.Checked.value("ShowListonRight2"));
    ASSERT_TRUE(RunCommandByName("iconview1", "ShowListonLeft2"));
    EXPECT_EQ(column->Align(), alLeft);
    EXPECT_TRUE(Item(doc, "ShowListonLeft1")->Checked());
    EXPECT_FALSE(state.Checked.value("ShowListonRight2", true));

    // The same side again changes nothing; with one of its two items unticked, both tick again.
    for (const char* name : {"ShowListonLeft1", "ShowListonLeft2"}) {
        ASSERT_TRUE(RunCommandByName("iconview1", name));
        EXPECT_EQ(column->Align(), alLeft);
        EXPECT_TRUE(Item(doc, "ShowListonLeft1")->Checked());
        EXPECT_TRUE(Item(doc, "ShowListonLeft2")->Checked());
        EXPECT_FALSE(Item(doc, "ShowListonRight1")->Checked());
    }
    // With one of the two left items unticked, the "already" test in PlaceFormatList fails, so the
    // left side is applied again and both items are ticked.
    Item(doc, "ShowListonLeft2")->SetChecked(false);
    ASSERT_TRUE(RunCommandByName("iconview1", "ShowListonLeft1"));
    EXPECT_TRUE(Item(doc, "ShowListonLeft2")->Checked());
    EXPECT_EQ(column->Align(), alLeft);
}

TEST_F(FormatWindow, SaveCommandsAndNewProjectsByName)
{
    Tnewiconview* doc = NewProject(1, 32, 32, "XP", 0x80FF8000u);
    AddFormat(doc, 16, 16, "16");
    const QString ico = dir.filePath("saved.ico");
    // The save commands take their file path from the state's command argument. The icon holds one
    // image for each of the two formats.
    state.CommandArgument = ico;
    ASSERT_TRUE(RunCommandByName("iconview1", "BitBtn21"));
    TFileIcon icon(ico);
    EXPECT_EQ(icon.Count(), 2);
    EXPECT_EQ(doc->SavedFileName, ico);
    const QString cur = dir.filePath("saved.cur");
    state.CommandArgument = cur;
    ASSERT_TRUE(RunCommandByName("iconview1", "BitBtn22"));
    EXPECT_TRUE(QFile::exists(cur));
    EXPECT_EQ(doc->SavedFileName, cur);

    // A new icon project takes the first free number and the current picture.
    NewProject(3, 8, 8, "XP");
    doc->FormatList()->SetItemIndex(0);
    // The click makes the 32 * 32 XP format current, so the new project copies that format and its
    // picture.
    ClickComponentByName(doc, "BitBtn46");
    state.DocumentCounter = 3;
    state.Log.clear();
    ASSERT_TRUE(RunCommandByName("iconview1", "NewIconProjectFromThisImage2"));
    // The made window is not in docs, so this pointer owns it and destroys it when the test ends.
    std::unique_ptr<Tnewiconview> made;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == "iconview2")
            made.reset(qobject_cast<Tnewiconview*>(w));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Caption(), "Project 2");
    EXPECT_EQ(state.ActiveDocumentName, "iconview2");
    EXPECT_EQ(state.DocumentCounter, 3);
    EXPECT_TRUE(state.Log.contains("HighlightDocumentTab 5"));
    EXPECT_EQ(FormatCaption(*made, 1), "32 * 32 - XP");
    EXPECT_EQ(GdipImageData(made->CurrentImage())->pixel(10, 10), 0x80FF8000u);
    EXPECT_EQ(made->FormatTable.StandardFlag(2), "TRUE");

    // GIF and animated-cursor projects go to the builders.
    struct Builders : TAnimationBuilders {
        Builders() { SetAnimationBuilders(this); }
        ~Builders() override { SetAnimationBuilders(nullptr); }
        void InsertGifPicture(const QString& f) override { log << f; }
        int AniFrameCount() override { return 2; }
        void AddAniFrame(const QString& m, const QString& mode) override { log << m + " " + mode; }
        QStringList log;
    } builders;
    ASSERT_TRUE(RunCommandByName("iconview1", "NewGifProjectFromThisImage3"));
    ASSERT_TRUE(RunCommandByName("iconview1", "NewAniProjectFromThisImage1"));
    EXPECT_EQ(builders.log, QStringList({ScratchPath("gif.bmp"), "dorvelt new"}));
    EXPECT_TRUE(QFile::exists(ScratchPath("ani_ico2.ico")));
}

TEST_F(FormatWindow, PixelsAFormatSwitchDropsAreUndoneInTheirOwnFormat)
{
    Tnewiconview* doc = NewProject(1, 16, 16, "XP");
    AddFormat(doc, 32, 32, "XP");
    // The fixture's helper chooses the entry by its width. The pasted pixels are still floating
    // when the other format is clicked, and MyListBox1Click commits them into the 16 * 16 picture
    // first.
    ClickFormatOfWidth(doc, 16);
    const QImage before = GdipImageData(doc->CurrentImage())->copy();
    QImage pasted(3, 3, QImage::Format_ARGB32);
    pasted.fill(0xFFFF0000u);
    GdipDisposeImage(state.SelectionBuffer);
    state.SelectionBuffer = GdipImageFromQImage(pasted);
    state.PasteState = 1;
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn15"));
    // The other format's click drops the pasted pixels here first.
    ClickFormatOfWidth(doc, 32);
    // The 32 * 32 format has no steps of its own, so ToolButton5 is disabled there. It is enabled
    // again back in the 16 * 16 format, whose history holds the dropped pixels.
    EXPECT_FALSE(state.Enabled.value("ToolButton5"));
    ClickFormatOfWidth(doc, 16);
    ASSERT_EQ(GdipImageData(doc->CurrentImage())->pixel(1, 1), 0xFFFF0000u);
    EXPECT_TRUE(state.Enabled.value("ToolButton5"));
    // BitBtn23 brings the 16 * 16 picture back to its state before the paste, and BitBtn24 puts
    // the pasted pixels back.
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn23"));
    EXPECT_EQ(*GdipImageData(doc->CurrentImage()), before);
    EXPECT_TRUE(state.Enabled.value("ToolButton6"));
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn24"));
    EXPECT_EQ(GdipImageData(doc->CurrentImage())->pixel(1, 1), 0xFFFF0000u);
}
