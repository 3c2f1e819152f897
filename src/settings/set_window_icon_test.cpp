/*
 * Drives the icon customiser and its icon picker the way a user would, then checks what lands in
 * the registry store, in Desktop.ini files and in the icons the lists draw. Most tests open a
 * fresh customiser with Make, pick a list row through Select, press a button through Click, and
 * answer each modal dialog with an answerer; PickCell is the usual one, and it picks a cell in a
 * chosen file and presses the picker's OK. The second fixture starts and quits the whole program
 * so it can check what carries over from one run to the next.
 */
#include "settings/set_window_icon.h"

#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/image.h"
#include "framework/picture.h"
#include "imaging/icons/icon_library.h"
#include "platform/icon_handle.h"
#include "platform/registry_store.h"
#include "settings/customisation_undo.h"
#include "settings/desktop_metrics.h"
#include "settings/selecticon.h"
#include "settings/settings_testing.h"
#include "settings/testing_settings_program.h"
#include "skin/controls/page_control.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace IconLocations;
using settingstest::SettingsWorld;

namespace {

// Takes ownership of the handle and always destroys it. Returns the ARGB value of the centre
// pixel, or 0 when the icon gives no image, so a missing icon never matches an expected colour.
uint32_t SetWindowIconCentreColour(HICON icon)
{
    const QImage image = IconToImage(icon);
    const uint32_t c = image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
    DestroyIcon(icon);
    return c;
}

// Windows made fresh for each test: the globals keep them between openings in the program.
class CustomiserWindow : public SettingsWorld {
protected:
    // Deletes any customiser and picker left in the globals, so each test builds its own with Make
    // and never reuses a window an earlier test changed.
    void SetUp() override
    {
        SettingsWorld::SetUp();
        delete set_window_icon;
        delete selecticon;
    }
    void TearDown() override
    {
        delete set_window_icon;
        delete selecticon;
        SettingsWorld::TearDown();
    }
    Tset_window_icon* Make()
    {
        set_window_icon = new Tset_window_icon();
        return set_window_icon;
    }
    // Calls the OnClick handler directly instead of sending a mouse event, so a hidden or disabled
    // control still acts. The ASSERTs only return from this helper; the test goes on after a
    // failure.
    static void Click(TForm* form, const char* name)
    {
        auto* control = qobject_cast<TControl*>(form->FindComponent(name));
        ASSERT_TRUE(control) << name;
        ASSERT_TRUE(bool(control->OnClick)) << name;
        control->OnClick(control);
    }
    static bool Enabled(TForm* form, const char* name) { return qobject_cast<TControl*>(form->FindComponent(name))->Enabled(); }
    // Calls OnSelectCell directly and ignores what the handler writes to CanSelect.
    static void Select(TForm* form, const char* grid, int col, int row)
    {
        auto* g = qobject_cast<TDrawGrid*>(form->FindComponent(grid));
        ASSERT_TRUE(g && g->OnSelectCell) << grid;
        bool can = true;
        g->OnSelectCell(g, col, row, can);
    }
};

// Answers the picker's modal showing by choosing cell (col, row) of the file and pressing OK.
TDialogAnswerer PickCell(const QString& file, int col, int row, QStringList* messages = nullptr)
{
    // Captures by value, so the answerer holds copies of the file name and cell. Only the messages
    // pointer must outlive it. Returning true marks every request as handled.
    return [=](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkForm && r.Dialog == selecticon) {
            selecticon->SetFileText(file);
            bool can = true;
            auto* grid = qobject_cast<TDrawGrid*>(selecticon->FindComponent("suiDrawGrid1"));
            grid->OnSelectCell(grid, col, row, can);
            // Presses the picker's OK handler and then reports the form as closed with result 1.
            selecticon->suiButton3Click(nullptr);
            r.Result = 1;
            return true;
        }
        // Every other dialog (message boxes and the like) is recorded when a list is given and
        // acknowledged with IDOK.
        if (messages)
            messages->append(r.Text);
        r.Result = IDOK;
        return true;
    };
}

} // namespace

