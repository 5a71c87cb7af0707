/*
 * Decides from the update state, the window's focus and whether it is minimized if a summons
 * activates the window, runs the geometry's summon, or both.
 */
#include "app/global_summon.h"

#include "core/detached.h"
#include "update/update_controller.h"
#include "window/global_shortcut.h"
#include "window/parametres_controller.h"
#include "window/window_manager.h"

namespace orvet {

void summonWindow(QuickWindowManager &windowManager, const GlobalShortcut &shortcut,
                  ParametreController &geometry, const UpdateController &update)
{
    QQuickView *view = windowManager.view();
    if (!view)
        return;
    // Read before activateWindow, which can change it: summon() needs the focus as it was when the
    // summons came.
    const bool hadFocus = view->isActive();
    if (update.isChecking() || update.updateAvailable()) {
        shortcut.activateWindow(view);
        return;
    }
    if (!hadFocus || geometry.isMinimized())
        shortcut.activateWindow(view);
    startDetached(geometry.summon(hadFocus));
}

} // namespace orvet
