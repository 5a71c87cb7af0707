#pragma once

#include "update/update_error.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace orvet {

// What the update server publishes in latest.json: the version on offer and
// where its installer is.
class UpdateManifest
{
public:
    // What is read of a manifest at most; a longer one is refused unread.
    static constexpr qsizetype maxBytes = 64 * 1024;

    // Raised for a manifest that cannot be used. The members are read in
    // order, version first: when the version was read before the failure,
    // versionRead() holds it.
    class Error : public UpdateError
    {
    public:
        explicit Error(const QString &text, std::optional<QString> versionRead = std::nullopt)
            : UpdateError(text), _versionRead(std::move(versionRead))
        {
        }
        [[nodiscard]] const std::optional<QString> &versionRead() const { return _versionRead; }

    private:
        std::optional<QString> _versionRead;
    };

    UpdateManifest() = default;
    UpdateManifest(QString version, std::optional<QString> url)
        : _version(std::move(version)), _url(std::move(url))
    {
    }

    // Reads the manifest from its JSON text (UTF-8): "version" must be a
    // text; "url" a text, null or absent; other members are checked and
    // ignored. Throws Error.
    static UpdateManifest fromJson(QByteArrayView json);
    // The same from the manifest's decoded text. Throws Error.
    static UpdateManifest parse(const QString &text);

    [[nodiscard]] const QString &version() const { return _version; }
    // Nothing when the manifest names no installer.
    [[nodiscard]] const std::optional<QString> &url() const { return _url; }

    friend bool operator==(const UpdateManifest &, const UpdateManifest &) = default;

private:
    QString _version;
    std::optional<QString> _url;
};

} // namespace orvet
