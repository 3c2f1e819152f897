#include "mainwindow/save_dispatch.h"

#include "document/scratch_folder.h"
#include "framework/string_list.h"
#include "imaging/icons/icon_library.h"
#include "imaging/icons/multi_icon.h"
#include "mainwindow/testing_file_host.h"
#include "platform/registry_store.h"
#include "testsupport/testdata.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace {

// The dispatch alone: every document command is recorded and counts as run.
class SaveDispatchTest : public FileRoadsTest {
protected:
    void SetUp() override
    {
        FileRoadsTest::SetUp();
        host.OnDocumentCommand = [](const QString&, const QString&) { return true; };
    }
    QStringList Commands() const
    {
        QStringList out;
        for (const QString& line : host.Log)
            if (line != "SaveDialog")
                out << line;
        return out;
    }
};

} // namespace

// Save writes the document's own icon or cursor file back, in any letter case, when the
// "Recently Used:" box shows it, and the box names that file again; a document whose file is no
// icon or cursor (or none) is asked for a name.
TEST_F(SaveDispatchTest, SaveWritesTheDocumentsOwnFileTheBoxShows)
{
    host.Editor.ActiveDocumentName = templ->objectName();
    const struct {
        const char* own;
        const char* command; // empty: the dialog is shown
    } cases[] = {
        {"  /x/App.ico ", "BitBtn21 /x/App.ico"},
        {"/x/App.ICO", "BitBtn21 /x/App.ICO"},
        {"/x/arrow.Cur", "BitBtn22 /x/arrow.Cur"},
        {"/x/notes.txt", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        host.Log.clear();
        templ->SavedFileName = c.own;
        host.ComboText = c.own;
        SaveCommand(host);
        EXPECT_EQ(host.Editor.CurrentFilePath, QString(c.own).trimmed());
        if (*c.command)
            EXPECT_EQ(host.Log, QStringList{c.command});
        else
            EXPECT_EQ(host.Log, QStringList{"SaveDialog"});
        EXPECT_EQ(host.ComboText, QString(c.own).trimmed());
    }
    // With no document in sight Save writes nothing and says why.
    host.Editor.ActiveDocumentName = "iconview9";
    host.Log.clear();
    SaveCommand(host);
    SaveAsCommand(host);
    ExportImagesCommand(host);
    EXPECT_TRUE(host.Log.isEmpty());
    EXPECT_EQ(host.Messages, (QStringList{"There is no project to save.", "There is no project to save.",
                                          "There is no project to export."}));
}

TEST_F(SaveDispatchTest, DialogEntryChoosesTheWriter)
{
    const struct {
        int entry;
        const char* name;
        const char* command;
    } cases[] = {
        {1, "logo", "BitBtn21 logo.ico"},   {1, "logo.ICO", "BitBtn21 logo.ICO"},
        {2, "hand", "BitBtn22 hand.cur"},   {2, "hand.CUR", "BitBtn22 hand.CUR"},
        {4, "p", "Button1 bmp"},            {5, "p", "Button1 gif"},
        {6, "p", "Button1 emf"},            {7, "p", "Button1 wmf"},
        {8, "p", "JpegOptions"},            {9, "p", "Button1 png"},
        {10, "p", "Button1 tif"},           {11, "p", "Button1 tga"},
    };
    for (const auto& c : cases) {
        // Each time a project with no file yet: the box names the file an icon or cursor was
        // just saved to, which the next Save writes without a dialog.
        host.ComboText.clear();
        host.Log.clear();
        host.DialogAnswer = c.name;
        host.SaveFilterIndex = c.entry;
        SaveCommand(host);
        EXPECT_EQ(Commands(), QStringList{c.command}) << c.entry << " " << c.name;
        EXPECT_EQ(host.SaveFileName, c.name);
    }
    EXPECT_FALSE(host.State.SaveNotDone);
    host.Log.clear();
    host.DialogAnswer.clear();
    SaveCommand(host);
    EXPECT_TRUE(Commands().isEmpty());
    // A cancelled dialog is told to whoever asked for the save (the close question).
    EXPECT_TRUE(host.State.SaveNotDone);
}

TEST_F(SaveDispatchTest, IconLibraryIsBuiltFromTheDocumentsIcon)
{
    const QString scratch = ScratchPath("icl.ico");
    host.OnDocumentCommand = [&](const QString& component, const QString& argument) {
        if (component == "BitBtn21" && argument == "icl")
            QFile::copy(TestDataPath("icons/pillow/python.ico"), scratch);
        return true;
    };
    host.SaveFilterIndex = 3;
    for (const char* name : {"set", "Other.ICL"}) {
        host.DialogAnswer = Path(name);
        SaveCommand(host);
    }
    for (const char* written : {"set.icl", "Other.ICL"}) {
        TIconLibrary library;
        library.LoadFromFile(Path(written));
        ASSERT_EQ(library.Icons()->Count(), 1) << written;
        EXPECT_EQ(static_cast<TMultiIcon*>(library.Icons()->Objects(0))->Count(), 3);
    }
    EXPECT_EQ(host.Editor.CommandArgument, Path("Other.ICL"));

    // Without a document nothing is written, not even from the icon of the last save.
    host.OnDocumentCommand = [](const QString&, const QString&) { return false; };
    host.DialogAnswer = Path("none");
    SaveCommand(host);
    EXPECT_FALSE(QFile::exists(Path("none.icl")));
}

// A file the box names that is not the project's own is never written by Save: the project's own
// file is, without a question.
// Save writes the path the box shows: the document's own file unasked; a full path of an icon or
// cursor of another name there, asked first over a file that exists, and the box then names it;
// any other text is the name the save dialog starts with.
TEST_F(SaveDispatchTest, SaveWritesThePathTheBoxShows)
{
    Tnewiconview* doc = host.NewDocumentWindow("iconview1", "Project 1");
    host.Editor.ActiveDocumentName = "iconview1";
    const QString own = Write("own.ico", "own");
    Write("other.ico", "other");
    Write("other.cur", "other");
    const struct {
        const char* combo;
        bool replace;
        const char* asked; // empty: no question
        const char* log;   // the document command run, or "SaveDialog"; empty: none
        const char* box;   // what the box names afterwards
    } cases[] = {
        {"own.ico", true, "", "BitBtn21 own.ico", "own.ico"},
        {"other.ico", false, "other.ico", "", "own.ico"},
        {"other.ico", true, "other.ico", "BitBtn21 other.ico", "other.ico"},
        {"other.cur", true, "other.cur", "BitBtn22 other.cur", "other.cur"},
        {"new.ico", true, "", "BitBtn21 new.ico", "new.ico"},
        {"notes.txt", true, "", "SaveDialog", "own.ico"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combo);
        doc->SavedFileName = doc->LastFileName = own;
        host.Log.clear();
        host.ReplaceQuestions.clear();
        host.ProposedNames.clear();
        host.ReplaceAnswer = c.replace;
        host.DialogAnswer.clear();
        host.ComboText = " " + Path(c.combo) + " ";
        SaveCommand(host);
        EXPECT_EQ(host.ReplaceQuestions, *c.asked ? QStringList{Path(c.asked)} : QStringList{});
        const QString log = *c.log == 'B' ? QString(c.log).section(' ', 0, 0) + " " + Path(QString(c.log).section(' ', 1))
                                           : QString(c.log);
        EXPECT_EQ(host.Log, log.isEmpty() ? QStringList{} : QStringList{log});
        EXPECT_EQ(host.ComboText, Path(c.box));
    }
    // The dialog started with the text typed.
    EXPECT_EQ(host.ProposedNames, QStringList{Path("notes.txt")});
}

// Another open project that holds the file Save would write is said before it is written, and No
// writes nothing; the question stands for the replace question of a file chosen in the dialog. A
// project closed and waiting to be taken down holds no file.
TEST_F(SaveDispatchTest, SaveSaysAnotherOpenDocumentHoldsTheFile)
{
    Tnewiconview* first = host.NewDocumentWindow("iconview1", "New Icon 1");
    Tnewiconview* second = host.NewDocumentWindow("iconview2", "New Icon 2");
    const QString file = Write("same.ico", "same");
    first->SavedFileName = first->LastFileName = file;
    second->SavedFileName = second->LastFileName = file;
    first->SetVisible(true);
    host.Editor.ActiveDocumentName = "iconview2";
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        host.Log.clear();
        host.Questions.clear();
        host.QuestionAnswer = yes;
        host.ComboText = file;
        host.State.SaveNotDone = false;
        SaveCommand(host);
        ASSERT_EQ(host.Questions.size(), 1);
        EXPECT_TRUE(host.Questions[0].startsWith(file + " is open in \"New Icon 1\" too")) << host.Questions[0].toStdString();
        EXPECT_EQ(host.Log, yes ? QStringList{"BitBtn21 " + file} : QStringList{});
        EXPECT_EQ(host.State.SaveNotDone, !yes);
    }
    // Save As to that file asks that question alone.
    host.Log.clear();
    host.Questions.clear();
    host.ReplaceQuestions.clear();
    host.DialogAnswer = file;
    host.SaveFilterIndex = 1;
    SaveAsCommand(host);
    EXPECT_EQ(host.Questions.size(), 1);
    EXPECT_TRUE(host.ReplaceQuestions.isEmpty());
    EXPECT_EQ(host.Log, (QStringList{"SaveDialog", "BitBtn21 " + file}));

    first->SetVisible(false);
    host.Log.clear();
    host.Questions.clear();
    host.ComboText = file;
    SaveCommand(host);
    EXPECT_TRUE(host.Questions.isEmpty());
    EXPECT_EQ(host.Log, QStringList{"BitBtn21 " + file});
}

