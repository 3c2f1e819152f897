// The animation builders as a user meets them beside the documents: frames handed over from a
// document, the exit questions, an animated cursor opened through File > Open, the builders'
// frames opened as projects.

#include "app/start/testing_whole_program.h"

#include "animation/animator_form.h"
#include "animation/editani.h"
#include "animation/sethot.h"
#include "document/scratch_folder.h"
#include "framework/bitmap.h"
#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/icon.h"
#include "framework/speed_button.h"
#include "imaging/gif/gif_image.h"
#include "imaging/icons/ani_file.h"
#include "mainwindow/configuration_file.h"
#include "platform/gdip.h"
#include "settings/setfile.h"
#include "skin/controls/spin_edit.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

const QString kAnimationQuestion = QStringLiteral("Save changes to current animation?");

class BuildersSeams : public WholeProgram {
protected:
    // The answers of the person at the screen: every question's text is kept.
    QStringList questions;
    std::vector<int> answers;  // to the questions, in turn; Cancel once they run out
    QString openFile, saveFile; // what the open and save dialogs choose; empty cancels them
    QStringList offered;        // the folder each open or save dialog opened in
    // For each question, whether a window of the program stayed on top of it, its title and the
    // window it stands over.
    std::vector<bool> underAWindowOnTop;
    QStringList titles;
    std::vector<QWidget*> standsOver;
    std::unique_ptr<TDialogAnswererScope> person;

    void SetUp() override
    {
        WholeProgram::SetUp();
        person = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkOpen || r.Kind == TDialogRequest::dkSave) {
                // As the dialog itself decides: the folder of the name it proposes, else its own.
                const auto* dialog = static_cast<TOpenDialog*>(r.Dialog);
                const QFileInfo proposed(dialog->FileName());
                offered << (!dialog->FileName().isEmpty() && proposed.path() != "." ? proposed.path() : dialog->InitialDir());
                const QString chosen = r.Kind == TDialogRequest::dkOpen ? openFile : saveFile;
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(chosen);
                r.Result = chosen.isEmpty() ? 0 : 1;
                return true;
            }
            // The document's 48-pixel picture goes over as a frame all the same.
            if (r.Text == QLatin1String("Current icon is not 32*32,Do you still want to insert.")) {
                r.Result = mrOk;
                return true;
            }
            if (r.Kind == TDialogRequest::dkMessageDlg || r.Text == kAnimationQuestion) {
                questions << r.Text;
                underAWindowOnTop.push_back(AWindowStaysOnTop());
                titles << r.Caption;
                standsOver.push_back(DialogOwner());
                r.Result = questions.size() <= int(answers.size()) ? answers[size_t(questions.size() - 1)] : mrCancel;
                return true;
            }
            r.Result = r.Kind == TDialogRequest::dkForm ? TModalResult{mrCancel} : IDOK;
            return true;
        });
    }
    void TearDown() override
    {
        person.reset();
        WholeProgram::TearDown();
    }

    static bool AWindowStaysOnTop()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint) && w->windowType() != Qt::ToolTip &&
                !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
                return true;
        return false;
    }
    // The document's picture becomes one colour and goes to the animated cursor builder.
    void HandOver(QRgb colour)
    {
        GdipImageData(doc->CurrentImage())->fill(colour);
        ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
    }
    // A copy of a one-image cursor with its hot spot at (x, y).
    QString Cursor(const QString& name, int x, int y)
    {
        QByteArray bytes = ReadTestData("icons/pillow/deerstalker.cur");
        bytes[10] = char(x);
        bytes[11] = 0;
        bytes[12] = char(y);
        bytes[13] = 0;
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QPoint CursorHotSpot(const QString& path)
    {
        QFile f(path);
        const QByteArray b = f.open(QIODevice::ReadOnly) ? f.read(14) : QByteArray();
        if (b.size() < 14 || b[2] != 2)
            return QPoint(-1, -1);
        return QPoint(uint8_t(b[10]) | uint8_t(b[11]) << 8, uint8_t(b[12]) | uint8_t(b[13]) << 8);
    }
    static std::vector<QPoint> AniHotSpots(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? ReadAniCursor(f.readAll()).HotSpots : std::vector<QPoint>();
    }
    // File > Open with the file chosen in its dialog.
    void OpenThroughFileMenu(const QString& path)
    {
        openFile = path;
        ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
    }
    // What the hot-spot dialog's boxes hold, which Apply writes.
    static QPoint HotSpotShown()
    {
        auto box = [](const char* name) { return qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent(name))->Text().toInt(); };
        return QPoint(box("setx"), box("sety"));
    }
    static void TypeHotSpot(int x, int y)
    {
        qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent("setx"))->SetText(QString::number(x));
        qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent("sety"))->SetText(QString::number(y));
    }
    // The corner of the red mark in the dialog's preview, the cursor's picture being at (11, 11).
    static QPoint MarkShown()
    {
        const QImage preview = HotSpotDialog()->Preview();
        for (int y = 0; y + 4 < preview.height(); ++y)
            for (int x = 0; x + 4 < preview.width(); ++x)
                if (preview.pixel(x, y) == 0xFFFF0000u && preview.pixel(x + 4, y) == 0xFFFF0000u &&
                    preview.pixel(x, y + 4) == 0xFFFF0000u)
                    return QPoint(x - 11, y - 11);
        return QPoint(-1, -1);
    }
    // The colour in the middle of each frame of an animated cursor file.
    std::vector<QRgb> FrameColours(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        std::vector<QRgb> colours;
        const TAniCursor ani = ReadAniCursor(file.readAll());
        for (size_t k = 0; k < ani.Frames.size(); ++k) {
            const QString frame = dir.filePath(QStringLiteral("frame%1.ico").arg(k));
            QFile out(frame);
            out.open(QIODevice::WriteOnly);
            out.write(ani.Frames[k]);
            out.close();
            TIcon icon;
            icon.LoadFromFile(frame);
            const QImage picture = icon.ToImage();
            colours.push_back(picture.pixel(picture.width() / 2, picture.height() / 2));
        }
        return colours;
    }
};

} // namespace

