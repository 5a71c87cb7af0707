/*
 * Each press of the shortcut is judged by the window's state at that moment: during an update
 * check or offer the window is only raised, otherwise geometry.summon() also runs, told whether
 * the window had focus.
 */
#include "app/global_summon.h"

#include "core/detached.h"
#include "update/update_controller.h"
#include "window/global_shortcut.h"
#include "window/parametres_controller.h"
#include "window/window_manager.h"

namespace orvet {

namespace {
// The waiting and update screens are only brought forward: their window has
// no mode to switch.
void summonWindow(QuickWindowManager &windowManager, const GlobalShortcut &shortcut,
                  ParametreController &geometry, const UpdateController &update)
{
    QQuickView *view = windowManager.view();
    if (!view)
        return;
    // Read before activateWindow, which can change the focus that summon has to know about.
    const bool hadFocus = view->isActive();
    if (update.isChecking() || update.updateAvailable()) {
        shortcut.activateWindow(view);
        return;
    }
    // A focused window that is not minimized skips activation and goes straight to summon.
    if (!hadFocus || geometry.isMinimized())
        shortcut.activateWindow(view);
    startDetached(geometry.summon(hadFocus));
}
} // namespace

std::unique_ptr<GlobalShortcut> startGlobalShortcut(QuickWindowManager &windowManager,
                                                    ParametreController &geometry,
                                                    const UpdateController &update)
{
    auto shortcut = std::make_unique<GlobalShortcut>();
    GlobalShortcut *raw = shortcut.get();
    // With raw as sender and context, the connection ends with the shortcut, so the captured
    // pointer cannot dangle.
    QObject::connect(raw, &GlobalShortcut::activated, raw,
                     [&windowManager, raw, &geometry, &update] {
                         summonWindow(windowManager, *raw, geometry, update);
                     });
    shortcut->setSequence(GlobalShortcut::configuredSequence());
    return shortcut;
}

} // namespace orvet