// An export to an icon or cursor writes a copy: the project's own file stays the one Save writes.
TEST_F(SaveDispatchTest, AnExportToAnIconLeavesTheProjectsFile)
{
    Tnewiconview* doc = host.NewDocumentWindow("iconview1", "Project 1");
    host.Editor.ActiveDocumentName = "iconview1";
    doc->SavedFileName = doc->LastFileName = Path("own.ico");
    host.OnDocumentCommand = [doc](const QString& component, const QString& argument) {
        if (component == "BitBtn21" || component == "BitBtn22")
            doc->SavedFileName = doc->LastFileName = argument;
        return true;
    };
    for (int entry : {1, 2}) {
        SCOPED_TRACE(entry);
        host.DialogAnswer = Path("copy");
        host.SaveFilterIndex = entry;
        ExportImagesCommand(host);
        EXPECT_EQ(doc->SavedFileName, Path("own.ico"));
        EXPECT_EQ(doc->LastFileName, Path("own.ico"));
        host.Log.clear();
        SaveCommand(host);
        EXPECT_EQ(host.Log, QStringList{"BitBtn21 " + Path("own.ico")});
    }
}

TEST_F(SaveDispatchTest, SaveAsMovesTheProjectExportKeepsIt)
{
    // The document records an icon or cursor it writes as its file, an export not.
    host.OnDocumentCommand = [this](const QString& component, const QString& argument) {
        if ((component == "BitBtn21" && argument != "icl") || component == "BitBtn22")
            templ->SavedFileName = argument;
        return true;
    };
    host.Editor.ActiveDocumentName = templ->objectName();
    host.ComboText = "/old/a.ico";
    host.Editor.CurrentFilePath = "/old/a.ico";
    host.DialogAnswer = Path("new");
    host.SaveFilterIndex = 1;
    SaveAsCommand(host);
    EXPECT_EQ(host.ComboText, Path("new.ico"));
    host.Log.clear();
    SaveCommand(host);
    EXPECT_EQ(host.Log, QStringList{"BitBtn21 " + Path("new.ico")});

    host.Log.clear();
    host.DialogAnswer = Path("copy.png");
    host.SaveFilterIndex = 9;
    ExportImagesCommand(host);
    EXPECT_EQ(host.Log, (QStringList{"SaveDialog", "Button1 png"}));
    EXPECT_EQ(host.ComboText, Path("new.ico"));
    EXPECT_EQ(host.Editor.CurrentFilePath, Path("new.ico"));

    host.Log.clear();
    host.DialogAnswer = Path("shot.png");
    ExportPngCommand(host);
    EXPECT_EQ(host.SaveFileName, Path("shot.png"));
    EXPECT_EQ(host.Log, QStringList{"Button1 png"});
}

