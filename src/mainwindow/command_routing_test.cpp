/*
 * Checks the main window's command routing against a recording document. The
 * MainWindowWithDocument fixture gives a main window and an active document whose Take returns the
 * controls clicked on it since the last Take, and requests gathers the messages shown. Each test
 * clicks main window components by name, then compares what reached the document, what was said
 * and which controls are left enabled.
 */
#include "mainwindow/command_routing.h"

#include "framework/commands.h"
#include "mainwindow/testing_recording_document.h"

using Routing = MainWindowWithDocument;

TEST_F(Routing, EveryCommandReachesItsDocumentControl)
{
    // Main is the main window component to click; Document lists the document controls its click
    // should run, in order, so N30 expects BitBtn4 before BitBtn1 as N30Click runs them.
    const struct {
        const char* Main;
        QStringList Document;
    } rows[] = {
        {"Close1", {"BitBtn20"}},
        {"ToolButton8", {"BitBtn27"}},
        {"ToolButton9", {"BitBtn28"}},
        {"Selectall1", {"Selectall1"}},
        {"ClearAll1", {"BitBtn42"}},
        {"N30", {"BitBtn4", "BitBtn1"}},
        {"addnow1", {"Create3232WinXPImageFormat1"}},
        {"CreateaNewImageFormat1", {"addimageSHOW1"}},
        {"NewGIFProjectFromCurrentImage1", {"NewGifProjectFromThisImage1"}},
        {"NewANIProjectFromCurrentImage1", {"NewAniProjectFromThisImage1"}},
        {"NewIconProjectFromCurrentImage1", {"NewIconProjectFromThisImage1"}},
        {"RemoveThisImageFormat1", {"RemoveImageFormat1"}},
        {"Properties1", {"Properties1"}},
        {"LineGrid1", {"Grid2"}},
        {"Zoomin1", {"BitBtn2"}},
        {"Zoomout1", {"BitBtn3"}},
        {"FittoWindowZoom1", {"BitBtn26"}},
        {"ToolButton13", {"BitBtn2"}},
        {"ToolButton14", {"BitBtn3"}},
        {"ToolButton16", {"BitBtn26"}},
        {"ShowImageFormatList1", {"ShowImageFormatList2"}},
        {"ShowListonLeft1", {"ShowListonLeft2"}},
        {"ShowListonRight1", {"ShowListonRight2"}},
        {"ShiftLeft1", {"BitBtn33"}},
        {"ShiftRight1", {"BitBtn34"}},
        {"ShiftUp1", {"BitBtn32"}},
        {"ShiftDown1", {"BitBtn35"}},
        {"Rotate90Right1", {"BitBtn13"}},
        {"Rotate90Left1", {"BitBtn12"}},
        {"FlipHorizontal1", {"BitBtn11"}},
        {"FlipVertical1", {"BitBtn10"}},
        {"tool_25", {"BitBtn10"}},
        {"tool_26", {"BitBtn11"}},
        {"tool_27", {"BitBtn12"}},
        {"tool_28", {"BitBtn13"}},
        {"iconshow", {"BitBtn29"}},
    };
    // Taking after every row keeps each row's expectation to the clicks of that row alone.
    for (const auto& row : rows) {
        EXPECT_TRUE(ClickComponentByName(main, row.Main)) << row.Main;
        EXPECT_EQ(document->Take(), row.Document) << row.Main;
    }
    // A document is in sight throughout, so no command may have said that there is none.
    EXPECT_TRUE(requests.isEmpty()) << requests.join('\n').toStdString();

    // Undo and Redo go only while their buttons say there is a step.
    ClickComponentByName(main, "ToolButton5");
    // Both buttons start disabled here, so these two clicks must not reach the document.
    ClickComponentByName(main, "ToolButton6");
    EXPECT_TRUE(document->Take().isEmpty());
    main->SetControlEnabled("ToolButton5", true);
    main->SetControlEnabled("ToolButton6", true);
    ClickComponentByName(main, "ToolButton5");
    ClickComponentByName(main, "ToolButton6");
    EXPECT_EQ(document->Take(), QStringList({"BitBtn23", "BitBtn24"}));

    // The master opacity: per cent on the label and in the hidden edit, then the document.
    main->SetTrackBarPosition("layer_a", 128);
    // 128 is about half of the 255 at which layer_aChange holds the bar when there is no project,
    // so the label reads 50% and the edit 50. With a project in sight the change also runs
    // BitBtn9.
    EXPECT_EQ(document->Take(), QStringList({"BitBtn9"}));
    EXPECT_EQ(main->FindComponent("layerok")->property("Caption").toString(), "50%");
    EXPECT_EQ(main->EditText("opacity"), "50");
    EXPECT_TRUE(main->MasterOpacityFromTrackBar);
}

