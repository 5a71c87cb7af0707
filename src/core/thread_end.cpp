#include "core/thread_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

namespace orvet {

void endWorkerThreads()
{
    // A deletion may post another (an object's children, a thread's own
    // helpers): a few rounds empty the queue.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Waits for the tasks and joins the idle threads.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace orvet
