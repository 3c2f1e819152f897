#include "app/start/testing_window_seams.h"

#include "mainwindow/keyboard_dispatch.h"

#include "skin/controls/track_bar.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QListWidget>
#include <QTest>

namespace {

// Every control of the main window and its documents that can take the focus and is on screen.
QList<QWidget*> FocusableControls()
{
    QList<QWidget*> controls;
    for (QWidget* w : iconmain->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !TKeyboardDispatch::IsTextField(w))
            controls << w;
    return controls;
}

QString Describe(QWidget* w)
{
    QStringList path;
    for (QObject* o = w; o && o != iconmain; o = o->parent())
        path.prepend(QString::fromLatin1(o->metaObject()->className()) + ':' + o->objectName());
    return path.join('/');
}

// Which arrows a control moves with: a bar every one, a list of one column Up and Down.
bool MovesWith(QWidget* control, Qt::Key key)
{
    if (qobject_cast<QAbstractSlider*>(control) || qobject_cast<TsuiTrackBar*>(control))
        return true;
    if (qobject_cast<QListView*>(control))
        return key == Qt::Key_Up || key == Qt::Key_Down;
    return false;
}

// What a control shows of itself: a bar its position, a list its current row.
int ControlState(QWidget* control)
{
    if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        return slider->value();
    if (auto* bar = qobject_cast<TsuiTrackBar*>(control))
        return bar->Position();
    if (auto* list = qobject_cast<QListWidget*>(control))
        return list->currentRow();
    return 0;
}

} // namespace

// An arrow key, pressed as a person presses it (the shortcut probe, the press to the control
// with the focus, on to its parents when it ignores the key, the release), has one effect: a
// focused control that moves with it (a bar, a list) moves and the picture stays; with any other
// control focused the picture of the document in front shifts by one pixel, one undo step.
TEST_F(WindowSeams, OneArrowKeyHasOneEffectWhateverControlHasTheFocus)
{
    const struct {
        Qt::Key Key;
        int Dx, Dy;
    } arrows[] = {{Qt::Key_Right, 1, 0}, {Qt::Key_Left, -1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    // Two formats, so that the list has a row to move to either way.
    AddFormat(doc, "icon32", "size16");
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    const QList<QWidget*> controls = FocusableControls();
    // Each pixel of its own, so that a shift by two shows.
    QImage start(doc->CurrentWidth, doc->CurrentHeight, QImage::Format_ARGB32);
    for (int y = 0; y < start.height(); ++y)
        for (int x = 0; x < start.width(); ++x)
            start.setPixel(x, y, qRgba(8 * x, 8 * y, 200, 255));
    int focused = 0, moved = 0;
    for (QWidget* control : controls) {
        control->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() != control)
            continue; // it hands the focus on to another control of the list
        ++focused;
        for (const auto& arrow : arrows) {
            SCOPED_TRACE(Describe(control).toStdString() + " key " + std::to_string(arrow.Key));
            // Bars half way and the list on a row it can leave, so that every arrow can move them.
            if (auto* slider = qobject_cast<QAbstractSlider*>(control))
                slider->setValue((slider->minimum() + slider->maximum()) / 2);
            if (auto* bar = qobject_cast<TsuiTrackBar*>(control))
                bar->SetPosition((bar->Min() + bar->Max()) / 2);
            if (auto* list = qobject_cast<QListWidget*>(control))
                list->setCurrentRow(arrow.Key == Qt::Key_Up ? 1 : 0);
            *GdipImageData(doc->CurrentImage()) = start;
            doc->RebuildView();
            // The list's move makes another format current: the one in front before the key is
            // the one looked at.
            const int f = doc->CurrentFormat();
            const int steps = doc->FormatTable.UndoStateCount(f);
            const int before = ControlState(control);
            QTest::keyClick(QApplication::focusWidget(), arrow.Key);
            const QImage after = GdipImageData(doc->FormatImages[size_t(f)])->copy();
            const bool controlMoves = MovesWith(control, arrow.Key);
            // The control's own move: a bar's change may fade the picture (the master opacity),
            // so the colours say whether it was shifted.
            const int dx = controlMoves ? 0 : arrow.Dx, dy = controlMoves ? 0 : arrow.Dy;
            int wrong = 0;
            for (int y = 0; y < start.height(); ++y)
                for (int x = 0; x < start.width(); ++x) {
                    const int fromX = x - dx, fromY = y - dy;
                    if (fromX >= 0 && fromY >= 0 && fromX < start.width() && fromY < start.height())
                        wrong += (after.pixel(x, y) & 0xFFFFFF) != (start.pixel(fromX, fromY) & 0xFFFFFF);
                }
            EXPECT_EQ(wrong, 0);
            if (controlMoves) {
                ++moved;
                EXPECT_NE(ControlState(control), before) << "the control did not move";
            } else {
                EXPECT_EQ(doc->FormatTable.UndoStateCount(f), steps + 1);
                EXPECT_EQ(ControlState(control), before) << "the control moved as well";
            }
            if (HasFailure())
                return;
        }
    }
    // The document's format list and the main window's bars at least.
    EXPECT_GE(focused, 3);
    EXPECT_GE(moved, 6);
}
