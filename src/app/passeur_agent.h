#pragma once

#include "search/controller_recherche.h"
#include "update/update_controller.h"

namespace orvet {

class Browser;
class ControllerRegistry;
class Display;
class ExpansionController;
class ParametreController;
class Preferences;
class SocInfoApi;
class SocInfoController;
class SolrApiClient;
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

// The wiring behind the root view: the five controllers made over their
// services and registered in their order, and the update check scheduled
// once the view is built.
class PasseurAgent
{
public:
    // Makes and registers the controllers. A type already registered keeps
    // its first controller, which is the one returned.
    static Controllers registerControllers(ControllerRegistry &registry,
                                           ControllerServices services);
    // Starts the update check from the event loop, after the current build.
    static void scheduleUpdateCheck(UpdateController *controller);
    // Both, as the root view does when it is built.
    static Controllers build(ControllerRegistry &registry, ControllerServices services);
};

} // namespace orvet
