/*
 * Holds the single registry, built on first use, and destroys its controllers on request.
 */
#include "core/controller_registry.h"

namespace orvet {

ControllerRegistry &ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

void ControllerRegistry::clear()
{
    _controllers.clear();
}

} // namespace orvet
