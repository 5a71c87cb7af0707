#include "search/solr_response.h"

#include <nlohmann/json.hpp>

namespace orvet {

using namespace json_fields;

SolrResponse SolrResponse::fromJson(const Json &object)
{
    if (!object.is_object())
        throw ModelError("the result block is not an object");
    SolrResponse response;
    response._numFound = requireInt64(object, "numFound");
    response._start = requireInt64(object, "start");
    const Json &docs = require(object, "docs");
    if (!docs.is_array())
        throw ModelError("member \"docs\" is not an array");
    response._docs.reserve(qsizetype(docs.size()));
    for (const Json &doc : docs)
        response._docs.append(SolrDocument::fromJson(doc));
    return response;
}

Json SolrResponse::toJson() const
{
    Json docs = Json::array();
    for (const SolrDocument &doc : _docs)
        docs.push_back(doc.toJson());
    Json object = Json::object();
    object["numFound"] = _numFound;
    object["start"] = _start;
    object["docs"] = std::move(docs);
    return object;
}

} // namespace orvet
