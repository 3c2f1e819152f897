// Keys typed after working on the picture are the picture's, also after a dialog's OK: a press on
// the canvas takes the keyboard from the colour box where a number was typed, and a filter's OK
// or the colour-value dialog leave it there, so Ctrl+Z undoes the picture, never the box's text
// (which would change the chosen colour and leave the picture as it was).

#include "app/start/testing_window_seams.h"

#include "mainwindow/set_color.h"
#include "skin/controls/track_bar.h"

#include <QLineEdit>

TEST_F(WindowSeams, CtrlZAfterADialogsOkUndoesThePicture)
{
    Fill(doc, qRgb(90, 90, 90));
    doc->RecordStep();
    // 50 typed into the R box of the colour panel, the box never left.
    auto* red = iconmain->FindComponent(QStringLiteral("colorr"))->findChild<QLineEdit*>();
    ASSERT_TRUE(red);
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, QStringLiteral("50"));
    // A stroke of the pencil on the canvas.
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
    const QImage before = Picture(doc);
    StrokeAlongRow(doc, 3, 2, 9);
    const QImage stroked = Picture(doc);
    ASSERT_NE(stroked, before);
    EXPECT_EQ(iconmain->EditText(QStringLiteral("colorr")), "50") << "the number typed was not taken";

    // Brightness / Contrast previewed and applied.
    ASSERT_TRUE(ClickComponentByName(iconmain, "BrightnessContrast1"));
    ASSERT_TRUE(set_color && set_color->isVisible());
    set_color->Slider(2)->SetPosition(60);
    set_color->v2MouseDown(nullptr, mbLeft, {}, 1, 1);
    set_color->v2MouseUp(nullptr, mbLeft, {}, 1, 1);
    ASSERT_TRUE(ClickComponentByName(set_color, "suiButton1"));
    LetEventsRun();
    ASSERT_NE(Picture(doc), stroked) << "OK applied nothing";
    PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Picture(doc), stroked) << "Ctrl+Z after the filter's OK did not undo the picture";
    EXPECT_EQ(iconmain->EditText(QStringLiteral("colorr")), "50") << "Ctrl+Z undid the colour box";

    // A colour typed into the colour-value dialog, opened by a click on its box on the panel.
    {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            auto* dialog = qobject_cast<Tentercolor*>(r.Dialog);
            if (!dialog)
                return false;
            dialog->FormShow(nullptr);
            dialog->FindComponent("Edit1")->setProperty("Text", "00FF00");
            dialog->suiButton1Click(nullptr);
            r.Result = mrOk;
            return true;
        });
        auto* box = qobject_cast<QWidget*>(iconmain->FindComponent(QStringLiteral("coloredit")));
        ASSERT_TRUE(box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() / 2, box->height() / 2));
        LetEventsRun();
    }
    ASSERT_EQ(iconmain->EditText(QStringLiteral("coloredit")), "00FF00");
    PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Picture(doc), before) << "Ctrl+Z after the colour dialog's OK did not undo the picture";
    EXPECT_EQ(iconmain->EditText(QStringLiteral("coloredit")), "00FF00") << "Ctrl+Z changed the chosen colour";
}
