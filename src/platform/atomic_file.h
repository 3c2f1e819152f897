#pragma once

// Replacing a file as one step: the bytes go to a temporary file beside it, which is flushed to
// disk and renamed over the old file only when every byte was written. A short write (disk full,
// size limit) leaves the old file as it was. A file replaced keeps its permissions, and its owner
// and group where the system lets the writer give them; a file that the writer may not write
// (read-only, immutable) is left alone and the write fails.

#include <QByteArray>
#include <QString>

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes);

// The system's account of why this thread's last WriteFileAtomically failed, as "No space left on
// device" or "Permission denied"; empty after one that succeeded.
QString LastWriteFailure();