// Covers both branches of ToolButton11Click: with PaintBox1 hidden the current format is removed,
// and with it shown the selected pixels are deleted by BitBtn31, which Delete1 reaches as well.
TEST_F(Routing, DeleteWithASelectionDeletesItsPixelsAndLeavesNothingToCutOrPaste)
{
    // Without a selection on the canvas Delete removes the current format.
    ClickComponentByName(main, "ToolButton11");
    EXPECT_EQ(document->Take(), QStringList({"RemoveImageFormat1"}));

    // Every edit control is enabled first, so the checks below prove that the delete greyed them
    // rather than that they began grey.
    document->SetOverlay(true);
    for (const char* name : {"ToolButton8", "ToolButton9", "ToolButton10", "Cut1", "Copy1", "Paste1", "Delete1"})
        main->SetControlEnabled(name, true);
    ClickComponentByName(main, "Delete1");
    EXPECT_EQ(document->Take(), QStringList({"BitBtn31"}));
    // Cut, copy, paste and delete all end grey, and the tool bar's delete hint goes back to the
    // format text.
    for (const char* name : {"ToolButton8", "ToolButton9", "ToolButton10", "ToolButton11", "Cut1", "Copy1", "Paste1",
                             "Delete1"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_EQ(main->FindComponent("ToolButton11")->property("Hint").toString(), "Delete image format");
}

TEST_F(Routing, CutAndCopySetTheEditStatesEvenWithoutADocument)
{
    for (const char* button : {"ToolButton8", "ToolButton9"}) {
        // This name matches no window, so RunDocumentCommand finds nothing and returns false
        // without a word, yet CutOrCopyStates has already run by then.
        main->ActiveDocumentName = "iconview7";
        // PasteState starts at 2, so the 1 checked below can only come from CutOrCopyStates.
        main->PasteState = 2;
        for (const char* name : {"ToolButton8", "ToolButton9", "ToolButton11", "Cut1", "Copy1", "Delete1"})
            main->SetControlEnabled(name, true);
        main->SetControlEnabled("ToolButton10", false);
        main->SetControlEnabled("Paste1", false);
        ClickComponentByName(main, button);
        EXPECT_EQ(main->PasteState, 1) << button;
        // With no document there is nowhere to paste: Paste shows it.
        EXPECT_FALSE(Enabled("ToolButton10"));
        EXPECT_FALSE(Enabled("Paste1"));
        for (const char* name : {"ToolButton8", "ToolButton9", "ToolButton11", "Cut1", "Copy1", "Delete1"})
            EXPECT_FALSE(Enabled(name)) << name;
    }
    // Nothing reached the document, and because Cut and Copy go through RunDocumentCommand rather
    // than RunMenuCommand, nothing was said.
    EXPECT_TRUE(document->Take().isEmpty());
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(Routing, AMissingDocumentSaysSoAndAMissingDocumentPartIsSilent)
{
    // The active document was closed: nothing happens, and the commands say there is none.
    main->ActiveDocumentName = "iconview9";
    ClickComponentByName(main, "ShiftLeft1");
    ClickComponentByName(main, "ToolButton11");
    // ShiftLeft1 says it through RunMenuCommand and ToolButton11 through its own call of
    // SayWhenNoDocumentInSight, one message each.
    ASSERT_EQ(requests.size(), 2) << requests.join('\n').toStdString();
    for (const QString& request : requests)
        EXPECT_TRUE(request.endsWith(": Open or create an icon project first.")) << request.toStdString();
    requests.clear();

    // The document has no handler for the command: it does not take it, and nothing is said.
    main->ActiveDocumentName = "ICONVIEW1";
    document->Unbind("BitBtn33");
    document->Unbind("RemoveImageFormat1");
    ClickComponentByName(main, "ShiftLeft1");
    ClickComponentByName(main, "ToolButton11");
    EXPECT_TRUE(requests.isEmpty()) << requests.join('\n').toStdString();
    // Without click handlers, RunDocumentCommand returns false before any click, so the document
    // records nothing.
    EXPECT_TRUE(document->Take().isEmpty());

    // A disabled popup item of the document does nothing.
    qobject_cast<TMenuItem*>(document->form->FindComponent("Properties1"))->SetEnabled(false);
    // The document is in sight, so RunMenuCommand says nothing and goes on to RunDocumentCommand,
    // yet the disabled item runs nothing.
    ClickComponentByName(main, "Properties1");
    EXPECT_TRUE(document->Take().isEmpty());
    EXPECT_TRUE(requests.isEmpty());
}

// Compares each main menu item's caption and shortcut text exactly, the trailing space of "New "
// included; an item without a shortcut compares as an empty string.
TEST_F(Routing, MenusCarryTheirCaptionsAndShortcuts)
{
    const struct {
        const char* Item;
        const char* Caption;
        const char* Keys;
    } rows[] = {
        {"New1", "New ", "Ctrl+N"},        {"Open1", "Open...", "Ctrl+O"},      {"Save1", "Save", "Ctrl+S"},
        {"Saveas1", "Save as...", "F2"},   {"Close1", "Close", "Ctrl+W"},       {"Exit1", "Exit", "Ctrl+Q"},
        {"Undo1", "Undo", "Ctrl+Z"},       {"Redo1", "Redo", "Ctrl+Y"},         {"Cut1", "Cut", "Ctrl+X"},
        {"Copy1", "Copy", "Ctrl+C"},       {"Paste1", "Paste", "Ctrl+V"},       {"Selectall1", "Select All", "Ctrl+A"},
        {"ClearAll1", "Clear All", "Ctrl+K"}, {"N30", "Cancel Select", "Ctrl+D"}, {"Zoomin1", "Zoom In", "Ctrl+0"},
        {"Zoomout1", "Zoom Out", "Ctrl+9"}, {"FittoWindowZoom1", "Fit to Window Zoom", "Ctrl+8"},
        {"ShiftLeft1", "Shift Left", "Ctrl+F1"}, {"ShiftRight1", "Shift Right", "Ctrl+F2"},
        {"ShiftUp1", "Shift Up", "Ctrl+F3"}, {"ShiftDown1", "Shift Down", "Ctrl+F4"},
        {"Rotate90Right1", "Rotate 90 Right", "Ctrl+R"}, {"Rotate90Left1", "Rotate 90 Left", "Ctrl+L"},
        {"FlipHorizontal1", "Flip Horizontal", "Ctrl+H"},
        // Ctrl+W belongs to Close.
        {"FlipVertical1", "Flip Vertical", ""},
        {"Help1", "Help", "F1"},
    };
    for (const auto& row : rows) {
        auto* item = qobject_cast<TMenuItem*>(main->FindComponent(row.Item));
        ASSERT_TRUE(item) << row.Item;
        EXPECT_EQ(item->Caption(), row.Caption);
        EXPECT_EQ(item->ShortCut() ? ShortCutToText(item->ShortCut()) : QString(), row.Keys) << row.Item;
    }
    QStringList titles;
    auto* menu = qobject_cast<TMainMenu*>(main->FindComponent("MainMenu1"));
    for (int i = 0; i < menu->Items()->Count(); ++i)
        titles << menu->Items()->Items(i)->Caption();
    // The top-level titles keep their order and the & that marks each one's accelerator letter.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Tools", "Effe&cts", "F&ilters", "&Options", "S&kins",
                                   "&Help"}));
}
