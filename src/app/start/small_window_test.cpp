#include "app/start/testing_window_seams.h"

#include <QScrollBar>

namespace {

class SmallWindow : public WindowSeams {
protected:
    static QWidget* Part(const char* name) { return qobject_cast<QWidget*>(iconmain->FindComponent(QLatin1String(name))); }
    // Where a control of the main window lies, in the main window's coordinates.
    static QRect Place(QWidget* w) { return QRect(w->mapTo(iconmain, QPoint(0, 0)), w->size()); }
    static void Resize(int width, int height)
    {
        iconmain->SetWindowState(wsNormal);
        iconmain->SetBounds(0, 0, width, height);
        LetEventsRun();
        LetEventsRun();
    }
};

} // namespace

// However small the main window is made, every button of the tool bar and of the tool palette
// shows, the colour panel below the palette, and the recent-files box with the pictures at its
// end stays clear of the caption buttons and the banner; a document window that no longer fits
// the work area is reached by scrolling it.
TEST_F(SmallWindow, EveryControlStaysReachable)
{
    const QSize sizes[] = {{1024, 768}, {900, 600}, {1024, 740}, {1300, 850}, {700, 400}};
    // A document made for the largest work area.
    Resize(1600, 1000);
    ASSERT_TRUE(ClickComponentByName(iconmain, "Cascade1"));
    doc->SetBounds(-4, -2, 1400, 880);
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        Resize(size.width(), size.height());
        const QRect window = iconmain->rect();

        QWidget* colours = Part("Panel13");
        ASSERT_TRUE(colours);
        for (QObject* child : Part("Panel3")->children())
            if (auto* control = qobject_cast<QWidget*>(child); control && control != colours && !control->isHidden()) {
                EXPECT_LT(Place(control).bottom(), Place(colours).top()) << control->objectName().toStdString();
            }
        EXPECT_LE(Place(colours).bottom(), Place(Part("Panel3")).bottom());
        for (QObject* child : Part("ToolBar1")->children())
            if (auto* button = qobject_cast<QWidget*>(child); button && !button->isHidden()) {
                EXPECT_TRUE(window.contains(Place(button))) << button->objectName().toStdString();
            }

        const QRect box = Place(Part("userfilename")).united(Place(Part("Panel12")));
        EXPECT_TRUE(window.contains(box));
        for (const char* right : {"minok", "mnook", "clsok", "RxGIFAnimator2"})
            EXPECT_LT(box.right(), Place(Part(right)).left()) << right;

        // The document's far corner can be scrolled into view.
        QMdiArea* area = iconmain->ClientArea();
        QWidget* frame = doc->MdiFrame();
        const QRect view = area->viewport()->rect();
        if (!view.contains(frame->geometry().adjusted(4, 4, -4, -4))) {
            EXPECT_TRUE(area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible());
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            LetEventsRun();
            const QRect scrolled = frame->geometry();
            EXPECT_LE(scrolled.right(), area->viewport()->rect().right() + 4);
            EXPECT_LE(scrolled.bottom(), area->viewport()->rect().bottom() + 4);
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
            LetEventsRun();
        }
    }
    // Arranged to fit, the work area needs no scroll bar.
    ASSERT_TRUE(ClickComponentByName(iconmain, "Tile1"));
    LetEventsRun();
    EXPECT_FALSE(iconmain->ClientArea()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(iconmain->ClientArea()->verticalScrollBar()->isVisible());
}
