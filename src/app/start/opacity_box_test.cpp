#include "app/start/testing_window_seams.h"

#include "imaging/bitmap/image32.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <set>

// A number typed key by key into the master opacity box under Opacity stays as typed, the bar and
// its label follow it, and the file saved carries the alpha asked.
TEST_F(WindowSeams, TheOpacityBoxKeepsTheNumberTypedAndTheFileItsAlpha)
{
    ASSERT_EQ(doc->FormatTable.Kind(doc->CurrentFormat()), "XP");
    Fill(doc, qRgba(30, 90, 200, 255));
    // A press on the canvas makes the picture the master opacity works on (the colour picker
    // changes no pixel).
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_9"));
    QTest::mouseClick(doc->iconview, Qt::LeftButton, {}, QPoint(5, 5));
    auto* box = qobject_cast<QWidget*>(iconmain->FindComponent("opacity"))->findChild<QLineEdit*>();
    ASSERT_TRUE(box && box->isVisible());
    const struct {
        const char* Typed;
        int Alpha; // of the full-opacity picture at that percentage, read back as the bar reads it
    } cases[] = {{"50", 128}, {"70", 179}, {"85", 217}, {"100", 255}, {"7", 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(c.Typed));
        EXPECT_EQ(iconmain->EditText("opacity"), QLatin1String(c.Typed));
        EXPECT_EQ(iconmain->FindComponent("layerok")->property("Caption").toString(), QLatin1String(c.Typed) + '%');
        EXPECT_EQ(iconmain->TrackBarPosition("layer_a"), c.Alpha);
        std::set<int> alphas;
        const QImage picture = Picture(doc);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                alphas.insert(qAlpha(picture.pixel(x, y)));
        EXPECT_EQ(alphas, std::set<int>{c.Alpha});
    }
    // The file carries the alpha of the last number typed.
    const QString file = dir.filePath("faded.ico");
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind != TDialogRequest::dkSave)
            return false;
        static_cast<TSaveDialog*>(r.Dialog)->SetFileName(file);
        r.Result = 1;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
    TIconXP icon;
    icon.LoadFromFile(file);
    ASSERT_EQ(icon.Formats()->Count(), 1);
    const TIconXPFormat* saved = icon.Formats()->GetItem(0);
    std::set<int> alphas;
    for (int i = 0; i < saved->Width() * saved->Height(); ++i)
        alphas.insert(int(saved->Pixels()[size_t(i)] >> 24));
    EXPECT_EQ(alphas, std::set<int>{18});
}

// One number typed into the box is one undo step, as one drag of the bar is: Ctrl+A and 70, then
// Undo gives back the alpha before it and the box reads 100 again; 100 typed over 100 leaves no
// step at all.
TEST_F(WindowSeams, ANumberTypedIntoTheOpacityBoxIsOneUndoStep)
{
    Fill(doc, qRgba(30, 90, 200, 255));
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_9"));
    QTest::mouseClick(doc->iconview, Qt::LeftButton, {}, QPoint(5, 5));
    auto* box = qobject_cast<QWidget*>(iconmain->FindComponent("opacity"))->findChild<QLineEdit*>();
    ASSERT_TRUE(box && box->isVisible());
    const int f = doc->CurrentFormat();
    const int steps = doc->FormatTable.UndoStateCount(f);
    const auto alphas = [&] {
        std::set<int> found;
        const QImage picture = Picture(doc);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                found.insert(qAlpha(picture.pixel(x, y)));
        return found;
    };
    const auto type = [box](const char* number) {
        box->setFocus();
        // Ctrl+A as the window system hands it over, with its control character.
        QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
        QApplication::sendEvent(box, &selectAll);
        EXPECT_EQ(box->selectedText(), box->text());
        QTest::keyClicks(box, QLatin1String(number));
        QTest::keyClick(box, Qt::Key_Return);
    };

    type("100");
    EXPECT_EQ(doc->FormatTable.UndoStateCount(f), steps) << "100 over 100 left steps";
    EXPECT_EQ(alphas(), std::set<int>{255});

    type("70");
    EXPECT_EQ(alphas(), std::set<int>{179});
    EXPECT_EQ(doc->FormatTable.UndoStateCount(f), steps + 1);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
    EXPECT_EQ(alphas(), std::set<int>{255});
    EXPECT_EQ(iconmain->EditText("opacity"), "100");
    // The step undone is the whole number: Redo brings 70 back, not 7.
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton6"));
    EXPECT_EQ(alphas(), std::set<int>{179});

    // Ctrl+Z and Ctrl+Y typed in the box, where the focus stays after a number or a save, are the
    // document's Undo and Redo: the picture and the box go back together, never the box alone.
    type("70");
    const std::set<int> faded = alphas();
    ASSERT_NE(faded, std::set<int>{179});
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(alphas(), std::set<int>{179});
    EXPECT_EQ(iconmain->EditText("opacity"), "100");
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(alphas(), faded);
}
