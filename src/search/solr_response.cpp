/*
 * Builds the JSON form of a result block, its hits in list order; no hits gives an empty array.
 */
#include "search/solr_response.h"

namespace orvet {

JsonValue SolrResponse::toJson() const
{
    JsonValue::Array docs;
    docs.reserve(std::size_t(_docs.size()));
    for (const SolrDocument &doc : _docs)
        docs.push_back(doc.toJson());
    return JsonValue::Object{
        {"numFound", _numFound},
        {"start", _start},
        {"docs", std::move(docs)},
    };
}

} // namespace orvet
