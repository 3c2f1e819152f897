/*
 * Tests for the main window's start-up and shutdown: the table that names the Windows version, the
 * rule choosing which command-line argument is kept, the state a new Ticonmain leaves, the tool
 * image lists, the two start-up stages, closing with its save questions and scratch-file cleanup,
 * the scratch-tree walk that reports files it cannot delete, and the splash screen. Most tests use
 * the MainWindow fixture, whose temporary program folder holds the data folder and any
 * configuration, and which frees every form afterwards. StartProgram runs the first stage, and the
 * tests call Timer3Timer themselves for the second.
 */
#include "mainwindow/iconmain.h"

#include "document/scratch_folder.h"
#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/dialogs.h"
#include "framework/imagelist.h"
#include "framework/qimage_bridge.h"
#include "framework/testing_forms.h"
#include "framework/timer.h"
#include "imaging/icons/bitmap_icon_writer.h"
#include "mainwindow/form36.h"
#include "mainwindow/program_start.h"
#include "platform/program_paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Creates the parent folders and a one-byte file; a failed open ends only this helper, since
// ASSERT_TRUE returns from the function it is in.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// A program folder of its own; every window the test made is gone afterwards.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath("data");
        SetProgramFolder(dir_.path());
    }
    void TearDown() override
    {
        // Document windows go with the frame that holds them.
        FreeEveryForm();
        SetProgramFolder(QString());
    }

    // Writes the configuration file that StartProgram reads from the data folder; opening
    // WriteOnly replaces any earlier content.
    void WriteConfiguration(const QByteArray& text)
    {
        QFile f(dir_.path() + "/data/rozazuvidodiro.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir_;
};

} // namespace

// Each case feeds the platform flag, major and minor version and service string in and expects a
// code and a name. The service string matters only in some rows: non-NT 4.0 gives 2 with " B " and
// 1 with an empty one, and 4.10 gives 4 with "A" and 3 without. NT 5.1 and 5.2 share code 9, while
// NT 6.0 falls to code 0, as does the all-zero row.
TEST(WindowsVersion, Table)
{
    const struct {
        bool Nt;
        int Major, Minor;
        const char* Service;
        int Code;
        const char* Name;
    } cases[] = {
        {true, 3, 51, "", 5, "Window NT3"},   {true, 4, 0, "", 6, "Window NT4"},
        {true, 5, 0, "", 7, "Winodw 2000"},   {true, 5, 1, "", 9, "Window xp"},
        {true, 5, 2, "", 9, "Window xp"},     {false, 4, 0, " B ", 2, "Window 97"},
        {false, 4, 0, "", 1, "Window 95"},    {false, 4, 10, "A", 4, "Winodw 98SE"},
        {false, 4, 10, "", 3, "Winodw 98"},   {false, 4, 90, "", 8, "Winodw ME"},
        {true, 6, 0, "", 0, "Unknowon"},      {false, 0, 0, "", 0, "Unknowon"},
    };
    for (const auto& c : cases) {
        const TWindowsVersion v = WindowsVersionFor(c.Nt, c.Major, c.Minor, c.Service);
        EXPECT_EQ(v.Code, c.Code) << c.Major << "." << c.Minor;
        EXPECT_STREQ(v.Name, c.Name);
    }
}

