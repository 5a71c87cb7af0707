#include "setup.h"

#include "my_app.h"
#include "platform/window_manager.h"
#include "services/env_file.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <cstdio>

namespace orvet {

QCoro::Task<> initWindowsManager(WindowManager &windowManager)
{
    co_await windowManager.ensureInitialized();
    windowManager.waitUntilReadyToShow(WindowOptions{}, [&windowManager]() -> QCoro::Task<> {
        co_await windowManager.setHasShadow(true);
        co_await windowManager.show();
        co_await windowManager.focus();
    });
}

namespace {
// The environment file is required: without it nothing is built and the
// user is told where it was looked for.
bool loadEnvironment()
{
    const QStringList paths = Environment::searchPaths();
    try {
        const std::optional<QString> path = Environment::locate();
        if (!path)
            throw EnvFileError(EnvFileError::Kind::NotFound, paths.join(QStringLiteral(", ")));
        Environment::instance().load(*path);
        return true;
    } catch (const EnvFileError &error) {
        const QString reason =
            error.kind() == EnvFileError::Kind::Empty
                ? QStringLiteral("Le fichier de configuration %1 est vide.").arg(error.path())
                : QStringLiteral("Fichier de configuration .env introuvable.");
        const QString message =
            reason + QStringLiteral("\nOrvet cherche ce fichier, dans cet ordre, ici :\n  ") +
            paths.join(QStringLiteral("\n  ")) +
            QStringLiteral("\nIl doit contenir les lignes SOLR_USERNAME=… et SOLR_PASSWORD=….\n");
        std::fputs(message.toLocal8Bit().constData(), stderr);
        return false;
    }
}
} // namespace

int runApplication(int &argc, char **argv)
{
    // 1. Bind the toolkit to the platform.
    QGuiApplication app(argc, argv);
    MyApp::configureApplication();

    // 2. Prepare the window.
    QuickWindowManager &windowManager = QuickWindowManager::instance();
    QCoro::waitFor(initWindowsManager(windowManager));

    // 3. Load the environment file; start-up stops here without it.
    if (!loadEnvironment()) {
        QCoro::waitFor(windowManager.destroy());
        return 2;
    }

    // 4. Start the application with its home view.
    MyApp myApp(windowManager);
    if (!myApp.start())
        return 1;
    return app.exec();
}

} // namespace orvet
