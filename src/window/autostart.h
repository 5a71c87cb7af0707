#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

namespace orvet {

// Whether the assistant starts when the user opens a session: an entry in
// the XDG autostart folder (~/.config/autostart/orvet.desktop) on Linux, a
// value under the user's Run key on Windows.
class Autostart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // Why the last change could not be made, in French; empty when it was.
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)

public:
    explicit Autostart(QObject *parent = nullptr);

    [[nodiscard]] bool enabled() const { return _enabled; }
    // Writes or removes the entry for the running executable. On failure the
    // state stays as it was and errorString says why.
    void setEnabled(bool enabled);
    [[nodiscard]] QString errorString() const { return _errorString; }

    // Linux: the entry's file, in the user's configuration folder.
    [[nodiscard]] static QString entryPath();
    // Windows: the registry key that holds the Run value, the user's own
    // (HKEY_CURRENT_USER\...\CurrentVersion\Run) unless a test gives one of
    // its own; an empty key gives the user's back.
    [[nodiscard]] static QString runKey();
    static void useRunKey(const QString &key);
    // Windows: the name of the value under the Run key.
    [[nodiscard]] static QString runValueName();
    // The entry that starts `executable` at session start.
    [[nodiscard]] static QByteArray desktopEntry(const QString &executable);
    // `path` as one argument of a desktop entry's Exec key.
    [[nodiscard]] static QString quoteExecArgument(const QString &path);

Q_SIGNALS:
    void enabledChanged();
    void errorStringChanged();

private:
    [[nodiscard]] static bool _readEnabled();
    void _setErrorString(const QString &text);

    bool _enabled = false;
    QString _errorString;
};

} // namespace orvet
