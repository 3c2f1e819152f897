#include "mainwindow/work_area_windows.h"

#include "document/newiconview.h"
#include "framework/forms.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>

namespace {

bool HoldsProject(const QMdiSubWindow* frame)
{
    const auto* doc = frame ? qobject_cast<const Tnewiconview*>(frame->widget()) : nullptr;
    return doc && !doc->IsTemplate();
}

// When a window of the work area goes, the window used before it comes to the front again, as
// it would on the desktop: the area itself leaves the hidden one active, and a maximised
// document behind would show without its buttons in the menu bar until clicked.
class TFrontOnHide : public QObject {
public:
    explicit TFrontOnHide(QMdiSubWindow* frame) : QObject(frame), frame_(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == frame_ && event->type() == QEvent::Hide)
            if (QMdiArea* area = frame_->mdiArea())
                QMetaObject::invokeMethod(area, [area] { FrontAgain(area); }, Qt::QueuedConnection);
        return false;
    }

private:
    static void FrontAgain(QMdiArea* area)
    {
        if (area->activeSubWindow() && area->activeSubWindow()->isVisible())
            return;
        if (QMdiSubWindow* shown = LastShownWindow(area))
            area->setActiveSubWindow(shown);
    }
    QMdiSubWindow* frame_;
};

} // namespace

QMdiSubWindow* LastShownWindow(const QMdiArea* area)
{
    const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if ((*it)->isVisible() && !(*it)->isMinimized() && (*it)->widget() && (*it)->widget()->isVisible())
            return *it;
    return nullptr;
}

void ShowInWorkArea(TForm& window, const QRect& bounds)
{
    // Placed once shown: only then does the frame around a child window have its final size.
    window.Show();
    // A maximised document in front would have the work area maximise the new window too,
    // leaving it without its title bar at a size it was not made for.
    window.SetWindowState(wsNormal);
    window.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.MdiFrame()))
        frame->installEventFilter(new TFrontOnHide(frame));
}

void KeepMaximisedDocuments(QMdiArea* area)
{
    if (!area || area->property("keepsMaximisedDocuments").toBool())
        return;
    area->setProperty("keepsMaximisedDocuments", true);
    // Left to itself the area restores the maximised window whenever another one is activated
    // and maximises that one instead: a search or import window over a maximised document would
    // leave the document restored behind it, while its buttons on the main window still said
    // maximised.
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    // Between documents the maximised state passes on as before. The documents' own state is
    // set, which the frames follow; restoring one shows it again, which activates it, so the
    // document brought to the front is made active once more.
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [area](QMdiSubWindow* now) {
        static bool passing = false;
        if (passing || !HoldsProject(now) || now->isMaximized())
            return;
        for (QMdiSubWindow* other : area->subWindowList())
            if (other != now && other->isVisible() && other->isMaximized() && HoldsProject(other)) {
                passing = true;
                static_cast<TForm*>(other->widget())->SetWindowState(wsNormal);
                area->setActiveSubWindow(now);
                static_cast<TForm*>(now->widget())->SetWindowState(wsMaximized);
                passing = false;
                return;
            }
    });
}
