/*
 * Converts a decoded answer to SolrApiResponse and back. Both fromJson overloads go through the
 * same shape check and leave the result block to SolrResponse; they differ only in copying or
 * moving the header block.
 */
#include "search/solr_api_response.h"

namespace orvet {

using namespace json_fields;

namespace {

// The answer's two members, both objects, or ModelError.
std::pair<const Json *, const Json *> headerAndResponse(const Json &object)
{
    if (!object.is_object())
        throw ModelError("the answer is not an object");
    const Json &header = require(object, "responseHeader");
    if (!header.is_object())
        throw ModelError("member \"responseHeader\" is not an object");
    const Json &response = require(object, "response");
    if (!response.is_object())
        throw ModelError("member \"response\" is not an object");
    // These point into `object`, so they hold only as long as the caller's document stays alive
    // and unchanged.
    return {&header, &response};
}

} // namespace

SolrApiResponse SolrApiResponse::fromJson(const Json &object)
{
    const auto [header, response] = headerAndResponse(object);
    SolrApiResponse answer;
    answer._responseHeader = *header;
    answer._response = SolrResponse::fromJson(*response);
    return answer;
}

SolrApiResponse SolrApiResponse::fromJson(Json &&object)
{
    const auto [header, response] = headerAndResponse(object);
    SolrApiResponse answer;
    // Read before the header is moved, because it can throw on a bad hit; the document is then
    // still whole.
    answer._response = SolrResponse::fromJson(*response);
    // `object` is ours: its header is moved out once all is checked.
    answer._responseHeader = std::move(const_cast<Json &>(*header));
    return answer;
}

Json SolrApiResponse::toJson() const
{
    Json object = Json::object();
    // The header goes back as it was received, without interpretation.
    object["responseHeader"] = _responseHeader;
    object["response"] = _response.toJson();
    return object;
}

} // namespace orvet
