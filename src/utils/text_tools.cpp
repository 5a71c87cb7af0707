/*
 * Adapts free functions on text and hits to types that QML can take, and keeps no state of its
 * own. Hits are filtered by key before they are grouped, while the counts are taken over the list
 * as given.
 */
#include "utils/text_tools.h"

#include "utils/html_entities.h"
#include "utils/results_logic.h"
#include "utils/text_highlight.h"

#include <optional>

namespace orvet {

namespace {

// Bridges two ways of saying "no key": the views pass an empty string, the filter functions take
// an empty optional.
std::optional<QString> keyOrNothing(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

} // namespace

TextTools::TextTools(QObject *parent) : QObject(parent) {}

QString TextTools::highlighted(const QString &text, const QString &query) const
{
    return toStyledText(highlightMatches(text, query));
}

QString TextTools::decodeFull(const QString &text) const
{
    return decodeHtmlEntities(text);
}

QString TextTools::decodeBasic(const QString &text) const
{
    return decodeBasicHtmlEntities(text);
}

QString TextTools::escape(const QString &text) const
{
    QString out;
    out.reserve(text.size());
    appendHtmlEscaped(out, text);
    return out;
}

QList<SolrDocument> TextTools::filterDocs(const QList<SolrDocument> &docs, const QString &key) const
{
    return filterDocsBySocShortS(docs, keyOrNothing(key));
}

QVariantMap TextTools::countsBySoc(const QList<SolrDocument> &docs) const
{
    QVariantMap counts;
    // The hash has no fixed order; copying it into a QVariantMap leaves the entries sorted by key.
    const QHash<QString, int> byKey = countBySocShortS(docs);
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        counts.insert(it.key(), it.value());
    return counts;
}

QVariantList TextTools::groups(const QList<SolrDocument> &docs, const QString &key) const
{
    QVariantList list;
    // Each group becomes a map with the two names the views read, its documents wrapped as one
    // typed list.
    for (const ResultGroup &group : groupByObjTypS(filterDocsBySocShortS(docs, keyOrNothing(key))))
        list.append(QVariantMap{{QStringLiteral("title"), group.title},
                                {QStringLiteral("docs"), QVariant::fromValue(group.docs)}});
    return list;
}

} // namespace orvet
