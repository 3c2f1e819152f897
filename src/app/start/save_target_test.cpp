#include "app/start/testing_window_seams.h"

#include "framework/combo_box.h"
#include "framework/common_dialogs.h"
#include "testsupport/testdata.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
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
    // The Save button of the tool bar, clicked.
    static void ClickSave()
    {
        auto* button = qobject_cast<QWidget*>(iconmain->FindComponent("ToolButton3"));
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
};

} // namespace

// The "Recently Used:" box holds every file opened, and choosing one with the mouse after a key
// opens nothing but leaves its path in the box: Save then asks before it writes the document in
// front over that file, and No keeps the file. The document's own file is written unasked.
TEST_F(SaveTarget, SaveAsksBeforeWritingOverTheFileTheRecentBoxNames)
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
    // A change to a's picture, so that a write over b shows.
    Fill(docA, qRgba(10, 200, 30, 255));

    QStringList asked;
    int answer = mrNo;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        asked << r.Text;
        r.Result = r.Kind == TDialogRequest::dkMessageDlg ? answer : IDNO;
        return true;
    });
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    ChooseWithTheMouse(box, b);
    ASSERT_EQ(box->currentText(), b);
    // The choice opened nothing.
    EXPECT_EQ(iconmain->ActiveDocumentName, docA->objectName());
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();

    ClickSave();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(b) && asked[0].contains("replace")) << asked[0].toStdString();
    EXPECT_EQ(ReadFileBytes(b), bBytes);

    // The document's own file again: written without a question.
    asked.clear();
    ChooseWithTheMouse(box, a);
    const QByteArray aBefore = ReadFileBytes(a);
    ClickSave();
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    EXPECT_NE(ReadFileBytes(a), aBefore);
    EXPECT_EQ(ReadFileBytes(b), bBytes);

    // Yes is the user's choice of that file.
    ChooseWithTheMouse(box, b);
    answer = mrYes;
    ClickSave();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(ReadFileBytes(b), ReadFileBytes(a));
}
