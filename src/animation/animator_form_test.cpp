#include "animation/animator_form.h"
#include "animation/gif_preview.h"
#include "animation/palette_form.h"

#include "controls/combo_edit.h"
#include "controls/spin_edit.h"
#include "document/scratch_folder.h"
#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/check_box.h"
#include "framework/clipboard.h"
#include "framework/combo_box.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/label.h"
#include "framework/memo.h"
#include "framework/string_list.h"
#include "framework/speed_button.h"
#include "imaging/gif/gif_animator.h"
#include "imaging/gif/gif_image.h"
#include "platform/program_paths.h"
#include "platform/registry_store.h"
#include "testsupport/peak_memory.h"
#include "testsupport/testdata.h"

#include "framework/commands.h"
#include "framework/page_control.h"
#include "framework/paint_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Stands for the desktop's browser: it records what it was asked to show.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    // Every URL the desktop was asked to open, in order; the tests expect the scratch preview file
    // here.
    QList<QUrl> shown;
public slots:
    // Registered by name as the handler for file URLs, so it must stay a slot for the desktop
    // services to invoke it.
    void Show(const QUrl& url) { shown << url; }
};

class GifBuilder : public ::testing::Test {
protected:
    BrowserStandIn browser;
    QTemporaryDir dir;
    std::unique_ptr<TAnimatorForm> form;
    std::unique_ptr<TDialogAnswererScope> answers;
    QString saveAs;           // the file the Save dialog chooses; empty cancels it
    QString openFile;         // the file the Open dialog chooses; empty cancels it
    int saveQuestion = mrNo;  // the answer to "Save changes to current animation?"
    QStringList questions;
    QStringList errors;
    QStringList saveStarted;  // the name each Save dialog started with

    void SetUp() override
    {
        // Registry values go to a text file in the temporary folder, so each test starts without
        // stored placement or folders.
        qputenv("BRELNOVA_REGISTRY", dir.filePath("registry.txt").toUtf8());
        SetProgramFolder(dir.path());
        RegisterGifFormat();
        // From here on, opening a file URL through QDesktopServices calls browser.Show instead of
        // starting a program.
        QDesktopServices::setUrlHandler("file", &browser, "Show");
        // Returning true marks a request handled with r.Result as the answer; returning false
        // leaves it to whatever else answers dialogs.
        answers = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkSave || r.Kind == TDialogRequest::dkOpen) {
                const QString chosen = r.Kind == TDialogRequest::dkSave ? saveAs : openFile;
                // Only Save dialogs record their starting name, read before it is replaced by the
                // chosen one, so a test can see what the dialog offered.
                if (r.Kind == TDialogRequest::dkSave)
                    saveStarted << static_cast<TOpenDialog*>(r.Dialog)->FileName();
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(chosen);
                // An empty choice gives result 0, the cancel path; any name gives 1.
                r.Result = chosen.isEmpty() ? 0 : 1;
                return true;
            }
            // Matched by text before the kind checks, so this question, whatever its kind, gets
            // saveQuestion and is never counted as an error.
            if (r.Text == "Save changes to current animation?") {
                questions << r.Text;
                r.Result = saveQuestion;
                return true;
            }
            // Plain message boxes count as errors: recorded and dismissed.
            if (r.Kind == TDialogRequest::dkMessageBox) {
                errors << r.Text;
                r.Result = 1;
                return true;
            }
            // Any other question, such as one about replacing a file, gets the same answer as the
            // save question.
            if (r.Kind == TDialogRequest::dkMessageDlg) {
                questions << r.Text;
                r.Result = saveQuestion;
                return true;
            }
            return false;
        });
        // Built after the answerer exists, so anything the constructor asks is answered.
        form = std::make_unique<TAnimatorForm>();
    }
    void TearDown() override
    {
        // The window is destroyed while the answerer and program folder are still in place, so
        // anything it asks or stores on its way out stays inside the temporary setup.
        form.reset();
        answers.reset();
        QDesktopServices::unsetUrlHandler("file");
        SetProgramFolder(QString());
        qunsetenv("BRELNOVA_REGISTRY");
    }

    // A picture file of one colour with a transparent quarter.
    QString Picture(const QString& name, QRgb colour, int w = 20, int h = 10)
    {
        // ARGB32 keeps an alpha channel, so the quarter cleared below is really transparent.
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(colour);
        // Pixel value 0 is transparent black. At the default 20 x 10 the cleared quarter is x 0..9
        // and y 0..4, so (0,0) is transparent and (15,8) shows the colour.
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x)
                image.setPixel(x, y, 0);
        const QString path = dir.filePath(name);
        // A non-fatal check: a failed save is reported and the path is still returned.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    TGIFImage* Gif() const { return form->Image(); }
    template <class T>
    T* Part(const char* name) const { return qobject_cast<T*>(form->FindComponent(QLatin1String(name))); }
    QString Text(const char* name) const { return Part<TLabel>(name)->Caption(); }
    bool Enabled(const char* name) const { return qobject_cast<TControl*>(form->FindComponent(QLatin1String(name)))->Enabled(); }
    // Read through the frame bitmap's canvas, so the result is a TColor, not a QRgb.
    TColor PixelColour(TGIFFrame* frame, int x, int y) const { return frame->GetBitmap()->Canvas()->Pixel(x, y); }

    // Three frames: red, green, blue, each marked by its delay.
    void BuildThree()
    {
        // As the user inserts them, from files of several formats.
        for (const auto& [name, colour] : {std::pair{"a.png", qRgb(255, 0, 0)}, {"b.bmp", qRgb(0, 255, 0)}, {"c.tif", qRgb(0, 0, 255)}}) {
            // The Insert dialog is answered with this file.
            openFile = Picture(name, colour);
            form->InsertBtnClick(nullptr);
        }
        // Cleared so that later Open or Insert dialogs cancel unless a test chooses a file again.
        openFile.clear();
        for (int i = 0; i < 3; ++i)
            Gif()->GetFrame(i)->SetDelay(uint16_t(100 * (i + 1)));
    }
    std::vector<int> Delays() const
    {
        std::vector<int> d;
        for (int i = 0; i < Gif()->GetCount(); ++i)
            d.push_back(Gif()->GetFrame(i)->Delay());
        return d;
    }
};

