#pragma once

namespace orvet {

class QuickWindowManager;

// The application object: French (France) everywhere, one light Material
// theme, and the root view as the home of the window.
class MyApp
{
public:
    explicit MyApp(QuickWindowManager &windowManager);

    // Process-wide settings that must precede any QML: identity, locale, the
    // toolkit's French translations and the style.
    static void configureApplication();

    // Loads the home view into the window; false when it cannot be built.
    bool start();

private:
    QuickWindowManager &_windowManager;
};

} // namespace orvet