TEST_F(SaveDispatchTest, SendToDesktopUsesTheShellFolderAsFound)
{
    qputenv("BRELNOVA_REGISTRY", Path("registry.txt").toUtf8());
    RegistryStore::SetValue(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                            "Desktop", RegistryValue::String(Path("My Desk")));
    EXPECT_EQ(GetDesktopFolder(), Path("My Desk"));
    host.Editor.ActiveDocumentNumber = 3;
    SendToDesktopCommand(host);
    EXPECT_EQ(host.Log, (QStringList{"BitBtn21 " + Path("My Desk/project3.ico"), "Minimize"}));
    // The folder, missing before, is made for the icon to go into.
    EXPECT_TRUE(QFileInfo(Path("My Desk")).isDir());
    qunsetenv("BRELNOVA_REGISTRY");
}

TEST_F(SaveDispatchTest, EveryRoadAsksBeforeWritingOverAFile)
{
    // Each road with the name chosen and the file it would write, which exists already.
    const struct {
        int entry; // 0: File > Export > PNG Files; -1: Send to Desktop
        const char* name;
        const char* written;
        const char* command;
    } cases[] = {
        {1, "a", "a.ico", "BitBtn21"},  {2, "a", "a.cur", "BitBtn22"},    {3, "a", "a.icl", "BitBtn21 icl"},
        {4, "a", "a.bmp", "Button1"},   {5, "a", "a.gif", "Button1"},     {6, "a", "a.emf", "Button1"},
        {7, "a", "a.wmf", "Button1"},   {8, "a", "a.jpg", "JpegOptions"}, {9, "a.png", "a.png", "Button1"},
        {10, "a", "a.tif", "Button1"},  {11, "a", "a.tga", "Button1"},    {0, "a", "a.png", "Button1"},
        {-1, "", "desk/project1.ico", "BitBtn21"},
    };
    host.OnDocumentCommand = [](const QString& component, const QString& argument) {
        if (component == "BitBtn21" && argument == "icl")
            QFile::copy(TestDataPath("icons/pillow/python.ico"), ScratchPath("icl.ico"));
        return true;
    };
    qputenv("BRELNOVA_REGISTRY", Path("registry.txt").toUtf8());
    RegistryStore::SetValue(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                            "Desktop", RegistryValue::String(Path("desk")));
    QDir().mkpath(Path("desk"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        for (const bool replace : {false, true}) {
            Write(c.written, "mine");
            // A project with no file yet: the box does not name the one written before.
            host.ComboText.clear();
            host.Log.clear();
            host.ReplaceQuestions.clear();
            host.ReplaceAnswer = replace;
            host.State.SaveNotDone = false;
            host.DialogAnswer = Path(c.name);
            host.SaveFilterIndex = c.entry;
            if (c.entry > 0)
                SaveCommand(host);
            else if (c.entry == 0)
                ExportPngCommand(host);
            else
                SendToDesktopCommand(host);
            EXPECT_EQ(host.ReplaceQuestions, QStringList{Path(c.written)});
            EXPECT_EQ(Commands().join('|').contains(c.command), replace) << Commands().join('|').toStdString();
            if (!replace) {
                EXPECT_EQ(host.State.SaveNotDone, c.entry > 0);
                EXPECT_EQ(ReadFileBytes(Path(c.written)), "mine");
            }
        }
    }
    qunsetenv("BRELNOVA_REGISTRY");

    // A name that stands for no file yet is written without a question. (The box names the
    // project's copy on the desktop now: Save would write it again.)
    host.ComboText.clear();
    host.Log.clear();
    host.ReplaceQuestions.clear();
    host.DialogAnswer = Path("fresh");
    host.SaveFilterIndex = 1;
    SaveCommand(host);
    EXPECT_TRUE(host.ReplaceQuestions.isEmpty());
    EXPECT_EQ(Commands(), QStringList{"BitBtn21 " + Path("fresh.ico")});
}

TEST_F(SaveDispatchTest, TheDialogStartsWithTheProjectsOwnFileOrNoName)
{
    host.DialogAnswer.clear();
    Tnewiconview* doc = host.NewDocumentWindow("iconview1", "Project 1");
    host.Editor.ActiveDocumentName = "iconview1";
    // Whatever name the dialog kept from another project's save, a new project starts with none.
    host.SaveFileName = Path("other.ico");
    SaveAsCommand(host);
    ExportImagesCommand(host);
    EXPECT_EQ(host.ProposedNames, (QStringList{QString(), QString()}));

    // A project from a file starts with that file: whole for a save, with the entry of its kind;
    // without its extension for an export; another kind of file proposes an icon of its name.
    const struct {
        const char* saved;
        const char* last;
        const char* save;
        int entry;
        const char* exported;
    } cases[] = {
        {"b.ico", "", "b.ico", 1, "b"},
        {"", "hand.cur", "hand.cur", 2, "hand"},
        {"b.ico", "c.cur", "c.cur", 2, "c"},
        {"", "walk.ani", "walk.ico", 1, "walk"},
        {"", "lib.icl", "lib.ico", 1, "lib"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        doc->SavedFileName = *c.saved ? Path(c.saved) : QString();
        doc->LastFileName = *c.last ? Path(c.last) : QString();
        host.ProposedNames.clear();
        host.ProposedEntries.clear();
        SaveAsCommand(host);
        ExportImagesCommand(host);
        EXPECT_EQ(host.ProposedNames, (QStringList{Path(c.save), Path(c.exported)}));
        // An export keeps the entry the dialog had.
        EXPECT_EQ(host.ProposedEntries, (std::vector<int>{c.entry, 0}));
    }
}
