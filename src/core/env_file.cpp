#include "core/env_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace orvet {

namespace {
std::string describe(EnvFileError::Kind kind, const QString &path)
{
    // There is no default branch: Unreadable leaves the switch and shares the final return, so
    // every path yields a text.
    switch (kind) {
    case EnvFileError::Kind::NotFound:
        return "environment file not found: " + path.toStdString();
    case EnvFileError::Kind::Empty:
        return "environment file is empty: " + path.toStdString();
    case EnvFileError::Kind::IsDirectory:
        return "environment file is a directory: " + path.toStdString();
    case EnvFileError::Kind::InvalidUserName:
        return "environment file gives a user name with ':': " + path.toStdString();
    case EnvFileError::Kind::Unreadable:
        break;
    }
    return "environment file cannot be read: " + path.toStdString();
}
// Windows-1252 from 0x80 to 0x9F; the five unassigned bytes keep their C1
// code points, as Windows itself reads them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Maps byte by byte and cannot fail. Only 0x80 to 0x9F go through the table: 0x80 takes entry 0,
// the euro sign U+20AC, while 0xE9 stays U+00E9.
QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // char may be signed, and 0xE9 would then be negative and miss both the range test and the
        // right code point.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// One line's bytes: UTF-8 when they are valid UTF-8, Windows-1252 otherwise.
QString decodeLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

constexpr char16_t kByteOrderMark = 0xFEFF;

// Only the white space of a keyboard: a no-break space (or any other) is a
// character its writer typed on purpose, kept in a key or a value.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

constexpr QLatin1StringView kUserNameKey("SOLR_USERNAME");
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
    // This folder depends on the application name, so applyApplicationIdentity() has to run first.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!config.isEmpty())
        paths << QDir(config).filePath(QStringLiteral(".env"));
    paths << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(".env"));
    return paths;
}