TEST_F(CustomiserWindow, EveryButtonOfBothWindowsActs)
{
    Tset_window_icon* window = Make();
    EXPECT_EQ(window->Caption(), "Customize Windows Icons - (Unknown)");
    EXPECT_EQ(CommandsWithoutHandler(window), QStringList());
    EXPECT_EQ(CommandsWithoutHandler(SelectIconWindow()), QStringList());
    QStringList shown;
    // Every modal form is closed at once with result 2 and recorded by object name. Every message
    // is recorded by its text and answered IDOK.
    TDialogAnswererScope answers([&](TDialogRequest& r) {
        shown.append(r.Kind == TDialogRequest::dkForm ? r.Dialog->objectName() : r.Text);
        r.Result = r.Kind == TDialogRequest::dkForm ? 2 : IDOK;
        return true;
    });
    const char* names[] = {"suiButton1", "suiButton3", "suiButton4", "suiButton5", "suiButton6", "suiButton7",
                           "suiButton8", "suiButton12", "suiButton13", "suiButton14", "suiButton9", "suiButton40",
                           "suiButton10", "suiButton11", "suiButton15", "suiButton16", "suiButton41", "suiButton17",
                           "suiButton18", "suiButton19", "suiButton24", "suiButton2", "suiButton25", "suiButton26",
                           "suiButton27", "suiButton28", "suiButton20", "suiButton29", "suiButton30", "suiButton31",
                           "icon_size1", "icon_size2"};
    // With no row chosen on any page, this walks all 32 buttons and radio items once.
    for (const char* name : names)
        Click(window, name);
    // Without a selected row Modify, Undo and Default say so instead of doing nothing.
    EXPECT_GE(shown.count("Please select an item in the list first."), 12);
    // Each list grid must draw and select its own cells and stay scrolled to its first row.
    for (const char* grid : {"beginicon", "suiDrawGrid2", "suiDrawGrid1", "suiDrawGrid4"}) {
        auto* g = qobject_cast<TDrawGrid*>(window->FindComponent(grid));
        EXPECT_TRUE(g && g->OnDrawCell && g->OnSelectCell) << grid;
        EXPECT_EQ(g->TopRow(), 0) << grid;
    }
    // The picker's four buttons must also act, and its grid must also take a double click.
    Tselecticon* picker = SelectIconWindow();
    for (const char* name : {"suiButton1", "suiButton2", "suiButton3", "suiButton4"})
        Click(picker, name);
    EXPECT_TRUE(bool(qobject_cast<TDrawGrid*>(picker->FindComponent("suiDrawGrid1"))->OnDblClick));
}

TEST_F(CustomiserWindow, ModifyUndoAndDefaultOnTheListPages)
{
    // A ten-icon library in the test folder. The start menu row count checked next does not depend
    // on it; under an unknown Windows name the list has ten rows.
    settingstest::WriteLibrary(dir.path() + "/ten.icl", 10);
    Tset_window_icon* window = Make();
    EXPECT_EQ(qobject_cast<TDrawGrid*>(window->FindComponent("beginicon"))->RowCount(), 10);
    // Until their pages are shown, System Icons and Drives keep the counts of the definition.
    auto* system = qobject_cast<TDrawGrid*>(window->FindComponent("suiDrawGrid1"));
    auto* drives = qobject_cast<TDrawGrid*>(window->FindComponent("suiDrawGrid4"));
    EXPECT_EQ(system->RowCount(), 14);
    EXPECT_EQ(drives->RowCount(), 12);
    // Showing the pages is what resizes their grids, so the counts differ before and after these
    // calls.
    window->suiTabSheet6Show(nullptr);
    window->suiTabSheet7Show(nullptr);
    EXPECT_EQ(system->RowCount(), 15);
    EXPECT_EQ(drives->RowCount(), 8);
    // Start Menu "Program": the third icon of the second grid row of a 3-column library.
    Select(window, "beginicon", 0, 0);
    // Undo starts disabled because nothing has changed yet in this run.
    EXPECT_FALSE(Enabled(window, "suiButton40"));
    {
        TDialogAnswererScope answers(PickCell(dir.path() + "/ten.icl", 1, 1));
        Click(window, "suiButton9");
    }
    // With three columns, cell (col 1, row 1) is cell 1*3 + 1 + 1 = 5. The value written uses the
    // zero-based index 5 - 1 = 4, giving ",4", and the drawn icon's centre colour ends in that
    // same 4.
    EXPECT_EQ(selecticon->SelectedCell, 5);
    EXPECT_EQ(ReadShellValue(19), dir.path() + "/ten.icl,4");
    EXPECT_EQ(SetWindowIconCentreColour(ExtractSourceIcon(window->LoadRow(CustomiserItems::Page::StartMenu, 1))), 0xFF000004u);
    EXPECT_EQ(window->Customised, 2);
    EXPECT_TRUE(Enabled(window, "suiButton40"));
    // Undo removes the value it added instead of writing an empty one, so the name "19" is gone
    // from the key.
    Click(window, "suiButton40");
    EXPECT_FALSE(RegistryStore::ValueNames(HKEY_LOCAL_MACHINE, kShellIconsKey).contains("19"));

    // Desktop "Network": the picker starts from the file of the row's current icon.
    window->LoadRow(CustomiserItems::Page::Desktop, 2);
    EXPECT_EQ(window->DesktopItems[1].IconFile, GetWindowsDirWithSlash() + "system32\\shell32.dll");
    Select(window, "suiDrawGrid2", 0, 1);
    {
        TDialogAnswererScope answers([&](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkForm)
                return false;
            EXPECT_EQ(selecticon->FileText(), window->DesktopItems[1].IconFile);
            EXPECT_EQ(selecticon->IconCount(), 50);
            bool can = true;
            auto* grid = qobject_cast<TDrawGrid*>(selecticon->FindComponent("suiDrawGrid1"));
            // Cell (2, 0) is cell 3, so index 2 is written, with the path as the picker showed it.
            grid->OnSelectCell(grid, 2, 0, can);
            selecticon->suiButton3Click(nullptr);
            r.Result = 1;
            return true;
        });
        Click(window, "suiButton16");
    }
    EXPECT_EQ(ReadClassValue(window->DesktopItems[1]), GetWindowsDirWithSlash() + "system32\\shell32.dll,2");
    // Default writes the stock location, spelled with %SystemRoot%, not the expanded folder path.
    Click(window, "suiButton17");
    EXPECT_EQ(ReadClassValue(window->DesktopItems[1]), "%SystemRoot%\\system32\\shell32.dll,17");

    // System Icons rows 1 to 3 never offer Undo.
    Select(window, "suiDrawGrid1", 0, 0);
    EXPECT_FALSE(Enabled(window, "suiButton2"));
}

