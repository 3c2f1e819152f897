#include "app/start/testing_window_seams.h"

#include "framework/combo_box.h"
#include "framework/common_dialogs.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "testsupport/testdata.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

class SaveTarget : public WindowSeams {
protected:
    QString Copy(const char* testData, const char* name)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile::copy(TestDataPath(QLatin1String(testData)), path);
        return path;
    }
    // File > Open with the file chosen in its dialog.
    static Tnewiconview* Open(const QString& path)
    {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkOpen)
                return false;
            qobject_cast<TOpenDialog*>(r.Dialog)->SetFileName(path);
            r.Result = 1;
            return true;
        });
        EXPECT_TRUE(ClickComponentByName(iconmain, "Open1"));
        return qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName));
    }
    static QComboBox* RecentBox()
    {
        auto* box = qobject_cast<TCustomComboBox*>(iconmain->FindComponent("userfilename"));
        return box ? box->ComboWidget() : nullptr;
    }
    // The entry of the box's list chosen with the mouse.
    static void ChooseWithTheMouse(QComboBox* box, const QString& path)
    {
        const int index = box->findText(path);
        ASSERT_GE(index, 0) << path.toStdString();
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(list->isVisible());
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    }
    // The text typed into the box with the main window in front, over what it showed.
    static void TypeIntoTheBox(QComboBox* box, const QString& text)
    {
        iconmain->activateWindow();
        QApplication::setActiveWindow(iconmain);
        box->setFocus(Qt::MouseFocusReason);
        box->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
        ASSERT_EQ(box->currentText(), text);
    }
    // The Save button of the tool bar, clicked.
    static void ClickSave()
    {
        auto* button = qobject_cast<QWidget*>(iconmain->FindComponent("ToolButton3"));
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
};

} // namespace

// The "Recently Used:" box opens files; it never chooses where Save writes. A path typed into it
// acts only by Return: left for the document (or Escape pressed) it gives way to the document's own
// file again, and Save writes that file unasked. A choice from its list opens that file, even
// after a key. An export to an icon leaves the document's own file as it was.
TEST_F(SaveTarget, SaveWritesTheDocumentsOwnFileWhateverTheRecentBoxShows)
{
    const QString a = Copy("icons/pillow/hopper.ico", "a.ico");
    const QString b = Copy("icons/gdk-pixbuf/squares.ico", "b.ico");
    const QByteArray bBytes = ReadFileBytes(b);
    Tnewiconview* docA = Open(a);
    Tnewiconview* docB = Open(b);
    ASSERT_TRUE(docA && docB && docA != docB);
    ClickTitleBar(docA);
    ASSERT_EQ(iconmain->ActiveDocumentName, docA->objectName());
    QComboBox* box = RecentBox();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->currentText(), a);

    QStringList asked;
    QString exportTo;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        asked << (r.Kind == TDialogRequest::dkSave ? QStringLiteral("a file name") : r.Text);
        if (r.Kind == TDialogRequest::dkSave && !exportTo.isEmpty()) {
            auto* dialog = static_cast<TSaveDialog*>(r.Dialog);
            dialog->SetFileName(exportTo);
            dialog->SetFilterIndex(1); // Icons
            r.Result = 1;
            return true;
        }
        r.Result = r.Kind == TDialogRequest::dkMessageDlg ? int(mrNo) : int(IDNO);
        return true;
    });
    const struct {
        const char* Way;
        std::function<void()> Leave;
        QRgb Colour; // of the edit before
    } leaves[] = {
        {"the document clicked", [&] {
             docA->iconview->setFocus(Qt::MouseFocusReason);
             LetEventsRun();
         }, qRgba(10, 10, 200, 255)},
        {"Escape", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, qRgba(230, 230, 20, 255)},
    };
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.Way);
        Fill(docA, leave.Colour);
        TypeIntoTheBox(box, b);
        leave.Leave();
        EXPECT_EQ(box->currentText(), a) << "the typed path stayed in the box";
        asked.clear();
        const QByteArray aBefore = ReadFileBytes(a);
        ClickSave();
        EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
        EXPECT_NE(ReadFileBytes(a), aBefore) << "Save did not write the document's own file";
        EXPECT_EQ(ReadFileBytes(b), bBytes) << "Save wrote the typed path";
    }

    // An export to an icon writes a copy: Save still writes a.ico.
    exportTo = dir.filePath("copy.ico");
    ASSERT_TRUE(ClickComponentByName(iconmain, "N39"));
    exportTo.clear();
    ASSERT_TRUE(QFile::exists(dir.filePath("copy.ico")));
    const QByteArray copyBytes = ReadFileBytes(dir.filePath("copy.ico"));
    Fill(docA, qRgba(200, 10, 30, 255));
    asked.clear();
    const QByteArray aBefore = ReadFileBytes(a);
    ClickSave();
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    EXPECT_NE(ReadFileBytes(a), aBefore) << "the export took the document's file over";
    EXPECT_EQ(ReadFileBytes(dir.filePath("copy.ico")), copyBytes);

    // A choice from the list after a key opens that file.
    TypeIntoTheBox(box, QStringLiteral("x"));
    const int documents = iconmain->DocumentCounter;
    ChooseWithTheMouse(box, b);
    LetEventsRun();
    EXPECT_NE(iconmain->ActiveDocumentName, docA->objectName()) << "the choice opened nothing";
    EXPECT_GT(iconmain->DocumentCounter, documents);
    EXPECT_EQ(box->currentText(), b);
}

