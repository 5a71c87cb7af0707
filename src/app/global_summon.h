#pragma once

#include <memory>

namespace orvet {

class GlobalShortcut;
class ParametreController;
class QuickWindowManager;
class UpdateController;

// Grabs the user's global shortcut (the preference `globalShortcut`) and
// connects it to the window: it brings the search screen to the user, or
// puts it away when the user is already in it. Released when the returned
// object is destroyed, which must happen before any of the arguments go.
std::unique_ptr<GlobalShortcut> startGlobalShortcut(QuickWindowManager &windowManager,
                                                    ParametreController &geometry,
                                                    const UpdateController &update);

} // namespace orvet
