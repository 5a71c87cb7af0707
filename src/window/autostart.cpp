#include "window/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace orvet {

namespace {
QString &givenRunKey()
{
    static QString key;
    return key;
}
} // namespace

Autostart::Autostart(QObject *parent) : QObject(parent), _enabled(_readEnabled()) {}

QString Autostart::runKey()
{
    if (!givenRunKey().isEmpty())
        return givenRunKey();
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

void Autostart::useRunKey(const QString &key)
{
    givenRunKey() = key;
}

QString Autostart::runValueName()
{
    return QStringLiteral("Orvet");
}

QString Autostart::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/orvet.desktop");
}

QString Autostart::quoteExecArgument(const QString &path)
{
    // Inside double quotes, ", `, $ and \ take a backslash; % is doubled
    // everywhere in the key (field codes). The key's own value is then
    // escaped once more as a string of the desktop file: \ becomes \\ and a
    // line feed, carriage return or tab becomes \n, \r or \t, so that no
    // character of the path can end the line and start a key of its own.
    QString quoted;
    // First pass, the quoting of the Exec key. It must come before the string escaping below,
    // which has to double the backslashes added here: /opt/a$b becomes /opt/a\$b, then
    // "/opt/a\\$b". A backslash in the path ends up as four.
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    // The enclosing quotes are added in this pass, so the first one doesn't escape them; they are
    // the 2 extra characters reserved.
    QString escaped;
    escaped.reserve(quoted.size() + 2);
    escaped += u'"';
    for (const QChar c : quoted) {
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    escaped += u'"';
    return escaped;
}

QByteArray Autostart::desktopEntry(const QString &executable)
{
    // A single arg() call doesn't scan the text it inserts, so a % in the path stays as quoted. A
    // second chained arg() could take it for a marker.
    QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Orvet\n"
                       "GenericName=Assistant de recherche documentaire\n"
                       "Comment=Chercher dans les procédures et règlements du portail Socle\n"
                       "Icon=orvet\n"
                       "Exec=%1\n"
                       "Terminal=false\n"
                       "X-GNOME-Autostart-enabled=true\n")
            .arg(quoteExecArgument(executable));
    return text.toUtf8();
}

#ifdef Q_OS_WIN

bool Autostart::_readEnabled()
{
    return QSettings(runKey(), QSettings::NativeFormat).contains(runValueName());
}

void Autostart::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    QSettings run(runKey(), QSettings::NativeFormat);
    if (enabled)
        run.setValue(runValueName(),
                     u'"' + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
                         u'"');
    else
        run.remove(runValueName());
    run.sync();
    if (run.status() != QSettings::NoError) {
        _setErrorString(QStringLiteral("Le démarrage automatique n’a pas pu être modifié "
                                       "dans le registre."));
        return;
    }
    _setErrorString(QString());
    _enabled = enabled;
    Q_EMIT enabledChanged();
}

#else

bool Autostart::_readEnabled()
{
    // An entry the user turned off by hand (Hidden, or the GNOME key) is off.
    QFile file(entryPath());
    // A missing or unreadable entry counts as off.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return false;
    }
    return true;
}

void Autostart::setEnabled(bool enabled)
{
    // An entry turned off by hand was read as off, so enabling it passes this test and rewrites
    // the file whole, without its Hidden line.
    if (enabled == _enabled)
        return;
    const QString path = entryPath();
    // When disabling, a file that is already gone counts as success; only a failed removal is an
    // error.
    if (enabled) {
        const QString folder = QFileInfo(path).absolutePath();
        QSaveFile file(path);
        // The order matters: the folder must exist before QSaveFile can open its temporary file
        // there, and commit() puts that file in place last. If an earlier step fails, the previous
        // entry stays untouched.
        const bool written =
            QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) &&
            file.write(desktopEntry(QCoreApplication::applicationFilePath())) >= 0 && file.commit();
        if (!written) {
            _setErrorString(QStringLiteral("Le démarrage automatique n’a pas pu être activé : "
                                           "impossible d’écrire %1.")
                                .arg(path));
            return;
        }
    } else if (QFile::exists(path) && !QFile::remove(path)) {
        _setErrorString(QStringLiteral("Le démarrage automatique n’a pas pu être désactivé : "
                                       "impossible de supprimer %1.")
                            .arg(path));
        return;
    }
    // Clears the message of an earlier failed attempt. The field is set before the signal, so
    // handlers read the new state.
    _setErrorString(QString());
    _enabled = enabled;
    Q_EMIT enabledChanged();
}

#endif

void Autostart::_setErrorString(const QString &text)
{
    // The same failure twice in a row signals once.
    if (text == _errorString)
        return;
    _errorString = text;
    Q_EMIT errorStringChanged();
}

} // namespace orvet