// The full round trip. Properties are set through the controls, saved through Save with no name
// yet, reopened into an empty builder and compared one by one, then checked byte for byte and with
// an external GIF inspector.
TEST_F(GifBuilder, AThreeFrameAnimationIsSavedAndReadBackWithEveryProperty)
{
    BuildThree();
    ASSERT_EQ(Gif()->GetCount(), 3);
    EXPECT_EQ(Text("GIFVersion"), "89a");

    // Set through the window's own controls, as a person would.
    form->SelectFrame(1, true);
    // The spin edit shows a tenth of the stored delay: 25 here reads back as 250.
    Part<TRxSpinEdit>("DelayTime")->SetValue(25);
    Part<TComboBox>("DisposalCombo")->SetItemIndex(2);
    // The change handler is run by hand after the index is set, and the disposal of 2 asserted
    // below depends on that call.
    Part<TComboBox>("DisposalCombo")->OnChange(nullptr);
    // Moves the second frame 4 pixels right; with its width of 20 it now reaches x 24, so the
    // screen width asserted below is 24.
    Part<TRxSpinEdit>("ImageLeft")->SetValue(4);
    form->SelectFrame(2, true);
    Gif()->GetFrame(2)->SetTransparentColor(TColor(0xFF0000)); // blue, as TColor
    // The background is picked from the palette of the third frame, the only one holding blue.
    {
        // Answers only the palette window; any other request returns false and falls through to
        // the fixture's answerer.
        TDialogAnswererScope pick([](TDialogRequest& r) {
            auto* palette = qobject_cast<TPaletteForm*>(r.Dialog);
            if (r.Kind != TDialogRequest::dkForm || !palette)
                return false;
            int row = -1, col = -1;
            // FindColorCell fills row and col with that colour's cell; selecting that cell and
            // answering OK makes the pick.
            palette->FindColorCell(TColor(0xFF0000), row, col);
            auto* grid = dynamic_cast<TDrawGrid*>(palette->FindComponent("ColorGrid"));
            grid->SetRow(row);
            grid->SetCol(col);
            r.Result = mrOk;
            return true;
        });
        form->BackColorButtonClick(nullptr);
    }
    // ColorToRGB resolves the stored colour so it can be compared with a plain TColor, where
    // 0xFF0000 in blue-green-red order is blue.
    EXPECT_EQ(ColorToRGB(Gif()->GetBackgroundColor()), TColor(0xFF0000));
    Part<TCheckBox>("LoopBox")->SetChecked(true);
    Part<TRxSpinEdit>("RepeatCnt")->SetValue(3);
    Part<TMemo>("FrameComment")->Lines()->SetText("third frame");
    Part<TMemo>("TrailingComment")->Lines()->SetText("made here\nsecond line");
    EXPECT_EQ(Gif()->GetFrame(1)->Delay(), 250);
    EXPECT_EQ(Gif()->GetFrame(1)->Disposal(), 2);
    EXPECT_EQ(Gif()->GetScreenWidth(), 24); // the screen grew to cover the moved frame
    EXPECT_TRUE(Gif()->Looping);
    EXPECT_EQ(Gif()->RepeatCount, 3);
    EXPECT_TRUE(form->Modified);

    saveAs = dir.filePath("three.gif");
    // With FileName empty, Save goes through the Save As dialog, which the fixture answers with
    // saveAs.
    form->SaveBtnClick(nullptr); // no name yet: Save asks for one
    EXPECT_FALSE(form->Modified);
    EXPECT_EQ(form->FileName, saveAs);
    EXPECT_TRUE(form->Caption().endsWith(" - three.gif")) << form->Caption().toStdString();
    // The bytes of the first save, compared again after the second save.
    const QByteArray written = [&] { QFile f(saveAs); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    ASSERT_TRUE(written.startsWith("GIF89a"));
    // The screen's background index names blue in the global table.
    ASSERT_TRUE(uint8_t(written[10]) & 0x80);
    // In the GIF logical screen descriptor, byte 10 holds the global colour table flag 0x80 and
    // byte 11 the background index. The global table starts at byte 13 with three bytes per entry,
    // so index 2 would be bytes 19 to 21, which must be pure blue.
    const int background = uint8_t(written[11]);
    EXPECT_EQ(written.mid(13 + 3 * background, 3), QByteArray("\x00\x00\xFF", 3));

    // New empties the builder, so the reopen below starts from nothing.
    form->NewBtn1Click(nullptr);
    EXPECT_EQ(Gif()->GetCount(), 0);
    openFile = saveAs;
    form->OpenBtnClick(nullptr);
    ASSERT_EQ(Gif()->GetCount(), 3);
    EXPECT_FALSE(form->Modified);
    // Order and values survive: 100 and 300 from BuildThree, 250 from the spin edit.
    EXPECT_EQ(Delays(), (std::vector<int>{100, 250, 300}));
    EXPECT_EQ(Gif()->GetFrame(1)->Disposal(), 2);
    EXPECT_EQ(Gif()->GetFrame(1)->Origin().X, 4);
    EXPECT_EQ(ColorToRGB(Gif()->GetFrame(2)->TransparentColor()), TColor(0xFF0000));
    EXPECT_EQ(ColorToRGB(Gif()->GetBackgroundColor()), TColor(0xFF0000));
    EXPECT_TRUE(Gif()->Looping);
    EXPECT_EQ(Gif()->RepeatCount, 3);
    EXPECT_EQ(Gif()->GetFrame(2)->GetComment()->Text().trimmed(), "third frame");
    EXPECT_EQ(Gif()->GetComment()->Count(), 2);
    // Pixels as inserted: the visible part keeps its colour.
    EXPECT_EQ(ColorToRGB(PixelColour(Gif()->GetFrame(0), 15, 8)), TColor(0x0000FF));
    EXPECT_EQ(ColorToRGB(PixelColour(Gif()->GetFrame(2), 15, 8)), TColor(0xFF0000));
    // The transparent quarter became the frame's transparent colour.
    EXPECT_EQ(PixelColour(Gif()->GetFrame(0), 0, 0), ColorToRGB(Gif()->GetFrame(0)->TransparentColor()));

    // Saving again without a stroke writes the same file.
    form->SaveBtnClick(nullptr);
    // Rereads the file after the second save; equal bytes show that saving an unchanged animation
    // writes the same file.
    QFile again(saveAs);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), written);

    // The external check runs only where the inspector is installed; everything before it has
    // already been asserted.
    const QString gifsicle = QStandardPaths::findExecutable("gifsicle");
    if (gifsicle.isEmpty())
        GTEST_SKIP() << "gifsicle is not installed";
    QProcess info;
    info.start(gifsicle, {"--info", saveAs});
    // Waits at most ten seconds for the inspector.
    ASSERT_TRUE(info.waitForFinished(10000));
    EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains("3 images")) << out.toStdString();
    EXPECT_TRUE(out.contains("loop count 3")) << out.toStdString();
    // The inspector must report the same background index that was read from byte 11.
    EXPECT_TRUE(out.contains(QString("background %1").arg(background))) << out.toStdString();
}

