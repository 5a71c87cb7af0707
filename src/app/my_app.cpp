#include "app/my_app.h"

#include "app/global_summon.h"
#include "core/app_version.h"
#include "core/controller_registry.h"
#include "core/env_file.h"
#include "core/network.h"
#include "guides/logo_images.h"
#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "window/global_shortcut.h"
#include "window/parametres_controller.h"
#include "window/scene_graph_backend.h"
#include "window/window_manager.h"

#include <QCoroQml>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

namespace orvet {

namespace {
QUrl homeView()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Orvet/PasseurAgent.qml"));
}

void installToolkitTranslations(const QLocale &locale)
{
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : {"qtbase", "qtdeclarative"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"),
                             directory))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}
} // namespace

MyApp::MyApp(QuickWindowManager &windowManager)
    : _windowManager(windowManager), _network(makeNetworkAccess()),
      _solrApiClient(*_network, Environment::instance(), SolrApiClient::defaultRoot()),
      _socInfoApi(*_network, SocInfoApi::defaultRoot()), _queryHistory(openUserSettings()),
      _shell(windowManager, [](int code) { QCoreApplication::exit(code); })
{
    // The views reach these two through their QML singletons.
    QueryHistory::share(&_queryHistory);
    AppShell::share(&_shell);
}

MyApp::~MyApp()
{
    // The shortcut summons the window through the controllers, the views
    // show the controllers and the controllers use the services (the
    // members, destroyed after this): each goes before what it uses.
    _shortcut.reset();
    delete _windowManager.view();
    ControllerRegistry::instance().clear();
}

void MyApp::configureApplication()
{
    // Before the first window, after the name (it places the cache of the
    // graphics trials): without a GPU the software scene graph draws only what
    // changed, where OpenGL on a CPU rasteriser redraws everything.
    applyApplicationIdentity();
    applySceneGraphBackend();
    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    installToolkitTranslations(french);
    // Material, light, blue (the rest comes from qtquickcontrols2.conf),
    // whatever style the user's environment names: set as that variable
    // rather than through QQuickStyle, whose library and the templates' under
    // it would otherwise load before the first frame, which shows no control.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QCoro::Qml::registerTypes();
}

void MyApp::prepareHomeView(QuickWindowManager &windowManager)
{
    QQuickView *view = windowManager.view();
    QQmlEngine *engine = view->engine();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->setUiLanguage(QStringLiteral("fr_FR"));
    // Read only: the engine's loading thread resolves the imports and loads
    // the compiled code while this thread makes the native window (unmapped),
    // reads the .env and makes the services. start() finds the home view
    // read, or waits for the rest; nothing is built before then.
    new QQmlComponent(engine, homeView(), QQmlComponent::Asynchronous, view);
    view->create();
}

bool MyApp::start()
{
    QQuickView *view = _windowManager.view();
    QQmlEngine *engine = view->engine();
    LogoImageProvider::install(engine, *_network); // the guides' logos, kept on disk
    // The window's name for assistive technology and the task switcher.
    view->setTitle(QStringLiteral("Orvet - Le Gentleman Passeur"));
    // The icon only after the first frame: reading it loads the image plugins.
    QObject::connect(
        view, &QQuickWindow::afterRendering, view,
        [view] { view->setIcon(QIcon(QStringLiteral(":/qt/qml/Orvet/assets/orvet.png"))); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // The services the controllers are handed.
    UpdatePlatform updatePlatform;
    updatePlatform.network = [network = _network.get()]() -> QNetworkAccessManager & {
        return *network;
    };
    updatePlatform.verifier = &_verifier;
    updatePlatform.installerRunner = &_installerRunner;
    // The controllers in their order, the update check scheduled for after
    // this first build.
    _controllers = buildControllers(
        ControllerRegistry::instance(),
        ControllerServices{_windowManager, _display, _preferences, _socInfoApi, _solrApiClient,
                           _browser, RechercheController::Addresses::fromBuild(), UpdateSettings{},
                           std::move(updatePlatform)});
    // An answer of thousands of hits leaves megabytes freed once a new one
    // replaces it: given back to the system when the views have let go.
    QObject::connect(_controllers.recherche, &RechercheController::documentsReplaced, &_freedMemory,
                     &FreedMemoryRelease::schedule);
    view->setSource(homeView());
    if (view->status() == QQuickView::Error)
        return false;
    // The user's global shortcut brings the window to the user. Grabbed once
    // the first frame is on the screen: the preference read and the window
    // system's round trips of the grab are nothing that frame needs.
    QObject::connect(
        view, &QQuickWindow::frameSwapped, view,
        [this] {
            _shortcut = std::make_unique<GlobalShortcut>();
            QObject::connect(_shortcut.get(), &GlobalShortcut::activated, _shortcut.get(),
                             [this, shortcut = _shortcut.get()] {
                                 summonWindow(_windowManager, *shortcut, *_controllers.parametre,
                                              *_controllers.update);
                             });
            _shortcut->setSequence(GlobalShortcut::configuredSequence());
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    return true;
}

Controllers MyApp::registerControllers(ControllerRegistry &registry, ControllerServices services)
{
    // Each registration runs the controller's onInit before the next one is
    // created: the window sizing starts before the guide fetch, and so on.
    Controllers controllers;
    // Made before it is registered: the update flow shrinks the window.
    auto parametre = std::make_unique<ParametreController>(services.window, services.display,
                                                           services.preferences);
    services.updatePlatform.switchWindowMode = [geometry = parametre.get()] {
        return geometry->toggleWindowSize();
    };
    controllers.update = registry.put(std::make_unique<UpdateController>(
        std::move(services.updateSettings), std::move(services.updatePlatform)));
    controllers.parametre = registry.put(std::move(parametre));
    controllers.socInfo = registry.put(std::make_unique<SocInfoController>(&services.socInfoApi));
    controllers.recherche = registry.put(std::make_unique<RechercheController>(
        &services.solrApiClient, &services.browser, std::move(services.addresses)));
    controllers.expansion = registry.put(std::make_unique<ExpansionController>());
    return controllers;
}

void MyApp::scheduleUpdateCheck(UpdateController *controller)
{
    QTimer::singleShot(0, controller, [controller] { controller->startCheckForUpdate(); });
}

Controllers MyApp::buildControllers(ControllerRegistry &registry, ControllerServices services)
{
    const Controllers controllers = registerControllers(registry, std::move(services));
    scheduleUpdateCheck(controllers.update);
    return controllers;
}

} // namespace orvet
