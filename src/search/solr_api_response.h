#pragma once

#include "search/solr_response.h"

#include <QByteArray>

namespace orvet {

// One whole answer of the search server: its header block, kept as decoded,
// and the result block. Every other top-level member is checked and dropped.
class SolrApiResponse
{
public:
    SolrApiResponse() = default;

    // Reads the answer from its JSON text (UTF-8). Throws JsonSyntaxError for
    // text that is not JSON, ModelError for an answer of the wrong shape. A
    // buffer with room for the reader's padding past its end is read in place.
    static SolrApiResponse fromJson(const QByteArray &json);
    static SolrApiResponse fromJson(QByteArrayView json);
    [[nodiscard]] JsonValue toJson() const;

    [[nodiscard]] const JsonValue &responseHeader() const { return _responseHeader; }
    [[nodiscard]] const SolrResponse &response() const { return _response; }
    [[nodiscard]] SolrResponse &response() { return _response; }

    friend bool operator==(const SolrApiResponse &, const SolrApiResponse &) = default;

private:
    friend struct SolrReading;

    JsonValue _responseHeader = JsonValue::object();
    SolrResponse _response;
};

} // namespace orvet
