// A path typed into the "Recently Used:" box that cannot be opened changes no save target: after
// "This file does not exist." the box names the document's own file again, and Save writes that
// file (or asks, for a document without one), never the typed path.

#include "app/start/testing_window_seams.h"

#include "framework/combo_box.h"
#include "testsupport/testdata.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

class RecentBoxFailedOpen : public WindowSeams {
protected:
    static QComboBox* RecentBox()
    {
        auto* box = qobject_cast<TCustomComboBox*>(iconmain->FindComponent("userfilename"));
        return box ? box->ComboWidget() : nullptr;
    }
    // The path typed over the box's text and Return pressed, the message answered OK; what the
    // program said.
    static QStringList TypeAndReturn(const QString& path)
    {
        QStringList told;
        TDialogAnswererScope person([&](TDialogRequest& r) {
            told << r.Text;
            r.Result = r.Kind == TDialogRequest::dkMessageDlg ? int(mrOk) : IDOK;
            return true;
        });
        QComboBox* box = RecentBox();
        EXPECT_TRUE(box && box->lineEdit());
        if (!box || !box->lineEdit())
            return told;
        iconmain->activateWindow();
        QApplication::setActiveWindow(iconmain);
        box->setFocus(Qt::MouseFocusReason);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), path);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        return told;
    }
    // Ctrl+S's command; the dialogs it asked for.
    static QStringList Save()
    {
        QStringList asked;
        TDialogAnswererScope person([&](TDialogRequest& r) {
            asked << (r.Kind == TDialogRequest::dkSave ? QStringLiteral("Save dialog") : r.Text);
            r.Result = 0;
            return true;
        });
        EXPECT_TRUE(ClickComponentByName(iconmain, "ToolButton3"));
        return asked;
    }
};

TEST_F(RecentBoxFailedOpen, TheBoxNamesTheDocumentsOwnFileAgain)
{
    const QString cursor = dir.filePath("c.cur");
    ASSERT_TRUE(QFile::copy(TestDataPath("platform/deerstalker.cur"), cursor));
    TForm* opened = OpenFile(cursor);
    auto* c = qobject_cast<Tnewiconview*>(opened);
    ASSERT_TRUE(c);
    ASSERT_EQ(RecentBox()->currentText(), cursor);
    Fill(c, qRgba(200, 30, 30, 255));
    const QByteArray before = ReadFileBytes(cursor);

    const QString missing = dir.filePath("typed.ico");
    EXPECT_EQ(TypeAndReturn(missing), QStringList{"This file does not exist."});
    EXPECT_EQ(RecentBox()->currentText(), cursor) << "the box still names the path that did not open";
    EXPECT_TRUE(Save().isEmpty());
    EXPECT_FALSE(QFile::exists(missing)) << "Save wrote the document at the typed path";
    EXPECT_NE(ReadFileBytes(cursor), before) << "c.cur was not saved";

    // A project without a file: the box is empty again and Save asks.
    ClickTitleBar(doc);
    ASSERT_EQ(iconmain->ActiveDocumentName, doc->objectName());
    EXPECT_EQ(TypeAndReturn(missing), QStringList{"This file does not exist."});
    EXPECT_EQ(RecentBox()->currentText(), QString());
    EXPECT_EQ(Save(), QStringList{"Save dialog"});
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
