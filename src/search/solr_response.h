#pragma once

#include "search/solr_document.h"

#include <QList>

namespace orvet {

// The result block of one answer: total hit count, page offset, page of hits.
class SolrResponse
{
public:
    SolrResponse() = default;

    // Reads the result block from its JSON text; throws as SolrDocument does.
    static SolrResponse fromJson(QByteArrayView json);
    [[nodiscard]] JsonValue toJson() const;

    [[nodiscard]] qint64 numFound() const { return _numFound; }
    [[nodiscard]] qint64 start() const { return _start; }
    [[nodiscard]] const QList<SolrDocument> &docs() const { return _docs; }
    // Hands the hits over to a caller that keeps them.
    [[nodiscard]] QList<SolrDocument> takeDocs() { return std::move(_docs); }

    friend bool operator==(const SolrResponse &, const SolrResponse &) = default;

private:
    friend struct SolrReading;

    qint64 _numFound = 0;
    qint64 _start = 0;
    QList<SolrDocument> _docs;
};

} // namespace orvet