TEST_F(CustomiserWindow, OnWindowsXpTheStartMenuListsNineAndTheMetricsLoad)
{
    // The Windows name changes both the caption and the start menu list, which has nine rows here
    // instead of ten.
    SetWindowsVersionName("Windows XP");
    RegistryStore::CreateKey(HKEY_CURRENT_USER, DesktopMetrics::kWindowMetricsKey);
    // The stored spacing of -1125 is expected to show as 43 in the first box, and the size of 48
    // is expected to check the second size item.
    RegistryStore::SetValue(HKEY_CURRENT_USER, DesktopMetrics::kWindowMetricsKey, "IconSpacing", RegistryValue::String("-1125"));
    RegistryStore::SetValue(HKEY_CURRENT_USER, DesktopMetrics::kWindowMetricsKey, "Shell Icon Size", RegistryValue::String("48"));
    Tset_window_icon* window = Make();
    EXPECT_EQ(window->Caption(), "Customize Windows Icons - (Windows XP)");
    EXPECT_EQ(qobject_cast<TDrawGrid*>(window->FindComponent("beginicon"))->RowCount(), 9);
    EXPECT_EQ(window->FindComponent("suiComboBox1")->property("Text").toString(), "43");
    EXPECT_TRUE(window->FindComponent("icon_size2")->property("Checked").toBool());
    window->FindComponent("icon_size1")->setProperty("Checked", true);
    // A box that holds no number makes Apply say so in a single message naming the text.
    window->FindComponent("suiComboBox2")->setProperty("Text", "zz");
    QStringList messages;
    {
        TDialogAnswererScope answers(PickCell(QString(), 0, 0, &messages));
        Click(window, "suiButton5");
    }
    EXPECT_EQ(messages, QStringList({"'zz' is not a valid icon spacing"}));
    RegistryValue v;
    ASSERT_TRUE(RegistryStore::GetValue(HKEY_CURRENT_USER, DesktopMetrics::kWindowMetricsKey, "Shell Icon Size", &v));
    // Apply writes none of the metrics when a box fails, even though the size choice was changed
    // to the other item.
    EXPECT_EQ(v.Text(), "48") << "a box without a number writes nothing";
    // Apply is expected to be disabled again after it runs.
    EXPECT_FALSE(Enabled(window, "suiButton5"));
}

TEST_F(CustomiserWindow, FoldersPageWritesKeepsAndDefaultsTheFolderIcon)
{
    settingstest::WriteLibrary(dir.path() + "/ten.icl", 10);
    const QString folder = dir.path() + "/album";
    QDir().mkpath(folder);
    Tset_window_icon* window = Make();
    // The trailing slash marks a folder, so the icon goes into its Desktop.ini.
    window->FindComponent("Edit1")->setProperty("Text", folder + "/");
    {
        TDialogAnswererScope answers(PickCell(dir.path() + "/ten.icl", 0, 1));
        Click(window, "suiButton7");
    }
    // Cell (0, 1) of a three-column library is cell 4, which is written as IconIndex 3. The check
    // compares exact bytes: the spaces around "=", the CRLF line ends and the UTF-8 path.
    EXPECT_EQ(settingstest::ReadFile(folder + "/Desktop.ini"),
              "[.ShellClassInfo]\r\nIconFile = " + (dir.path() + "/ten.icl").toUtf8() + "\r\nIconIndex =3\r\n");
    EXPECT_EQ(window->FolderIconFile, dir.path() + "/ten.icl");
    // The picker has already written the file, so Cancel afterwards does not undo it. Default is
    // what removes it.
    Click(window, "suiButton13");
    EXPECT_TRUE(QFile::exists(folder + "/Desktop.ini")) << "Cancel keeps the icon the picker wrote";
    Click(window, "suiButton8");
    EXPECT_FALSE(QFile::exists(folder + "/Desktop.ini"));

    // A drive root gets its drive key.
    window->FindComponent("Edit1")->setProperty("Text", "D:\\");
    {
        TDialogAnswererScope answers(PickCell(dir.path() + "/ten.icl", 1, 0));
        Click(window, "suiButton7");
    }
    RegistryValue v;
    ASSERT_TRUE(RegistryStore::GetValue(HKEY_CLASSES_ROOT, "Applications\\explorer.exe\\Drives\\D\\DefaultIcon", "", &v));
    EXPECT_EQ(v.Text(), dir.path() + "/ten.icl,1");

    // A folder that does not exist is not made up: the picker says why and writes nothing.
    QStringList messages;
    window->FindComponent("Edit1")->setProperty("Text", dir.path() + "/nowhere/");
    {
        TDialogAnswererScope answers(PickCell(dir.path() + "/ten.icl", 0, 0, &messages));
        Click(window, "suiButton7");
    }
    // Exactly one message is expected, and the missing folder must still not exist afterwards.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Cannot write")) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nowhere"));
}

