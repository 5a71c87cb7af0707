/*
 * Finds the .env file, parses its key=value lines and keeps them in a table for the program to
 * query. loadInstalled runs the whole chain, from the search paths through locate and load to
 * parse, and turns an EnvFileError into a French message; load called directly lets it propagate.
 * The _loaded flag ties the rest together: value() throws until load or setValues has succeeded,
 * and again after unload.
 */
#include "services/env_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvet {

namespace {
std::string describe(EnvFileError::Kind kind, const QString &path)
{
    switch (kind) {
    case EnvFileError::Kind::NotFound:
        return "environment file not found: " + path.toStdString();
    case EnvFileError::Kind::Empty:
        return "environment file is empty: " + path.toStdString();
    case EnvFileError::Kind::Unreadable:
        // Unreadable leaves the switch for the final return, which also gives the function a
        // result on every path.
        break;
    }
    return "environment file cannot be read: " + path.toStdString();
}
} // namespace

EnvFileError::EnvFileError(Kind kind, const QString &path)
    : std::runtime_error(describe(kind, path)), _kind(kind), _path(path)
{
}

EnvNotLoadedError::EnvNotLoadedError() : std::logic_error("environment file not loaded") {}

Environment &Environment::instance()
{
    static Environment environment;
    return environment;
}

QStringList Environment::searchPaths()
{
    QStringList paths;
    // Qt derives this directory from the organisation and application names, so they must be set
    // before the first lookup.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!config.isEmpty())
        paths << QDir(config).filePath(QStringLiteral(".env"));
    // Comes second, so a file in the user's configuration directory wins over the one beside the
    // executable. Qt needs the application object to exist for this call.
    paths << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(".env"));
    return paths;
}

std::optional<QString> Environment::locate()
{
    for (const QString &path : searchPaths()) {
        // A directory that happens to be called .env is passed over.
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

QHash<QString, QString> Environment::parse(const QByteArray &content)
{
    QHash<QString, QString> values;
    const QString text = QString::fromUtf8(content);
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also removes the carriage return that Windows line ends leave behind.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines with no equals sign or with nothing before it. Only the first sign splits,
        // so A=b=c gives the value "b=c".
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        QStringView value = line.mid(eq + 1).trimmed();
        // Strips one pair of matching quotes, keeping any spaces inside them. The size test keeps
        // a lone quote from counting as both ends.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // insert replaces, so the last line for a repeated key wins.
        if (!key.isEmpty())
            values.insert(key, value.toString());
    }
    return values;
}

void Environment::load(const QString &path)
{
    QFile file(path);
    // Tested before opening, so a missing file is told apart from one that cannot be opened.
    if (!file.exists())
        throw EnvFileError(EnvFileError::Kind::NotFound, path);
    if (!file.open(QIODevice::ReadOnly))
        throw EnvFileError(EnvFileError::Kind::Unreadable, path);
    const QByteArray content = file.readAll();
    if (content.trimmed().isEmpty())
        throw EnvFileError(EnvFileError::Kind::Empty, path);
    // Reached only after every check, so a failed load leaves the earlier table and flag
    // untouched. A file holding only comments is not Empty: it loads with no values.
    _values = parse(content);
    _loaded = true;
}

std::optional<QString> Environment::loadInstalled()
{
    const QStringList paths = searchPaths();
    try {
        const std::optional<QString> path = locate();
        // Thrown and caught in the same function so that a missing file shares the message code
        // below; its empty path is not used in the text.
        if (!path)
            throw EnvFileError(EnvFileError::Kind::NotFound, QString());
        load(*path);
        return std::nullopt;
    } catch (const EnvFileError &error) {
        QString reason;
        switch (error.kind()) {
        case EnvFileError::Kind::NotFound:
            reason = QStringLiteral("Fichier de configuration .env introuvable.");
            break;
        case EnvFileError::Kind::Empty:
            reason = QStringLiteral("Le fichier de configuration %1 est vide.").arg(error.path());
            break;
        case EnvFileError::Kind::Unreadable:
            reason = QStringLiteral("Le fichier de configuration %1 est illisible "
                                    "(vérifiez ses droits d’accès).")
                         .arg(error.path());
            break;
        }
        return reason + QStringLiteral(" Emplacements examinés, dans cet ordre : ") +
               paths.join(QStringLiteral(", ")) + u'.';
    }
}

std::optional<QString> Environment::value(const QString &key) const
{
    // Separates a table that was never loaded, which throws, from a key that is absent, which
    // gives nothing.
    if (!_loaded)
        throw EnvNotLoadedError();
    auto it = _values.constFind(key);
    if (it == _values.constEnd())
        return std::nullopt;
    return *it;
}

void Environment::setValues(QHash<QString, QString> values)
{
    _values = std::move(values);
    // Counts as loaded without any file, even when the table given is empty.
    _loaded = true;
}

void Environment::unload()
{
    _values.clear();
    _loaded = false;
}

} // namespace orvet
