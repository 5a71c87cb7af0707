#pragma once

#include "core/qml_instance.h"

#include <QObject>
#include <QPointF>
#include <functional>
#include <qqmlintegration.h>

class QQmlEngine;
class QJSEngine;

namespace orvet {

class WindowManager;

// Ends the program from the views: the window is destroyed without waiting
// for it, and the process ends at once with exit code 0.
class AppShell : public QObject, public SharedQmlInstance<AppShell>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The platform's pointer settings, for the views' own click handling.
    Q_PROPERTY(int doubleClickInterval READ doubleClickInterval CONSTANT)
    Q_PROPERTY(int startDragDistance READ startDragDistance CONSTANT)

public:
    // `windowManager` is the window that the drag regions move and that
    // closing destroys; `exit` ends the process with its code. Both are the
    // application root's, and the window manager must outlive this shell.
    AppShell(WindowManager &windowManager, std::function<void(int)> exit,
             QObject *parent = nullptr);
    ~AppShell() override;

    // The shell the views use (the QML singleton) is the one the
    // application's root shares: share(shell), see SharedQmlInstance.

    Q_INVOKABLE void closeApplication();
    // The window-drag regions: a press (at `pressPosition` on the screen)
    // that becomes a drag moves the window, a double click maximises or
    // restores it.
    Q_INVOKABLE void startWindowMove(QPointF pressPosition);
    Q_INVOKABLE void toggleMaximized();

    [[nodiscard]] static int doubleClickInterval();
    [[nodiscard]] static int startDragDistance();

private:
    WindowManager &_windowManager;
    std::function<void(int)> _exit;
};

} // namespace orvet
