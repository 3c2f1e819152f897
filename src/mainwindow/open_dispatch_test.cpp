/*
 * Tests for the open dispatch. OpenRoadOf is checked against a table of names. The FileRoadsTest
 * fixture's host records what each entry point does, in Documents, Log, Messages, History and the
 * recent-menu lists. Files are written with Write and named with Path, so each test reads its
 * results back from the host rather than from windows. The tests cover the road each extension
 * takes, library files with no, one or several icons, viewer numbering, the recent-files menu and
 * combo, and dropped files.
 */
#include "mainwindow/open_dispatch.h"

#include "document/scratch_folder.h"
#include "imaging/icons/ani_test_files.h"
#include "imaging/icons/icon_image_list.h"
#include "imaging/icons/icon_library1.h"
#include "mainwindow/testing_file_host.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QImage>

// Only the last extension counts and case is ignored: photo.jpeg.ico is an icon while
// icons.ico.bak falls through to the import window. Extensions are compared whole, so tiff
// converts while tif, rie and a name without an extension go to the import window.
TEST(OpenDispatch, ExtensionDecidesTheRoadWithoutRegardToCase)
{
    const struct {
        const char* name;
        TOpenRoad road;
    } cases[] = {
        {"/pics/App.ICO", TOpenRoad::Icon},         {"photo.jpeg.ico", TOpenRoad::Icon},
        {"icons.ico.bak", TOpenRoad::ImportWindow}, {"a.Cur", TOpenRoad::Cursor},
        {"a.ani", TOpenRoad::AnimatedCursor},       {"a.EXE", TOpenRoad::IconLibrary},
        {"a.dll", TOpenRoad::IconLibrary},          {"a.icl", TOpenRoad::IconLibrary},
        {"a.gif", TOpenRoad::Viewer},               {"a.PSD", TOpenRoad::Viewer},
        {"a.bmp", TOpenRoad::Conversion},           {"a.jpeg", TOpenRoad::Conversion},
        {"a.rle", TOpenRoad::Conversion},           {"a.tiff", TOpenRoad::Conversion},
        {"a.wbmp", TOpenRoad::Conversion},          {"a.png", TOpenRoad::ImportWindow},
        {"a.tif", TOpenRoad::ImportWindow},         {"a.emf", TOpenRoad::ImportWindow},
        {"noextension", TOpenRoad::ImportWindow},   {"a.rie", TOpenRoad::ImportWindow},
    };
    // The name is streamed into the failure message so that a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(OpenRoadOf(c.name), c.road) << c.name;
}

TEST_F(FileRoadsTest, EachRoadOpensWhatItShould)
{
    // An icon under a name with capitals opens under that name.
    host.OpenFileName = Write("Logo.ICO", ReadTestData("icons/pillow/hopper.ico"));
    // An icon goes through the builder and becomes one document whose saved name keeps the
    // capitals it was written with.
    OpenFileByName(host);
    EXPECT_TRUE(host.BuilderCreated);
    ASSERT_EQ(host.Documents.size(), 1u);
    EXPECT_EQ(host.Documents[0]->SavedFileName, Path("Logo.ICO"));

    host.OpenFileName = Write("arrow.cur", ReadTestData("icons/pillow/deerstalker.cur"));
    OpenFileByName(host);
    ASSERT_EQ(host.Documents.size(), 2u);
    EXPECT_EQ(host.Documents[1]->SavedFileName, Path("arrow.cur"));

    using namespace anitest;
    // A one-frame animated cursor built by the anitest helpers makes the third document, gives the
    // builder exactly one frame and leaves the host's file name as it was.
    host.OpenFileName = Write("spin.ani", Riff(Header(1, 1) + FrameList({CursorFrame(0xFF123456)})));
    OpenFileByName(host);
    EXPECT_EQ(host.Documents.size(), 3u);
    EXPECT_EQ(host.BuilderFrames.size(), 1u);
    EXPECT_EQ(host.OpenFileName, Path("spin.ani"));

    // Pictures: converted ones reach the import window as PNG, the rest as they are.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(0xFF00FF00);
    picture.save(Path("Pic.BMP"), "BMP");
    host.OpenFileName = Path("Pic.BMP");
    // The BMP takes the conversion road: the log shows Convert, then ImportPicture of the scratch
    // PNG with the original name after "as", and the PNG keeps the 3 by 2 size.
    OpenFileByName(host);
    const QString png = ScratchPath("emforwmf.png");
    EXPECT_EQ(host.Log, (QStringList{"Convert " + Path("Pic.BMP"), "ImportPicture " + png + " as " + Path("Pic.BMP")}));
    EXPECT_EQ(QImage(png).size(), QSize(3, 2));
    // A picture that cannot be converted leaves no earlier conversion behind and opens no window.
    host.Log.clear();
    host.OpenFileName = Write("broken.jpg", "not a picture");
    // The failed conversion logs only Convert, removes the PNG the BMP left in the scratch folder,
    // and puts up one message naming the file.
    OpenFileByName(host);
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_EQ(host.Log, QStringList{"Convert " + Path("broken.jpg")});
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_TRUE(host.Messages[0].contains(Path("broken.jpg"))) << host.Messages[0].toStdString();
    host.Messages.clear();
    host.Log.clear();
    host.OpenFileName = Path("shot.png");
    // A PNG goes straight to the import window with no conversion and no "as" name; the file is
    // never written, so only the log entry is checked.
    OpenFileByName(host);
    EXPECT_EQ(host.Log, QStringList{"ImportPicture " + Path("shot.png")});
}