TEST_F(CustomiserWindow, ThePickerShowsIconFilesLibrariesExecutablesAndDlls)
{
    Tselecticon* picker = SelectIconWindow();
    settingstest::WriteLibrary(dir.path() + "/ten.icl", 10);
    // Spaces around the typed path are trimmed before the file is read.
    picker->SetFileText(" " + dir.path() + "/ten.icl ");
    EXPECT_EQ(picker->FileText(), dir.path() + "/ten.icl");
    EXPECT_EQ(picker->IconCount(), 10);
    EXPECT_EQ(picker->Columns(), 3);
    // Cells count from 1. Cell 10 is the last icon of the ten, and cell 11 has no icon, so null
    // comes back.
    EXPECT_EQ(SetWindowIconCentreColour(picker->CellIcon(10)), 0xFF000009u);
    EXPECT_EQ(picker->CellIcon(11), nullptr);

    // An icon file is one icon, drawn from its 16 by 16 image when it has no 32 by 32 one.
    icontest::Dib small, big;
    small.Width = small.Height = 16;
    small.Pixel = [](int, int) { return 0xFF00FF00u; };
    big.Width = big.Height = 48;
    big.Pixel = [](int, int) { return 0xFFFF0000u; };
    settingstest::WriteFile(dir.path() + "/two.ico", icontest::MakeIco({icontest::MakeImage(small), icontest::MakeImage(big)}));
    picker->SetFileText(dir.path() + "/two.ico");
    // The two images make one icon. The green 16 by 16 image is drawn because there is no 32 by 32
    // image and the 48 by 48 one is not used.
    EXPECT_EQ(picker->IconCount(), 1);
    EXPECT_EQ(SetWindowIconCentreColour(picker->CellIcon(1)), 0xFF00FF00u);

    // A DLL and the same file named as an executable.
    const QString dll = TestDataPath("platform/exe/icons32.dll");
    picker->SetFileText(dll);
    const int count = picker->IconCount();
    ASSERT_GT(count, 0);
    // The last cell of the DLL must give an icon. The handle belongs to the caller, who destroys
    // it.
    HICON last = picker->CellIcon(count);
    EXPECT_NE(last, nullptr);
    DestroyIcon(last);
    QFile::copy(dll, dir.path() + "/tool.exe");
    picker->SetFileText(dir.path() + "/tool.exe");
    // The same bytes under an .exe name give the same icon count as the DLL.
    EXPECT_EQ(picker->IconCount(), count);

    // Mixed-case endings and missing files show nothing.
    QFile::copy(dll, dir.path() + "/tool.Exe");
    picker->SetFileText(dir.path() + "/tool.Exe");
    EXPECT_EQ(picker->IconCount(), 0);
    picker->SetFileText(dir.path() + "/missing.icl");
    EXPECT_EQ(picker->IconCount(), 0);

    // Mode 3 takes index 0 of an .ico whatever cell was chosen; mode 4 the cell's index.
    CustomiserItems::PickedIcon pick;
    pick.File = "a.ico";
    pick.SelectedCell = 3;
    pick.Mode = CustomiserItems::ModeStartMenu;
    EXPECT_EQ(CustomiserItems::PickedValue(pick), "a.ico,0");
    pick.Mode = CustomiserItems::ModeDesktop;
    EXPECT_EQ(CustomiserItems::PickedValue(pick), "a.ico,2");
}


