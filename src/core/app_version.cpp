/*
 * Names the application and reads its version back, from the executable's resource on Windows and
 * from Qt or the build settings elsewhere.
 */
#include "core/app_version.h"

#include "build_settings.h"

#include <QCoreApplication>
#include <stdexcept>

#ifdef Q_OS_WIN
#include "core/windows_platform.h"
#endif

namespace orvet {

namespace {
QString recordedVersion()
{
#ifdef Q_OS_WIN
    const std::optional<std::wstring> version = windows::executableProductVersion();
    if (!version || version->empty())
        throw std::runtime_error(
            "la version du programme est absente de la ressource de version de l’exécutable");
    return QString::fromStdWString(*version);
#else
    const QString version = QCoreApplication::applicationVersion();
    // The build's version stands in when applyApplicationIdentity() has not run yet.
    return version.isEmpty() ? QString::fromUtf8(build::version) : version;
#endif
}
} // namespace

void applyApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("orvet"));
#ifndef Q_OS_WIN
    // On Windows Qt reads it from the version resource.
    QCoreApplication::setApplicationVersion(QString::fromUtf8(build::version));
#endif
}

QString applicationVersion()
{
    // "1.4.2+37" becomes "1.4.2"; a version without a plus sign is returned whole.
    return recordedVersion().section(u'+', 0, 0);
}

} // namespace orvet
