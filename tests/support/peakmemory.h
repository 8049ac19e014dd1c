#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The process's own memory, for tests that run one read in a child process
// and report how far its resident memory rose.
namespace peakmemory {
// A field of /proc/self/status ("VmRSS", "VmHWM") in bytes; -1 when unread.
qint64 statusBytes(QByteArrayView field);
// Starts the peak (VmHWM) again from the current resident size.
bool reset();
} // namespace peakmemory
