/*
 * Reads the manifest in one pass over its JSON, then judges what was found. Both entry points
 * share the same reader; parse first turns its decoded text into padded UTF-8. The pass only
 * records which kind of value each member held, and the rules on version and url are applied after
 * it, so a syntax error is reported ahead of any complaint about the members.
 */
#include "update/update_manifest.h"

#include "core/json_reader.h"

namespace orvet {

namespace od = json::od;

namespace {

// `utf8`: a QByteArray (read in place when it has room for the padding) or a
// view (copied once by the reader).
template<class Utf8> UpdateManifest read(const Utf8 &utf8)
{
    // What the manifest was found to hold, told once the whole text is known
    // to be JSON.
    enum class Found
    {
        Absent,
        Null,
        Other,
        Text,
    };
    bool object = false;
    Found version = Found::Absent;
    Found url = Found::Absent;
    QString versionText;
    QString address;
    try {
        json::readDocument(utf8, [&](od::value &root) {
            object = json::typeOf(root) == od::json_type::object;
            if (!object) {
                // Checked even though it will be refused, so that malformed text is reported as
                // invalid JSON and not as a non-object.
                json::check(root, 0);
                return;
            }
            for (od::field member : root.get_object()) {
                const std::string_view key = json::keyOf(member);
                od::value item = member.value();
                const bool isVersion = key == "version";
                if (!isVersion && key != "url") {
                    json::check(item, 1);
                    continue;
                }
                // A repeated member replaces the earlier finding: a version of "1.2" followed by a
                // null one ends as Null, and the manifest is refused.
                Found &found = isVersion ? version : url;
                switch (json::typeOf(item)) {
                case od::json_type::string:
                    (isVersion ? versionText : address) = json::readString(item);
                    found = Found::Text;
                    break;
                case od::json_type::null:
                    json::check(item, 1);
                    found = Found::Null;
                    break;
                default:
                    json::check(item, 1);
                    found = Found::Other;
                }
            }
        });
    } catch (const JsonSyntaxError &) {
        throw UpdateManifest::Error(QStringLiteral("le manifeste n’est pas du JSON valide"));
    }
    if (!object)
        throw UpdateManifest::Error(QStringLiteral("le manifeste n’est pas un objet JSON"));
    if (version != Found::Text)
        throw UpdateManifest::Error(
            QStringLiteral("le manifeste n’indique pas de « version » en texte"));
    if (url == Found::Absent || url == Found::Null)
        return UpdateManifest(std::move(versionText), std::nullopt);
    // The version is already known to be good here, so the error carries it: with version "1.2"
    // and url 5, the caller still learns "1.2".
    if (url != Found::Text)
        throw UpdateManifest::Error(
            QStringLiteral("l’« url » du manifeste n’est ni un texte ni null"),
            std::move(versionText));
    return UpdateManifest(std::move(versionText), std::move(address));
}

} // namespace

UpdateManifest UpdateManifest::fromJson(QByteArrayView json)
{
    return read(json);
}

UpdateManifest UpdateManifest::parse(const QString &text)
{
    return read(json::paddedUtf8(text));
}

} // namespace orvet