TEST_F(FileRoadsTest, IconLibrariesWithNoneOneOrSeveralIcons)
{
    // A file holding only the MZ mark has no readable icon; the message gives that reason and its
    // icon is a warning.
    host.OpenFileName = Write("text.exe", "MZ but nothing more");
    OpenFileByName(host);
    EXPECT_EQ(host.Messages, QStringList{"Unable to open " + host.OpenFileName + ": The file does not include icon or icon "
                                                                                 "format is error (it holds no icon that can be read)."});
    EXPECT_EQ(host.MessageIcons, std::vector<TMessageIcon>{TMessageIcon::Warning});
    // Icons whose bytes lie past the end of the file: the same answer, not an error escaping.
    host.Messages.clear();
    host.OpenFileName = Write("outside.dll", ReadTestData("fuzz/pe_resources_fuzz/bad_data.dll"));
    // The resource data points outside the file; reading must end in the same message rather than
    // an exception.
    EXPECT_NO_THROW(OpenFileByName(host));
    EXPECT_EQ(host.Messages, QStringList{"Unable to open " + host.OpenFileName + ": The file does not include icon or icon "
                                                                                 "format is error (it holds no icon that can be read)."});
    // A DLL whose resource directory claims more names than its section can hold: the resource
    // reader's words.
    host.Messages.clear();
    host.OpenFileName = Write("names.dll", ReadTestData("iconlib/resource_names_25568.dll"));
    OpenFileByName(host);
    EXPECT_EQ(host.Messages, QStringList{"Unable to open " + host.OpenFileName + ": The file does not include icon or icon "
                                                                                 "format is error (it lists too many resources)."});
    // An empty library, and a file that is no library, say so.
    for (const auto& [name, bytes, why] : {std::tuple{"empty.icl", QByteArray(), "it is empty"},
                                           std::tuple{"notes.dll", QByteArray("plain text"), "it is no program, DLL or icon library"}}) {
        host.Messages.clear();
        // Each file gets the common message with its own reason in brackets.
        host.OpenFileName = Write(QLatin1String(name), bytes);
        OpenFileByName(host);
        EXPECT_EQ(host.Messages, QStringList{"Unable to open " + host.OpenFileName +
                                             ": The file does not include icon or icon format is error (" + why + ")."});
    }
    host.Messages.clear();

    {
        // The library is built and saved inside its own block, so it is destroyed before the
        // program opens its file.
        TIconLibrary1 library;
        auto icon = std::make_unique<TAdvancedIcon>();
        ASSERT_TRUE(icon->LoadFromFile(TestDataPath("icons/pillow/python.ico")));
        library.Icons()->AddIcon("one", std::move(icon));
        library.SaveToFile(Path("One.icl"));
    }
    host.OpenFileName = Path("One.icl");
    OpenFileByName(host);
    ASSERT_EQ(host.Documents.size(), 1u);
    // A library with one icon opens as a project: the test icon's three formats, the library
    // counter at one and the icon extracted to icltoico1.ico in the scratch folder.
    EXPECT_EQ(host.Documents[0]->FormatCount(), 3);
    EXPECT_EQ(host.LibraryIconCounter, 1);
    EXPECT_TRUE(QFile::exists(ScratchPath("icltoico1.ico")));
    // The project keeps no file in the scratch folder; the history keeps the library.
    EXPECT_TRUE(host.Documents[0]->SavedFileName.isEmpty());
    EXPECT_EQ(host.History, QStringList{Path("One.icl")});

    host.OpenFileName = TestDataPath("iconlib/many_groups.dll");
    // A library with several icon groups goes to the import window instead, and no second document
    // appears.
    OpenFileByName(host);
    EXPECT_EQ(host.Log, QStringList{"ImportLibrary " + TestDataPath("iconlib/many_groups.dll")});
    EXPECT_EQ(host.Documents.size(), 1u);
}