// An arrow key in the box steps through its list as typing does: the entry it shows opens only
// by Return, and leaving the box puts the document's own file back. With no document in sight
// the keys land in the box; an arrow there must not open a file of the list.
TEST_F(SaveTarget, AnArrowKeyInTheBoxOpensNothing)
{
    const QString a = Copy("icons/pillow/hopper.ico", "a.ico");
    const QString b = Copy("icons/gdk-pixbuf/squares.ico", "b.ico");
    Tnewiconview* docA = Open(a);
    Tnewiconview* docB = Open(b);
    ASSERT_TRUE(docA && docB && docA != docB);
    ClickTitleBar(docA);
    QComboBox* box = RecentBox();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->currentText(), a);
    TDialogAnswererScope person([&](TDialogRequest& r) {
        r.Result = r.Kind == TDialogRequest::dkMessageDlg ? int(mrNo) : int(IDNO);
        return true;
    });
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    box->setFocus(Qt::MouseFocusReason);
    const int documents = iconmain->DocumentCounter;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        LetEventsRun();
    }
    EXPECT_EQ(iconmain->DocumentCounter, documents) << "an arrow key opened a file";
    EXPECT_EQ(iconmain->ActiveDocumentName, docA->objectName());
    const QString shown = box->currentText();
    EXPECT_NE(shown, a) << "the arrows did not step through the list";
    docA->iconview->setFocus(Qt::MouseFocusReason);
    LetEventsRun();
    EXPECT_EQ(box->currentText(), a) << "the stepped-to entry stayed in the box";

    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    LetEventsRun();
    ASSERT_EQ(iconmain->DocumentCounter, documents);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    LetEventsRun();
    EXPECT_GT(iconmain->DocumentCounter, documents) << "Return did not open the entry shown";
}

// Save As to a folder that does not exist says why and writes nothing; the box then still names
// the document's own file, the one the next Save writes unasked.
TEST_F(SaveTarget, AFailedSaveAsLeavesTheBoxNamingTheDocumentsFile)
{
    const QString a = Copy("icons/pillow/hopper_draw.ico", "a.ico");
    Tnewiconview* doc = Open(a);
    ASSERT_TRUE(doc);
    QComboBox* box = RecentBox();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->currentText(), a);
    const QString missing = dir.filePath("no such folder/b.ico");
    QStringList asked;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        asked << (r.Kind == TDialogRequest::dkSave ? QStringLiteral("a file name") : r.Text);
        if (r.Kind == TDialogRequest::dkSave) {
            auto* dialog = static_cast<TSaveDialog*>(r.Dialog);
            dialog->SetFileName(missing);
            dialog->SetFilterIndex(1); // Icons
            r.Result = 1;
            return true;
        }
        r.Result = r.Kind == TDialogRequest::dkMessageDlg ? int(mrOk) : int(IDOK);
        return true;
    });
    Fill(doc, qRgba(200, 40, 90, 255));
    ASSERT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
    ASSERT_EQ(asked.size(), 2) << asked.join('|').toStdString();
    EXPECT_TRUE(asked[1].contains("No such file or directory")) << asked[1].toStdString();
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(box->currentText().toStdString(), a.toStdString()) << "the box names the path that was not written";

    asked.clear();
    const QByteArray before = ReadFileBytes(a);
    ClickSave();
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    EXPECT_NE(ReadFileBytes(a), before) << "Save did not write the file the box names";
    TIconXP written;
    written.LoadFromFile(a);
    ASSERT_GE(written.Formats()->Count(), 1);
    const TIconXPFormat* image = written.Formats()->GetItem(0);
    EXPECT_EQ(image->Pixels()[0], qRgba(200, 40, 90, 255)) << "Save wrote another picture";
    EXPECT_EQ(box->currentText().toStdString(), a.toStdString());
}

