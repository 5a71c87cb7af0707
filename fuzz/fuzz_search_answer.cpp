// A search answer, from the bytes of the body to the models, as the search
// client reads it: SolrApiResponse::fromJson on the UTF-8 bytes, then toJson.
#include "core/json_value.h"
#include "fuzz_input.h"
#include "search/solr_api_response.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const orvet::SolrApiResponse answer =
            orvet::SolrApiResponse::fromJson(orvet::fuzz::bytes(data, size));
        (void)answer.toJson().dump(2);
    } catch (const orvet::JsonSyntaxError &) { // not JSON, or nested too deep
    } catch (const orvet::ModelError &) {      // the wrong shape: the client's "unreadable"
    }
    return 0;
}
