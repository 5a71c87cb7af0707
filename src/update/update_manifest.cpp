/*
 * Turns manifest text into an UpdateManifest in two stages, JSON decoding and then a check of each
 * member. A failure at either stage comes out as UpdateManifest::Error with a French message. The
 * version is read before the url, so a fault in the url can still report it.
 */
#include "update/update_manifest.h"

#include "core/json_fields.h"
#include "core/json_parse.h"

namespace orvet {

namespace {

// The one place where the manifest's text becomes JSON.
Json decodeJson(const QString &text)
{
    try {
        return parseJson(text);
    } catch (const Json::exception &) {
        throw UpdateManifest::Error(QStringLiteral("le manifeste n’est pas du JSON valide"));
    }
}

} // namespace

UpdateManifest UpdateManifest::fromJson(const Json &json)
{
    if (!json.is_object())
        throw Error(QStringLiteral("le manifeste n’est pas un objet JSON"));

    const auto version = json.find("version");
    if (version == json.end() || !version->is_string())
        throw Error(QStringLiteral("le manifeste n’indique pas de « version » en texte"));
    QString versionText = QString::fromStdString(version->get_ref<const std::string &>());

    // A missing url and a null one both give nullopt. With {"version":"2.1","url":7} the error's
    // versionRead() holds "2.1"; without a version, the throw above comes first and it stays
    // empty.
    const auto address = json.find("url");
    if (address == json.end() || address->is_null())
        return UpdateManifest(std::move(versionText), std::nullopt);
    if (!address->is_string())
        throw Error(QStringLiteral("l’« url » du manifeste n’est ni un texte ni null"),
                    std::move(versionText));
    return UpdateManifest(std::move(versionText),
                          QString::fromStdString(address->get_ref<const std::string &>()));
}

UpdateManifest UpdateManifest::parse(const QString &text)
{
    return fromJson(decodeJson(text));
}

} // namespace orvet
