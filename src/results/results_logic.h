#pragma once

#include "search/solr_document.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace orvet {

// Whether `doc` is a hit of the guide `key`. No key, or a key holding "all"
// (case-sensitive, anywhere in it), filters nothing.
[[nodiscard]] bool passesGuideFilter(const SolrDocument &doc, const std::optional<QString> &key);

// The number of hits of each guide key over the whole list.
[[nodiscard]] QHash<QString, int> countBySocShortS(const QList<SolrDocument> &docs);

// Plain comparison of UTF-16 code units, one by one: upper case before lower
// case, accented letters after z, a name before the longer names it begins.
[[nodiscard]] bool lessByCodeUnits(QStringView a, QStringView b);

} // namespace orvet
