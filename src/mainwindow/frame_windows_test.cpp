/*
 * Tests the main frame's commands and the windows they open: the caption buttons, the cursor
 * preview and hot-spot dialog, printing to PDF, polling for the exchange bitmap, installing the
 * plug-in, the tip window, and the help and web pages. FrameWindows builds on
 * MainWindowWithDocument, which provides main, document, dir_ and requests. Its Bind replaces a
 * document control's click so test code runs in place of a recorded command; otherwise the clicks
 * can be read back through document->Take(). Walk adds a dialog answerer that logs every modal
 * request by class or kind, so table rows can click each command by name and check what followed.
 */
#include "document/animation_builders.h"
#include "document/scratch_folder.h"
#include "framework/bit_btn.h"
#include "framework/bitmap.h"
#include "framework/qimage_bridge.h"
#include "mainwindow/plugin.h"
#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/cursors.h"
#include "framework/image.h"
#include "framework/label.h"
#include "framework/picture.h"
#include "framework/timer.h"
#include "framework/menus.h"
#include "mainwindow/list_form.h"
#include "mainwindow/photoshop_exchange.h"
#include "mainwindow/printing.h"
#include "mainwindow/testing_recording_document.h"
#include "mainwindow/web_window.h"
#include "mainwindow/welcome.h"
#include "platform/program_paths.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {

class FrameWindows : public MainWindowWithDocument {
protected:
    // Every file these tests write goes under the test's own temporary folder dir_, reached
    // through this helper.
    QString Path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }
    // The document's command control now does `work` instead of recording its click.
    void Bind(const char* control, std::function<void()> work)
    {
        // With OnClick replaced, a click on this control no longer appears in document->Take().
        // The lambda holds `work` by value, so it stays valid after Bind returns.
        auto* button = qobject_cast<TControl*>(document->form->FindComponent(control));
        button->OnClick = [work](TObject*) { work(); };
    }
    // Copies the named image's graphic into a bitmap and converts it, so that two images' pixels
    // can be compared with ==.
    QImage PictureOf(const char* image) const
    {
        auto* i = qobject_cast<TImage*>(main->FindComponent(image));
        TBitmap bitmap;
        bitmap.Assign(i->Picture()->Graphic());
        return BitmapToQImage(bitmap);
    }
};

} // namespace

TEST_F(FrameWindows, CaptionButtonsActOnTheActiveDocumentAndHide)
{
    // Before each button, all three panels are shown again and the document is maximised, so every
    // button starts from the same state.
    for (const char* button : {"min", "mno", "cls"}) {
        for (const char* panel : {"minok", "mnook", "clsok"})
            main->SetControlVisible(panel, true);
        document->form->SetWindowState(wsMaximized);
        ClickComponentByName(main, button);
        for (const char* panel : {"minok", "mnook", "clsok"})
            EXPECT_FALSE(Visible(panel)) << button << panel;
    }
    // Only one command reaches the document across the three buttons. The Walk table ties it to
    // "mno", so "min" and "cls" act on the window without sending a command.
    EXPECT_EQ(document->Take(), QStringList{"BitBtn46"});
    EXPECT_FALSE(document->form->isVisible());

    // Hovering one button lights it alone; the tool bar puts all three back.
    main->minMouseMove(nullptr, {}, 1, 1);
    // Over "min", only that button takes its lit picture (tr1) while "mno" keeps trr2. Moving to
    // "cls" puts "min" back to trr1.
    EXPECT_EQ(PictureOf("min"), PictureOf("tr1"));
    EXPECT_EQ(PictureOf("mno"), PictureOf("trr2"));
    main->clsMouseMove(nullptr, {}, 1, 1);
    EXPECT_EQ(PictureOf("min"), PictureOf("trr1"));
    EXPECT_EQ(PictureOf("cls"), PictureOf("tr3"));
    main->ToolBar1MouseMove(nullptr, {}, 1, 1);
    EXPECT_EQ(PictureOf("cls"), PictureOf("trr3"));
    // The equalities above would prove nothing if tr3 and trr3 held the same picture, so this
    // checks that they differ.
    EXPECT_NE(PictureOf("tr3"), PictureOf("trr3"));
}