TEST_F(FileRoadsTest, ViewersAreNumberedByTheirRoad)
{
    // With the viewer state the fixture starts with, the dialog's file becomes viewer 2, the
    // global one, listing itself in brackets. Files opened by name afterwards are numbered 3 and 4
    // as further viewers with empty lists.
    host.DialogAnswer = Path("a.gif");
    OpenCommand(host);
    host.OpenFileName = Path("b.psd");
    OpenFileByName(host);
    OpenFileByName(host);
    EXPECT_EQ(host.Log, (QStringList{"Viewer " + Path("a.gif") + " 2 global [" + Path("a.gif") + "]",
                                     "Viewer " + Path("b.psd") + " 3 further []",
                                     "Viewer " + Path("b.psd") + " 4 further []"}));

    // The first viewer opened by name is the global one, number 1.
    host.ViewerOpen = false;
    host.Log.clear();
    // Once no viewer is open, a file opened by name becomes the global viewer and the count
    // restarts at 1.
    OpenFileByName(host);
    EXPECT_EQ(host.Log, QStringList{"Viewer " + Path("b.psd") + " 1 global []"});

    // A cancelled dialog opens nothing.
    host.DialogAnswer.clear();
    host.Log.clear();
    // An empty dialog answer counts as a cancel.
    OpenCommand(host);
    EXPECT_TRUE(host.Log.isEmpty());
}

TEST_F(FileRoadsTest, RecentMenuShowsTheLastTenOfTheHistory)
{
    // Twelve entries, f1 to f12; the twelfth is then replaced by a long path to test shortening.
    for (int k = 1; k <= 12; ++k)
        host.History << Path(QStringLiteral("f%1.ico").arg(k));
    host.History[11] = "/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/eeeeee.ico";
    FillRecentFiles(host);
    // The combo holds the whole history and the menu only its last ten, numbered from 1, so item 1
    // is f3 and item 10 is the long path.
    EXPECT_EQ(host.ComboItems.size(), 12);
    ASSERT_EQ(host.RecentCaptions.size(), 10);
    EXPECT_EQ(host.RecentPaths[1], Path("f3.ico"));
    // Both long labels come out at 34 characters: the first 20 characters, then three dots, then
    // the separator and the file name, whichever separator is used. A short path stays whole.
    EXPECT_EQ(host.RecentCaptions[10], "10 - /aaaaaaaaaa/bbbbbbbb.../eeeeee.ico");
    EXPECT_EQ(RecentItemLabel("c:\\aaaaaaaaaa\\bbbbbbbbbb\\cccccc.ico"), "c:\\aaaaaaaaaa\\bbbbbb...\\cccccc.ico");
    EXPECT_EQ(RecentItemLabel("/short/name.ico"), "/short/name.ico");

    // Missing files are reported by item; an existing one opens.
    OpenRecentItem(host, 1);
    OpenRecentItem(host, 2);
    // Items 1 and 2, f3 and f4, were never written, and each gives its own message; once f4
    // exists, item 2 opens it.
    EXPECT_EQ(host.Messages, (QStringList{"This file does not exist.", "The current file does not exist."}));
    Write("f4.ico", ReadTestData("icons/pillow/hopper.ico"));
    OpenRecentItem(host, 2);
    EXPECT_EQ(host.Documents.size(), 1u);
}

TEST_F(FileRoadsTest, RecentMenuWithoutHistoryKeepsItsPlaceholders)
{
    // With no history the menu gets no captions, and choosing an item does nothing, not even a
    // message.
    FillRecentFiles(host);
    EXPECT_TRUE(host.RecentCaptions.isEmpty());
    OpenRecentItem(host, 1);
    EXPECT_TRUE(host.Messages.isEmpty());
}

TEST_F(FileRoadsTest, ComboOpensOnlyAfterEnterAndDropsOpenTheirFirstFile)
{
    // The combo text has spaces around the path, so opening it depends on trimming.
    host.ComboText = "  " + Write("pick.ico", ReadTestData("icons/pillow/hopper.ico")) + " ";
    // A key other than Enter leaves selection inert; Enter (13) opens the file at once.
    RecentComboKeyDown(host, 'A');
    RecentComboSelect(host);
    EXPECT_TRUE(host.Documents.empty());
    RecentComboKeyDown(host, 13);
    EXPECT_EQ(host.Documents.size(), 1u);
    host.ComboText = Path("gone.ico");
    // After Enter, a selection opens what the combo holds, and a missing file is reported.
    RecentComboSelect(host);
    EXPECT_EQ(host.Messages, QStringList{"This file does not exist."});

    // Only the first dropped file opens: a second document appears and nothing is imported for the
    // PNG names.
    OpenDroppedFiles(host, {Path("pick.ico"), Path("x.png"), Path("y.png")});
    EXPECT_EQ(host.Documents.size(), 2u);
    EXPECT_TRUE(host.Log.isEmpty());
}
