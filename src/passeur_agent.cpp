#include "passeur_agent.h"

#include "controllers/controller_recherche.h"
#include "controllers/expansion_controller.h"
#include "controllers/parametres_controller.h"
#include "controllers/soc_info_controller.h"
#include "state/controller_registry.h"
#include "update/update_controller.h"

#include <QPointer>
#include <QTimer>

namespace orvet {

UpdateController *PasseurAgent::registerControllers()
{
    // Each registration runs the controller's onInit before the next one is
    // created: the window sizing starts before the guide fetch, and so on.
    ControllerRegistry &registry = ControllerRegistry::instance();
    UpdateController *update = registry.put(std::make_unique<UpdateController>());
    registry.put(std::make_unique<ParametreController>());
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
