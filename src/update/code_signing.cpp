/*
 * Chooses the signature check at compile time and adapts Qt strings to it: the Windows trust
 * provider under Q_OS_WIN, the OpenSSL routine elsewhere. Whichever is built in answers with an
 * optional text, and an empty one means that the file passed.
 */
#include "update/code_signing.h"

#include "build_settings.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include "core/windows_platform.h"
#else
#include "update/code_signing_openssl.h"
#endif

namespace orvet {

CodeSigningVerifier::~CodeSigningVerifier() = default;

PlatformCodeSigningVerifier::PlatformCodeSigningVerifier(QString publisherIdentity,
                                                         QString trustedCaFile)
    : _publisherIdentity(std::move(publisherIdentity)), _trustedCaFile(std::move(trustedCaFile))
{
}

QString PlatformCodeSigningVerifier::defaultPublisherIdentity()
{
    return QString::fromUtf8(build::publisherIdentity);
}

QString PlatformCodeSigningVerifier::defaultTrustedCaFile()
{
    return QString::fromUtf8(build::trustedCaFile);
}

std::optional<QString> PlatformCodeSigningVerifier::verify(const QString &path) const
{
#ifdef Q_OS_WIN
    const std::optional<std::string> failure = windows::verifyWithWinVerifyTrust(
        QDir::toNativeSeparators(path).toStdWString(), _publisherIdentity.toStdString());
#else
    // Paths go through encodeName, which gives the bytes the file system expects, while the
    // identity goes as UTF-8 because certificate subjects are compared in UTF-8.
    const std::optional<std::string> failure = signing::verifyWithOpenSsl(
        QFile::encodeName(path).toStdString(), _publisherIdentity.toStdString(),
        QFile::encodeName(_trustedCaFile).toStdString());
#endif
    if (!failure)
        return std::nullopt;
    return QString::fromStdString(*failure);
}

} // namespace orvet
