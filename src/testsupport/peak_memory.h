#pragma once

// The address space of the test's process: its peak so far (VmPeak), where what a reader
// reserves shows even when it gives it back at once, and a room held tight for a while, where a
// test needs an allocation to fail as it does when memory runs short.

#include <QByteArray>
#include <QFile>
#include <sys/resource.h>

// A figure of /proc/self/status in bytes ("VmPeak:", "VmSize:"); 0 where there is none.
inline long long ProcessStatusBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

inline long long PeakAddressSpace() { return ProcessStatusBytes("VmPeak:"); }
inline long long AddressSpace() { return ProcessStatusBytes("VmSize:"); }

// While it lives the process may take only `room` bytes more address space than it holds when
// it is made. Check AddressSpace() > 0 first: without a reading there is no room to measure.
class AddressSpaceRoom {
public:
    explicit AddressSpaceRoom(long long room)
    {
        const long long held = AddressSpace();
        getrlimit(RLIMIT_AS, &old_);
        const rlimit tight{rlim_t(held + room), old_.rlim_max};
        setrlimit(RLIMIT_AS, &tight);
    }
    ~AddressSpaceRoom() { setrlimit(RLIMIT_AS, &old_); }
    AddressSpaceRoom(const AddressSpaceRoom&) = delete;
    AddressSpaceRoom& operator=(const AddressSpaceRoom&) = delete;

private:
    rlimit old_{};
};
