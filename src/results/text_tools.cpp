/*
 * Gives QML stateless text conversions, each result depending on the arguments alone.
 */
#include "results/text_tools.h"

#include "core/html_entities.h"
#include "results/text_highlight.h"

namespace orvet {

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
    // The input's length is only a first capacity: an escaped character takes several, and the
    // string then grows as needed.
    out.reserve(text.size());
    appendHtmlEscaped(out, text);
    return out;
}

} // namespace orvet
