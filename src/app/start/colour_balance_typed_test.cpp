// A number typed into a Color Balance box is computed and shown at each keystroke, as a released
// bar's is (and as a filter shows a number typed into its box), and OK applies it: the saved file
// holds the balanced picture.

#include "app/start/testing_window_seams.h"

#include "mainwindow/userrgbform.h"

#include <QLineEdit>

TEST_F(WindowSeams, ANumberTypedIntoColorBalanceIsShownAndApplied)
{
    Fill(doc, qRgba(100, 100, 100, 255));
    QImage onFirstKey, onSecondKey, onReturn;
    QImage pictureWhileShown;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        auto* balance = qobject_cast<TuserRGBForm*>(r.Dialog);
        if (!balance)
            return false;
        balance->Show();
        balance->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(balance));
        const auto box = [balance](int k) { return balance->FindComponent(QStringLiteral("text%1").arg(k))->findChild<QLineEdit*>(); };
        // Blue: 6, then 60, the box never left.
        box(3)->setFocus();
        box(3)->selectAll();
        QTest::keyClick(box(3), Qt::Key_6);
        onFirstKey = Shown(doc);
        QTest::keyClick(box(3), Qt::Key_0);
        onSecondKey = Shown(doc);
        pictureWhileShown = Picture(doc);
        // Red: 97 and Return, which is the dialog's OK too.
        box(1)->setFocus();
        box(1)->selectAll();
        QTest::keyClicks(box(1), QStringLiteral("97"));
        QTest::keyClick(box(1), Qt::Key_Return);
        onReturn = Picture(doc);
        if (balance->isVisible())
            ClickComponentByName(balance, "suiButton1");
        balance->Hide();
        r.Result = mrOk;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(iconmain, "ColorBalance1"));
    EXPECT_EQ(onFirstKey.pixel(5, 5), qRgba(100, 100, 106, 255)) << "the first key showed no balance";
    EXPECT_EQ(onSecondKey.pixel(5, 5), qRgba(100, 100, 160, 255)) << "the second key showed no balance";
    EXPECT_EQ(pictureWhileShown.pixel(5, 5), qRgba(100, 100, 100, 255)) << "the balance shown went into the picture";
    EXPECT_EQ(onReturn.pixel(5, 5), qRgba(197, 100, 160, 255)) << "Return did not apply the balance";
    QImage balanced(doc->CurrentWidth, doc->CurrentHeight, QImage::Format_ARGB32);
    balanced.fill(qRgba(197, 100, 160, 255));
    EXPECT_EQ(Picture(doc), balanced) << "OK did not apply the numbers typed";
    EXPECT_EQ(SavedAs(dir.filePath("balanced.ico")), balanced) << "the file holds another picture";
}
