/*
 * Turns a text, a query and a searched word into one styled string and a current occurrence that
 * can be stepped through. A changed input goes through _update, which recomputes the query's runs
 * and the word's occurrences as offsets into _text, settles the current index, then has _render
 * build the markup. Moving the current occurrence changes no span, so setCurrent only renders
 * again. Between calls _current is -1 or a valid index into _matches.
 */
#include "results/text_finder.h"

#include "results/text_highlight.h"

#include <algorithm>
#include <set>

namespace orvet {

TextFinder::TextFinder(QObject *parent) : QObject(parent) {}

void TextFinder::setText(const QString &text)
{
    if (_text == text)
        return;
    _text = text;
    _update(false);
    Q_EMIT inputChanged();
}

void TextFinder::setQuery(const QString &query)
{
    if (_query == query)
        return;
    _query = query;
    // The occurrences depend on the text and the needle alone, so a new query leaves the reader's
    // place as it was.
    _update(true);
    Q_EMIT inputChanged();
}

void TextFinder::setNeedle(const QString &needle)
{
    if (_needle == needle)
        return;
    _needle = needle;
    _update(false);
    Q_EMIT inputChanged();
}

void TextFinder::setCurrent(int current)
{
    if (_matches.isEmpty())
        current = -1;
    else
        current = std::clamp(current, 0, int(_matches.size()) - 1);
    if (current == _current)
        return;
    _current = current;
    _render();
    Q_EMIT resultChanged();
}

void TextFinder::next()
{
    if (!_matches.isEmpty())
        setCurrent((_current + 1) % int(_matches.size()));
}

void TextFinder::previous()
{
    // The size is added because % keeps the sign of a negative operand: from 0 of 3, (0 - 1 + 3) %
    // 3 gives 2, the last.
    if (!_matches.isEmpty())
        setCurrent((_current - 1 + int(_matches.size())) % int(_matches.size()));
}

int TextFinder::currentPosition() const
{
    return _current < 0 ? -1 : int(_matches[_current].first);
}

void TextFinder::_update(bool keepCurrent)
{
    _queryRuns.clear();
    qsizetype at = 0;
    for (const StyledRun &run : highlightShownMatches(_text, _query)) {
        if (run.highlighted)
            _queryRuns.append({at, at + run.text.size()});
        // The runs joined give _text back, so the summed lengths are offsets into it.
        at += run.text.size();
    }

    // The word as typed (it is not decoded: what is typed is what is seen),
    // its spaces made one, sought in the text's matching form; each
    // occurrence marks the whole characters it comes from.
    const QString word = foldForMatching(simplifiedSpaces(_needle)).text;
    _matches.clear();
    // A blank needle folds to an empty word, which would match everywhere without moving `from`
    // forward.
    if (!word.isEmpty()) {
        const FoldedText folded = foldForMatching(_text);
        for (qsizetype from = folded.text.indexOf(word, 0, Qt::CaseInsensitive); from >= 0;
             from = folded.text.indexOf(word, from + word.size(), Qt::CaseInsensitive)) {
            const auto span = folded.sourceSpan(_text, from, from + word.size());
            // Within one character's expansion ("s" in "ß"): that character once.
            if (_matches.isEmpty() || _matches.last().second <= span.first)
                _matches.append(span);
        }
    }
    if (_matches.isEmpty())
        _current = -1;
    else if (!keepCurrent || _current < 0 || _current >= _matches.size())
        _current = 0;
    _render();
    Q_EMIT resultChanged();
}

void TextFinder::_render()
{
    // Cut the text wherever a highlighted word or an occurrence begins or
    // ends; each piece then has one style.
    std::set<qsizetype> cuts{0, _text.size()};
    for (const auto &[start, end] : _queryRuns) {
        cuts.insert(start);
        cuts.insert(end);
    }
    for (const auto &[start, end] : _matches) {
        cuts.insert(start);
        cuts.insert(end);
    }
    static const QString fontOpen = QStringLiteral("<font color=\"") +
                                    QLatin1String(kHighlightColor) + QStringLiteral("\"><b>");
    auto runIndex = qsizetype(0);
    auto matchIndex = qsizetype(0);
    QString out;
    out.reserve(_text.size() + _text.size() / 8);
    for (auto it = cuts.begin(); it != cuts.end() && std::next(it) != cuts.end(); ++it) {
        const qsizetype start = *it;
        const qsizetype end = *std::next(it);
        // Both lists are in ascending order without overlaps, so each index only moves forward. No
        // piece crosses an edge, so testing its start is enough.
        while (runIndex < _queryRuns.size() && _queryRuns[runIndex].second <= start)
            ++runIndex;
        while (matchIndex < _matches.size() && _matches[matchIndex].second <= start)
            ++matchIndex;
        const bool highlighted =
            runIndex < _queryRuns.size() && _queryRuns[runIndex].first <= start;
        const bool found = matchIndex < _matches.size() && _matches[matchIndex].first <= start;
        if (found)
            out += QStringLiteral("<span style=\"background-color:") +
                   QLatin1String(matchIndex == _current ? currentColor : matchColor) +
                   QStringLiteral("\">");
        if (highlighted)
            out += fontOpen;
        appendHtmlEscaped(out, QStringView(_text).sliced(start, end - start));
        // Closed in the reverse of the opening order, so that the tags nest within each piece.
        if (highlighted)
            out += QStringLiteral("</b></font>");
        if (found)
            out += QStringLiteral("</span>");
    }
    _styled = out;
}

} // namespace orvet