TEST_F(GifBuilder, InsertPutsTheFrameAfterTheCurrentOneAndPasteAppends)
{
    BuildThree();
    form->SelectFrame(1, true);
    // New frames have delay 0, which makes them visible in Delays(). From current frame 1, the new
    // frame lands at index 2 and becomes current.
    form->InsertPictureFile(Picture("new.png", qRgb(9, 9, 9)));
    EXPECT_EQ(Delays(), (std::vector<int>{100, 200, 0, 300}));
    EXPECT_EQ(Gif()->FrameIndex, 2);

    form->SelectFrame(0, true);
    // From frame 0 the insert lands at index 1, which shifts the earlier insert to index 3.
    form->InsertPictureFile(Picture("new2.png", qRgb(8, 8, 8)));
    EXPECT_EQ(Delays(), (std::vector<int>{100, 0, 200, 0, 300}));
    EXPECT_EQ(Gif()->FrameIndex, 1);

    // Copy the third frame (delay 200) through the "GIF Image" format; paste appends it.
    form->SelectFrame(2, true);
    // Frame 2 is now the original green frame with delay 200, as the pasted copy's delay and
    // colour confirm.
    form->CopyBtnClick(nullptr);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_GIFIMAGE));
    EXPECT_TRUE(Enabled("PasteBtn"));
    // Paste ignores the current frame and appends: 5 frames become 6, and index 5 becomes current.
    form->PasteBtnClick(nullptr);
    ASSERT_EQ(Gif()->GetCount(), 6);
    EXPECT_EQ(Gif()->FrameIndex, 5);
    EXPECT_EQ(Gif()->GetFrame(5)->Delay(), 200);
    // 0x00FF00 is green in either byte order.
    EXPECT_EQ(ColorToRGB(PixelColour(Gif()->GetFrame(5), 15, 8)), TColor(0x00FF00));

    // Cut takes the current frame away after copying it.
    form->CutBtnClick(nullptr);
    // Removing the last frame leaves the frame before it, index 4, current.
    EXPECT_EQ(Gif()->GetCount(), 5);
    EXPECT_EQ(Gif()->FrameIndex, 4);
}

