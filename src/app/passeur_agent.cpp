#include "app/passeur_agent.h"

#include "core/controller_registry.h"
#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "search/controller_recherche.h"
#include "update/update_controller.h"
#include "window/parametres_controller.h"

#include <QPointer>
#include <QTimer>

namespace orvet {

UpdateController *PasseurAgent::registerControllers()
{
    // Each registration runs the controller's onInit before the next one is
    // created: the window sizing starts before the guide fetch, and so on.
    ControllerRegistry &registry = ControllerRegistry::instance();
    // Made before it is registered: the update flow shrinks the window.
    auto parametre = std::make_unique<ParametreController>();
    UpdatePlatform updatePlatform;
    updatePlatform.switchWindowMode = [geometry = parametre.get()] {
        return geometry->toggleWindowSize();
    };
    UpdateController *update =
        registry.put(std::make_unique<UpdateController>(UpdateSettings{}, updatePlatform));
    registry.put(std::move(parametre));
    registry.put(std::make_unique<SocInfoController>());
    registry.put(std::make_unique<RechercheController>());
    registry.put(std::make_unique<ExpansionController>());
    return update;
}

void PasseurAgent::scheduleUpdateCheck(UpdateController *controller)
{
    QTimer::singleShot(0, controller, [controller] { controller->startCheckForUpdate(); });
}

void PasseurAgent::build()
{
    scheduleUpdateCheck(registerControllers());
}

} // namespace orvet
