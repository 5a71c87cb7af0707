#pragma once

// The Windows side of the global shortcut, free of Qt so that the
// cross-compiler checks it in the test run on any machine.

namespace orvet::windows {

// Modifier flags as RegisterHotKey takes them.
inline constexpr unsigned hotKeyAlt = 0x0001;
inline constexpr unsigned hotKeyControl = 0x0002;
inline constexpr unsigned hotKeyShift = 0x0004;
inline constexpr unsigned hotKeyWin = 0x0008;

// Registers the combination for the calling thread (its messages come
// through the event loop). 0 on success, otherwise the system error code.
unsigned long registerHotKey(int id, unsigned modifiers, unsigned virtualKey);
void unregisterHotKey(int id);
// Whether the error code says that another program holds the combination.
bool isHotKeyTaken(unsigned long error);
// Whether `message`, a MSG, is the press of the hot key `id`.
bool isHotKeyMessage(const void *message, int id);

} // namespace orvet::windows
