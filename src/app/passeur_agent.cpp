#include "app/passeur_agent.h"

#include "core/controller_registry.h"
#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "window/parametres_controller.h"

#include <QTimer>

namespace orvet {

Controllers PasseurAgent::registerControllers(ControllerRegistry &registry,
                                              ControllerServices services)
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

void PasseurAgent::scheduleUpdateCheck(UpdateController *controller)
{
    QTimer::singleShot(0, controller, [controller] { controller->startCheckForUpdate(); });
}

Controllers PasseurAgent::build(ControllerRegistry &registry, ControllerServices services)
{
    const Controllers controllers = registerControllers(registry, std::move(services));
    scheduleUpdateCheck(controllers.update);
    return controllers;
}

} // namespace orvet
