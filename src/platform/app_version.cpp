/*
 * Sets the application's name and version in Qt and reads the version back, falling back to the
 * build's own.
 */
#include "platform/app_version.h"

#include "build_settings.h"

#include <QCoreApplication>

namespace orvet {

void applyApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("orvet"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(build::version));
}

QString applicationVersion()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QString::fromUtf8(build::version);
    // "1.4.2+7" gives "1.4.2"; without a "+" the text stays whole.
    return version.section(u'+', 0, 0);
}

} // namespace orvet
