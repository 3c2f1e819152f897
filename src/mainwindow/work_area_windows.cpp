#include "mainwindow/work_area_windows.h"

#include "framework/forms.h"

#include <QRect>

void ShowInWorkArea(TForm& window, const QRect& bounds)
{
    // Placed once shown: only then does the frame around a child window have its final size.
    window.Show();
    // A maximised document in front would have the work area maximise the new window too,
    // leaving it without its title bar at a size it was not made for.
    window.SetWindowState(wsNormal);
    window.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}
