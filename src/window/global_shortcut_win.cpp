#include "window/global_shortcut_win.h"

#include <windows.h>

namespace orvet::windows {

unsigned long registerHotKey(int id, unsigned modifiers, unsigned virtualKey)
{
    // No repeats while the keys are held: one press, one summons.
    if (RegisterHotKey(nullptr, id, modifiers | MOD_NOREPEAT, virtualKey))
        return 0;
    return GetLastError();
}

void unregisterHotKey(int id)
{
    UnregisterHotKey(nullptr, id);
}

bool isHotKeyTaken(unsigned long error)
{
    return error == ERROR_HOTKEY_ALREADY_REGISTERED;
}

bool isHotKeyMessage(const void *message, int id)
{
    const auto *msg = static_cast<const MSG *>(message);
    // Registered without a window, the hot key arrives as a thread message.
    return msg->message == WM_HOTKEY && msg->hwnd == nullptr && int(msg->wParam) == id;
}

} // namespace orvet::windows
