#include "core/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvet {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    // Every arena (the network's thread has its own), whole free pages.
    malloc_trim(0);
#endif
}

FreedMemoryRelease::FreedMemoryRelease(int delayMs, QObject *parent) : QObject(parent)
{
    _timer.setSingleShot(true);
    _timer.setInterval(delayMs);
    connect(&_timer, &QTimer::timeout, this, [this] {
        releaseFreedMemory();
        Q_EMIT released();
    });
}

void FreedMemoryRelease::schedule()
{
    _timer.start();
}

} // namespace orvet