// The kept value is the first argument as given. An empty list and two text names keep nothing,
// yet readme.txt is kept when x.png follows it, and c:\my.icons\a.txt is kept on its own.
// Upper-case extensions such as .ICO and .GIF count.
TEST(CommandLine, FirstArgumentIsKeptWhenAnyNamesAPicture)
{
    const struct {
        QStringList Args;
        const char* Kept;
    } cases[] = {
        {{}, ""},
        {{"C:\\Pics\\Logo.ICO"}, "C:\\Pics\\Logo.ICO"},
        {{"readme.txt", "x.png"}, "readme.txt"},
        {{"c:\\my.icons\\a.txt"}, "c:\\my.icons\\a.txt"},
        {{"notes.txt", "list.doc"}, ""},
        {{"/home/me/anim.GIF"}, "/home/me/anim.GIF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLineFileToKeep(c.Args), c.Kept) << c.Args.join(' ').toStdString();
}

TEST_F(MainWindow, CreationLeavesTheStartState)
{
    // Constructing the window alone, without StartProgram, already sets the global iconmain and
    // the editor state to it.
    auto* main = new Ticonmain;
    EXPECT_EQ(iconmain, main);
    EXPECT_EQ(EditorState(), main);
    EXPECT_EQ(main->StartupStage, 1);
    EXPECT_EQ(main->StartupDone, 0);
    EXPECT_EQ(main->CurrentTool, 2);
    EXPECT_EQ(main->ToolImageIndex, 2); // Line, the start tool
    EXPECT_EQ(main->PenWidth, 1);
    EXPECT_EQ(main->LineCapStyle, 1);
    EXPECT_EQ(main->FillStyle, 1);
    EXPECT_EQ(main->RadialCenterX, 1.0);
    EXPECT_EQ(main->RadialCenterY, 1.0);
    EXPECT_EQ(main->HotSpotX, 0);
    EXPECT_EQ(main->HotSpotY, 0);
    EXPECT_EQ(main->VersionText, "1.0");
    EXPECT_EQ(main->BuildText, "050206");
    EXPECT_EQ(main->PatternFile, "image\\16color\\17.bmp");
    EXPECT_EQ(main->ActiveDocumentName, "newiconview");
    EXPECT_EQ(main->ActiveDocumentNumber, 1);
    EXPECT_EQ(main->DocumentCounter, 1);
    EXPECT_EQ(main->ViewerCounter, 1);
    EXPECT_TRUE(main->SkinFileName.isEmpty());
    EXPECT_EQ(main->SkinStyle, 0);
    EXPECT_TRUE(main->ColorPanelLive);
    EXPECT_EQ(main->SwatchTarget, "up");
    EXPECT_EQ(main->WindowsVersionName, "Unknowon");
    EXPECT_EQ(main->NewImageWidth, 48);
    EXPECT_EQ(main->NewImageKind, "XP");
    EXPECT_EQ(main->GridColor1, 0xFF8E8C8Cu);
    for (int n = 0; n <= 32; ++n)
        EXPECT_EQ(main->PaletteSelected[size_t(n)], n == 13 || n == 21) << n;
    EXPECT_EQ(main->EditText("upa"), "255");
    EXPECT_EQ(main->EditText("upr"), "0");
    EXPECT_EQ(main->EditText("downb"), "255");
    EXPECT_TRUE(main->acceptDrops());
    EXPECT_EQ(main->WindowState(), wsMaximized);
    EXPECT_TRUE(main->CommandLineFile.isEmpty());
}

TEST_F(MainWindow, ToolImagesFillTheThreeListsAndMissingFilesLeaveEmptyPlaces)
{
    // Only two pictures are installed: the normal first one and the first disabled one.
    QImage red(24, 24, QImage::Format_ARGB32);
    // Both icons are made from this solid red picture, so a red pixel at (5, 5) marks an entry
    // that loaded and alpha 0 marks an empty place.
    red.fill(0xFFFF0000);
    TBitmap bitmap;
    QImageToBitmap(red, bitmap);
    SaveBitmapAsIcon(&bitmap, dir_.path() + "/data/icon0.ico", 24, 24, 24);
    SaveBitmapAsIcon(&bitmap, dir_.path() + "/data/icon47.ico", 24, 24, 24);

    auto* main = new Ticonmain;
    ASSERT_TRUE(main->ImageList1 && main->ImageList2 && main->ImageList3);
    // The counts stay 23, 24 and 13 although only two files exist, because a missing file still
    // takes its place in the list.
    EXPECT_EQ(main->ImageList1->Count(), 23);
    EXPECT_EQ(main->ImageList2->Count(), 24);
    EXPECT_EQ(main->ImageList3->Count(), 13);
    // Entry 0 of the first list comes from icon0; entry 1 has no file and reads as fully
    // transparent.
    EXPECT_EQ(main->ImageList1->Image(0).pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(main->ImageList1->Image(1).pixel(5, 5)), 0);
    // Picture 47 stands first twice in the disabled list.
    EXPECT_EQ(main->ImageList3->Image(0).pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(main->ImageList3->Image(1).pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(main->ImageList3->Image(2).pixel(5, 5)), 0);
}

TEST_F(MainWindow, StartWithoutArgumentsOpensTheFirstProject)
{
    // Start-up primes the colour panel from this section, so a=200 and b=30 reappear as the slider
    // positions checked below.
    WriteConfiguration("[up_color]\na=200\nr=10\ng=20\nb=30\n");
    // An installer file beside the program; the check further down shows that start-up leaves it
    // in place.
    Touch(dir_.path() + "/Brelnova_Studio_up.exe");
    // After the first stage only the newiconview template exists; iconview1 appears once
    // Timer3Timer runs.
    StartProgram({});
    ASSERT_TRUE(iconmain);
    EXPECT_EQ(iconmain->StartupDone, 1);
    EXPECT_EQ(Form36, nullptr); // the splash is gone
    EXPECT_TRUE(FindForm("newiconview"));
    EXPECT_FALSE(FindForm("iconview1"));
    EXPECT_EQ(Application->Title(), "Brelnova Studio");

    iconmain->Timer3Timer(nullptr);
    TForm* project = FindForm("iconview1");
    ASSERT_TRUE(project);
    EXPECT_EQ(project->Caption(), "Project 1");
    EXPECT_TRUE(project->isVisible());
    EXPECT_EQ(iconmain->ActiveDocumentName, "iconview1");
    EXPECT_EQ(iconmain->ActiveDocumentNumber, 1);
    EXPECT_EQ(iconmain->DocumentCounter, 1);
    // The timer step moves StartupStage from 1 to 2 and disables Timer3, so it runs only once.
    EXPECT_EQ(iconmain->StartupStage, 2);
    EXPECT_FALSE(iconmain->Timer3->Enabled());
    EXPECT_TRUE(QFile::exists(dir_.path() + "/Brelnova_Studio_up.exe")) << "a downloaded installer was never run";
    // The colour panel starts from the primary colour, which it primes last.
    EXPECT_EQ(iconmain->SwatchTarget, "up");
    EXPECT_EQ(iconmain->FindComponent("colorbara")->property("Position").toInt(), 200);
    EXPECT_EQ(iconmain->FindComponent("colorbarb")->property("Position").toInt(), 30);
    EXPECT_FALSE(Screen->Cursors(10).pixmap().isNull());
}

TEST_F(MainWindow, AnIconArgumentReplacesTheEmptyProject)
{
    QImage red(24, 24, QImage::Format_ARGB32);
    red.fill(0xFFFF0000);
    TBitmap bitmap;
    QImageToBitmap(red, bitmap);
    const QString icon = dir_.path() + "/Logo.ICO";
    SaveBitmapAsIcon(&bitmap, icon, 24, 24, 24);
    // The second argument is dropped: CommandLineFile holds only the icon, which is opened in
    // place of the empty project.
    StartProgram({icon, "other.txt"});
    EXPECT_EQ(iconmain->CommandLineFile, icon);
    iconmain->Timer3Timer(nullptr);
    // The icon is the first project, and the only one: no empty "Project 1" beside it.
    TForm* first = FindForm("iconview1");
    ASSERT_TRUE(first);
    EXPECT_NE(first->Caption(), "Project 1");
    EXPECT_FALSE(FindForm("iconview2"));
    // The open went through OpenDialog1, whose file name now holds the icon path.
    EXPECT_EQ(iconmain->FindComponent("OpenDialog1")->property("FileName").toString(), icon);
    EXPECT_EQ(iconmain->StartupStage, 2);
}

TEST_F(MainWindow, APictureArgumentOpensBesideTheFirstProject)
{
    // notes.txt is kept because x.png names a picture; it is still handed to OpenDialog1, and
    // iconview1 exists after the timer step.
    StartProgram({"notes.txt", "x.png"});
    EXPECT_EQ(iconmain->CommandLineFile, "notes.txt");
    iconmain->Timer3Timer(nullptr);
    EXPECT_TRUE(FindForm("iconview1"));
    EXPECT_EQ(iconmain->FindComponent("OpenDialog1")->property("FileName").toString(), "notes.txt");
}

TEST_F(MainWindow, ClosingAsksForEveryProjectAndEmptiesOnlyThisInstancesScratchFiles)
{
    // Cancel keeps the program, Yes keeps it too because its Save dialog is cancelled, and only No
    // closes it and empties the scratch files.
    const struct {
        int Answer;
        bool Closes;
    } cases[] = {{mrCancel, false}, {mrYes, false}, {mrNo, true}};
    // Yes saves first; cancelling that Save dialog keeps the program and its changes.
    for (const auto& c : cases) {
        StartProgram({});
        iconmain->Timer3Timer(nullptr);
        // This instance's scratch files live under UndoTemp in a folder named by its process id,
        // which is the folder checked after Exit1Click.
        const QString root = QDir(dir_.path()).absolutePath() + "/UndoTemp/";
        Touch(ScratchPath("iconview1/1_1.png"));
        Touch(ScratchPath("gif.bmp"));
        // The read-only gif.bmp is still expected to be gone once the program closes.
        QFile::setPermissions(ScratchPath("gif.bmp"), QFile::ReadOwner);
        // Another instance that still runs keeps its undo steps whenever this one closes.
        QLockFile other(root + "77777.lock");
        ASSERT_TRUE(other.tryLock(0));
        Touch(root + "77777/iconview1/1_1.png");

        QStringList questions, boxes;
        int saveDialogs = 0;
        // Every request is answered and returns true: questions get the case's answer, Save
        // dialogs are counted and cancelled with 0, and anything else is recorded as a box, which
        // the test expects never to appear.
        TDialogAnswererScope answers([&](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkMessageDlg) {
                questions << r.Text;
                r.Result = c.Answer;
            } else if (r.Kind == TDialogRequest::dkSave) {
                // Yes saves the project, which has no file yet: Save asks for one, and is cancelled.
                ++saveDialogs;
                r.Result = 0;
            } else {
                boxes << r.Caption + ": " + r.Text;
                r.Result = IDOK;
            }
            return true;
        });
        iconmain->Exit1Click(nullptr);
        const bool folderStays = QFileInfo::exists(root + QString::number(QCoreApplication::applicationPid()));
        // The template never asks; the project does, once.
        EXPECT_EQ(questions, QStringList({"Save changes to the Brelnova Studio \"Project 1\"before closing ?"}))
            << c.Answer;
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        EXPECT_EQ(saveDialogs, c.Answer == mrYes ? 1 : 0) << c.Answer;
        // Closing the main window ends the program (the flag stays once set).
        EXPECT_EQ(Application->Terminated(), c.Closes) << c.Answer;
        EXPECT_EQ(QFile::exists(ScratchPath("iconview1/1_1.png")), !c.Closes) << c.Answer;
        EXPECT_EQ(QFile::exists(ScratchPath("gif.bmp")), !c.Closes) << c.Answer;
        EXPECT_EQ(folderStays, !c.Closes) << c.Answer;
        EXPECT_TRUE(QFile::exists(root + "77777/iconview1/1_1.png"));
        // The lock is released and the fixture torn down and set up again, so each case starts
        // with no forms and with the program folder set afresh.
        other.unlock();
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindow, AFileThatStaysIsReportedAndTheWalkGoesOn)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser deletes from read-only folders";
    auto* main = new Ticonmain;
    Touch(ScratchPath("locked/a.png"));
    Touch(ScratchPath("free/b.png"));
    // Taking write permission from locked keeps a.png from being deleted, while free stays
    // writable so b.png can go.
    QFile::setPermissions(ScratchPath("locked"), QFile::ReadOwner | QFile::ExeOwner);
    QStringList boxes;
    TDialogAnswererScope answers([&](TDialogRequest& r) {
        boxes << r.Caption + "|" + r.Text;
        r.Result = IDOK;
        return true;
    });
    // DeleteFilesInTree walks the scratch tree, reports each file it cannot delete in an Info box
    // and carries on with the rest.
    main->DeleteFilesInTree();
    // Write permission is restored before any assertion, because a failing ASSERT would return
    // early and the temporary folder could not then remove locked.
    QFile::setPermissions(ScratchPath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(boxes.size(), 1);
    // The reported path is the native form of the folder, followed by a forward slash and the file
    // name.
    EXPECT_EQ(boxes[0], "Info|Delete File:" + QDir::toNativeSeparators(QDir(ScratchPath("locked")).absolutePath()) +
                            "/a.png Error!");
    EXPECT_FALSE(QFile::exists(ScratchPath("free/b.png")));
}

TEST_F(MainWindow, SplashClosesOnAClickOnlyAfterStartUp)
{
    auto* main = new Ticonmain;
    auto* splash = new TForm36;
    // The build caption shows BuildText 050206 without its leading zero.
    EXPECT_EQ(splash->FindComponent("build")->property("Caption").toString(), "( Build 50206 )");
    EXPECT_TRUE(splash->FindComponent("Image1")->property("Visible").toBool());
    EXPECT_FALSE(splash->FindComponent("Image2")->property("Visible").toBool());
    splash->Show();
    // A click before start-up has finished leaves the splash up; once StartupDone is 1, the same
    // click hides it.
    splash->Image1MouseUp(splash, mbLeft, TShiftState(), 5, 5);
    EXPECT_TRUE(splash->isVisible());
    main->StartupDone = 1;
    splash->Image1MouseUp(splash, mbLeft, TShiftState(), 5, 5);
    EXPECT_FALSE(splash->isVisible());

    // A version ending in 1 shows the second picture.
    splash->VersionText = "1.1";
    // FormCreate is run again so the picture is chosen anew from the new version text.
    splash->FormCreate(splash);
    EXPECT_FALSE(splash->FindComponent("Image1")->property("Visible").toBool());
    EXPECT_TRUE(splash->FindComponent("Image2")->property("Visible").toBool());
}
