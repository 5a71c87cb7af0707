#pragma once

#include "core/browser.h"
#include "core/freed_memory.h"
#include "core/preferences.h"
#include "guides/soc_info_api.h"
#include "search/controller_recherche.h"
#include "search/query_history.h"
#include "search/solr_api_client.h"
#include "update/code_signing.h"
#include "update/installer_runner.h"
#include "update/update_controller.h"
#include "window/app_shell.h"
#include "window/display.h"

#include <memory>

class QNetworkAccessManager;

namespace orvet {

class ControllerRegistry;
class ExpansionController;
class GlobalShortcut;
class ParametreController;
class QuickWindowManager;
class SocInfoController;
class WindowManager;

// What the controllers are handed: services that whoever builds the graph
// made (the application's root, or a test over fakes) and keeps for as long
// as the controllers are registered.
struct ControllerServices
{
    WindowManager &window;
    Display &display;
    Preferences &preferences;
    SocInfoApi &socInfoApi;
    SolrApiClient &solrApiClient;
    Browser &browser;
    RechercheController::Addresses addresses;
    UpdateSettings updateSettings;
    // Its switchWindowMode is the ParametreController's, set at registration.
    UpdatePlatform updatePlatform;
};

// The controllers that the registry holds, as registered.
struct Controllers
{
    UpdateController *update = nullptr;
    ParametreController *parametre = nullptr;
    SocInfoController *socInfo = nullptr;
    RechercheController *recherche = nullptr;
    ExpansionController *expansion = nullptr;
};

// The application object and the root of its object graph, built top to
// bottom here: French (France) everywhere, one light Material theme; the
// services of the program, the controllers made over them and registered in
// their order, what connects them (the window mode of the update flow, the
// memory release after a new answer, the global shortcut), and the root view
// as the home of the window. It keeps the services until the controllers are
// gone.
class MyApp
{
public:
    // `windowManager` is the program's window, which must outlive this
    // object.
    explicit MyApp(QuickWindowManager &windowManager);
    // The shortcut goes first, then the window's views, then the
    // controllers, then the services.
    ~MyApp();
    MyApp(const MyApp &) = delete;
    MyApp &operator=(const MyApp &) = delete;

    // Process-wide settings that must precede any QML: identity, locale, the
    // toolkit's French translations and the style.
    static void configureApplication();

    // Before the services and the controllers are made: starts reading the
    // home view in the engine of `windowManager`'s window and makes its
    // native window, so that the first frame waits on neither after them.
    static void prepareHomeView(QuickWindowManager &windowManager);

    // Builds the graph and loads the home view into the window; false when
    // the view cannot be built.
    bool start();

    // The controllers, once start() has registered them.
    [[nodiscard]] const Controllers &controllers() const { return _controllers; }

    // The controllers' part of the graph, over any services (the
    // application's, or a test's fakes): the five controllers made and
    // registered in their order. A type already registered keeps its first
    // controller, which is the one returned.
    static Controllers registerControllers(ControllerRegistry &registry,
                                           ControllerServices services);
    // Starts the update check from the event loop, after the current build.
    static void scheduleUpdateCheck(UpdateController *controller);
    // Both, as the root view is built.
    static Controllers buildControllers(ControllerRegistry &registry, ControllerServices services);

private:
    QuickWindowManager &_windowManager;
    std::unique_ptr<QNetworkAccessManager> _network; // the one the whole program shares
    SolrApiClient _solrApiClient;
    SocInfoApi _socInfoApi;
    Browser _browser;
    ScreenDisplay _display;
    SettingsPreferences _preferences;
    PlatformCodeSigningVerifier _verifier;
    PlatformInstallerRunner _installerRunner;
    QueryHistory _queryHistory;
    AppShell _shell;
    FreedMemoryRelease _freedMemory;
    Controllers _controllers;
    std::unique_ptr<GlobalShortcut> _shortcut; // Ctrl+Alt+Space by default
};

} // namespace orvet