TEST_F(BuildersSeams, AFrameHandedOverNeverTakesTheFileOfAnotherFrame)
{
    const QRgb a = 0xFFFF0000u, b = 0xFF00FF00u, c = 0xFF0000FFu, d = 0xFFFFFF00u;
    HandOver(a);
    HandOver(b);
    HandOver(c);
    Teditani* builder = editani;
    ASSERT_TRUE(builder);
    ASSERT_EQ(builder->FrameCount(), 3);
    // Frame A goes; the next hand-over would once have reused the last frame's file.
    builder->Image1MouseDown(dynamic_cast<TObject*>(builder->FindComponent("Image1")), mbLeft, TShiftState(), 5, 5);
    answers = {mrOk};
    ASSERT_TRUE(ClickComponentByName(builder, "DeleteBtn"));
    ASSERT_EQ(builder->FrameCount(), 2);
    HandOver(d);
    ASSERT_EQ(builder->FrameCount(), 3);
    std::vector<QRgb> shown;
    for (const QImage& thumb : builder->Thumbnails)
        shown.push_back(thumb.pixel(16, 16));
    EXPECT_EQ(shown, (std::vector<QRgb>{b, c, d}));

    saveFile = dir.filePath("handed.ani");
    ASSERT_TRUE(ClickComponentByName(builder, "SaveBtn"));
    EXPECT_EQ(FrameColours(saveFile), (std::vector<QRgb>{b, c, d}));
}

