#pragma once

#include <QObject>
#include <QTimer>

namespace orvet {

// Gives the pages of freed memory back to the system. The C library keeps
// what a large answer used (several megabytes of text, its rows, its views)
// for later allocations; after a big answer is replaced by a small one, the
// program would otherwise keep its largest size for the rest of the day.
// Does nothing where the C library offers no such call.
void releaseFreedMemory();

// Releases freed memory once things have settled: `schedule()` after a
// large structure is replaced; the release comes `delay` later (a repeated
// schedule restarts the wait), after the views have dropped their items.
class FreedMemoryRelease : public QObject
{
    Q_OBJECT

public:
    explicit FreedMemoryRelease(int delayMs = 2000, QObject *parent = nullptr);

    void schedule();

Q_SIGNALS:
    void released();

private:
    QTimer _timer;
};

} // namespace orvet
