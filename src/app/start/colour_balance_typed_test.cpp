// A number typed into a Color Balance box is computed and shown as a released bar's is, on
// Return or when the box is left, and OK applies it: the saved file holds the balanced picture.

#include "app/start/testing_window_seams.h"

#include "mainwindow/userrgbform.h"

#include <QLineEdit>

TEST_F(WindowSeams, ANumberTypedIntoColorBalanceIsShownAndApplied)
{
    Fill(doc, qRgba(100, 100, 100, 255));
    QImage onLeaving, onReturn;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        auto* balance = qobject_cast<TuserRGBForm*>(r.Dialog);
        if (!balance)
            return false;
        balance->Show();
        balance->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(balance));
        const auto type = [balance](int box, const char* number) {
            auto* edit = balance->FindComponent(QStringLiteral("text%1").arg(box))->findChild<QLineEdit*>();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QLatin1String(number));
        };
        // Blue: 60, and the box left for the green one.
        type(3, "60");
        balance->FindComponent("text2")->findChild<QLineEdit*>()->setFocus();
        QApplication::processEvents();
        onLeaving = Shown(doc);
        // Red: 97 and Return, which is the dialog's OK too.
        type(1, "97");
        QTest::keyClick(balance->FindComponent("text1")->findChild<QLineEdit*>(), Qt::Key_Return);
        onReturn = Picture(doc);
        if (balance->isVisible())
            ClickComponentByName(balance, "suiButton1");
        balance->Hide();
        r.Result = mrOk;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(iconmain, "ColorBalance1"));
    EXPECT_EQ(onLeaving.pixel(5, 5), qRgba(100, 100, 160, 255)) << "leaving the box showed no balance";
    EXPECT_EQ(onReturn.pixel(5, 5), qRgba(197, 100, 160, 255)) << "Return showed no balance";
    QImage balanced(doc->CurrentWidth, doc->CurrentHeight, QImage::Format_ARGB32);
    balanced.fill(qRgba(197, 100, 160, 255));
    EXPECT_EQ(Picture(doc), balanced) << "OK did not apply the numbers typed";
    EXPECT_EQ(SavedAs(dir.filePath("balanced.ico")), balanced) << "the file holds another picture";
}
