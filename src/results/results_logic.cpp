#include "results/results_logic.h"

#include <algorithm>

namespace orvet {

bool passesGuideFilter(const SolrDocument &doc, const std::optional<QString> &key)
{
    return !key || key->contains(u"all", Qt::CaseSensitive) || doc.socShortS() == *key;
}

QList<SolrDocument> filterDocsBySocShortS(const QList<SolrDocument> &docs,
                                          const std::optional<QString> &key)
{
    if (!key || key->contains(u"all", Qt::CaseSensitive))
        return docs;
    QList<SolrDocument> kept;
    for (const SolrDocument &doc : docs) {
        if (doc.socShortS() == *key)
            kept.append(doc);
    }
    return kept;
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

QList<ResultGroup> groupByObjTypS(const QList<SolrDocument> &docs)
{
    QList<ResultGroup> groups;
    QHash<QString, qsizetype> indexOfType;
    for (const SolrDocument &doc : docs) {
        auto it = indexOfType.constFind(doc.objTypS());
        if (it == indexOfType.cend()) {
            it = indexOfType.insert(doc.objTypS(), groups.size());
            groups.append({doc.objTypS(), {}});
        }
        groups[*it].docs.append(doc);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const ResultGroup &a, const ResultGroup &b) {
        return lessByCodeUnits(a.title, b.title);
    });
    return groups;
}

} // namespace orvet