TEST_F(BuildersSeams, ExitAsksEachBuilderAboutItsWorkAfterTheDocumentsWithNoBuilderOnTopOfTheQuestion)
{
    HandOver(0xFFFF0000u);
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewGIFProjectFromCurrentImage1"));
    ASSERT_TRUE(AnimatorForm && AnimatorForm->Image()->GetCount() == 1);
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    ASSERT_TRUE(editani->isVisible() && HotSpotDialog()->isVisible());
    ASSERT_TRUE(AWindowStaysOnTop());
    const QString documentQuestion = QStringLiteral("Save changes to the Brelnova Studio \"Project 1\"before closing ?");

    // The document: No; the GIF builder: No; the animated cursor builder: Cancel.
    answers = {mrNo, mrNo, mrCancel};
    ASSERT_TRUE(ClickComponentByName(iconmain, "Exit1"));
    EXPECT_EQ(questions, QStringList({documentQuestion, kAnimationQuestion, kAnimationQuestion}));
    EXPECT_EQ(underAWindowOnTop, std::vector<bool>(3, false));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(iconmain->isVisible());
    EXPECT_EQ(editani->FrameCount(), 1);
    // The builders step up again once the questions are answered.
    EXPECT_TRUE(editani->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(HotSpotDialog()->windowFlags() & Qt::WindowStaysOnTopHint);

    // Cancel for the GIF builder's work keeps the program open too.
    questions.clear();
    answers = {mrNo, mrCancel};
    ASSERT_TRUE(ClickComponentByName(iconmain, "Exit1"));
    EXPECT_EQ(questions.size(), 2);
    EXPECT_FALSE(Application->Terminated());

    // Yes saves the animated cursor before the program ends.
    questions.clear();
    answers = {mrNo, mrNo, mrYes};
    saveFile = dir.filePath("kept.ani");
    ASSERT_TRUE(ClickComponentByName(iconmain, "Exit1"));
    EXPECT_EQ(questions.size(), 3);
    EXPECT_EQ(FrameColours(saveFile), std::vector<QRgb>{0xFFFF0000u});
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(BuildersSeams, EachBuildersExitQuestionStandsOverTheShownBuilderItNames)
{
    // One frame in each builder; the GIF builder closed (its frames stay), the cursor builder in
    // view.
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewGIFProjectFromCurrentImage1"));
    answers = {mrNo};
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "suiButton6"));
    ASSERT_FALSE(AnimatorForm->isVisible());
    ASSERT_EQ(AnimatorForm->Image()->GetCount(), 1);
    HandOver(0xFFFF0000u);
    ASSERT_TRUE(editani->isVisible());
    questions.clear();
    titles.clear();
    standsOver.clear();

    // No to the document, Yes to the GIF builder, No to the cursor builder.
    answers = {mrNo, mrYes, mrNo};
    saveFile = dir.filePath("kept.gif");
    ASSERT_TRUE(ClickComponentByName(iconmain, "Exit1"));
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions.mid(1), QStringList(2, kAnimationQuestion));
    EXPECT_EQ(titles.mid(1), QStringList({"Animation GIF Builder", "Animation Cursor Builder"}));
    EXPECT_EQ(standsOver[1], AnimatorForm);
    EXPECT_EQ(standsOver[2], editani);
    EXPECT_TRUE(AnimatorForm->isVisible());
    TGIFImage saved;
    saved.LoadFromFile(saveFile);
    EXPECT_EQ(saved.GetCount(), 1);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(BuildersSeams, FileOpenOfAnAnimatedCursorAsksAboutUnsavedFramesAndKeepsItsHotSpot)
{
    HandOver(0xFF00FF00u);
    Teditani* builder = editani;
    openFile = dir.filePath("published.ani");
    QFile published(openFile);
    ASSERT_TRUE(published.open(QIODevice::WriteOnly));
    published.write(ReadTestData("open/test-animation.ani"));
    published.close();

    // Cancel: the builder keeps its frame and nothing opens.
    ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
    EXPECT_EQ(questions, QStringList{kAnimationQuestion});
    EXPECT_EQ(builder->FrameCount(), 1);
    EXPECT_FALSE(FindForm("iconview2"));

    // No: the file's frames replace it, with their hot spot (1, 12 of their 48-pixel images, the
    // largest the builder holds) and size.
    answers = {mrNo};
    questions.clear();
    ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
    EXPECT_EQ(questions, QStringList{kAnimationQuestion});
    ASSERT_EQ(builder->FrameCount(), 18);
    EXPECT_TRUE(FindForm("iconview2"));
    EXPECT_EQ(builder->HotSpotX(), 1);
    EXPECT_EQ(builder->HotSpotY(), 12);
    EXPECT_EQ(builder->FindComponent("FrameW")->property("Caption").toString(), "48");
    EXPECT_EQ(builder->FindComponent("FrameH")->property("Caption").toString(), "48");
    saveFile = dir.filePath("again.ani");
    ASSERT_TRUE(ClickComponentByName(builder, "SaveBtn"));
    QFile again(saveFile);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadAniCursor(again.readAll()).HotSpots, std::vector<QPoint>(18, QPoint(1, 12)));

    // Frames just opened or saved are no unsaved work.
    questions.clear();
    ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
    ASSERT_TRUE(ClickComponentByName(builder, "suiButton6"));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(BuildersSeams, ScratchFilesOpenedAsProjectsAreNoRecentFiles)
{
    HandOver(0xFF0000FFu);
    // The builder's Edit opens its frame, a file of the scratch folder, as a project.
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton4"));
    ASSERT_TRUE(FindForm("iconview2"));
    // A file of the user's own is remembered.
    openFile = dir.filePath("mine.ico");
    ASSERT_TRUE(QFile::copy(TestDataPath("icons/pillow/hopper.ico"), openFile));
    ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
    ASSERT_TRUE(FindForm("iconview3"));
    EXPECT_EQ(ReadOpenHistory(), QStringList{openFile});
}