TEST_F(FrameWindows, TestCurrentIconShowsTheImageAsCursorUntilUsedAgain)
{
    QString written;
    // Stands in for the document's export: it writes a real cursor file to the path the command
    // passes in CommandArgument. Any old copy is removed first because QFile::copy does not
    // overwrite.
    Bind("BitBtn22", [&] {
        written = main->CommandArgument;
        QFile::remove(written);
        QFile::copy(TestDataPath("platform/deerstalker.cur"), written);
    });
    ClickComponentByName(main, "ToolButton28");
    // The export target is the same path that main later loads as the hot-spot cursor.
    EXPECT_EQ(written, main->HotSpotCursorPath());
    // While the preview is up, TestIconPointer owns the shown pointer, and the override cursor
    // carries the pixmap loaded from that file.
    EXPECT_EQ(ShownPointerOwner(), &main->TestIconPointer);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_FALSE(QApplication::overrideCursor()->pixmap().isNull());
    EXPECT_FALSE(main->isMinimized());

    written.clear();
    // A second click turns the preview off without exporting, removes the override cursor and lets
    // drops in again.
    ClickComponentByName(main, "ToolButton28");
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(main->TestIconPointer.IsUp());
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(main->acceptDrops());

    // With no image written this time, the cursor written before is not shown again.
    Bind("BitBtn22", [] {});
    // The cursor file from the first use may still be at the export path; the command must not
    // show it again.
    ClickComponentByName(main, "ToolButton28");
    EXPECT_FALSE(main->TestIconPointer.IsUp());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(FrameWindows, TheHotSpotCommandHandsItsCursorToTheDialog)
{
    // Only ShowCursorHotSpot does anything here. It keeps what the command hands to the dialog so
    // the test can inspect it.
    struct : TAnimationBuilders {
        void InsertGifPicture(const QString&) override {}
        int AniFrameCount() override { return 0; }
        void AddAniFrame(const QString&, const QString&) override {}
        void ShowCursorHotSpot(const QImage& picture, const QCursor& cursor) override
        {
            shown = picture;
            pointer = cursor;
        }
        QImage shown;
        QCursor pointer;
    } builders;
    // The builders live on this test's stack, so they are uninstalled straight after the click and
    // later code never reaches them.
    SetAnimationBuilders(&builders);
    Bind("BitBtn22", [&] { QFile::copy(TestDataPath("platform/deerstalker.cur"), main->CommandArgument); });
    ClickComponentByName(main, "SetHotSpotforCursors1");
    SetAnimationBuilders(nullptr);
    EXPECT_FALSE(builders.shown.isNull());
    // No message box was asked for, so the cursor export and load succeeded.
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(main->HotSpotForCursor);
    EXPECT_FALSE(builders.pointer.pixmap().isNull());
    // The dialog puts the pointer up; the command itself leaves none behind.
    EXPECT_EQ(ShownPointerOwner(), nullptr);
}

TEST_F(FrameWindows, PrintingWritesThePictureToAPdfWithoutAPrinter)
{
    // PrintPictureRect's result for a square picture of the given side. Each rectangle starts at
    // 1200, 1600; for example, a side of 48 gives 242 units and a side of 16 gives 80.
    const struct {
        int Side, Units;
    } sizes[] = {{48, 242}, {16, 80}, {1, 4}};
    for (const auto& s : sizes) {
        const TRect r = PrintPictureRect(s.Side, s.Side);
        EXPECT_EQ(r, (TRect{1200, 1600, 1200 + s.Units, 1600 + s.Units})) << s.Side;
    }

    auto* save = qobject_cast<TSaveDialog*>(main->FindComponent("SavePictureDialog1"));
    // A name the user had chosen. The print borrows this dialog for its export and must put the
    // name back.
    save->SetFileName("/somewhere/kept.png");
    QString exportedTo;
    // The export handler checks that the command asks for "bmp" and writes a red BMP to whatever
    // file name the dialog holds at that moment.
    Bind("Button1", [&] {
        exportedTo = save->FileName();
        EXPECT_EQ(main->CommandArgument, "bmp");
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(exportedTo, "BMP");
    });
    document->form->SetCaption("Project 1");
    const QString pdf = Path("page.pdf");
    // Printing to a PDF file needs no printer. The name is cleared afterwards so that later prints
    // do not write here.
    DialogPrinter()->setOutputFormat(QPrinter::PdfFormat);
    DialogPrinter()->setOutputFileName(pdf);
    ClickComponentByName(main, "Print1");
    DialogPrinter()->setOutputFileName(QString());
    // The export went to print.bmp in the scratch folder, and the saved name came back afterwards.
    EXPECT_EQ(exportedTo, ScratchPath("print.bmp"));
    EXPECT_EQ(save->FileName(), "/somewhere/kept.png");
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Every PDF file begins with "%PDF-".
    EXPECT_TRUE(out.read(5) == "%PDF-");
    EXPECT_TRUE(requests.isEmpty());

    // An export that writes nothing stops before any page: no stale picture prints.
    QFile::remove(pdf);
    Bind("Button1", [] {});
    DialogPrinter()->setOutputFileName(pdf);
    // When the export writes nothing, printing raises Exception before any page, so no PDF file is
    // created.
    EXPECT_THROW(main->Print1Click(nullptr), Exception);
    DialogPrinter()->setOutputFileName(QString());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(save->FileName(), "/somewhere/kept.png");
}

// With no printer on the system every print is a PDF of its own on the desktop: a second print,
// or a file of that name that was there, is never written over.
TEST_F(FrameWindows, PrintsWithoutAPrinterNeverWriteOverAFileOnTheDesktop)
{
    // Only the path without a printer writes to the desktop, so this test cannot run when a
    // printer is present.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    // The desktop is a folder of this test's own, named where the desktop's folder is looked up.
    const QString userDirs = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + "/user-dirs.dirs";
    QDir().mkpath(QFileInfo(userDirs).absolutePath());
    QFile dirs(userDirs);
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"" + Path("desk").toUtf8() + "\"\n");
    dirs.close();
    ASSERT_EQ(DesktopFolder(), Path("desk"));
    QDir().mkpath(Path("desk"));
    // A file that is already there under the plain print name must survive both prints.
    QFile users(Path("desk/Brelnova Studio print.pdf"));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write("mine");
    users.close();

    Bind("Button1", [&] {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(qobject_cast<TSaveDialog*>(main->FindComponent("SavePictureDialog1"))->FileName(), "BMP");
    });
    // An empty output name makes the print choose a desktop file itself.
    DialogPrinter()->setOutputFileName(QString());
    ClickComponentByName(main, "Print1");
    ClickComponentByName(main, "Print1");
    DialogPrinter()->setOutputFileName(QString());
    // Removed so that later desktop lookups no longer point into this test's folder.
    QFile::remove(userDirs);

    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    EXPECT_EQ(users.readAll(), "mine");
    // The plain name is taken, so the first print takes "(2)" and the second "(3)".
    for (const char* name : {"desk/Brelnova Studio print (2).pdf", "desk/Brelnova Studio print (3).pdf"}) {
        QFile page(Path(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(page.read(5), "%PDF-");
    }
    // One request per print; the last one names the file it wrote.
    EXPECT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests.last().contains("print (3).pdf")) << requests.last().toStdString();
}

TEST_F(FrameWindows, TheExchangeFileIsPickedUpOnlyAfterStartUp)
{
    // The drive folders live under the user's data folder: a folder of the test's own.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", Path("share").toUtf8());
    QStringList received;
    // The receiver logs each pick-up as "path source".
    SetExchangeReceiver([&](const QString& path, int source) { received << path + " " + QString::number(source); });
    auto* poll = qobject_cast<TTimer*>(main->FindComponent("Timer2"));
    ASSERT_TRUE(poll);
    EXPECT_EQ(poll->Interval(), 200);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // A complete 4×4 BMP is written once so that its bytes can later be written back in parts.
    ASSERT_TRUE(picture.save(ExchangeFilePath(), "BMP"));
    QFile exchange(ExchangeFilePath());
    ASSERT_TRUE(exchange.open(QIODevice::ReadOnly));
    const QByteArray whole = exchange.readAll();
    exchange.close();

    // At stage 1 the timer ignores even a complete file; from stage 2 it looks.
    main->StartupStage = 1;
    main->Timer2Timer(nullptr);
    EXPECT_TRUE(received.isEmpty());
    main->StartupStage = 2;
    // A bitmap still being written (shorter than its header says) waits for the next look.
    for (int part : {0, 3, 40}) {
        ASSERT_TRUE(exchange.open(QIODevice::WriteOnly));
        exchange.write(whole.left(part));
        exchange.close();
        main->Timer2Timer(nullptr);
        EXPECT_TRUE(received.isEmpty()) << part;
        EXPECT_TRUE(poll->Enabled());
    }
    ASSERT_TRUE(exchange.open(QIODevice::WriteOnly));
    exchange.write(whole);
    exchange.close();
    main->Timer2Timer(nullptr);
    // The complete file is handed over once, with source 119. The timer then stops until
    // ResumeExchangePoll turns it back on.
    EXPECT_EQ(received, QStringList{ExchangeFilePath() + " 119"});
    EXPECT_FALSE(poll->Enabled());
    ResumeExchangePoll();
    EXPECT_TRUE(poll->Enabled());

    QFile::remove(ExchangeFilePath());
    SetExchangeReceiver(nullptr);
    // The exchange path is built from XDG_DATA_HOME, so it lies inside the test folder.
    EXPECT_EQ(ExchangeFilePath(), Path("share/brelnova-studio/drives/c/deduriveredovizur.bmp"));
    dataHome.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", dataHome);
}

TEST_F(FrameWindows, InstallingThePlugInAsksForTheFolderAndReportsAMissingFile)
{
    // No Photoshop in the registry: the folder dialog asks.
    QStringList forms;
    // Records the name of each form shown and the text of every request. It cancels forms and
    // answers message boxes with IDOK.
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkForm)
            forms << r.Dialog->objectName();
        requests << r.Text;
        r.Result = r.Kind == TDialogRequest::dkForm ? TModalResult{mrCancel} : IDOK;
        return true;
    });
    ClickComponentByName(main, "InstallPhotoshopPlugIn1");
    EXPECT_EQ(forms, QStringList{"plugin"});

    Tplugin* dialog = PluginDialog();
    // The target folder exists, but there is no plug-in file in the program's folder yet, so
    // exactly one message reports it missing.
    QDir(dir_.path()).mkpath("plugins");
    dialog->SetLocationText(Path("plugins") + "/");
    requests.clear();
    dialog->suiButton2Click(nullptr);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].contains("is not installed with Brelnova Studio")) << requests[0].toStdString();

    QDir(dir_.path()).mkpath("suk");
    // Installing twice with different contents shows that the second copy overwrites the first,
    // leaving a single file.
    for (const char* content : {"first", "second"}) {
        QFile plugIn(Path("suk/Brelnova Studio.8BE"));
        ASSERT_TRUE(plugIn.open(QIODevice::WriteOnly));
        plugIn.write(content);
        plugIn.close();
        requests.clear();
        dialog->suiButton2Click(nullptr);
        EXPECT_EQ(requests, QStringList{"Install Brelnova Studio to Adobe Photoshop Plug-Ins successfully."});
        QFile installed(Path("plugins/Brelnova Studio/Brelnova Studio.8BE"));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
        EXPECT_EQ(installed.readAll(), QByteArray(content));
    }
    EXPECT_EQ(QDir(Path("plugins/Brelnova Studio")).entryList(QDir::Files).size(), 1);

    // A folder that does not exist is refused without writing anything.
    dialog->SetLocationText(Path("nowhere") + "/");
    requests.clear();
    dialog->suiButton2Click(nullptr);
    EXPECT_EQ(requests, QStringList{"Please select Photoshop plug-in location:"});
    EXPECT_FALSE(QFile::exists(Path("nowhere")));
}

