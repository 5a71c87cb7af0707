#pragma once

namespace orvet {

class GlobalShortcut;
class ParametreController;
class QuickWindowManager;
class UpdateController;

// What the user's global shortcut does to the window: it brings the search
// screen to the user, or puts it away when the user is already in it. The
// waiting and update screens are only brought forward: their window has no
// mode to switch.
void summonWindow(QuickWindowManager &windowManager, const GlobalShortcut &shortcut,
                  ParametreController &geometry, const UpdateController &update);

} // namespace orvet
