#pragma once

// The most address space the test's process has held so far (VmPeak): what a reader reserves
// shows here even when it gives it back at once.

#include <QByteArray>
#include <QFile>

inline long long PeakAddressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}
