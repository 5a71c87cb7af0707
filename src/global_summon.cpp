/*
 * Brings the window forward when the global shortcut fires. Each activation looks up the view and
 * controllers again, then either only activates the window or also starts the geometry
 * controller's summon.
 */
#include "global_summon.h"

#include "controllers/parametres_controller.h"
#include "update/update_controller.h"
#include "platform/global_shortcut.h"
#include "platform/window_manager.h"
#include "state/controller_registry.h"
#include "state/detached.h"

namespace orvet {

namespace {
// The waiting and update screens are only brought forward: their window has
// no mode to switch.
void summonWindow(QuickWindowManager &windowManager, const GlobalShortcut &shortcut)
{
    QQuickView *view = windowManager.view();
    if (!view)
        return;
    // Read before activateWindow, which can change the focus: summon needs the state at the key
    // press.
    const bool hadFocus = view->isActive();
    ControllerRegistry &registry = ControllerRegistry::instance();
    const UpdateController *update = registry.find<UpdateController>();
    auto *geometry = registry.find<ParametreController>();
    if (!geometry || (update && (update->isChecking() || update->updateAvailable()))) {
        shortcut.activateWindow(view);
        return;
    }
    // A focused window that is not minimized goes straight to summon(true).
    if (!hadFocus || geometry->isMinimized())
        shortcut.activateWindow(view);
    startDetached(geometry->summon(hadFocus));
}
} // namespace

std::unique_ptr<GlobalShortcut> startGlobalShortcut(QuickWindowManager &windowManager)
{
    auto shortcut = std::make_unique<GlobalShortcut>();
    GlobalShortcut *raw = shortcut.get();
    // With raw as context the connection ends with the shortcut; windowManager is captured by
    // reference and must outlive it.
    QObject::connect(raw, &GlobalShortcut::activated, raw,
                     [&windowManager, raw] { summonWindow(windowManager, *raw); });
    shortcut->setSequence(GlobalShortcut::configuredSequence());
    return shortcut;
}

} // namespace orvet
