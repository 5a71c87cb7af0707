#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <optional>

class QWindow;

namespace orvet {

// One key combination that reaches the program whichever application has the
// keyboard: a passive grab on the X11 root window, RegisterHotKey on Windows.
class GlobalShortcut final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // The combination used when the user never chose one.
    static QString defaultSequence() { return QStringLiteral("Ctrl+Alt+Space"); }

    // One combination of modifiers and a key, in the portable text of
    // QKeySequence ("Ctrl+Alt+Space", "Meta+F12").
    struct Chord
    {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key = Qt::Key_unknown;
    };
    // Nothing for a text that is not exactly one combination with a key that
    // can be grabbed.
    [[nodiscard]] static std::optional<Chord> parse(const QString &sequence);

    // The user's choice: the preference `globalShortcut`, the default when it
    // is absent, an empty text when the user turned the shortcut off.
    [[nodiscard]] static QString configuredSequence();

    explicit GlobalShortcut(QObject *parent = nullptr);
    ~GlobalShortcut() override;

    // Grabs `sequence` in place of the current one (an empty text releases
    // it). When it cannot be had (taken by another program, not a valid
    // combination, no X11 display), one line on the console says so and the
    // program goes on without it; returns false then.
    bool setSequence(const QString &sequence);
    [[nodiscard]] bool isActive() const { return _active; }
    [[nodiscard]] QString sequence() const { return _sequence; }

    // Raises `window` and gives it the keyboard focus on behalf of the last
    // press: on X11 the press's time stamp is what lets the window system
    // (and a window manager's focus-stealing guard) grant it.
    void activateWindow(QWindow *window) const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    // The combination was pressed (from any application).
    void activated();

private:
    bool _grab(const Chord &chord, QString *why);
    void _release();

    QString _sequence;
    bool _active = false;
    // X11: the key code, the modifier mask and the root windows grabbed.
    unsigned _keyCode = 0;
    unsigned _modifierMask = 0;
    QList<unsigned> _roots;
    unsigned _lastReleaseTime = 0;
    unsigned _lastPressTime = 0;
    // Windows: the identifier given to RegisterHotKey.
    int _hotKeyId = 0;
};

} // namespace orvet
