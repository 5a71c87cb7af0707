#include "window/app_shell.h"

#include "core/detached.h"
#include "window/window_manager.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QStyleHints>

namespace orvet {

AppShell &AppShell::instance()
{
    static auto *shell = new AppShell(); // lives until the process ends
    return *shell;
}

AppShell *AppShell::create(QQmlEngine *, QJSEngine *)
{
    AppShell *shell = &instance();
    QJSEngine::setObjectOwnership(shell, QJSEngine::CppOwnership);
    return shell;
}

void AppShell::closeApplication()
{
    startDetached(_window().destroy());
    if (_exit)
        _exit(0);
    else
        QCoreApplication::exit(0);
}

WindowManager &AppShell::_window()
{
    if (_windowManager)
        return *_windowManager;
    return QuickWindowManager::instance();
}

void AppShell::startWindowMove(QPointF pressPosition)
{
    _window().startSystemMove(pressPosition);
}

void AppShell::toggleMaximized()
{
    _window().toggleMaximized();
}

int AppShell::doubleClickInterval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

int AppShell::startDragDistance()
{
    return QGuiApplication::styleHints()->startDragDistance();
}

} // namespace orvet
