// The program's readers, giving their outcomes in the reference's form.
#include "core/json_value.h"
#include "guides/soc_model.h"
#include "reference/json_reference.h"
#include "search/solr_api_response.h"
#include "update/update_manifest.h"

namespace orvet::current {

namespace {

// Runs `read` and its dump inside one try, so a fault raised by either becomes an Outcome. Another
// exception, such as nlohmann's if the written text were not JSON, goes through to the caller.
template<class Read> Outcome outcome(Read read)
{
    try {
        const std::string written = read().dump();
        return {Outcome::Read, reference::Json::parse(written).dump()};
    } catch (const JsonSyntaxError &) {
        // The text stays empty to match the reference, as the equality of outcomes compares texts
        // too.
        return {Outcome::SyntaxFault, {}};
    } catch (const ModelError &error) {
        return {Outcome::ShapeFault, error.what()};
    }
}

} // namespace

Outcome readAnswer(const QByteArray &utf8)
{
    return outcome([&] { return SolrApiResponse::fromJson(utf8).toJson(); });
}

Outcome readGuides(const QByteArray &utf8)
{
    return outcome([&] { return SocModel::fromJson(utf8).toJson(); });
}

Outcome readManifest(const QByteArray &utf8)
{
    try {
        const UpdateManifest manifest = UpdateManifest::fromJson(utf8);
        reference::Json out = reference::Json::object();
        out["version"] = manifest.version().toStdString();
        if (manifest.url())
            out["url"] = manifest.url()->toStdString();
        else
            out["url"] = nullptr;
        return {Outcome::Read, out.dump()};
    } catch (const UpdateManifest::Error &error) {
        const std::string text = error.text().toStdString();
        // One error type covers both faults here, so the kind is told by the message; this literal
        // has to stay the one that the reference's readManifest returns.
        if (text == "le manifeste n’est pas du JSON valide")
            return {Outcome::SyntaxFault, text};
        if (error.versionRead())
            return {Outcome::ShapeFault,
                    text + " / version read: " + error.versionRead()->toStdString()};
        return {Outcome::ShapeFault, text};
    }
}

} // namespace orvet::current