std::optional<QString> Environment::locate()
{
    // The first regular file wins; a folder of that name is passed over here and reported by
    // loadInstalled().
    for (const QString &path : searchPaths()) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

QString Environment::decode(const QByteArray &content)
{
    // Decoded here, into a QString: a decoder's result only refers to its
    // input and to the decoder, which do not outlive this call.
    const auto utf16 = [&](QStringConverter::Encoding encoding) -> QString {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        return decoder.decode(QByteArrayView(content).sliced(2));
    };
    if (content.startsWith("\xFF\xFE"))
        return utf16(QStringConverter::Utf16LE);
    if (content.startsWith("\xFE\xFF"))
        return utf16(QStringConverter::Utf16BE);
    // Files put end to end may bring a byte-order mark each.
    QByteArrayView bytes = content;
    while (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Line by line: a file written in one encoding and edited in another
    // holds both, each line as its writer meant it. Line ends are ASCII,
    // never inside a UTF-8 sequence.
    QString text;
    text.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        qsizetype end = 0;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        text += decodeLine(bytes.first(end));
        if (end < bytes.size())
            text += QLatin1Char(bytes[end++]);
        bytes = bytes.sliced(end);
    }
    return text;
}

QHash<QString, QString> Environment::parse(const QByteArray &content)
{
    QHash<QString, QString> values;
    QString text = decode(content);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    for (QStringView line : QStringView(text).split(u'\n')) {
        // A byte-order mark at a line's start is that of a file put after
        // another one, or a second one at the start of the file.
        while (line.startsWith(QChar(kByteOrderMark)))
            line = line.sliced(1);
        line = trimBlanks(line);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Shell style: "export KEY=value".
        if (line.startsWith(u"export") && line.size() > 6 && isBlank(line[6]))
            line = trimBlanks(line.sliced(7));
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = trimBlanks(line.left(eq)).toString();
        QStringView value = trimBlanks(line.mid(eq + 1));
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (!key.isEmpty())
            values.insert(key, value.toString());
    }
    return values;
}

void Environment::load(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw EnvFileError(EnvFileError::Kind::IsDirectory, path);
    QFile file(path);
    if (!file.exists())
        throw EnvFileError(EnvFileError::Kind::NotFound, path);
    if (!file.open(QIODevice::ReadOnly))
        throw EnvFileError(EnvFileError::Kind::Unreadable, path);
    const QByteArray content = file.readAll();
    QString text = decode(content);
    text.remove(QChar(kByteOrderMark));
    if (text.trimmed().isEmpty())
        throw EnvFileError(EnvFileError::Kind::Empty, path);
    QHash<QString, QString> values = parse(content);
    // Basic authentication joins user and password with ':', so a user name
    // holding one would reach the server cut in two: refuse it now rather
    // than let every search fail as refused credentials.
    if (values.value(kUserNameKey).contains(u':'))
        throw EnvFileError(EnvFileError::Kind::InvalidUserName, path);
    _values = std::move(values);
    _loaded = true;
}

QString Environment::describe(const EnvFileError &error)
{
    // InvalidUserName leaves the switch for the final return, the only message that does not come
    // from inside it.
    switch (error.kind()) {
    case EnvFileError::Kind::NotFound:
        return QStringLiteral("Fichier de configuration .env introuvable.");
    case EnvFileError::Kind::Empty:
        return QStringLiteral("Le fichier de configuration %1 est vide.").arg(error.path());
    case EnvFileError::Kind::Unreadable:
        return QStringLiteral("Le fichier de configuration %1 est illisible "
                              "(vérifiez ses droits d’accès).")
            .arg(error.path());
    case EnvFileError::Kind::IsDirectory:
        return QStringLiteral("%1 est un dossier, pas le fichier de configuration attendu : "
                              "remplacez-le par le fichier .env.")
            .arg(error.path());
    case EnvFileError::Kind::InvalidUserName:
        break;
    }
    return QStringLiteral("Le fichier de configuration %1 donne un identifiant SOLR_USERNAME "
                          "qui contient un deux-points (« : ») : il ne peut pas être transmis "
                          "au serveur de recherche. Corrigez l’identifiant.")
        .arg(error.path());
}

// Returns nothing on success and the message to show on failure.
std::optional<QString> Environment::loadInstalled()
{
    const QStringList paths = searchPaths();
    try {
        const std::optional<QString> path = locate();
        if (!path) {
            // A folder in the file's place is named as such, not as missing.
            for (const QString &candidate : paths) {
                if (QFileInfo(candidate).isDir())
                    throw EnvFileError(EnvFileError::Kind::IsDirectory, candidate);
            }
            // No path is given because the message for this kind names none; the list of places is
            // added below.
            throw EnvFileError(EnvFileError::Kind::NotFound, QString());
        }
        load(*path);
        return std::nullopt;
    } catch (const EnvFileError &error) {
        const QString reason = describe(error);
        // The file was found and read in this case, so listing the places searched would only
        // mislead.
        if (error.kind() == EnvFileError::Kind::InvalidUserName)
            return reason;
        return reason + QStringLiteral(" Emplacements examinés, dans cet ordre : ") +
               paths.join(QStringLiteral(", ")) + u'.';
    }
}

std::optional<QString> Environment::value(const QString &key) const
{
    // Throwing keeps "nothing loaded yet", a mistake in the order of calls, apart from a key that
    // the file does not define.
    if (!_loaded)
        throw EnvNotLoadedError();
    auto it = _values.constFind(key);
    if (it == _values.constEnd())
        return std::nullopt;
    return *it;
}

void Environment::setValues(QHash<QString, QString> values)
{
    // Counts as a load, but without the checks that load() makes on a file, such as the one on the
    // user name.
    _values = std::move(values);
    _loaded = true;
}

void Environment::unload()
{
    _values.clear();
    // From here value() throws again until new values are supplied.
    _loaded = false;
}

} // namespace orvet
