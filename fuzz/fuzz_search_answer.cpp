// A search answer, from the bytes of the body to the models, as the search
// client reads it: the wire JSON reader, then SolrApiResponse::fromJson.
#include "core/json_parse.h"
#include "fuzz_input.h"
#include "search/solr_api_response.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using orvet::Json;
    Json document;
    try {
        document = orvet::parseJson(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const Json::exception &) {
        return 0; // not JSON, or nested too deep: refused before the models
    }
    if (!document.is_object())
        return 0;
    try {
        const orvet::SolrApiResponse answer = orvet::SolrApiResponse::fromJson(document);
        (void)answer.toJson();
    } catch (const std::exception &) { // a model of the wrong shape: the client's "unreadable"
    }
    return 0;
}
