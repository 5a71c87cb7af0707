#include "core/thread_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>
#include <QtGlobal>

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

void keepRegularExpressionsOffTheJit()
{
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
}

void keepRenderingOnTheInterfaceThread()
{
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
#endif
}

} // namespace orvet
