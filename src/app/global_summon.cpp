#include "app/global_summon.h"

#include "core/controller_registry.h"
#include "core/detached.h"
#include "update/update_controller.h"
#include "window/global_shortcut.h"
#include "window/parametres_controller.h"
#include "window/window_manager.h"

namespace orvet {

namespace {
// The waiting and update screens are only brought forward: their window has
// no mode to switch.
void summonWindow(QuickWindowManager &windowManager, const GlobalShortcut &shortcut)
{
    QQuickView *view = windowManager.view();
    if (!view)
        return;
    const bool hadFocus = view->isActive();
    ControllerRegistry &registry = ControllerRegistry::instance();
    const UpdateController *update = registry.find<UpdateController>();
    auto *geometry = registry.find<ParametreController>();
    if (!geometry || (update && (update->isChecking() || update->updateAvailable()))) {
        shortcut.activateWindow(view);
        return;
    }
    if (!hadFocus || geometry->isMinimized())
        shortcut.activateWindow(view);
    startDetached(geometry->summon(hadFocus));
}
} // namespace

std::unique_ptr<GlobalShortcut> startGlobalShortcut(QuickWindowManager &windowManager)
{
    auto shortcut = std::make_unique<GlobalShortcut>();
    GlobalShortcut *raw = shortcut.get();
    QObject::connect(raw, &GlobalShortcut::activated, raw,
                     [&windowManager, raw] { summonWindow(windowManager, *raw); });
    shortcut->setSequence(GlobalShortcut::configuredSequence());
    return shortcut;
}

} // namespace orvet
