#pragma once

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
    // The window-drag regions: a press (at `pressPosition` on the screen)
    // that becomes a drag moves the window, a double click maximises or
    // restores it.
    Q_INVOKABLE void startWindowMove(QPointF pressPosition);
    Q_INVOKABLE void toggleMaximized();

    [[nodiscard]] static int doubleClickInterval();
    [[nodiscard]] static int startDragDistance();

    // How the process is ended; tests replace it.
    void setExitHandler(std::function<void(int)> handler) { _exit = std::move(handler); }
    // The window that the drag regions move; the application's own window
    // unless a test gives another.
    void setWindowManager(WindowManager *windowManager) { _windowManager = windowManager; }

private:
    AppShell() = default;
    WindowManager &_window();

    std::function<void(int)> _exit;
    WindowManager *_windowManager = nullptr;
};

} // namespace orvet
