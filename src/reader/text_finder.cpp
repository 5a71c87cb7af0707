#include "reader/text_finder.h"

#include "reader/text_highlight.h"
#include "reader/text_units.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace orvet {

TextFinder::TextFinder(QObject *parent) : QObject(parent) {}

void TextFinder::setText(const QString &text)
{
    if (_text == text)
        return;
    _text = text;
    _folded.clear();
    _shifts.clear();
    _isFolded = false;
    ++_textSerial;
    _update();
    Q_EMIT inputChanged();
}

void TextFinder::setNeedle(const QString &needle)
{
    if (_needle == needle)
        return;
    _needle = needle;
    _update();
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
    const int previous = _current;
    _current = current;
    Q_EMIT currentMoved(previous, _current);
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
    return _current < 0 ? -1 : int(_matches[_current].first);
}

std::pair<int, int> TextFinder::matchesIn(qsizetype from, qsizetype to) const
{
    // Apart and in order: their ends are sorted too.
    const auto first = std::upper_bound(_matches.cbegin(), _matches.cend(), from,
                                        [](qsizetype at, const Span &m) { return at < m.second; });
    const auto last = std::lower_bound(first, _matches.cend(), to,
                                       [](const Span &m, qsizetype at) { return m.first < at; });
    return {int(first - _matches.cbegin()), int(last - _matches.cbegin())};
}

void TextFinder::prepare()
{
    if (_isFolded || _foldingSerial == _textSerial)
        return;
    // Ten megabytes take some forty milliseconds to fold: done on a thread
    // of the pool, so that the dialog scrolls meanwhile. A search asked for
    // before it is done folds at once, and this fold is then dropped.
    _foldingSerial = _textSerial;
    auto done = [self = QPointer<TextFinder>(this), serial = _textSerial](Folding folding) {
        if (self && self->_textSerial == serial && !self->_isFolded)
            self->_adopt(std::move(folding));
    };
    QThreadPool::globalInstance()->start([text = _text, done = std::move(done)]() mutable {
        auto folding = std::make_shared<Folding>(_foldWhole(text));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [folding, done = std::move(done)]() mutable { done(std::move(*folding)); },
            Qt::QueuedConnection);
    });
}

TextFinder::Folding TextFinder::_foldWhole(const QString &text)
{
    Folding result;
    result.folded.reserve(text.size());
    // Folding goes code point by code point: pieces cut between two of them
    // fold as the whole text would, without an index as long as the text.
    constexpr qsizetype piece = 1 << 16;
    qsizetype last = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = std::min(text.size(), start + piece);
        if (end < text.size() && startsSurrogatePair(text, end - 1))
            ++end;
        const FoldedText folded = foldForMatching(QStringView(text).sliced(start, end - start));
        for (qsizetype k = 0; k < folded.text.size(); ++k) {
            const qsizetype at = result.folded.size() + k;
            const qsizetype shift = start + folded.origin[k] - at;
            if (result.shifts.empty() || shift != last) {
                result.shifts.emplace_back(at, shift);
                last = shift;
            }
        }
        result.folded += folded.text;
        start = end;
    }
    caseFold(result.folded);
    return result;
}

void TextFinder::_fold()
{
    if (!_isFolded)
        _adopt(_foldWhole(_text));
}

void TextFinder::_adopt(Folding folding)
{
    _folded = std::move(folding.folded);
    _shifts = std::move(folding.shifts);
    _isFolded = true;
    ++_textSerial; // a fold still on its way is not needed any more
}

qsizetype TextFinder::_origin(qsizetype folded) const
{
    const auto it = std::upper_bound(
        _shifts.cbegin(), _shifts.cend(), folded,
        [](qsizetype at, const std::pair<qsizetype, qsizetype> &s) { return at < s.first; });
    return folded + std::prev(it)->second;
}

TextFinder::Span TextFinder::_sourceSpan(qsizetype from, qsizetype to) const
{
    return wholeCharacters(_text, _origin(from), _origin(to - 1));
}

void TextFinder::_update()
{
    // The word as typed (it is not decoded: what is typed is what is seen),
    // its spaces made one, sought in the text's matching form; each
    // occurrence marks the whole characters it comes from.
    QString word = foldForMatching(simplifiedSpaces(_needle)).text;
    caseFold(word);
    _matches.clear();
    if (!word.isEmpty()) {
        _fold();
        for (qsizetype from = _folded.indexOf(word, 0); from >= 0;
             from = _folded.indexOf(word, from + word.size())) {
            const Span span = _sourceSpan(from, from + word.size());
            // Within one character's expansion ("s" in "ß"): that character
            // once, as one occurrence (the highlighting, which draws words
            // rather than counts them, keeps the rest of the second).
            if (_matches.isEmpty() || _matches.last().second <= span.first)
                _matches.append(span);
        }
    }
    _current = _matches.isEmpty() ? -1 : 0;
    Q_EMIT matchesChanged();
    Q_EMIT resultChanged();
}

} // namespace orvet
