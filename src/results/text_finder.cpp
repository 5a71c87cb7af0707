#include "results/text_finder.h"

#include "utils/text_highlight.h"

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
    if (!_matches.isEmpty())
        setCurrent((_current - 1 + int(_matches.size())) % int(_matches.size()));
}

int TextFinder::currentPosition() const
{
    return _current < 0 ? -1 : int(_matches[_current]);
}

void TextFinder::_update(bool keepCurrent)
{
    _cleaned.clear();
    _queryRuns.clear();
    qsizetype at = 0;
    for (const StyledRun &run : highlightMatches(_text, _query)) {
        if (run.highlighted)
            _queryRuns.append({at, at + run.text.size()});
        _cleaned.append(run.text);
        at += run.text.size();
    }

    // The word as the text is shown: accents folded, spaces made one.
    const QString word = cleanText(_needle);
    _needleLength = word.size();
    _matches.clear();
    if (!word.isEmpty()) {
        for (qsizetype from = _cleaned.indexOf(word, 0, Qt::CaseInsensitive); from >= 0;
             from = _cleaned.indexOf(word, from + word.size(), Qt::CaseInsensitive))
            _matches.append(from);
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
    std::set<qsizetype> cuts{0, _cleaned.size()};
    for (const auto &[start, end] : _queryRuns) {
        cuts.insert(start);
        cuts.insert(end);
    }
    for (qsizetype start : _matches) {
        cuts.insert(start);
        cuts.insert(start + _needleLength);
    }
    static const QString fontOpen = QStringLiteral("<font color=\"") +
                                    QLatin1String(kHighlightColor) + QStringLiteral("\"><b>");
    auto runIndex = qsizetype(0);
    auto matchIndex = qsizetype(0);
    QString out;
    out.reserve(_cleaned.size() + _cleaned.size() / 8);
    for (auto it = cuts.begin(); it != cuts.end() && std::next(it) != cuts.end(); ++it) {
        const qsizetype start = *it;
        const qsizetype end = *std::next(it);
        while (runIndex < _queryRuns.size() && _queryRuns[runIndex].second <= start)
            ++runIndex;
        while (matchIndex < _matches.size() && _matches[matchIndex] + _needleLength <= start)
            ++matchIndex;
        const bool highlighted =
            runIndex < _queryRuns.size() && _queryRuns[runIndex].first <= start;
        const bool found = matchIndex < _matches.size() && _matches[matchIndex] <= start;
        if (found)
            out += QStringLiteral("<span style=\"background-color:") +
                   QLatin1String(matchIndex == _current ? currentColor : matchColor) +
                   QStringLiteral("\">");
        if (highlighted)
            out += fontOpen;
        appendHtmlEscaped(out, QStringView(_cleaned).sliced(start, end - start));
        if (highlighted)
            out += QStringLiteral("</b></font>");
        if (found)
            out += QStringLiteral("</span>");
    }
    _styled = out;
}

} // namespace orvet
