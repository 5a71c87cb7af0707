#pragma once

#include <QString>
#include <optional>

namespace orvet {

class InstallerFile;

// Whether a downloaded program may be run: it must carry a valid Authenticode
// signature, chaining to a trusted root, made by the certificate of the
// publisher.
class CodeSigningVerifier
{
public:
    virtual ~CodeSigningVerifier();
    // Nothing when the file passes; otherwise why not, in French. The file
    // is read through its held handle only, never opened again by its name.
    [[nodiscard]] virtual std::optional<QString> verify(const InstallerFile &file) const = 0;
    // The file at `path`, opened for reading and held while it is checked.
    [[nodiscard]] std::optional<QString> verify(const QString &path) const;
};

// WinVerifyTrust on Windows, OpenSSL elsewhere; the same signed installer
// passes on both.
class PlatformCodeSigningVerifier final : public CodeSigningVerifier
{
public:
    // The defaults are the build settings. `trustedCaFile` is not used on
    // Windows, where the system's roots are trusted.
    explicit PlatformCodeSigningVerifier(QString publisherIdentity = defaultPublisherIdentity(),
                                         QString trustedCaFile = defaultTrustedCaFile());

    using CodeSigningVerifier::verify;
    [[nodiscard]] std::optional<QString> verify(const InstallerFile &file) const override;

    static QString defaultPublisherIdentity();
    static QString defaultTrustedCaFile();

private:
    QString _publisherIdentity;
    QString _trustedCaFile;
};

} // namespace orvet
