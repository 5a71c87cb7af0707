#pragma once

#include "app/passeur_agent.h"
#include "core/browser.h"
#include "core/freed_memory.h"
#include "core/preferences.h"
#include "guides/soc_info_api.h"
#include "search/query_history.h"
#include "search/solr_api_client.h"
#include "update/code_signing.h"
#include "update/installer_runner.h"
#include "window/app_shell.h"
#include "window/display.h"

#include <memory>

class QNetworkAccessManager;

namespace orvet {

class QuickWindowManager;

// The application object: French (France) everywhere, one light Material
// theme, and the root view as the home of the window. It makes the services
// of the program, hands them to the controllers it registers, and keeps them
// until the controllers are gone.
class MyApp
{
public:
    // `windowManager` is the program's window, which must outlive this
    // object.
    explicit MyApp(QuickWindowManager &windowManager);
    // The window's views go first, then the controllers, then the services.
    ~MyApp();
    MyApp(const MyApp &) = delete;
    MyApp &operator=(const MyApp &) = delete;

    // Process-wide settings that must precede any QML: identity, locale, the
    // toolkit's French translations and the style.
    static void configureApplication();

    // Registers the controllers and loads the home view into the window;
    // false when the view cannot be built.
    bool start();

    // The controllers, once start() has registered them.
    [[nodiscard]] const Controllers &controllers() const { return _controllers; }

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
};

} // namespace orvet
