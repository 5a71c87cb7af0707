#pragma once

#include <QCoroTask>

namespace orvet {

class WindowManager;

// Prepares the application's window: no system title bar, always on top,
// transparent background, taskbar entry kept; shown and focused, with its
// shadow, as soon as the window manager reports it ready. Completes once the
// readiness request is made, not when the window is shown.
QCoro::Task<> initWindowsManager(WindowManager &windowManager);

// The start-up sequence of the window application; returns the exit code.
int runApplication(int &argc, char **argv);

} // namespace orvet