TEST_F(CustomiserWindow, ThePickerWritesAChoiceFromAnIconFileAnExecutableAndRefusesAnEmptyOne)
{
    Tset_window_icon* window = Make();
    const QString ico = dir.path() + "/blue.ico";
    settingstest::WriteFile(ico, settingstest::IconFileOfColour(0xFF0000FFu));
    const QString exe = dir.path() + "/tool.exe";
    ASSERT_TRUE(QFile::copy(TestDataPath("platform/exe/icons32.dll"), exe));

    // Desktop "My Document" from an icon file.
    window->suiTabSheet4Show(nullptr);
    // Grid row 2 is item 2 of DesktopItems, and LoadRow reads it back as row 3.
    Select(window, "suiDrawGrid2", 0, 2);
    {
        TDialogAnswererScope answers(PickCell(ico, 0, 0));
        Click(window, "suiButton16");
    }
    EXPECT_EQ(ReadClassValue(window->DesktopItems[2]), ico + ",0");
    EXPECT_EQ(SetWindowIconCentreColour(ExtractSourceIcon(window->LoadRow(CustomiserItems::Page::Desktop, 3))), 0xFF0000FFu);
    EXPECT_EQ(window->Customised, 2);

    // Drives "3.5 Inch Disc" (Shell Icons 6) from an executable; Undo takes it away again.
    window->suiTabSheet7Show(nullptr);
    // Drives grid row 1 writes shell value 6 and is read back as LoadRow row 2.
    Select(window, "suiDrawGrid4", 0, 1);
    {
        TDialogAnswererScope answers(PickCell(exe, 0, 0));
        Click(window, "suiButton28");
    }
    EXPECT_EQ(ReadShellValue(6), exe + ",0");
    HICON shown = ExtractSourceIcon(window->LoadRow(CustomiserItems::Page::Drives, 2));
    EXPECT_NE(shown, nullptr);
    DestroyIcon(shown);
    EXPECT_TRUE(Enabled(window, "suiButton20"));
    Click(window, "suiButton20");
    // Undo leaves ReadShellValue empty, so no value for 6 remains.
    EXPECT_EQ(ReadShellValue(6), "");

    // A damaged library shows no icons, and OK then says so and writes nothing; so does OK on a
    // blank cell of a good file.
    const QString broken = dir.path() + "/broken.icl";
    settingstest::WriteFile(broken, QByteArray("MZ") + QByteArray(300, '\x7f'));
    // An icon whose directory reads but whose picture does not: its cell stays blank.
    const QString damaged = dir.path() + "/damaged.ico";
    QByteArray damagedBytes = settingstest::IconFileOfColour(0xFF00FF00u);
    damagedBytes.replace(22, 4, QByteArray("\xff\xff\xff\x7f", 4));
    settingstest::WriteFile(damaged, damagedBytes);
    // Each case opens the Desktop Modify on the same row. The broken library gives no icons at
    // all. Row 3 is past the single icon of the blue file. The damaged icon has a cell but no
    // picture. Every case must leave the earlier ",0" value in place.
    for (auto [file, col, row, count, said] : {std::tuple{broken, 0, 0, 0, "The file named holds no icons to choose from."},
                                               {ico, 0, 3, 1, "Please choose an icon in the grid first."},
                                               {damaged, 0, 0, 1, "Please choose an icon in the grid first."}}) {
        QStringList messages;
        {
            TDialogAnswererScope answers(PickCell(file, col, row, &messages));
            Click(window, "suiButton16");
        }
        EXPECT_EQ(selecticon->IconCount(), count) << file.toStdString();
        EXPECT_EQ(messages, QStringList({said})) << file.toStdString();
        EXPECT_EQ(ReadClassValue(window->DesktopItems[2]), ico + ",0");
    }
}

TEST_F(CustomiserWindow, ThePickerWritesOnlyAnIconChosenInTheFileItShows)
{
    Tset_window_icon* window = Make();
    const QString ten = dir.path() + "/ten.icl";
    const QString three = dir.path() + "/my,icons/three.icl";
    settingstest::WriteLibrary(ten, 10);
    settingstest::WriteLibrary(three, 3);
    auto image3 = [] { return qobject_cast<TImage*>(selecticon->FindComponent("Image3"))->Picture()->Graphic(); };
    Select(window, "beginicon", 0, 0);
    QStringList messages;
    // One answerer serves everything. Dialogs raised from inside the picker, such as its notices
    // and its open dialog, come back through this same lambda while the picker form is still being
    // answered.
    TDialogAnswererScope answers([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkOpen) {
            r.Result = 0; // "...." cancelled
            return true;
        }
        if (r.Kind != TDialogRequest::dkForm || r.Dialog != selecticon) {
            messages << r.Text;
            r.Result = IDOK;
            return true;
        }
        auto* grid = qobject_cast<TDrawGrid*>(selecticon->FindComponent("suiDrawGrid1"));
        bool can = true;
        // The ten-icon library is typed first, so cell (2, 0) is cell 3 and the preview image is
        // set.
        selecticon->SetFileText(ten);
        // Cell 3 of one library, then another library typed into the box: its cell 3 was never
        // chosen.
        grid->OnSelectCell(grid, 2, 0, can);
        EXPECT_EQ(selecticon->SelectedCell, 3);
        EXPECT_TRUE(image3());
        // Typing a new file drops the chosen cell to 0 and clears the preview. The next OK is
        // refused with the single notice expected at the end.
        qobject_cast<TControl*>(selecticon->FindComponent("filepath"))->SetText(three);
        EXPECT_EQ(selecticon->SelectedCell, 0);
        EXPECT_FALSE(image3()) << "the preview of a choice that is gone";
        ClickComponentByName(selecticon, "suiButton3");
        // A cancelled "...." keeps the box and what it shows.
        ClickComponentByName(selecticon, "suiButton1");
        EXPECT_EQ(selecticon->FileText(), three);
        EXPECT_EQ(selecticon->IconCount(), 3);
        // Its second icon, from a folder with a comma in its name.
        grid->OnSelectCell(grid, 1, 0, can);
        ClickComponentByName(selecticon, "suiButton3");
        r.Result = 1;
        return true;
    });
    ClickComponentByName(window, "suiButton9");
    EXPECT_EQ(messages, QStringList({"Please choose an icon in the grid first."}));
    EXPECT_EQ(ReadShellValue(19), three + ",1");
    EXPECT_EQ(SetWindowIconCentreColour(ExtractSourceIcon(window->LoadRow(CustomiserItems::Page::StartMenu, 1))), 0xFF000001u);
}

