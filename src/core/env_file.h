#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace orvet {

// Raised by Environment::load for a file that is missing, has nothing in it,
// or holds what cannot be used.
class EnvFileError : public std::runtime_error
{
public:
    enum class Kind
    {
        NotFound,
        Empty,
        Unreadable,
        IsDirectory,     // a folder stands where the file should be
        InvalidUserName, // SOLR_USERNAME holds ':', which Basic authentication cannot carry
    };
    EnvFileError(Kind kind, const QString &path);
    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] const QString &path() const { return _path; }

private:
    Kind _kind;
    QString _path;
};

// Raised when a value is asked for before the environment file was loaded.
class EnvNotLoadedError : public std::logic_error
{
public:
    EnvNotLoadedError();
};

// The table of environment values (the installation's `.env` file): filled
// once at start-up, read-only afterwards. It holds the search server's
// credentials, so nothing here ever prints a value.
class Environment
{
public:
    static Environment &instance();

    // The places looked at, in order: the per-user configuration folder of
    // the application, then the folder of the executable.
    [[nodiscard]] static QStringList searchPaths();
    // The first of searchPaths() that exists, or nothing.
    [[nodiscard]] static std::optional<QString> locate();

    // The file's text: UTF-16 little or big endian with its byte-order mark;
    // otherwise, after any run of UTF-8 byte-order marks, each line in UTF-8
    // when its bytes are valid UTF-8 and in Windows-1252 (what Windows
    // editors call ANSI) when they are not.
    static QString decode(const QByteArray &content);

    // Reads KEY=VALUE lines of decode(content), whatever their line ends
    // (CRLF, LF or CR). Blank lines and lines beginning with # are ignored,
    // as are byte-order marks at a line's start; "export " before a key is
    // allowed; spaces and tabs around key and value are trimmed (any other
    // space, such as a no-break space, is kept); a value in matching single
    // or double quotes is unquoted.
    static QHash<QString, QString> parse(const QByteArray &content);

    // Throws EnvFileError when the file is missing, a folder, unreadable,
    // empty, or gives a user name that cannot be sent.
    void load(const QString &path);

    // The French sentence that tells the user what is wrong with the file.
    [[nodiscard]] static QString describe(const EnvFileError &error);
    [[nodiscard]] bool isLoaded() const { return _loaded; }

    // Throws EnvNotLoadedError before load(); nothing for an absent key.
    [[nodiscard]] std::optional<QString> value(const QString &key) const;

    // Finds and loads the installation's file. On failure, returns the French
    // sentence for the user: what is wrong and every place looked at.
    std::optional<QString> loadInstalled();

    // Tests only: fill the table directly, or forget it.
    void setValues(QHash<QString, QString> values);
    void unload();

private:
    Environment() = default;
    bool _loaded = false;
    QHash<QString, QString> _values;
};

} // namespace orvet
