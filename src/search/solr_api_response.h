#pragma once

#include "search/solr_response.h"

// The answer keeps its header as the JSON value it was.
#include <nlohmann/json.hpp>

namespace orvet {

// One whole answer of the search server: its header block, kept as decoded,
// and the result block. Every other top-level member is ignored.
class SolrApiResponse
{
public:
    SolrApiResponse() = default;

    static SolrApiResponse fromJson(const Json &object);
    // The same, taking the header block over instead of copying it.
    static SolrApiResponse fromJson(Json &&object);
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] const Json &responseHeader() const { return _responseHeader; }
    [[nodiscard]] const SolrResponse &response() const { return _response; }
    [[nodiscard]] SolrResponse &response() { return _response; }

    friend bool operator==(const SolrApiResponse &, const SolrApiResponse &) = default;

private:
    Json _responseHeader = Json::object();
    SolrResponse _response;
};

} // namespace orvet