TEST_F(BuildersSeams, TheGifBuildersToolButtonsShowPicturesAsTheCursorBuildersDo)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm && AnimatorForm->isVisible());
    auto* panel = AnimatorForm->FindComponent("ToolPanel");
    ASSERT_TRUE(panel);
    int buttons = 0;
    for (auto* button : panel->findChildren<TSpeedButton*>()) {
        ++buttons;
        SCOPED_TRACE(button->Hint().toStdString());
        EXPECT_TRUE(button->Caption().isEmpty());
        EXPECT_FALSE(button->Hint().isEmpty());
        ASSERT_FALSE(button->Glyph()->Empty());
        // A picture, and a greyed one for the button disabled.
        EXPECT_EQ(button->NumGlyphs(), 2);
    }
    EXPECT_EQ(buttons, 14);
    // The builder's own commands are drawn, whatever pictures the main window has.
    const QImage insert = qobject_cast<TSpeedButton*>(AnimatorForm->FindComponent("InsertBtn"))->Glyph()->ToImage();
    EXPECT_EQ(qAlpha(insert.pixel(12, 12)), 255);
}

TEST_F(BuildersSeams, TheHotSpotDialogOpensAtTheHotSpotOfTheCursorInFrontAndChangesOnlyThatOne)
{
    const QString first = Cursor("first.cur", 3, 4);
    const QString second = Cursor("second.cur", 10, 11);
    OpenThroughFileMenu(first);

    // Apply without a change keeps the cursor's own hot spot.
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    ASSERT_TRUE(HotSpotDialog()->isVisible());
    EXPECT_EQ(HotSpotShown(), QPoint(3, 4));
    EXPECT_EQ(MarkShown(), QPoint(3, 4));
    ASSERT_TRUE(ClickComponentByName(HotSpotDialog(), "suiButton1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "Save1"));
    EXPECT_EQ(CursorHotSpot(first), QPoint(3, 4));

    TypeHotSpot(5, 9);
    ASSERT_TRUE(ClickComponentByName(HotSpotDialog(), "suiButton1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "Save1"));
    EXPECT_EQ(CursorHotSpot(first), QPoint(5, 9));

    // Another cursor shows its own, not the one just applied to the first.
    ASSERT_TRUE(ClickComponentByName(HotSpotDialog(), "suiButton4"));
    OpenThroughFileMenu(second);
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    EXPECT_EQ(HotSpotShown(), QPoint(10, 11));
    EXPECT_EQ(MarkShown(), QPoint(10, 11));
    ASSERT_TRUE(ClickComponentByName(HotSpotDialog(), "suiButton1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "Save1"));
    EXPECT_EQ(CursorHotSpot(second), QPoint(10, 11));

    // A format added to the first takes the hot spot chosen for its format in front.
    auto* firstDoc = qobject_cast<Tnewiconview*>(FindForm("iconview2"));
    ASSERT_TRUE(firstDoc);
    EXPECT_EQ(firstDoc->FormatHotSpot(firstDoc->CurrentFormat()), QPoint(5, 9));
    EXPECT_EQ(firstDoc->FormatHotSpot(firstDoc->FormatCount() + 1), QPoint(5, 9));
}

TEST_F(BuildersSeams, TheCursorBuilderStartsCleanAfterAnOpenedFileAndHandedFramesKeepTheirCursorsHotSpot)
{
    // An animated cursor whose 48-pixel frame sits at 10, 13, opened with the builder's own Open.
    const QString opened = dir.filePath("opened.ani");
    {
        HandOver(0xFF00FF00u);
        editani->SetHotSpot(10, 13);
        saveFile = opened;
        ASSERT_TRUE(ClickComponentByName(editani, "SaveBtn"));
        ASSERT_EQ(AniHotSpots(opened), std::vector<QPoint>{QPoint(10, 13)});
    }
    openFile = opened;
    ASSERT_TRUE(ClickComponentByName(editani, "OpenBtn"));
    ASSERT_EQ(editani->FrameCount(), 1);
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));

    // Four frames from icon documents: Test and Save show and write 0, 0.
    for (QRgb colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u})
        HandOver(colour);
    ASSERT_EQ(editani->FrameCount(), 4);
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(0, 0));
    EXPECT_EQ(MarkShown(), QPoint(0, 0));
    saveFile = dir.filePath("clean.ani");
    ASSERT_TRUE(ClickComponentByName(editani, "SaveBtn"));
    EXPECT_EQ(AniHotSpots(saveFile), std::vector<QPoint>(4, QPoint(0, 0)));

    // A frame handed over from a 32-pixel cursor keeps the cursor's hot spot, and gives it to the
    // builder, which had none yet: the 48-pixel frames from icons take the same point of theirs.
    OpenThroughFileMenu(Cursor("pointer.cur", 3, 4));
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
    saveFile = dir.filePath("mixed.ani");
    ASSERT_TRUE(ClickComponentByName(editani, "SaveBtn"));
    EXPECT_EQ(AniHotSpots(saveFile), (std::vector<QPoint>{{5, 6}, {5, 6}, {5, 6}, {5, 6}, {3, 4}}));
    // With that frame in the first slot, Test shows the hot spot Save wrote for it.
    for (int k = 0; k < 4; ++k) {
        editani->Image1MouseDown(dynamic_cast<TObject*>(editani->FindComponent("Image1")), mbLeft, TShiftState(), 5, 5);
        answers = std::vector<int>(questions.size() + 1, mrOk);
        ASSERT_TRUE(ClickComponentByName(editani, "DeleteBtn"));
    }
    ASSERT_EQ(editani->FrameCount(), 1);
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(3, 4));
    EXPECT_EQ(MarkShown(), QPoint(3, 4));
}

TEST_F(BuildersSeams, NoBuilderDialogOpensInTheScratchFolderAndNothingIsSavedThere)
{
    auto inScratch = [](const QString& folder) { return folder.isEmpty() || InScratchFolder(folder); };
    QDir(dir.path()).mkpath("pictures");
    const QString picture = dir.filePath("pictures/red.png");
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(0xFFFF0000u);
    ASSERT_TRUE(red.save(picture));

    // The GIF builder after a document's picture was handed over opens where the user opened a
    // file last; after an Insert, in the folder of the picture inserted.
    OpenThroughFileMenu(Cursor("pointer.cur", 3, 4));
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewGIFProjectFromCurrentImage1"));
    offered.clear();
    openFile = picture;
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "InsertBtn"));
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "InsertBtn"));
    ASSERT_EQ(AnimatorForm->Image()->GetCount(), 3);
    EXPECT_EQ(offered, QStringList({dir.path(), dir.filePath("pictures")}));

    // Save as opens in the user's last folder and refuses the scratch folder.
    offered.clear();
    saveFile = ScratchPath("mine.gif");
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
    EXPECT_EQ(offered, QStringList{dir.filePath("pictures")});
    EXPECT_FALSE(QFile::exists(saveFile));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("scratch folder")) << questions[0].toStdString();
    EXPECT_TRUE(AnimatorForm->Modified);

    // The animated cursor builder's Insert after an animated cursor was opened.
    const QString ani = dir.filePath("published.ani");
    QFile published(ani);
    ASSERT_TRUE(published.open(QIODevice::WriteOnly));
    published.write(ReadTestData("open/test-animation.ani"));
    published.close();
    openFile = ani;
    ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
    ASSERT_TRUE(editani && editani->FrameCount() > 0);
    offered.clear();
    openFile.clear();
    ASSERT_TRUE(ClickComponentByName(editani, "InsertBtn"));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_FALSE(inScratch(offered[0])) << offered[0].toStdString();

    // Its Save refuses the scratch folder too.
    questions.clear();
    saveFile = ScratchPath("mine.ani");
    ASSERT_TRUE(ClickComponentByName(editani, "SaveBtn"));
    EXPECT_FALSE(QFile::exists(saveFile));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("scratch folder")) << questions[0].toStdString();
}

