/*
 * Names a per-user directory and makes sure it is private; on Windows the first function returns
 * its input and the second refuses nothing.
 */
#include "update/private_directory.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvet {

QString privateDirectoryPath(const QString &temporaryDirectory, const QString &prefix)
{
#ifdef Q_OS_WIN
    Q_UNUSED(prefix);
    return temporaryDirectory;
#else
    return temporaryDirectory + QStringLiteral("/%1-%2").arg(prefix).arg(::geteuid());
#endif
}

std::optional<QString> ensurePrivateDirectory(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return std::nullopt;
#else
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is not a failure here: whatever already has that name is judged by the checks below.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("impossible de créer le dossier %1").arg(path);
    // lstat: a link planted in its place is refused, not followed.
    struct stat info
    {
    };
    // The mask 077 covers all group and other bits: 0700 passes, 0750 leaves 050 and is refused.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return QStringLiteral("le dossier %1 n’est pas un dossier privé de l’utilisateur")
            .arg(path);
    return std::nullopt;
#endif
}

} // namespace orvet
