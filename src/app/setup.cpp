#include "app/setup.h"

#include "app/message_window.h"
#include "app/my_app.h"
#include "core/console_output.h"
#include "core/env_file.h"
#include "core/thread_end.h"
#include "window/window_manager.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>

namespace orvet {

namespace {
// The environment file is required: without it nothing is built and the
// user is told where it was looked for.
bool loadEnvironment()
{
    const std::optional<QString> failure = Environment::instance().loadInstalled();
    if (!failure)
        return true;
    const QString message =
        *failure +
        QStringLiteral("\nIl doit contenir les lignes SOLR_USERNAME=… et SOLR_PASSWORD=….\n");
    writeConsole(stderr, message);
    // Started from a desktop menu, nobody reads the console: say it in a window too.
    showMessageWindow(QStringLiteral("Orvet ne peut pas démarrer"), message.trimmed());
    return false;
}

// The ready callback: its own coroutine, so that the window manager it uses
// lives in the coroutine's frame and not in a lambda that is gone by the
// time a wait resumes.
QCoro::Task<> showWhenReady(WindowManager &windowManager)
{
    co_await windowManager.setHasShadow(true);
    co_await windowManager.show();
    co_await windowManager.focus();
}
} // namespace

QCoro::Task<> initWindowsManager(WindowManager &windowManager)
{
    co_await windowManager.ensureInitialized();
    windowManager.waitUntilReadyToShow(WindowOptions{},
                                       [&windowManager] { return showWhenReady(windowManager); });
}

namespace {
// Everything of the application but the toolkit's object: gone when it returns.
int runWithApplication()
{
    MyApp::configureApplication();

    // 2. Prepare the window, the one the whole program has.
    QuickWindowManager windowManager;
    QCoro::waitFor(initWindowsManager(windowManager));
    MyApp::prepareHomeView(windowManager);

    // 3. Load the environment file; start-up stops here without it.
    if (!loadEnvironment()) {
        QCoro::waitFor(windowManager.destroy());
        return 2;
    }

    // 4. Start the application with its services, its controllers, its
    // global shortcut and its home view.
    MyApp myApp(windowManager);
    if (!myApp.start())
        return 1;
    return QGuiApplication::exec();
}
} // namespace

int runApplication(int &argc, char **argv)
{
    keepRegularExpressionsOffTheJit();
    keepRenderingOnTheInterfaceThread();
    // 1. Bind the toolkit to the platform.
    QGuiApplication app(argc, argv);
    const int code = runWithApplication();
    // The window and the engine are gone: their threads end before the
    // process does.
    endWorkerThreads();
    return code;
}

} // namespace orvet