// The windows the main window opens while the animated cursor builder stays on top show above it:
// File Associations, which does not block, comes up in the builder's layer and leaves it when it
// is closed; Editing Options, Resize and Create a New Icon are modal, and no window stays on top
// of them while they show.
TEST_F(BuildersSeams, WindowsOpenedBesideTheCursorBuilderShowAboveIt)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(editani && editani->isVisible() && (editani->windowFlags() & Qt::WindowStaysOnTopHint));

    ASSERT_TRUE(ClickComponentByName(iconmain, "FileAssociations1"));
    ASSERT_TRUE(setfile && setfile->isVisible());
    EXPECT_TRUE(setfile->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(ClickComponentByName(setfile, "suiButton2"));
    EXPECT_FALSE(setfile->isVisible());
    EXPECT_FALSE(setfile->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(editani->windowFlags() & Qt::WindowStaysOnTopHint);

    QStringList modal;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind != TDialogRequest::dkForm)
            return false;
        modal << static_cast<QWidget*>(r.Dialog)->metaObject()->className();
        underAWindowOnTop.push_back(AWindowStaysOnTop());
        r.Result = mrCancel;
        return true;
    });
    for (const char* item : {"EditingOptions1", "Resize1", "New1"})
        ASSERT_TRUE(ClickComponentByName(iconmain, item)) << item;
    EXPECT_EQ(modal, QStringList({"Tsetwindow", "Tsetsize", "Tcreateico"}));
    EXPECT_EQ(underAWindowOnTop, std::vector<bool>(3, false));
    EXPECT_TRUE(editani->windowFlags() & Qt::WindowStaysOnTopHint);

    // With the builder closed, File Associations opens in the ordinary layer.
    editani->Hide();
    EXPECT_FALSE(iconmain->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(ClickComponentByName(iconmain, "FileAssociations1"));
    EXPECT_TRUE(setfile->isVisible());
    EXPECT_FALSE(setfile->windowFlags() & Qt::WindowStaysOnTopHint);
}
