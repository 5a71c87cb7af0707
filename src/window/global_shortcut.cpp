#include "window/global_shortcut.h"

#include "core/console_output.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QSettings>
#include <QWindow>
#include <array>
#include <cstdio>

#if defined(Q_OS_WIN)
#include "window/global_shortcut_win.h"
#elif defined(ORVET_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace orvet {

namespace {

// What a grab needs of a key: its X11 key symbol and its Windows virtual key.
struct KeyCodes
{
    unsigned keySym = 0;
    unsigned virtualKey = 0;
};

// Letters, digits and function keys are computed, since Qt, X11 and Windows number them in
// unbroken runs; other keys come from the table. A key in neither gives nothing, which parse turns
// into a refusal.
std::optional<KeyCodes> keyCodes(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) // keysyms are the lower-case letters
        return KeyCodes{unsigned(key - Qt::Key_A + 'a'), unsigned(key)};
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return KeyCodes{unsigned(key), unsigned(key)};
    // Both runs share the offset from F1: F12 is 11 further, so 0xffbe + 11 = 0xffc9 and 0x70 + 11
    // = 0x7b.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return KeyCodes{0xffbeu + unsigned(key - Qt::Key_F1), 0x70u + unsigned(key - Qt::Key_F1)};
    struct Named
    {
        Qt::Key key;
        KeyCodes codes;
    };
    static constexpr std::array named{
        Named{Qt::Key_Space, {0x0020, 0x20}},  Named{Qt::Key_Return, {0xff0d, 0x0d}},
        Named{Qt::Key_Enter, {0xff0d, 0x0d}},  Named{Qt::Key_Escape, {0xff1b, 0x1b}},
        Named{Qt::Key_Tab, {0xff09, 0x09}},    Named{Qt::Key_Backspace, {0xff08, 0x08}},
        Named{Qt::Key_Insert, {0xff63, 0x2d}}, Named{Qt::Key_Delete, {0xffff, 0x2e}},
        Named{Qt::Key_Home, {0xff50, 0x24}},   Named{Qt::Key_End, {0xff57, 0x23}},
        Named{Qt::Key_PageUp, {0xff55, 0x21}}, Named{Qt::Key_PageDown, {0xff56, 0x22}},
        Named{Qt::Key_Left, {0xff51, 0x25}},   Named{Qt::Key_Up, {0xff52, 0x26}},
        Named{Qt::Key_Right, {0xff53, 0x27}},  Named{Qt::Key_Down, {0xff54, 0x28}},
        Named{Qt::Key_Pause, {0xff13, 0x13}},  Named{Qt::Key_Print, {0xff61, 0x2c}},
    };
    for (const Named &entry : named)
        if (entry.key == key)
            return entry.codes;
    return std::nullopt;
}

// A window the system minimised ("show the desktop") comes back as it was.
void restoreFromTaskbar(QWindow *window)
{
    // Only the minimised bit is cleared, so a window minimised while maximised comes back
    // maximised.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
}

void report(const QString &line)
{
    writeConsole(stderr, line + QLatin1Char('\n'));
}

#if defined(ORVET_HAVE_XCB) && !defined(Q_OS_WIN)
// X11 modifier masks.
constexpr unsigned shiftMask = 1 << 0;
constexpr unsigned lockMask = 1 << 1; // Caps Lock
constexpr unsigned controlMask = 1 << 2;
constexpr unsigned altMask = 1 << 3;     // Mod1
constexpr unsigned numLockMask = 1 << 4; // Mod2
constexpr unsigned superMask = 1 << 6;   // Mod4
constexpr unsigned chordMask = shiftMask | controlMask | altMask | superMask;
// The same chord must work whatever the state of Caps Lock and Num Lock.
constexpr std::array<unsigned, 4> lockVariants{0, lockMask, numLockMask, lockMask | numLockMask};
constexpr uint8_t badAccess = 10;

xcb_connection_t *x11Connection()
{
    // A plain QCoreApplication (the command line, some tests) has no display.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Under another platform plugin, such as Wayland, the interface is null and so is the result.
    // The connection belongs to Qt and must not be closed here.
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The first key code that gives `keySym` in the current keyboard map.
std::optional<xcb_keycode_t> keyCodeFor(xcb_connection_t *connection, unsigned keySym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // The protocol keeps key codes within 8 to 255, so the count is at most 248 and fits the
    // request's byte.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)),
        nullptr);
    if (!mapping)
        return std::nullopt;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    std::optional<xcb_keycode_t> found;
    // The symbols lie in one flat array, perCode for each key code: with min_keycode 8 and 7
    // columns, index 210 is column 0 of key code 38. Shifted columns are searched too.
    for (int code = 0; code < count && !found; ++code)
        for (int column = 0; column < perCode && !found; ++column)
            if (syms[code * perCode + column] == keySym)
                found = xcb_keycode_t(setup->min_keycode + code);
    free(mapping);
    return found;
}
#endif

} // namespace

