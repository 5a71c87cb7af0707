#pragma once

#include <QObject>
#include <functional>
#include <qqmlintegration.h>

class QQmlEngine;
class QJSEngine;

namespace orvet {

// Ends the program from the views: the window is destroyed without waiting
// for it, and the process ends at once with exit code 0.
class AppShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The platform's pointer settings, for the views' own click handling.
    Q_PROPERTY(int doubleClickInterval READ doubleClickInterval CONSTANT)
    Q_PROPERTY(int startDragDistance READ startDragDistance CONSTANT)

public:
    static AppShell *create(QQmlEngine *, QJSEngine *);
    static AppShell &instance();

    Q_INVOKABLE void closeApplication();

    [[nodiscard]] static int doubleClickInterval();
    [[nodiscard]] static int startDragDistance();

    // How the process is ended; tests replace it.
    void setExitHandler(std::function<void(int)> handler) { _exit = std::move(handler); }

private:
    AppShell() = default;
    std::function<void(int)> _exit;
};

} // namespace orvet