TEST_F(CustomiserWindow, ALibraryPathOfAnyLengthIsShownAndWrittenWhole)
{
    Tset_window_icon* window = Make();
    QString folder = dir.path();
    // The folder name grows in steps until the path is at least 300 characters long.
    while (folder.size() < 300)
        folder += "/a-rather-long-folder-name";
    const QString dll = folder + "/icons32.dll";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(TestDataPath("platform/exe/icons32.dll"), dll));
    Select(window, "beginicon", 0, 0);
    {
        TDialogAnswererScope answers(PickCell(dll, 0, 0));
        Click(window, "suiButton9");
    }
    EXPECT_GT(selecticon->IconCount(), 0);
    // DllPath must hold the whole path, and the stored value must hold it too, with nothing cut
    // off.
    EXPECT_EQ(selecticon->DllPath, dll);
    EXPECT_EQ(ReadShellValue(19), dll + ",0");
}

// A stored icon size that is no number makes every icon-cache rebuild fail: each change that
// rebuilds is still made, and the failure is told after it, in the conversion error's words.
TEST_F(CustomiserWindow, AFailedIconCacheRebuildIsToldAfterEveryChangeThatRebuilds)
{
    settingstest::WriteLibrary(dir.path() + "/ten.icl", 10);
    RegistryStore::CreateKey(HKEY_CURRENT_USER, DesktopMetrics::kWindowMetricsKey);
    // "big" stays in the store through every step, so each rebuild fails the same way.
    RegistryStore::SetValue(HKEY_CURRENT_USER, DesktopMetrics::kWindowMetricsKey, "Shell Icon Size", RegistryValue::String("big"));
    const char* failed = "'big' is not a valid integer value";
    Tset_window_icon* window = Make();
    // One row is chosen on each of the Start Menu and Desktop pages before the steps, so every
    // Modify, Undo and Default has a row to act on.
    Select(window, "beginicon", 0, 0);
    Select(window, "suiDrawGrid2", 0, 1);
    const struct {
        const char* Button;
        const char* Told;
        std::function<bool()> Done;
    } steps[] = {
        {"suiButton9", failed, [] { return ReadShellValue(19).endsWith("ten.icl,1") && !selecticon->isVisible(); }}, // Modify, OK
        {"suiButton40", failed, [] { return ReadShellValue(19).isEmpty(); }},                                        // Undo
        {"suiButton9", failed, [] { return !ReadShellValue(19).isEmpty(); }},
        {"suiButton10", failed, [] { return ReadShellValue(19).isEmpty(); }},                                        // Default
        {"suiButton9", failed, [] { return !ReadShellValue(19).isEmpty(); }},
        {"suiButton11", failed, [] { return ReadShellValue(19).isEmpty(); }},                                        // Restore all
        {"suiButton1", failed, [] { return true; }},                                                                 // Rebuild...
        {"suiButton17", nullptr, [] { return true; }}, // Desktop's Default only tells the shell
    };
    for (const auto& step : steps) {
        QStringList messages;
        {
            TDialogAnswererScope answers(PickCell(dir.path() + "/ten.icl", 1, 0, &messages));
            Click(window, step.Button);
        }
        // Each step that rebuilds must show exactly the conversion error once. The Desktop Default
        // step must show nothing.
        EXPECT_EQ(messages, step.Told ? QStringList{step.Told} : QStringList()) << step.Button;
        EXPECT_TRUE(step.Done()) << step.Button;
    }
    RegistryValue size;
    ASSERT_TRUE(RegistryStore::GetValue(HKEY_CURRENT_USER, DesktopMetrics::kWindowMetricsKey, "Shell Icon Size", &size));
    EXPECT_EQ(size.Text(), "big");
}

