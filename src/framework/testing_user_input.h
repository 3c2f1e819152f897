#pragma once

// Test support: keys and clicks as a person makes them, through the window system to the window,
// where its shortcuts, its modal state, the widget under the pointer and its focused control
// decide who gets them; not an event handed straight to one widget.

#include <QTest>
#include <QWidget>
#include <QWindow>

inline void TypeKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(window->window()->windowHandle(), key, mods);
}

// A left click at a point of widget, made on its window.
inline void ClickAt(QWidget* widget, QPoint at)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(window, at));
}
