#include "app/start/testing_window_seams.h"

#include "mainwindow/keyboard_dispatch.h"

#include <QApplication>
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

} // namespace

// An arrow key, pressed as a person presses it (the shortcut probe, the press to the control
// with the focus, on to its parents when it ignores the key, the release), shifts the picture
// of the document in front by one pixel and records one undo step, whichever control has the
// focus.
TEST_F(WindowSeams, OneArrowKeyShiftsOnePixelWhateverControlHasTheFocus)
{
    const struct {
        Qt::Key Key;
        int Dx, Dy;
    } arrows[] = {{Qt::Key_Right, 1, 0}, {Qt::Key_Left, -1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    const QList<QWidget*> controls = FocusableControls();
    // Each pixel of its own, so that a shift by two shows.
    QImage start(doc->CurrentWidth, doc->CurrentHeight, QImage::Format_ARGB32);
    for (int y = 0; y < start.height(); ++y)
        for (int x = 0; x < start.width(); ++x)
            start.setPixel(x, y, qRgba(8 * x, 8 * y, 200, 255));
    int focused = 0;
    for (QWidget* control : controls) {
        control->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() != control)
            continue; // it hands the focus on to another control of the list
        ++focused;
        for (const auto& arrow : arrows) {
            SCOPED_TRACE(Describe(control).toStdString() + " key " + std::to_string(arrow.Key));
            *GdipImageData(doc->CurrentImage()) = start;
            doc->RebuildView();
            const int steps = doc->FormatTable.UndoStateCount(doc->CurrentFormat());
            QTest::keyClick(QApplication::focusWidget(), arrow.Key);
            const QImage after = Picture(doc);
            EXPECT_EQ(doc->FormatTable.UndoStateCount(doc->CurrentFormat()), steps + 1);
            int wrong = 0;
            for (int y = 0; y < start.height(); ++y)
                for (int x = 0; x < start.width(); ++x) {
                    const int fromX = x - arrow.Dx, fromY = y - arrow.Dy;
                    if (fromX >= 0 && fromY >= 0 && fromX < start.width() && fromY < start.height())
                        wrong += after.pixel(x, y) != start.pixel(fromX, fromY);
                }
            EXPECT_EQ(wrong, 0);
            if (HasFailure())
                return;
        }
    }
    // The document's format list and the main window's bars at least.
    EXPECT_GE(focused, 3);
}