// While the box still shows a path typed into it, Ctrl+S writes that path: a full path of a new
// icon or cursor is written and becomes the document's file; an existing file of another name is
// asked about first and written only on Yes; the document's own file is written unasked; a folder
// that is not there is said, naming the file and why, and nothing is written; any other text is the
// name Save As starts with. Every write is read back; the box then names what was written (the
// document's own file when nothing was), and the keyboard is back on the picture, where Ctrl+Z
// undoes the last stroke rather than the box's text.
TEST_F(SaveTarget, CtrlSWritesThePathTypedIntoTheBox)
{
    QString own = Copy("icons/pillow/hopper_draw.ico", "a3.ico");
    const QString b = Copy("icons/gdk-pixbuf/squares.ico", "b.ico");
    const QByteArray aBytes = ReadFileBytes(own), bBytes = ReadFileBytes(b);
    Tnewiconview* doc = Open(own);
    ASSERT_TRUE(doc);
    QComboBox* box = RecentBox();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->currentText(), own);

    QStringList asked;
    int answer = mrNo;
    QString proposed;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkSave) {
            auto* dialog = static_cast<TSaveDialog*>(r.Dialog);
            proposed = dialog->FileName();
            asked << QStringLiteral("a file name");
            dialog->SetFileName(QDir(dialog->InitialDir()).filePath(dialog->FileName()));
            r.Result = 1;
            return true;
        }
        asked << r.Text;
        r.Result = r.Kind == TDialogRequest::dkMessageDlg ? answer : (answer == mrYes ? IDYES : IDNO);
        return true;
    });
    const auto ctrlS = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        LetEventsRun();
    };
    const auto inBox = [box] { return box->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == box; };
    const QString missing = dir.filePath("no such folder/x.ico");
    const struct {
        const char* Typed; // a name of the test folder, else the path given
        QString Path;
        int Answer;
        const char* Written; // empty: nothing is written
        int Type;            // 1 an icon, 2 a cursor
        const char* Asked;   // what is said or asked first, in part; empty: nothing
    } cases[] = {
        {"new1.ico", {}, mrNo, "new1.ico", 1, ""},
        {"zz1.cur", {}, mrNo, "zz1.cur", 2, ""},
        {"b.ico", {}, mrNo, "", 0, "b.ico already exists."},
        {"b.ico", {}, mrYes, "b.ico", 1, "b.ico already exists."},
        {"", {}, mrNo, "b.ico", 1, ""}, // the document's own file, typed again
        {"", missing, mrNo, "", 0, "no such folder/x.ico"},
        {"logo", {}, mrNo, "logo.ico", 1, "a file name"},
    };
    int colour = 10;
    for (const auto& c : cases) {
        const QString typed = !c.Path.isEmpty() ? c.Path : *c.Typed ? dir.filePath(QLatin1String(c.Typed)) : own;
        const QString shown = QLatin1String(c.Typed) == QLatin1String("logo") ? QStringLiteral("logo") : typed;
        SCOPED_TRACE(shown.toStdString());
        colour += 40;
        Fill(doc, qRgba(colour, 255 - colour, 90, 255));
        doc->iconview->setFocus(Qt::MouseFocusReason);
        ASSERT_NO_FATAL_FAILURE(TypeIntoTheBox(box, shown));
        asked.clear();
        answer = c.Answer;
        const QByteArray bBefore = ReadFileBytes(b);
        ctrlS();
        if (*c.Asked) {
            EXPECT_TRUE(asked.join('|').contains(QLatin1String(c.Asked))) << asked.join('|').toStdString();
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
        }
        if (*c.Written) {
            const QString written = dir.filePath(QLatin1String(c.Written));
            const QByteArray bytes = ReadFileBytes(written);
            ASSERT_GE(bytes.size(), 6) << "nothing written to " << written.toStdString();
            EXPECT_EQ(int(uchar(bytes[2])), c.Type);
            // A cursor read back as the icon it is besides its hot spots.
            QByteArray asIcon = bytes;
            asIcon[2] = 1;
            const QString readBack = dir.filePath("read back.ico");
            {
                QFile out(readBack);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(asIcon);
            }
            const std::vector<TSavedImage> images = SavedImages(readBack);
            ASSERT_FALSE(images.empty());
            EXPECT_EQ(images.front().Picture.pixel(0, 0), qRgba(colour, 255 - colour, 90, 255)) << "another picture was written";
            own = written;
        } else {
            EXPECT_EQ(ReadFileBytes(b), bBefore);
            EXPECT_FALSE(QFile::exists(missing));
        }
        EXPECT_EQ(box->currentText().toStdString(), own.toStdString()) << "the box names another file than the document's";
        EXPECT_EQ(doc->SavedFileName, own);
        EXPECT_FALSE(inBox()) << "the keyboard stayed in the box";
    }
    // Save As started with the name typed, beside the document's own file.
    EXPECT_EQ(proposed, dir.filePath("logo"));
    // The file the document came from was never written.
    EXPECT_EQ(ReadFileBytes(dir.filePath("a3.ico")), aBytes);
    EXPECT_NE(ReadFileBytes(b), bBytes);

    // Ctrl+Z now undoes the picture's last step: a dot of the pencil.
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
    const QImage before = Picture(doc);
    const int z = doc->Zoom;
    QTest::mouseClick(doc->iconview, Qt::LeftButton, {}, QPoint(z / 2, z / 2));
    LetEventsRun();
    ASSERT_NE(Picture(doc), before);
    box->setFocus(Qt::MouseFocusReason);
    box->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("second"));
    ctrlS();
    ASSERT_FALSE(inBox());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    LetEventsRun();
    EXPECT_EQ(Picture(doc), before) << "Ctrl+Z did not undo the dot";
}
