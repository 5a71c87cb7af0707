#pragma once

#include <memory>

namespace orvet {

class GlobalShortcut;
class QuickWindowManager;

// Grabs the user's global shortcut (the preference `globalShortcut`) and
// connects it to the window: it brings the search screen to the user, or
// puts it away when the user is already in it. Released when the returned
// object is destroyed.
std::unique_ptr<GlobalShortcut> startGlobalShortcut(QuickWindowManager &windowManager);

} // namespace orvet