// An accepted chord has a key that keyCodes knows; _grab relies on this and dereferences that
// lookup without a test.
std::optional<GlobalShortcut::Chord> GlobalShortcut::parse(const QString &sequence)
{
    const QKeySequence keys =
        QKeySequence::fromString(sequence.trimmed(), QKeySequence::PortableText);
    // An empty text counts 0 combinations and "Ctrl+K, Ctrl+C" counts 2; both are refused.
    if (keys.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = keys[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // Any other modifier, such as the keypad's, has no counterpart in the masks that _grab builds.
    if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    if (!keyCodes(combination.key()))
        return std::nullopt;
    return Chord{modifiers, combination.key()};
}

QString GlobalShortcut::configuredSequence()
{
    // The user's preference store, where the window sizes are read too.
    const QSettings settings(QSettings::UserScope, QStringLiteral("orvet"),
                             QStringLiteral("orvet"));
    const QVariant value = settings.value(QStringLiteral("globalShortcut"));
    // Validity is tested, not emptiness: a stored empty text means turned off and must not bring
    // the default back.
    return value.isValid() ? value.toString().trimmed() : defaultSequence();
}

// The application object must exist by now: without it no filter is installed, and activated() is
// not emitted for a press.
GlobalShortcut::GlobalShortcut(QObject *parent) : QObject(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalShortcut::~GlobalShortcut()
{
    // The grab is released first, while the filter is still in place. On X11, if the application
    // is already gone, x11Connection gives null and no ungrab is sent.
    _release();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// The old grab is given up before the new text is judged, so a refused text leaves no shortcut
// rather than the previous one. _sequence keeps the refused text: sequence() can be non-empty
// while isActive() is false.
bool GlobalShortcut::setSequence(const QString &sequence)
{
    _release();
    _sequence = sequence.trimmed();
    if (_sequence.isEmpty())
        return false; // turned off by the user: nothing to say
    const std::optional<Chord> chord = parse(_sequence);
    if (!chord) {
        report(QStringLiteral("Raccourci global « %1 » : ce n’est pas une combinaison de touches "
                              "valide ; Orvet fonctionne sans.")
                   .arg(_sequence));
        return false;
    }
    QString why;
    _active = _grab(*chord, &why);
    if (!_active)
        report(QStringLiteral("Raccourci global %1 : %2 ; Orvet fonctionne sans.")
                   .arg(QKeySequence(chord->key | chord->modifiers)
                            .toString(QKeySequence::PortableText),
                        why));
    return _active;
}

#if defined(Q_OS_WIN)

// The registration belongs to the calling thread, so the later _release has to run on that same
// thread to undo it.
bool GlobalShortcut::_grab(const Chord &chord, QString *why)
{
    unsigned modifiers = 0;
    if (chord.modifiers & Qt::ControlModifier)
        modifiers |= windows::hotKeyControl;
    if (chord.modifiers & Qt::AltModifier)
        modifiers |= windows::hotKeyAlt;
    if (chord.modifiers & Qt::ShiftModifier)
        modifiers |= windows::hotKeyShift;
    if (chord.modifiers & Qt::MetaModifier)
        modifiers |= windows::hotKeyWin;
    // The value must not be 0, which _release takes to mean that nothing is registered.
    constexpr int id = 0x4f52; // any identifier of the application's range
    const unsigned long error =
        windows::registerHotKey(id, modifiers, keyCodes(chord.key)->virtualKey);
    if (error != 0) {
        *why = windows::isHotKeyTaken(error)
                   ? QStringLiteral("déjà pris par un autre programme")
                   : QStringLiteral("refusé par le système (erreur %1)").arg(error);
        return false;
    }
    _hotKeyId = id;
    return true;
}

void GlobalShortcut::activateWindow(QWindow *window) const
{
    // The press of a registered hot key lets its program take the foreground.
    restoreFromTaskbar(window);
    window->raise();
    window->requestActivate();
}

void GlobalShortcut::_release()
{
    if (_active && _hotKeyId)
        windows::unregisterHotKey(_hotKeyId);
    _hotKeyId = 0;
    _active = false;
}

bool GlobalShortcut::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Both event names carry a MSG, the type isHotKeyMessage casts to unchecked, so other events
    // must be turned away first.
    if (!_active || (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG"))
        return false;
    if (!windows::isHotKeyMessage(message, _hotKeyId))
        return false;
    Q_EMIT activated();
    return true;
}

#elif defined(ORVET_HAVE_XCB)

// The chord is held on each root window and under each lock state, or not at all. Ctrl+Alt gives
// mask 4 | 8 = 12, grabbed as 12, 14 (Caps Lock), 28 (Num Lock) and 30 (both). The key code, mask
// and roots are stored only once all grabs have succeeded.
bool GlobalShortcut::_grab(const Chord &chord, QString *why)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        *why = QStringLiteral("indisponible hors d’un affichage X11");
        return false;
    }
    const std::optional<xcb_keycode_t> code = keyCodeFor(connection, keyCodes(chord.key)->keySym);
    if (!code) {
        *why = QStringLiteral("cette touche manque au clavier");
        return false;
    }
    unsigned mask = 0;
    if (chord.modifiers & Qt::ShiftModifier)
        mask |= shiftMask;
    if (chord.modifiers & Qt::ControlModifier)
        mask |= controlMask;
    if (chord.modifiers & Qt::AltModifier)
        mask |= altMask;
    if (chord.modifiers & Qt::MetaModifier)
        mask |= superMask;

    QList<unsigned> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        roots << it.data->root;
    bool taken = false;
    bool failed = false;
    QList<std::pair<unsigned, unsigned>> grabbed; // (root, modifiers)
    for (const unsigned root : std::as_const(roots)) {
        for (const unsigned variant : lockVariants) {
            // Not owner_events: the press always comes as the root's, also
            // when one of our own windows has the focus.
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(connection, 0, root, uint16_t(mask | variant), *code,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // Waiting for each answer tells which grabs were obtained and keeps a refusal out of
            // Qt's event stream.
            if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
                (error->error_code == badAccess ? taken : failed) = true;
                free(error);
            } else {
                grabbed.append({root, mask | variant});
            }
        }
    }
    // One refusal undoes the others, so the shortcut cannot end up working under some lock states
    // only. Having no root at all counts as a refusal too.
    if (taken || failed || roots.isEmpty()) {
        for (const auto &[root, modifiers] : std::as_const(grabbed))
            xcb_ungrab_key(connection, *code, root, uint16_t(modifiers));
        xcb_flush(connection);
        *why = taken ? QStringLiteral("déjà pris par un autre programme")
                     : QStringLiteral("refusé par le serveur X");
        return false;
    }
    _keyCode = *code;
    _modifierMask = mask;
    _roots = roots;
    return true;
}

// Walks the same root and lock combinations as _grab, from the stored values. With no active grab
// it sends nothing, so a second call is harmless.
void GlobalShortcut::_release()
{
    xcb_connection_t *connection = _active ? x11Connection() : nullptr;
    if (connection) {
        for (const unsigned root : std::as_const(_roots))
            for (const unsigned variant : lockVariants)
                xcb_ungrab_key(connection, xcb_keycode_t(_keyCode), root,
                               uint16_t(_modifierMask | variant));
        // xcb queues its requests and none here waits for a reply, so without the flush the old
        // grab could linger.
        xcb_flush(connection);
    }
    _roots.clear();
    _active = false;
}

bool GlobalShortcut::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!_active || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client; clearing it leaves the plain event type.
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // With Caps Lock and Num Lock on, Ctrl+Alt arrives as state 30, and 30 & chordMask is 12, the
    // stored mask. The event window must be a grabbed root, which leaves key events addressed to
    // ordinary windows to Qt.
    if (key->detail != _keyCode || (key->state & chordMask) != _modifierMask ||
        !_roots.contains(key->event))
        return false;
    // Held keys repeat as a release and a press with the same time stamp:
    // one press of the chord, one activation.
    if (type == XCB_KEY_RELEASE) {
        _lastReleaseTime = key->time;
        return true;
    }
    // A release and a press both stamped 5000 are a repeat and emit nothing; a press at 5400 after
    // that release is a new one. Repeats are still consumed below, so Qt does not see them.
    if (key->time != _lastReleaseTime) {
        _lastPressTime = key->time;
        Q_EMIT activated();
    }
    return true;
}

void GlobalShortcut::activateWindow(QWindow *window) const
{
    restoreFromTaskbar(window);
    window->raise();
    xcb_connection_t *connection = x11Connection();
    // A zero time means that no press has been recorded yet; with no time stamp to offer, Qt's own
    // request is used.
    if (!connection || !_lastPressTime) {
        window->requestActivate();
        return;
    }
    const auto id = xcb_window_t(window->winId());
    // A window manager is asked (as a pager would, for the user's press)...
    static constexpr char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (atom) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = atom->atom;
        message.data.data32[0] = 2; // source: the user, through a pager-like tool
        message.data.data32[1] = _lastPressTime;
        // The window manager listens on the root window with these masks, so the message goes
        // there and names the target window in its window field.
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
             xcb_screen_next(&it))
            xcb_send_event(connection, 0, it.data->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&message));
        free(atom);
    }
    // ...and without one, the focus is set directly, at the press's time. A
    // window that is not viewable (still iconified while the window manager
    // maps it back) cannot take the focus: the server would answer BadMatch.
    // The window manager, which restores it, gives it the focus then.
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    if (viewable)
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, _lastPressTime);
    xcb_flush(connection);
}

#else

void GlobalShortcut::activateWindow(QWindow *window) const
{
    restoreFromTaskbar(window);
    window->raise();
    window->requestActivate();
}

// Refusing here makes setSequence print the reason and leaves _active false, as after a failed
// grab on the other systems.
bool GlobalShortcut::_grab(const Chord &, QString *why)
{
    *why = QStringLiteral("indisponible sur ce système");
    return false;
}

void GlobalShortcut::_release()
{
    _active = false;
}

bool GlobalShortcut::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

#endif

} // namespace orvet
