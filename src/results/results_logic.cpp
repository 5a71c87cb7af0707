#include "results/results_logic.h"

#include <algorithm>

namespace orvet {

bool passesGuideFilter(const SolrDocument &doc, const std::optional<QString> &key)
{
    return !key || key->contains(u"all", Qt::CaseSensitive) || doc.socShortS() == *key;
}

QHash<QString, int> countBySocShortS(const QList<SolrDocument> &docs)
{
    QHash<QString, int> counts;
    for (const SolrDocument &doc : docs)
        ++counts[doc.socShortS()];
    return counts;
}

bool lessByCodeUnits(QStringView a, QStringView b)
{
    // Spelled out rather than QString's operator<, whose order for characters
    // outside the BMP is not promised to be that of code units.
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                        b.utf16() + b.size());
}

} // namespace orvet
