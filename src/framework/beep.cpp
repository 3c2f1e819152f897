/*
 * Sounds one beep for every message type, unless a test hook replaces it, and always returns true.
 */
#include "framework/beep.h"

#include <QApplication>

std::function<void()> MessageBeepHeard;

bool MessageBeep(uint32_t)
{
    if (MessageBeepHeard)
        MessageBeepHeard();
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return true;
}