// A Windows folder named by "Windir" and laid out as Windows has it: the item tables and the
// drive root's Modify spell its files "system32", "SYSTEM32", "System32" and "SHELL32.DLL", and
// every one of them is found, whichever way the folder itself is spelled on the disk.
TEST_F(CustomiserWindow, TheWindowsFolderIsReadWithoutRegardToLetterCase)
{
    using CustomiserItems::Page;
    const QString pe = TestDataPath("platform/exe/icons32.dll"); // its first icon is yellow
    // The test runs twice, with the folder spelled each way. Each pass builds its own Windows
    // folder, points "Windir" at it and builds a new window.
    for (const char* system32 : {"System32", "system32"}) {
        SCOPED_TRACE(system32);
        const QString windows = dir.path() + "/" + system32 + "-Windows";
        settingstest::WriteLibrary(windows + "/" + system32 + "/shell32.dll", 50);
        QDir().mkpath(windows + "/" + system32);
        ASSERT_TRUE(QFile::copy(pe, windows + "/" + system32 + "/syncui.dll"));
        ASSERT_TRUE(QFile::copy(pe, windows + "/Explorer.exe"));
        qputenv("Windir", windows.toUtf8());
        // Clearing the stored Windows folder makes it be read from "Windir". The ASSERT confirms
        // that it was.
        SetWindowsDirectory(QString());
        ASSERT_EQ(GetWindowsDirPlain(), windows);

        Tset_window_icon* window = Make();
        const struct {
            Page List;
            int Row;
            uint32_t Colour;
        } rows[] = {
            {Page::StartMenu, 1, 0xFF000013u}, // Shell Icons 19 of the shell library
            {Page::Desktop, 1, 0xFFFFFF00u},   // "explorer.exe"
            {Page::Desktop, 2, 0xFF000011u},   // "system32\shell32.dll", 17
            {Page::Desktop, 4, 0xFFFFFF00u},   // "SYSTEM32\syncui.dll", 0
            {Page::Desktop, 5, 0xFF00001Fu},   // "system32\shell32.dll", 31
            {Page::System, 14, 0xFF000003u},   // Shell Icons 3
            {Page::Drives, 3, 0xFF000008u},    // Shell Icons 8
        };
        for (const auto& r : rows)
            EXPECT_EQ(SetWindowIconCentreColour(ExtractSourceIcon(window->LoadRow(r.List, r.Row))), r.Colour)
                << "page " << int(r.List) << " row " << r.Row;
        // A stored location spelled yet another way.
        WriteShellValue(20, "%SystemRoot%\\SYSTEM32\\Shell32.DLL,5");
        EXPECT_EQ(SetWindowIconCentreColour(ExtractSourceIcon(window->LoadRow(Page::StartMenu, 3))), 0xFF000005u);
        DeleteShellValue(20);

        // The drive root's Modify offers "system32\SHELL32.DLL": its icons fill the grid and OK
        // writes the one chosen.
        window->FindComponent("Edit1")->setProperty("Text", "E:\\");
        QStringList messages;
        int shown = -1;
        {
            TDialogAnswererScope answers([&](TDialogRequest& r) {
                if (r.Kind == TDialogRequest::dkForm && r.Dialog == selecticon) {
                    // The picker gets the path as the customiser builds it, with backslashes and
                    // an upper-case file name joined to the folder. It must still find all 50
                    // icons of the library.
                    EXPECT_EQ(selecticon->FileText(), windows + "\\system32\\SHELL32.DLL");
                    shown = selecticon->IconCount();
                    auto* grid = qobject_cast<TDrawGrid*>(selecticon->FindComponent("suiDrawGrid1"));
                    bool can = true;
                    // Cell (2, 0) gives index 2, which is the centre colour the drive root expects
                    // below.
                    grid->OnSelectCell(grid, 2, 0, can);
                    selecticon->suiButton3Click(nullptr);
                    r.Result = 1;
                    return true;
                }
                messages << r.Text;
                r.Result = IDOK;
                return true;
            });
            Click(window, "suiButton7");
        }
        EXPECT_EQ(shown, 50);
        EXPECT_EQ(messages, QStringList());
        EXPECT_EQ(SetWindowIconCentreColour(ExtractSourceIcon(LoadFolderItemIcon("E:\\", nullptr))), 0xFF000002u);
        // The drive key and both windows are removed before the next pass, so the next Make starts
        // clean.
        DeleteDriveRoot('E');
        delete set_window_icon;
        delete selecticon;
    }
    qunsetenv("Windir");
}

TEST_F(CustomiserWindow, HelpWithoutTheHelpPagesSaysWhy)
{
    Tset_window_icon* window = Make();
    // The help button is expected to throw instead of failing without a word. Reaching the line
    // after the call counts as a test failure.
    try {
        window->suiForm1TitleBarHelpBtnClick(nullptr, 0);
        ADD_FAILURE() << "the missing help pages went unreported";
    } catch (const EOSError& e) {
        EXPECT_TRUE(e.Message().startsWith("System Error.  Code: ")) << e.Message().toStdString();
    }
}

namespace {

// The program started and quit as a user does, the customiser opened from its menu.
class CustomiserAcrossRuns : public SettingsProgram {
protected:
    void SetUp() override
    {
        // The registry store is kept in a file inside this fixture's folder, and both the store
        // and the Windows folder are set before the program starts. The store therefore lasts
        // across Restart and is gone with the folder afterwards.
        qputenv("BRELNOVA_REGISTRY", (world.path() + "/registry.txt").toUtf8());
        settingstest::WriteLibrary(library, 10);
        settingstest::WriteLibrary(world.path() + "/windows/system32/shell32.dll", 50);
        SetWindowsDirectory(world.path() + "/windows");
        SettingsProgram::SetUp();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the program first, then the settings it
        // read.
        SettingsProgram::TearDown();
        SetWindowsDirectory(QString());
        qunsetenv("BRELNOVA_REGISTRY");
    }
    // Exit without saving the project, and start again.
    void Restart()
    {
        {
            // The "save the project?" question is answered No, and every other dialog is answered
            // OK.
            TDialogAnswererScope answers([](TDialogRequest& r) {
                r.Result = r.Kind == TDialogRequest::dkMessageDlg ? int(mrNo) : int(IDOK);
                return true;
            });
            iconmain->Exit1Click(nullptr);
        }
        SettingsProgram::TearDown();
        // Quitting must also destroy the customiser, so the next run starts without the window
        // from the last one.
        ASSERT_FALSE(set_window_icon);
        SettingsProgram::SetUp();
    }
    // Opens the customiser from the menu and runs act while it is shown; the picker, when
    // Modify shows it, chooses cell (col, 0) of the library.
    void WithCustomiser(const std::function<void(Tset_window_icon*)>& act)
    {
        // The menu shows the customiser modally. Act runs while it is shown, and the form then
        // closes with 2. A picker raised by act's Modify gets the library typed in and cell
        // (pickColumn, 0) chosen.
        TDialogAnswererScope answers([&](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkForm && r.Dialog == selecticon) {
                selecticon->SetFileText(library);
                auto* grid = qobject_cast<TDrawGrid*>(selecticon->FindComponent("suiDrawGrid1"));
                bool can = true;
                grid->OnSelectCell(grid, pickColumn, 0, can);
                ClickComponentByName(selecticon, "suiButton3");
            } else if (r.Kind == TDialogRequest::dkForm && r.Dialog == set_window_icon) {
                act(set_window_icon);
            }
            r.Result = r.Kind == TDialogRequest::dkForm ? 2 : IDOK;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "CustomizeWindowsIcons1"));
    }
    static void Pick(Tset_window_icon* window, const char* grid, int row)
    {
        auto* g = qobject_cast<TDrawGrid*>(window->FindComponent(grid));
        bool can = true;
        g->OnSelectCell(g, 0, row, can);
    }
    static QString Text(TForm* window, const char* name) { return window->FindComponent(name)->property("Text").toString(); }
    static bool Checked(TForm* window, const char* name) { return window->FindComponent(name)->property("Checked").toBool(); }