TEST_F(GifBuilder, FirstInsertsUseScratchNumbersOneAndTwoAndAFileThatIsNoPictureAddsNothing)
{
    // The first two inserts into a new builder leave the numbered GIF files and the PNG copy
    // asserted below in the scratch folder.
    openFile = Picture("first.png", qRgb(1, 2, 3));
    form->InsertBtnClick(nullptr);
    openFile = Picture("second.png", qRgb(4, 5, 6));
    form->InsertBtnClick(nullptr);
    EXPECT_TRUE(QFile::exists(ScratchPath("gif1.gif")));
    EXPECT_TRUE(QFile::exists(ScratchPath("gif2.gif")));
    EXPECT_TRUE(QFile::exists(ScratchPath("gifgifgif.png")));
    ASSERT_EQ(Gif()->GetCount(), 2);
    // The visible colour survives the key colour: no visible pixel turned transparent.
    TGIFFrame* f = Gif()->GetFrame(1);
    // Frame 1 is the second insert: its visible pixel differs from its transparent colour, while
    // its cleared corner equals it.
    EXPECT_NE(PixelColour(f, 15, 8), ColorToRGB(f->TransparentColor()));
    EXPECT_EQ(PixelColour(f, 0, 0), ColorToRGB(f->TransparentColor()));

    QFile bad(dir.filePath("bad.gif"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A GIF header followed by one byte, too short to hold a logical screen descriptor.
    bad.write("GIF89a\x01");
    bad.close();
    // The refusal raises out of InsertPictureFile, and the frame count stays at 2.
    EXPECT_ANY_THROW(form->InsertPictureFile(bad.fileName()));
    EXPECT_EQ(Gif()->GetCount(), 2);
}

TEST_F(GifBuilder, LoopingAndRepeatFollowEachOther)
{
    BuildThree();
    auto* loop = Part<TCheckBox>("LoopBox");
    auto* repeatAll = Part<TCheckBox>("RepeatForever");
    auto* count = Part<TRxSpinEdit>("RepeatCnt");
    // Looping is switched on first, because the repeat controls are disabled while it is off, as
    // the end of this test shows.
    loop->SetChecked(true);
    count->SetValue(0);
    // The handler is called by hand. A count of 0 means repeat forever, so the box gets checked
    // and RepeatCount becomes 0.
    count->OnChange(count);
    EXPECT_TRUE(repeatAll->Checked());
    EXPECT_EQ(Gif()->RepeatCount, 0);
    // No handler call this time: the checks below rely on the value change alone to uncheck the
    // box and store 3.
    count->SetValue(3);
    EXPECT_FALSE(repeatAll->Checked());
    EXPECT_EQ(Gif()->RepeatCount, 3);
    // Checking repeat forever sets RepeatCount to 0 but keeps 3 in the spin edit.
    repeatAll->SetChecked(true);
    EXPECT_EQ(Gif()->RepeatCount, 0);
    EXPECT_EQ(count->GetValueAsInteger(), 3);
    // Turning looping off clears Looping and disables both repeat controls.
    loop->SetChecked(false);
    EXPECT_FALSE(loop->Checked());
    EXPECT_FALSE(repeatAll->Enabled());
    EXPECT_FALSE(count->Enabled());
    EXPECT_FALSE(Gif()->Looping);
}

TEST_F(GifBuilder, ThumbnailsFollowTheCurrentFrame)
{
    // Each insert goes after the current frame, so nine inserts give frames 0 to 8, more than the
    // four thumbnails can show.
    for (int i = 0; i < 9; ++i)
        form->InsertPictureFile(Picture(QString("f%1.png").arg(i), qRgb(i * 20, 0, 0)));
    // No1 to No4 show the 1-based numbers of the four visible thumbnails.
    form->SelectFrame(0, true);
    EXPECT_EQ(Text("No1"), "1");
    // The last frame shows in the last panel, so the range is 6 to 9.
    form->SelectFrame(8, true);
    EXPECT_EQ(Text("No1"), "6");
    EXPECT_EQ(Text("No4"), "9");
    // Frame 1 lies before the visible range, so the range now starts at it: 2 to 5.
    form->SelectFrame(1, true);
    EXPECT_EQ(Text("No1"), "2");
    EXPECT_EQ(Text("No4"), "5");
    // The duration shows the delay in hundredths; a disposal beyond 3 shows "Undefined".
    Gif()->GetFrame(1)->SetDelay(250);
    Gif()->GetFrame(1)->SetDisposal(5);
    // Reads the frame back into the controls: a delay of 250 shows as 25, and disposal 5, beyond
    // the combo's items, shows index 0.
    form->ShowProperties();
    EXPECT_EQ(Part<TRxSpinEdit>("DelayTime")->GetValueAsInteger(), 25);
    EXPECT_EQ(Part<TComboBox>("DisposalCombo")->ItemIndex(), 0);
}

// A file of 2,863 bytes whose frames reach across a screen of 833 x 42593 while covering almost
// none of it: opened and shown, it costs one screen of memory, composed in place, never a copy of
// it per frame or per thumbnail.
TEST_F(GifBuilder, AFileWhoseFramesBarelyCoverAHugeScreenOpensInOneScreenOfMemory)
{
    // Resident memory, not address space: the toolkit's drawing threads reserve room they never
    // touch.
    auto peakResident = [] { return ProcessStatusBytes("VmHWM:"); };
    // VmHWM in /proc/self/status is the peak resident size, so this measure never falls. A result
    // of 0 means the field could not be read.
    if (peakResident() == 0)
        GTEST_SKIP() << "no /proc/self/status here";
    openFile = dir.filePath("barely-covered.gif");
    // Copied under a .gif name so the Open dialog, answered with openFile, picks it.
    ASSERT_TRUE(QFile::copy(TestDataPath("fuzz/gif_image_fuzz/screen-833x42593-barely-covered"), openFile));
    // Shown so that selecting frames and grabbing the window really paints the frame and its
    // thumbnails.
    form->show();
    // One screen of 32-bit pixels is 833 x 42593 x 4 = 141,919,876 bytes. The peak before opening
    // is taken after the window is shown.
    const long long screen = 833LL * 42593 * 4, before = peakResident();
    form->OpenBtnClick(nullptr);
    ASSERT_GT(Gif()->GetCount(), 1);
    for (int f = 0; f < Gif()->GetCount(); ++f) {
        // Each frame is made current and the window grabbed, so every frame is composed and
        // painted at least once.
        form->SelectFrame(f, true);
        form->grab();
    }
    // The allowance is one screen plus 48 MiB (48 << 20 bytes); one copy of the screen per frame
    // or per thumbnail would exceed it.
    EXPECT_LT(peakResident() - before, screen + (48LL << 20));
}

TEST_F(GifBuilder, MovingAndDeletingFramesAndTheButtonsTheyLeave)
{
    BuildThree();
    form->SelectFrame(0, true);
    // ToolButton11 moves the current frame one place earlier; at frame 0 it changes nothing.
    form->ToolButton11Click(nullptr); // the first frame cannot move backward
    EXPECT_EQ(Delays(), (std::vector<int>{100, 200, 300}));
    // Down swaps frames 0 and 1, and the current index follows the moved frame to 1.
    form->DownBtnClick(nullptr);
    EXPECT_EQ(Delays(), (std::vector<int>{200, 100, 300}));
    EXPECT_EQ(Gif()->FrameIndex, 1);
    form->SelectFrame(2, true);
    form->DownBtnClick(nullptr); // nor the last forward
    EXPECT_EQ(Delays(), (std::vector<int>{200, 100, 300}));

    // With the clipboard empty, Paste has nothing to offer and must be disabled once the frames
    // are gone.
    Clipboard()->Clear();
    for (int i = 0; i < 3; ++i)
        form->DeleteBtnClick(nullptr);
    EXPECT_EQ(Gif()->GetCount(), 0);
    // With no frames, only New, Open, Insert and the close button stay enabled.
    for (const char* on : {"newbtn", "OpenBtn", "InsertBtn", "suiButton6"})
        EXPECT_TRUE(Enabled(on)) << on;
    for (const char* off : {"SaveBtn", "saveasbtn", "CutBtn", "CopyBtn", "DeleteBtn", "PasteBtn", "UpBtn", "DownBtn", "left",
                            "reght", "edit", "Previewsee", "see"})
        EXPECT_FALSE(Enabled(off)) << off;
}

TEST_F(GifBuilder, PendingChangesAreAskedAboutAndTheBrowserPreviewKeepsThem)
{
    BuildThree();
    // Cancel on the save question must stop Open before its dialog, so never.gif need not exist.
    saveQuestion = mrCancel;
    openFile = dir.filePath("never.gif");
    form->OpenBtnClick(nullptr);
    ASSERT_EQ(questions, QStringList{"Save changes to current animation?"});
    EXPECT_EQ(Gif()->GetCount(), 3); // cancelled before the open dialog

    // Closing asks too; Cancel keeps the window and its frames.
    form->Show();
    // The close button runs the close query, which asks again; Cancel keeps the window shown.
    form->suiButton6Click(nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(questions.size(), 2);

    // The preview writes the scratch preview file without saving the user's file, so Modified and
    // FileName are unchanged.
    form->seeClick(nullptr);
    EXPECT_TRUE(QFile::exists(ScratchPath("gifpreview.gif")));
    EXPECT_TRUE(form->Modified);
    EXPECT_TRUE(form->FileName.isEmpty());

    // A file that is no GIF is refused and changes nothing: the frames and their changes stay.
    QFile bad(dir.filePath("bad.gif"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a gif at all");
    bad.close();
    // No lets Open go past the save question to the bad file.
    saveQuestion = mrNo;
    openFile = bad.fileName();
    form->OpenBtnClick(nullptr);
    EXPECT_EQ(Gif()->GetCount(), 3);
    EXPECT_TRUE(form->Modified);
    EXPECT_TRUE(form->FileName.isEmpty());
    // The refusal shows as exactly one message box.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(GifBuilder, TheBrowserOnlyShowsTheAnimationWhichKeepsItsFileAndFolders)
{
    BuildThree();
    saveAs = dir.filePath("kept.gif");
    // ToolButton13 is Save As; it names the animation kept.gif.
    form->ToolButton13Click(nullptr);
    ASSERT_EQ(form->FileName, saveAs);
    // Deleting a frame leaves unsaved changes to preview.
    form->DeleteBtnClick(nullptr);
    ASSERT_TRUE(form->Modified);
    auto* save = Part<TSaveDialog>("SaveDialog");
    auto* open = Part<TOpenDialog>("OpenDialog");
    // The dialogs' names and folders and the caption, captured so the test can show the preview
    // changes none of them.
    const QStringList before = {save->FileName(), save->InitialDir(), open->FileName(), open->InitialDir(), form->Caption()};

    ASSERT_TRUE(ClickComponentByName(form.get(), "see"));
    ASSERT_EQ(browser.shown.size(), 1);
    EXPECT_EQ(browser.shown[0].toLocalFile(), ScratchPath("gifpreview.gif"));
    EXPECT_TRUE(QFile::exists(ScratchPath("gifpreview.gif")));
    EXPECT_EQ(form->FileName, saveAs);
    EXPECT_TRUE(Enabled("SaveBtn"));
    EXPECT_TRUE(form->Modified);
    EXPECT_EQ((QStringList{save->FileName(), save->InitialDir(), open->FileName(), open->InitialDir(), form->Caption()}), before);
    EXPECT_TRUE(errors.isEmpty());

    // With no browser to show it, the builder says so.
    QDesktopServices::setUrlHandler("file", &browser, "NoBrowserHere");
    ASSERT_TRUE(ClickComponentByName(form.get(), "see"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("There is no browser to show the animation.")) << errors[0].toStdString();
    EXPECT_EQ(form->FileName, saveAs);
}

TEST_F(GifBuilder, AfterOpeningOneFrameThePagesHaveTheFocusAndTheStatusLineIsHidden)
{
    // A one-frame file is saved and the builder starts over, so the Open below reads that file
    // while three frames are held.
    openFile = Picture("one.png", qRgb(0, 0, 255));
    form->InsertBtnClick(nullptr);
    saveAs = dir.filePath("one.gif");
    form->ToolButton13Click(nullptr);
    form->NewBtn1Click(nullptr);
    // Three frames, with the focus on the frame position as a click on a thumbnail leaves it.
    BuildThree();
    form->Show();
    QApplication::processEvents();
    // A left click on the second thumbnail leaves the focus on the frame position control.
    form->PaintBoxMouseDown(Part<TPaintBox>("PaintBox2"), mbLeft, TShiftState(), 5, 5);
    ASSERT_TRUE(Part<TControl>("FramePos")->Focused());
    auto* status = Part<TControl>("Status");
    auto* progress = Part<TControl>("Progress");
    EXPECT_FALSE(status->Visible());

    // Both show while the file opens.
    bool shownWhileOpening = false;
    // Answers the save question with No and the Open dialog with the one-frame file, and records
    // whether the status line and progress bar both show when the dialog is answered.
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Text == "Save changes to current animation?") {
            r.Result = mrNo; // the three frames need not be kept
            return true;
        }
        if (r.Kind != TDialogRequest::dkOpen)
            return false;
        shownWhileOpening = status->Visible() && progress->Visible();
        static_cast<TOpenDialog*>(r.Dialog)->SetFileName(saveAs);
        r.Result = 1;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(form.get(), "OpenBtn"));
    ASSERT_EQ(Gif()->GetCount(), 1);
    EXPECT_TRUE(shownWhileOpening);
    EXPECT_FALSE(status->Visible());
    EXPECT_FALSE(progress->Visible());
    // With one frame the frame position is disabled, so the focus it held moves to the page
    // control.
    EXPECT_FALSE(Part<TControl>("FramePos")->Enabled());
    auto* pages = Part<TPageControl>("PageControl1");
    EXPECT_TRUE(pages->Focused());
}

TEST_F(GifBuilder, EveryButtonOfTheWindowRunsWithAndWithoutFrames)
{
    saveAs = dir.filePath("walk.gif");
    int previews = 0;
    // Every form the buttons open, such as the previews, is counted and cancelled; message dialogs
    // get No; any other request gets 0.
    TDialogAnswererScope forms([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkForm) {
            ++previews;
            r.Result = mrCancel;
            return true;
        }
        if (r.Kind == TDialogRequest::dkSave || r.Kind == TDialogRequest::dkOpen) {
            const QString chosen = r.Kind == TDialogRequest::dkSave ? saveAs : openFile;
            static_cast<TOpenDialog*>(r.Dialog)->SetFileName(chosen);
            r.Result = chosen.isEmpty() ? 0 : 1;
            return true;
        }
        r.Result = r.Kind == TDialogRequest::dkMessageDlg ? mrNo : 0;
        return true;
    });
    // An editor that does nothing, so the edit button finds one installed.
    SetGifFrameEditor([](const QString&) {});
    const char* buttons[] = {"newbtn", "OpenBtn", "SaveBtn", "saveasbtn", "InsertBtn", "CutBtn", "CopyBtn", "PasteBtn", "DeleteBtn",
                             "UpBtn", "DownBtn", "edit", "Previewsee", "see", "left", "reght"};
    // The first round runs with an empty builder, the second with three frames.
    for (bool frames : {false, true}) {
        if (frames)
            BuildThree();
        // Open and Insert choose this picture.
        openFile = Picture("walk.png", qRgb(1, 1, 1));
        for (const char* name : buttons) {
            auto* c = qobject_cast<TControl*>(form->FindComponent(QLatin1String(name)));
            ASSERT_TRUE(c && c->OnClick) << name;
            try {
                // An exception from a handler is reported as a failure that names the button, and
                // the walk goes on.
                c->OnClick(c);
            } catch (const Exception& e) {
                ADD_FAILURE() << name << ": " << e.Message().toStdString();
            }
            // Cut and Delete can empty the builder; it is refilled so the remaining buttons still
            // run with frames.
            if (frames && Gif()->GetCount() == 0)
                BuildThree();
        }
    }
    EXPECT_GE(previews, 1);
    // The edit button wrote a frame as a bitmap to the scratch folder; its number depends on which
    // frame was current.
    EXPECT_TRUE(QFile::exists(ScratchPath("gif0.bmp")) || QFile::exists(ScratchPath("gif1.bmp")) ||
                QFile::exists(ScratchPath("gif2.bmp")));
    // Removed so later tests see no editor.
    SetGifFrameEditor(nullptr);
}

} // namespace

namespace {

TEST_F(GifBuilder, KeepsItsPlacementAndFoldersInTheRegistryUnderItsCompanyAndTitle)
{
    // The window is rebuilt after the title is set, because the key asserted below holds the title
    // and the form's class name.
    form.reset();
    Application->SetTitle("Brelnova Studio");
    form = std::make_unique<TAnimatorForm>();
    Part<TOpenDialog>("OpenDialog")->SetInitialDir(dir.path());
    form->Show();
    form->SetBounds(30, 40, form->Width(), form->Height());
    // Closing stores the placement, whose text begins with the left and top set just before: 30
    // and 40.
    form->Close();
    EXPECT_FALSE(form->isVisible());
    const QString key = "Software\\RX\\Brelnova Studio\\TAnimatorForm";
    RegistryValue v;
    ASSERT_TRUE(RegistryStore::GetValue(HKEY_CURRENT_USER, key, "NormPos", &v));
    EXPECT_TRUE(v.Text().startsWith("30,40,"));
    ASSERT_TRUE(RegistryStore::GetValue(HKEY_CURRENT_USER, key, "OpenDialog_InitialDir", &v));
    EXPECT_EQ(v.Text(), dir.path());
    // The title is cleared again for later tests.
    Application->SetTitle(QString());
}

} // namespace

TEST_F(GifBuilder, SaveAsAsksBeforeWritingOverAFileAndANewAnimationStartsWithNoName)
{
    BuildThree();
    saveAs = dir.filePath("first.gif");
    // The bytes of this first save are kept to show later that the file is not overwritten.
    form->ToolButton13Click(nullptr);
    QFile first(saveAs);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray written = first.readAll();
    first.close();

    // Another animation: its dialog starts with no name, never the file saved before.
    form->NewBtn1Click(nullptr);
    BuildThree();
    questions.clear();
    saveStarted.clear();
    // The unnamed animation's Save As starts with an empty name, as saveStarted records.
    form->ToolButton13Click(nullptr);
    EXPECT_EQ(saveStarted, QStringList{QString()});
    // That file chosen all the same: asked first, and No keeps it.
    ASSERT_EQ(questions.size(), 1);
    // Choosing the existing file asks about replacing it, naming the file; the fixture's answer is
    // No.
    EXPECT_TRUE(questions[0].contains("first.gif") && questions[0].contains("replace")) << questions[0].toStdString();
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), written);
    // No keeps the old file and leaves the animation unnamed.
    EXPECT_TRUE(form->FileName.isEmpty());
}

#include "animator_form_test.moc"

namespace {

// Records the warnings Qt writes while it lives, in place of writing them to the log.
class QtWarningRecorder {
public:
    // Keeps the previous handler so the destructor can restore it; current_ is a single static, so
    // only one recorder may be alive at a time.
    QtWarningRecorder() : previous_(qInstallMessageHandler(Record)) { current_ = this; }
    ~QtWarningRecorder()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    QStringList warnings;

private:
    // Debug and info messages are dropped; warnings and worse are recorded. Nothing is passed on
    // to the previous handler.
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (current_ && type != QtDebugMsg && type != QtInfoMsg)
            current_->warnings << message;
    }
    static inline QtWarningRecorder* current_ = nullptr;
    QtMessageHandler previous_;
};

} // namespace

TEST_F(GifBuilder, OpeningAnAnimationOnScreenLeavesNoPainterOpen)
{
    form->Show();
    QApplication::processEvents();
    openFile = dir.filePath("anim.gif");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/gif/suite/animation.gif"), openFile));
    // Recording starts once the window has settled, so only what the open causes is judged.
    QtWarningRecorder log;
    // Each thumbnail decodes its frame while it paints, and decoding reports progress.
    ASSERT_TRUE(ClickComponentByName(form.get(), "OpenBtn"));
    // Runs the pending paints of the new thumbnails while the recorder is still listening.
    QApplication::processEvents();
    ASSERT_EQ(Gif()->GetCount(), 4);
    // Any warning, such as one about a painter left open, fails the test and is printed.
    EXPECT_TRUE(log.warnings.isEmpty()) << log.warnings.join('\n').toStdString();
}
