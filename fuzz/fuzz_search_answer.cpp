// A search answer, from the bytes of the body to the models, as the search
// client reads it: JSON text, then SolrApiResponse::fromJson.
#include "fuzz_input.h"
#include "models/solr_api_response.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using orvet::Json;
    const Json document = Json::parse(orvet::fuzz::text(data, size).toStdString(), nullptr, false);
    if (!document.is_object())
        return 0; // a syntax error or another JSON value: refused before the models
    try {
        const orvet::SolrApiResponse answer = orvet::SolrApiResponse::fromJson(document);
        (void)answer.toJson();
    } catch (const std::exception &) { // a model of the wrong shape: the client's "unreadable"
    }
    return 0;
}
