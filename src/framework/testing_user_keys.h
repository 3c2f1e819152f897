#pragma once

// Test support: keys as a person types them, through the window system to the window, where its
// shortcuts, its modal state and its focused control decide who gets them; not an event handed
// straight to one widget.

#include <QTest>
#include <QWidget>
#include <QWindow>

inline void TypeKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(window->window()->windowHandle(), key, mods);
}
