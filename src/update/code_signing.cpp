/*
 * Turns a request to check an installer into one call to the platform's signature check and brings
 * the verdict back as a QString. A path is first opened into an InstallerFile, then both entry
 * points meet in the virtual overload, which reads through that open file. An empty optional means
 * the file passed, so a caller must treat any text as a refusal.
 */
#include "update/code_signing.h"

#include "build_settings.h"
#include "update/code_signing_common.h"
#include "update/installer_file.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include "update/code_signing_win.h"
#else
#include "update/code_signing_openssl.h"
#endif

namespace orvet {

CodeSigningVerifier::~CodeSigningVerifier() = default;

std::optional<QString> CodeSigningVerifier::verify(const QString &path) const
{
    // Held until the verdict is returned, so the handle stays open during the check.
    const std::unique_ptr<InstallerFile> file = InstallerFile::openExisting(path);
    if (!file)
        return QString::fromUtf8(signing::reason::unreadable);
    return verify(*file);
}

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

std::optional<QString> PlatformCodeSigningVerifier::verify(const InstallerFile &file) const
{
    const signing::FileReader read = [&file](std::uint64_t offset, std::size_t size,
                                             unsigned char *out) {
        return file.read(offset, size, out);
    };
#ifdef Q_OS_WIN
    const std::optional<std::string> failure = windows::verifyHeldWithWinVerifyTrust(
        file.nativeHandle(), QDir::toNativeSeparators(file.path()).toStdWString(), read,
        file.size(), _publisherIdentity.toStdString());
#else
    // encodeName gives the file name in the 8-bit form the system's file calls expect, while the
    // identity goes over as UTF-8.
    const std::optional<std::string> failure =
        signing::verifyWithOpenSsl(read, file.size(), _publisherIdentity.toStdString(),
                                   QFile::encodeName(_trustedCaFile).toStdString());
#endif
    if (!failure)
        return std::nullopt;
    return QString::fromStdString(*failure);
}

} // namespace orvet
