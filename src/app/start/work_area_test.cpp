#include "app/start/testing_window_seams.h"

#include <QScrollBar>

// A document window moved partly out of the work area and scrolled into view, then maximised,
// fills the work area from its left edge: the scroll offset of the area does not stay behind.
TEST_F(WindowSeams, AMaximisedDocumentFillsTheWorkAreaWhateverItWasScrolledTo)
{
    QMdiArea* area = iconmain->ClientArea();
    auto* frame = qobject_cast<QMdiSubWindow*>(doc->MdiFrame());
    ASSERT_TRUE(area && frame);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Dragged by its title bar partly out of the area, which then scrolls it whole into view
        // and hides its scroll bars.
        doc->SetBounds(area->viewport()->width() - 100, 150, 300, 300);
        LetEventsRun();
        QScrollBar* bar = area->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the work area did not scroll";
        bar->setValue(bar->maximum());
        LetEventsRun();
        // Maximised by its title bar's button.
        doc->SetWindowState(wsMaximized);
        LetEventsRun();
        EXPECT_EQ(frame->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(frame->size(), area->viewport()->size());
        doc->SetWindowState(wsNormal);
        LetEventsRun();
    }
}
