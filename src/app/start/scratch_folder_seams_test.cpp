// The scratch folder as a user meets it: a save aimed into it is refused with a word and the user
// chooses again, before anything is written, so nothing the user saves goes with the clean-up at
// exit; and the clean-up leaves nothing of the run behind.

#include "app/start/testing_window_seams.h"

#include "document/scratch_folder.h"
#include "import/loadimagedorv.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

class ScratchFolderSeams : public WindowSeams {
protected:
    // The person at the screen: each save dialog chooses saveFile (empty cancels it), each
    // question gets the next of answers (No once they run out), and every box's text is kept.
    QString saveFile;
    std::vector<int> answers;
    QStringList questions, boxes;
    std::unique_ptr<TDialogAnswererScope> person;

    void SetUp() override
    {
        WindowSeams::SetUp();
        person = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkSave) {
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(saveFile);
                r.Result = saveFile.isEmpty() ? 0 : 1;
            } else if (r.Text.startsWith("Save changes")) {
                questions << r.Text;
                r.Result = questions.size() <= int(answers.size()) ? answers[size_t(questions.size() - 1)] : mrNo;
            } else if (r.Kind == TDialogRequest::dkMessageBox || r.Kind == TDialogRequest::dkMessageDlg) {
                boxes << r.Text;
                r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDOK : TModalResult{mrOk};
            } else {
                r.Result = r.Kind == TDialogRequest::dkForm ? TModalResult{mrCancel} : IDOK;
            }
            return true;
        });
    }
    void TearDown() override
    {
        person.reset();
        WindowSeams::TearDown();
    }
    // The one box shown since the last look says the target lies in the scratch folder.
    void ExpectRefused(const QString& target)
    {
        ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
        EXPECT_EQ(boxes[0], ScratchSaveRefusal(target));
        EXPECT_FALSE(QFileInfo::exists(target));
        boxes.clear();
    }
    QString InstanceFolder() const
    {
        return dir.filePath("UndoTemp/" + QString::number(QCoreApplication::applicationPid()));
    }
};

} // namespace

// Save As into the scratch folder writes nothing and says why; the user's next choice is written.
// At exit, Yes to the save question with the scratch folder chosen keeps the program and the
// project open instead of closing on a file the clean-up deletes.
TEST_F(ScratchFolderSeams, TheMainWindowsSaveRefusesTheScratchFolder)
{
    const QString scratch = ScratchPath("doc.ico");
    saveFile = scratch;
    ASSERT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
    ExpectRefused(scratch);

    // Save on the new project asks for a file as well, and is refused the same way; so is a name
    // whose extension the dialog's entry adds.
    ASSERT_TRUE(ClickComponentByName(iconmain, "Save1"));
    ExpectRefused(scratch);
    saveFile = ScratchPath("doc");
    ASSERT_TRUE(ClickComponentByName(iconmain, "Save1"));
    ExpectRefused(scratch);

    saveFile = scratch;
    answers = {mrYes};
    ASSERT_TRUE(ClickComponentByName(iconmain, "Exit1"));
    EXPECT_EQ(questions.size(), 1);
    ExpectRefused(scratch);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(FindForm("iconview1"));

    const QString mine = dir.filePath("doc.ico");
    saveFile = mine;
    ASSERT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(mine));
}

// The import window's Export ICL refuses the scratch folder the same way, and writes the library
// where the user chooses next.
TEST_F(ScratchFolderSeams, TheImportWindowsExportRefusesTheScratchFolder)
{
    saveFile.clear();
    {
        TDialogAnswererScope opening([](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkOpen)
                return false;
            static_cast<TOpenDialog*>(r.Dialog)->SetFileName(TestDataPath("iconlib/many_groups.dll"));
            r.Result = 1;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
    }
    QApplication::processEvents();
    Tloadimagedorv* window = nullptr;
    for (TForm* f : Screen->FormList())
        if (auto* w = qobject_cast<Tloadimagedorv*>(f))
            window = w;
    ASSERT_TRUE(window && window->LibraryMode);
    boxes.clear();

    const QString scratch = ScratchPath("library.icl");
    saveFile = scratch;
    ASSERT_TRUE(ClickComponentByName(window, "ICL1"));
    ExpectRefused(scratch);

    const QString mine = dir.filePath("library.icl");
    saveFile = mine;
    ASSERT_TRUE(ClickComponentByName(window, "ICL1"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_GT(QFileInfo(mine).size(), 0);
}

// After the program closes, nothing of the run stays in "UndoTemp": not this instance's folder
// with the document's undo folder in it, nor the test cursor the hot-spot command wrote beside it.
TEST_F(ScratchFolderSeams, ClosingLeavesNothingOfTheRunInTheScratchFolder)
{
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn42")); // Clear, which keeps the first undo state
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    const QString cursor = iconmain->HotSpotCursorPath();
    ASSERT_TRUE(QFileInfo::exists(cursor));
    ASSERT_TRUE(QFileInfo(InstanceFolder() + "/iconview1").isDir());

    answers = {mrNo};
    ASSERT_TRUE(ClickComponentByName(iconmain, "Exit1"));
    ASSERT_TRUE(Application->Terminated());
    EXPECT_FALSE(QFileInfo::exists(InstanceFolder()));
    EXPECT_FALSE(QFileInfo::exists(cursor));
    EXPECT_TRUE(QFileInfo(dir.filePath("UndoTemp")).isDir());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}
