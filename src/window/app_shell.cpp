#include "window/app_shell.h"

#include "core/detached.h"
#include "window/window_manager.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace orvet {

AppShell::AppShell(WindowManager &windowManager, std::function<void(int)> exit, QObject *parent)
    : QObject(parent), _windowManager(windowManager), _exit(std::move(exit))
{
    // Stops at start-up; an empty function would otherwise throw only when the user closes the
    // program.
    if (!_exit)
        qFatal("AppShell made without a way to end the process");
}

AppShell::~AppShell() = default;

void AppShell::closeApplication()
{
    startDetached(_windowManager.destroy());
    _exit(0);
}

void AppShell::startWindowMove(QPointF pressPosition)
{
    _windowManager.startSystemMove(pressPosition);
}

void AppShell::toggleMaximized()
{
    _windowManager.toggleMaximized();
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
