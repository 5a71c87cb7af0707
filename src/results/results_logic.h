#pragma once

#include "search/solr_document.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace orvet {

// The hits of one document type, as one result group card shows them.
struct ResultGroup
{
    QString title;
    QList<SolrDocument> docs;

    friend bool operator==(const ResultGroup &, const ResultGroup &) = default;
};

// Whether `doc` passes the guide filter `key` (see filterDocsBySocShortS).
[[nodiscard]] bool passesGuideFilter(const SolrDocument &doc, const std::optional<QString> &key);

// The hits of the guide `key`, in their order. No key, or a key holding "all"
// (case-sensitive, anywhere in it), filters nothing.
[[nodiscard]] QList<SolrDocument> filterDocsBySocShortS(const QList<SolrDocument> &docs,
                                                        const std::optional<QString> &key);

// The number of hits of each guide key over the whole list.
[[nodiscard]] QHash<QString, int> countBySocShortS(const QList<SolrDocument> &docs);

// Plain comparison of UTF-16 code units, one by one: upper case before lower
// case, accented letters after z, a name before the longer names it begins.
[[nodiscard]] bool lessByCodeUnits(QStringView a, QStringView b);

// The hits grouped by document-type name, the groups sorted with
// lessByCodeUnits, each group's hits in list order.
[[nodiscard]] QList<ResultGroup> groupByObjTypS(const QList<SolrDocument> &docs);

} // namespace orvet