TEST_F(FrameWindows, TheTipWindowWalksEveryTipInOrderAndRemembersTheCheckBox)
{
    // These values pin down the tip table and the welcome lines; tip 13 holds two CRLF line
    // breaks.
    ASSERT_EQ(Twelcome::Tips().size(), 19);
    EXPECT_EQ(Twelcome::StartNumber(0), 1);
    EXPECT_EQ(Twelcome::StartNumber(6), 6);
    EXPECT_EQ(Twelcome::WelcomeLine(1), "  Welcome to use Brelnova Studio V1.0");
    EXPECT_EQ(Twelcome::WelcomeLine(2), "  The software can let you design icon effectively.");
    EXPECT_EQ(Twelcome::Tips()[8], "You can rotate a selected image 90, 180 or arbitrary angle.");
    EXPECT_EQ(Twelcome::Tips()[13].count("\r\n"), 2);

    Twelcome* tips = nullptr;
    // Runs while the tip window is shown modally. Showing it calls FormShow, which picks a
    // starting number from 1 to 6 and shows that welcome line.
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind != TDialogRequest::dkForm)
            return false;
        tips = qobject_cast<Twelcome*>(r.Dialog);
        tips->FormShow(tips); // what showing it runs
        EXPECT_EQ(tips->Caption(), "Welcome - Tip  of the day");
        const int start = tips->TipNumber;
        EXPECT_GE(start, 1);
        EXPECT_LE(start, 6);
        auto* text = qobject_cast<TLabel*>(tips->FindComponent("showtext"));
        EXPECT_EQ(text->Caption(), Twelcome::WelcomeLine(start));
        for (int press = 1; press <= 20; ++press) {
            tips->suiButton2Click(nullptr);
            // Tips advance by one and wrap after 19. For example, starting at 6, press 13 shows
            // tip 19 and press 14 shows tip 1. Twenty presses always cross the wrap.
            const int expected = (start + press - 1) % 19 + 1;
            EXPECT_EQ(tips->TipNumber, expected) << press;
            EXPECT_EQ(text->Caption(), Twelcome::Tips()[expected - 1]);
        }
        // Long tips wrap within the page.
        EXPECT_LE(text->Left() + text->Width(), tips->FindComponent("suiGroupBox1")->property("Width").toInt());
        // Ticking the box and closing writes openorclose=close into the ini file under data.
        tips->FindComponent("suiCheckBox1")->setProperty("Checked", true);
        tips->suiButton4Click(nullptr);
        r.Result = mrCancel;
        return true;
    });
    ClickComponentByName(main, "Tipoftheday1");
    ASSERT_TRUE(tips);
    QFile ini(Path("data/rozazuvidodiro.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("openorclose=close"));
    // A newly built window's check box starts unticked.
    Twelcome again;
    EXPECT_FALSE(again.FindComponent("suiCheckBox1")->property("Checked").toBool());
}

TEST_F(FrameWindows, HelpAndWebPagesOpenTheirWindows)
{
    ClickComponentByName(main, "BRELNOVACommunityForum1");
    // The forum window opens at the page and also hands it to the shell. It sits 4 pixels right of
    // the palette panel.
    ASSERT_TRUE(brelnovaforum);
    EXPECT_EQ(brelnovaforum->WebBrowser1->LocationURL(), kForumPage);
    EXPECT_EQ(LastShellOpen(), kForumPage);
    auto* palette = qobject_cast<TControl*>(main->FindComponent("Panel3"));
    EXPECT_EQ(brelnovaforum->Left(), palette->Width() + 4);
    // The newsletter command reuses the same window, moves it back beside the palette and loads
    // its own page.
    Tbrelnovaforum* first = brelnovaforum;
    brelnovaforum->SetLeft(0);
    ClickComponentByName(main, "SubscribeNewsletters1");
    EXPECT_EQ(brelnovaforum, first);
    EXPECT_EQ(brelnovaforum->Left(), palette->Width() + 4);
    EXPECT_EQ(brelnovaforum->WebBrowser1->LocationURL(), kNewsletterPage);

    // Without help pages beside the program the help says so.
    EXPECT_THROW(main->Help1Click(nullptr), Exception);
    QDir(dir_.path()).mkpath("help");
    QFile page(Path("help/index.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html>contents</html>");
    page.close();
    EXPECT_NO_THROW(main->Help1Click(nullptr));
}

namespace {

// What a click led to: the modal windows and boxes it asked for, by class or kind.
class Walk : public FrameWindows {
protected:
    QStringList asked;
    QString folderAnswer; // what the folder browser answers; empty: cancelled
    // Every request counts as handled. Forms are logged by class name and cancelled. The folder
    // browser returns folderAnswer, where empty means cancelled (result 0). Any other kind is
    // logged as "message" and answered IDOK.
    TDialogAnswererScope person{[this](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkForm) {
            asked << r.Dialog->metaObject()->className();
            r.Result = mrCancel;
        } else if (r.Kind == TDialogRequest::dkPrinterSetup) {
            asked << "printer setup";
        } else if (r.Kind == TDialogRequest::dkBrowseFolder) {
            asked << "folder";
            r.Text = folderAnswer;
            r.Result = folderAnswer.isEmpty() ? 0 : 1;
        } else {
            asked << "message";
            r.Result = IDOK;
        }
        return true;
    }};
    // Clicks the named component of form; an error raised counts as a message shown.
    void Click(TForm* form, const char* name)
    {
        // Cleared first so that `asked` reflects only this click.
        asked.clear();
        try {
            EXPECT_TRUE(ClickComponentByName(form, name)) << name;
        } catch (const Exception&) {
            asked << "message";
        }
    }
    std::function<bool()> Ran(const char* command)
    {
        // True only when this click recorded exactly that one command.
        return [this, command] { return document->Take() == QStringList{command}; };
    }
    std::function<bool()> Asked(const char* what)
    {
        return [this, what] { return asked.contains(what); };
    }
    // Counts the open forms of a class. inherits() also counts subclasses.
    int Count(const char* cls) const
    {
        int n = 0;
        for (TForm* f : Screen->FormList())
            n += f->inherits(cls);
        return n;
    }
};

} // namespace

TEST_F(Walk, EveryCommandOfTheFrameAnswersByName)
{
    // A document window in the frame for Cascade to place.
    main->Show();
    auto* child = new TForm(nullptr);
    child->SetFormStyle(fsMDIChild);
    child->Show();
    child->SetBounds(300, 200, 120, 100);

    // Each N34 row must add one more snapshot window than before.
    int snapshots = 0;
    const struct {
        const char* Name;
        std::function<bool()> Done;
    } rows[] = {
        // Minimised, the document is out of sight and no command reaches it: it is restored for
        // the rows after.
        {"min", [&] {
             const bool minimised = document->form->WindowState() == wsMinimized;
             document->form->SetWindowState(wsNormal);
             return minimised;
         }},
        {"mno", Ran("BitBtn46")},
        {"ToolButton28", [&] { return document->Take() == QStringList{"BitBtn22"} && asked == QStringList{"message"}; }},
        {"ToolButton18", Ran("BitBtn22")},
        {"SetHotSpotforCursors1", Ran("BitBtn22")},
        {"N34", [&] { return document->Take() == QStringList{"BitBtn25"} && Count("Tmyiconshow") == ++snapshots; }},
        {"Image17", Asked("message")},
        {"Image37", Asked("message")},
        {"RxGIFAnimator2", [] { return LastShellOpen() == kMakerHomePage; }},
        {"clickno", Ran("Ps1")},
        {"clickup", Ran("Ps1")},
        {"SendCurrentImagetoPhotoshop1", Ran("Ps1")},
        {"InstallPhotoshopPlugIn1", Asked("Tplugin")},
        {"PrintSetup1", Asked("printer setup")},
        {"PrintwithPreview1", Ran("Print")},
        {"ToolButton56", Ran("Print")},
        {"Print1", [&] { return document->Take() == QStringList{"Button1"} && asked == QStringList{"message"}; }},
        {"MacOS1", [&] { return document->Take() == QStringList{"BitBtn19"} && main->SkinStyle == 1; }},
        {"WinXP1", [&] { return document->Take() == QStringList{"BitBtn19"} && main->SkinStyle == 2; }},
        {"DeepBlue1", [&] { return document->Take() == QStringList{"BitBtn19"} && main->SkinStyle == 3; }},
        {"Proteim1", [&] { return document->Take() == QStringList{"BitBtn19"} && main->SkinStyle == 4; }},
        {"BlueGlass1", [&] { return document->Take() == QStringList{"BitBtn19"} && main->SkinStyle == 5; }},
        {"RestoreDefault1", [&] { return document->Take() == QStringList{"BitBtn19"} && main->SkinStyle == 0; }},
        {"Tile1", [&] { return main->TileMode() == tbVertical; }},
        {"Cascade1", [&] { return child->Left() != 300 || child->Top() != 200; }},
        {"Help1", Asked("message")},
        {"ToolButton25", Asked("message")},
        {"About1", Asked("TForm36")},
        {"SubscribeNewsletters1", [] { return brelnovaforum && brelnovaforum->WebBrowser1->LocationURL() == kNewsletterPage; }},
        {"BRELNOVACommunityForum1", [] { return brelnovaforum->WebBrowser1->LocationURL() == kForumPage; }},
        {"Tipoftheday1", Asked("Twelcome")},
        {"cls", [&] { return !document->form->isVisible(); }},
    };
    // Take() is called before each click to clear leftovers, so each check sees only that row's
    // click. A failure also prints what was asked.
    for (const auto& row : rows) {
        document->Take();
        Click(main, row.Name);
        EXPECT_TRUE(row.Done()) << row.Name << " asked " << asked.join(", ").toStdString();
    }
    // The forum's tool button reaches the same page.
    ClickComponentByName(main, "SubscribeNewsletters1");
    Click(main, "ToolButton24");
    EXPECT_EQ(brelnovaforum->WebBrowser1->LocationURL(), kForumPage);
}

TEST_F(Walk, EveryButtonOfThePlugInPrintAndTipWindowsAnswersByName)
{
    // The plug-in folder dialog: "..." puts the chosen folder with its separator into the edit.
    Tplugin* dialog = PluginDialog();
    // The folder browser answers with dir_. suiButton1 puts that folder, with a trailing "/", into
    // the edit.
    folderAnswer = dir_.path();
    Click(dialog, "suiButton1");
    EXPECT_EQ(asked, QStringList{"folder"});
    EXPECT_EQ(dialog->LocationText(), dir_.path() + "/");
    Click(dialog, "suiButton2"); // no plug-in file beside the program
    EXPECT_EQ(asked, QStringList{"message"});
    dialog->Show();
    Click(dialog, "suiButton3");
    EXPECT_FALSE(dialog->isVisible());

    // The print page prints at once and closes, freeing itself.
    QPointer<TListForm> page = new TListForm(nullptr);
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    page->SetPage(picture, "Project 1");
    page->Show();
    // Printing runs the export (Button1). Nothing is written, so a message follows, and the page
    // stays open.
    Click(page, "ToolButton17");
    EXPECT_EQ(document->Take(), QStringList{"Button1"});
    EXPECT_EQ(asked, QStringList{"message"}); // the export wrote no picture
    EXPECT_TRUE(page->isVisible());
    Click(page, "ToolButton28");
    // Runs any pending deleteLater, so a page that freed itself leaves the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());

    // The tip window: help, web site, the skin chooser's road and close.
    Twelcome tips;
    tips.FormShow(&tips);
    Click(&tips, "suiButton1");
    EXPECT_EQ(asked, QStringList{"message"}); // no help pages beside the program
    Click(&tips, "suiButton3");
    EXPECT_EQ(LastShellOpen(), kMakerHomePage);
    bool chooser = false;
    // Replaces the menu item's handler to see whether suiButton5 reaches it without asking
    // anything.
    qobject_cast<TMenuItem*>(main->FindComponent("FromOutsideFile1"))->OnClick = [&](TObject*) { chooser = true; };
    Click(&tips, "suiButton5");
    EXPECT_TRUE(chooser);
    EXPECT_TRUE(asked.isEmpty());
    const int before = tips.TipNumber;
    Click(&tips, "suiButton2");
    // For example, if before is 19 the next tip is 1.
    EXPECT_EQ(tips.TipNumber, before % 19 + 1);
    tips.Show();
    Click(&tips, "suiButton4");
    EXPECT_FALSE(tips.isVisible());
}

TEST_F(Walk, ThePrintPageCentresThePictureAndTheHeadingAtAnySize)
{
    TListForm page;
    // Transparent on the left half, half-transparent blue on the right.
    QImage picture(48, 32, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 24; x < 48; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 255, 128));
    page.SetPage(picture, "Project 7");
    TBitmap shown;
    shown.Assign(qobject_cast<TImage*>(page.FindComponent("QRImage1"))->Picture()->Graphic());
    const QImage onPaper = BitmapToQImage(shown);
    // Transparent pixels show the white paper; the mask drops alpha.
    EXPECT_EQ(onPaper.pixel(3, 3) & 0xFFFFFF, 0xFFFFFFu); // the paper, not black
    // Blue at alpha 128 over white: red is about 255×(1−128/255) = 127, and blue stays 255.
    EXPECT_NEAR(qRed(onPaper.pixel(30, 3)), 127, 1);
    EXPECT_EQ(qBlue(onPaper.pixel(30, 3)), 255);
    auto part = [&](const char* name) { return qobject_cast<TControl*>(page.FindComponent(name)); };
    // At each size, the report is the panel less 450 wide and less 50 high, centred in the panel.
    // The title and the 48×32 image are centred in the report; for example, a report 550 wide puts
    // the image at left 251.
    for (const QSize size : {QSize(679, 601), QSize(1000, 760), QSize(900, 480)}) {
        page.SetBounds(0, 0, size.width(), size.height());
        page.FormPaint(&page);
        TControl* panel = part("Panel1");
        TControl* report = part("QuickRep");
        TControl* title = part("title");
        TControl* image = part("QRImage1");
        EXPECT_EQ(report->Width(), panel->Width() - 450) << size.width();
        EXPECT_EQ(report->Height(), panel->Height() - 50);
        EXPECT_EQ(report->Left(), (panel->Width() - report->Width()) / 2);
        EXPECT_EQ(report->Top(), (panel->Height() - report->Height()) / 2);
        EXPECT_EQ(title->Left(), (report->Width() - title->Width()) / 2);
        EXPECT_EQ(image->Width(), 48);
        EXPECT_EQ(image->Height(), 32);
        EXPECT_EQ(image->Left(), (report->Width() - 48) / 2);
        EXPECT_EQ(image->Top(), (report->Height() - 32) / 2);
    }
    EXPECT_EQ(part("title")->Caption(), "Project 7");
}

TEST_F(Walk, EachSnapshotIsANewWindowOverTheDocumentArea)
{
    main->Show();
    auto* templ = new TForm(nullptr);
    templ->setObjectName("newiconview");
    templ->SetFormStyle(fsMDIChild);
    templ->Show();
    templ->SetBounds(0, 0, 600, 420);
    QPointer<TForm> first;
    // Each use opens another Tmyiconshow rather than reusing one, so the count grows 1, then 2.
    for (int use = 1; use <= 2; ++use) {
        Click(main, "N34");
        EXPECT_EQ(Count("Tmyiconshow"), use);
        EXPECT_EQ(document->Take(), QStringList{"BitBtn25"});
        QList<TForm*> shown;
        for (TForm* f : Screen->FormList())
            if (f->inherits("Tmyiconshow"))
                shown << f;
        for (TForm* f : shown) {
            EXPECT_EQ(f->Width(), templ->Width());
            EXPECT_EQ(f->Height(), templ->Height());
        }
        if (!first)
            first = shown.value(0);
    }
    // The QPointer would be null if the second snapshot had closed the first.
    EXPECT_FALSE(first.isNull()); // the earlier one stays open
}
