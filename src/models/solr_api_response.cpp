/*
 * Reads a search answer into its header, kept as raw JSON, and its response, parsed into a
 * SolrResponse. Both fromJson overloads make the same checks in the same order; they differ in
 * that one copies the header and the other moves it out of the caller's object.
 */
#include "models/solr_api_response.h"

namespace orvet {

using namespace json_fields;

SolrApiResponse SolrApiResponse::fromJson(const Json &object)
{
    if (!object.is_object())
        throw ModelError("the answer is not an object");
    const Json &header = require(object, "responseHeader");
    if (!header.is_object())
        throw ModelError("member \"responseHeader\" is not an object");
    const Json &response = require(object, "response");
    if (!response.is_object())
        throw ModelError("member \"response\" is not an object");

    SolrApiResponse answer;
    answer._responseHeader = header;
    answer._response = SolrResponse::fromJson(response);
    return answer;
}

SolrApiResponse SolrApiResponse::fromJson(Json &&object)
{
    if (!object.is_object())
        throw ModelError("the answer is not an object");
    // `object` is ours: its header may be moved out once all is checked.
    Json &header = const_cast<Json &>(require(object, "responseHeader"));
    if (!header.is_object())
        throw ModelError("member \"responseHeader\" is not an object");
    const Json &response = require(object, "response");
    if (!response.is_object())
        throw ModelError("member \"response\" is not an object");

    SolrApiResponse answer;
    // Parsed before the header is moved: if this throws, the caller's object still has its header.
    answer._response = SolrResponse::fromJson(response);
    answer._responseHeader = std::move(header);
    return answer;
}

Json SolrApiResponse::toJson() const
{
    Json object = Json::object();
    // The header goes out as it was read, while the response is rebuilt from its parsed form.
    object["responseHeader"] = _responseHeader;
    object["response"] = _response.toJson();
    return object;
}

} // namespace orvet
