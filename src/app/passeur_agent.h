#pragma once

namespace orvet {

class UpdateController;

// The wiring behind the root view: the five controllers registered in their
// order, and the update check scheduled once the view is built.
class PasseurAgent
{
public:
    // Registers (or finds) the controllers; returns the UpdateController the
    // registry holds.
    static UpdateController *registerControllers();
    // Starts the update check from the event loop, after the current build.
    static void scheduleUpdateCheck(UpdateController *controller);
    // Both, as the root view does when it is built.
    static void build();
};

} // namespace orvet