    QTemporaryDir world;
    QString library = world.path() + "/ten.icl";
    // The column the picker chooses. Column 0 is cell 1, index 0, and column 1 is index 1.
    int pickColumn = 0;
};

TEST_F(CustomiserAcrossRuns, UndoAndTheIconMetricsKeepToTheRunTheyBelongTo)
{
    // First run: Start Menu "Program" changed; big icons spaced 43 and 50 applied.
    WithCustomiser([&](Tset_window_icon* window) {
        // Row 0 of the Start Menu grid is written as shell value 19, and Undo becomes available
        // once it is changed.
        Pick(window, "beginicon", 0);
        ClickComponentByName(window, "suiButton9");
        EXPECT_TRUE(qobject_cast<TControl*>(window->FindComponent("suiButton40"))->Enabled());
        window->FindComponent("icon_size2")->setProperty("Checked", true);
        window->FindComponent("suiComboBox1")->setProperty("Text", "43");
        window->FindComponent("suiComboBox2")->setProperty("Text", "50");
        ClickComponentByName(window, "suiButton5");
    });
    EXPECT_EQ(ReadShellValue(19), library + ",0");
    Restart();

    // Second run: the page shows what was applied, and nothing of the first run can be undone.
    pickColumn = 1;
    WithCustomiser([&](Tset_window_icon* window) {
        EXPECT_TRUE(Checked(window, "icon_size2"));
        EXPECT_FALSE(Checked(window, "icon_size1"));
        EXPECT_EQ(Text(window, "suiComboBox1"), "43");
        EXPECT_EQ(Text(window, "suiComboBox2"), "50");
        Pick(window, "beginicon", 0);
        // Undo stays disabled because the change came from the earlier run.
        EXPECT_FALSE(qobject_cast<TControl*>(window->FindComponent("suiButton40"))->Enabled());
        // Changed in this run, Undo gives back what this run began with.
        ClickComponentByName(window, "suiButton9");
        EXPECT_EQ(ReadShellValue(19), library + ",1");
        // Undo returns the value this run found on opening, which is the first run's ",0", not an
        // empty value.
        ClickComponentByName(window, "suiButton40");
        EXPECT_EQ(ReadShellValue(19), library + ",0");
    });
}

TEST_F(CustomiserAcrossRuns, TheCancelOfEveryListPageClosesTheWindow)
{
    // Opened from the menu, each list page brought up and its Cancel clicked with the mouse.
    const std::pair<int, const char*> cancels[] = {{2, "suiButton15"}, {3, "suiButton19"}, {4, "suiButton27"}, {5, "suiButton31"}};
    for (const auto& [page, name] : cancels) {
        bool closed = false;
        // Page and name are copied into the lambda because structured bindings cannot be captured
        // by reference here.
        TDialogAnswererScope answers([&, page = page, name = name](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkForm || r.Dialog != set_window_icon)
                return false;
            // The window is shown and its page selected so that the Cancel button is really on
            // screen. The click is a real mouse event at the button's centre, mapped into the
            // window.
            set_window_icon->Show();
            qobject_cast<TsuiPageControl*>(set_window_icon->FindComponent("suiPageControl1"))->SelectPage(page);
            auto* button = qobject_cast<QWidget*>(set_window_icon->FindComponent(name));
            EXPECT_TRUE(button && button->isVisible()) << name;
            if (button)
                QTest::mouseClick(set_window_icon->windowHandle(), Qt::LeftButton, {},
                                  button->mapTo(set_window_icon, QPoint(button->width() / 2, button->height() / 2)));
            // The window counts as closed if the click hid it. It is hidden anyway and answered
            // mrCancel, so the menu call returns before the next page is tried.
            closed = !set_window_icon->isVisible();
            set_window_icon->Hide();
            r.Result = mrCancel;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "CustomizeWindowsIcons1"));
        EXPECT_TRUE(closed) << name;
    }
}

} // namespace
