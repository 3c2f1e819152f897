// A press on one entry of the format list and the release on another: the entry highlighted and
// the format in front (canvas, status bar) are the same one.

#include "app/start/testing_window_seams.h"

#include "document/format_list.h"
#include "document/my_list_box.h"

#include <QListWidget>

TEST_F(WindowSeams, APressAndAReleaseOnTwoEntriesOfTheFormatListAgree)
{
    AddFormat(doc, "icon32", "size32");
    LetEventsRun();
    ASSERT_EQ(doc->FormatCount(), 2);
    auto* list = doc->FormatList()->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    QWidget* area = list->viewport();
    for (const auto& [from, to] : {std::pair{0, 1}, {1, 0}}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        const QPoint pressed = list->visualItemRect(list->item(from)).center();
        const QPoint released = list->visualItemRect(list->item(to)).center();
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, pressed);
        QMouseEvent move(QEvent::MouseMove, released, area->mapToGlobal(released), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, released);
        LetEventsRun();
        // The entry drawn as the chosen one.
        ASSERT_TRUE(doc->ListClicked);
        const int shown = doc->FormatList()->ItemIndex();
        EXPECT_EQ(shown + 1, doc->CurrentFormat()) << "the highlighted entry is not the format in front";
        const QList<QListWidgetItem*> selected = list->selectedItems();
        EXPECT_TRUE(selected.size() == 1 && list->row(selected.front()) == shown);
        EXPECT_EQ(iconmain->FindComponent("formaticon")->property("Caption").toString().toStdString(),
                  FormatCaption(*doc, shown + 1).toStdString());
    }
}
