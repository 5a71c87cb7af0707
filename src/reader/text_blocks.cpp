/*
 * Cuts a long text into blocks and serves them as list rows, building a block's rich text only
 * when it is read. Setting the text or the block size computes the starts again within a model
 * reset; a new query or finder leaves the cuts alone and only announces that the styled role
 * changed. Reading that role gathers the highlighter's spans and the finder's matches for one
 * block and merges them into markup. The finder's positions are used as indexes into this model's
 * text, so both must hold the same text.
 */
#include "reader/text_blocks.h"

#include "reader/text_finder.h"
#include "reader/text_units.h"

#include <algorithm>

namespace orvet {

namespace {

// Spaces, control characters, DEL and everything beyond ASCII fail the test, as do the characters
// isAsciiWordChar accepts.
bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return u > u' ' && u < 0x7F && !isAsciiWordChar(u);
}

bool isSentenceEnd(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'.' || u == u'!' || u == u'?' || u == u':' || u == u';' || u == 0x2026;
}

// The next cut after `from`, for blocks of about `target` code units.
qsizetype nextCut(QStringView text, qsizetype from, qsizetype target)
{
    const qsizetype n = text.size();
    // blockStarts calls this only with more than one and a half targets left, so this lies inside
    // the text.
    const qsizetype wanted = from + target;
    const qsizetype most = std::min(n, from + 4 * target);
    // After the end of a sentence within half the size more, where the
    // block's last line, left ragged as a paragraph's, reads as one...
    for (qsizetype i = wanted; i < std::min(most, wanted + target / 2); ++i) {
        // The space stays with the block it closes: with `from` 0 and `target` 10, a full stop at
        // 11 and a space at 12 give a cut at 13.
        if (text[i] == u' ' && i > 0 && isSentenceEnd(text[i - 1]))
            return i + 1;
    }
    // ...or after the first space from the wanted size on...
    for (qsizetype i = wanted; i < most; ++i) {
        if (text[i] == u' ')
            return i + 1;
    }
    // ...or the last one before it...
    for (qsizetype i = std::min(wanted, n) - 1; i > from; --i) {
        // Stopping above `from` keeps the cut past `from`, so that blockStarts moves on with each
        // block.
        if (text[i] == u' ')
            return i + 1;
    }
    // ...or, in a run without a space, between two punctuation marks (no
    // word boundary moves there), or else between two whole characters.
    for (qsizetype i = wanted; i < most; ++i) {
        if (isAsciiPunctuation(text[i - 1]) && isAsciiPunctuation(text[i]))
            return i;
    }
    qsizetype cut = most;
    // Goes forward only, so a cut that would split a character may end up a little beyond `most`.
    while (cut < n && !isCharacterBoundary(text, cut))
        ++cut;
    return cut;
}

} // namespace

QList<qsizetype> blockStarts(QStringView shown, qsizetype target)
{
    // With a target of 0, nextCut could return `at` itself and the loop would not end.
    target = std::max<qsizetype>(target, 1);
    QList<qsizetype> starts{0};
    qsizetype at = 0;
    // The last block may be up to half as long again rather than cut short.
    while (shown.size() - at > target + target / 2) {
        const qsizetype cut = nextCut(shown, at, target);
        // A cut after the text's final space would start an empty block; the rest stays in the
        // current one.
        if (cut >= shown.size())
            break;
        starts.append(cut);
        at = cut;
    }
    return starts;
}

QString styledWithMarks(QStringView text, const QList<std::pair<qsizetype, qsizetype>> &highlighted,
                        const QList<TextMark> &marks)
{
    // Cut the text wherever a highlighted word or a mark begins or ends;
    // each piece then has one style.
    QList<qsizetype> cuts;
    cuts.reserve(2 * (highlighted.size() + marks.size()) + 2);
    cuts << 0 << text.size();
    for (const auto &[start, end] : highlighted)
        cuts << start << end;
    for (const TextMark &mark : marks)
        cuts << mark.start << mark.end;
    std::sort(cuts.begin(), cuts.end());
    // Equal cuts would make empty pieces. In ten units, a highlight over [2, 6) and a mark over
    // [4, 9) give 0, 2, 4, 6, 9, 10; the piece from 4 to 6 has both styles.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    QString out;
    out.reserve(text.size() + text.size() / 8 + 64 * (highlighted.size() + marks.size()));
    qsizetype run = 0;
    qsizetype mark = 0;
    for (qsizetype c = 0; c + 1 < cuts.size(); ++c) {
        const qsizetype start = cuts[c];
        const qsizetype end = cuts[c + 1];
        // Pieces and spans are both in order, so the two indexes only move forward and one pass is
        // enough.
        while (run < highlighted.size() && highlighted[run].second <= start)
            ++run;
        while (mark < marks.size() && marks[mark].end <= start)
            ++mark;
        // No span begins or ends inside a piece, so covering its start means covering all of it.
        const bool isHighlighted = run < highlighted.size() && highlighted[run].first <= start;
        const bool isMarked = mark < marks.size() && marks[mark].start <= start;
        // The background is opened and closed around each piece, so the tags nest properly even
        // where a mark and a highlight overlap only in part.
        if (isMarked)
            out += QStringLiteral("<span style=\"background-color:") +
                   QLatin1String(marks[mark].current ? TextFinder::currentColor
                                                     : TextFinder::matchColor) +
                   QStringLiteral("\">");
        appendStyledRun(out, text.sliced(start, end - start), isHighlighted);
        if (isMarked)
            out += QStringLiteral("</span>");
    }
    return out;
}

TextBlockModel::TextBlockModel(QObject *parent) : QAbstractListModel(parent) {}

int TextBlockModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_starts.size());
}

QHash<int, QByteArray> TextBlockModel::roleNames() const
{
    return {{StyledTextRole, "styledText"},
            {PlainTextRole, "plainText"},
            {StartRole, "start"},
            {ShownLengthRole, "shownLength"},
            {EndsParagraphRole, "endsParagraph"}};
}

QVariant TextBlockModel::data(const QModelIndex &index, int role) const
{
    // Past this check the row is within `_starts`, which the cases below index directly.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int block = index.row();
    switch (role) {
    case StyledTextRole:
        return styledBlock(block);
    case PlainTextRole:
        return _text.sliced(_starts[block], _shownEnd(block) - _starts[block]);
    case StartRole:
        return int(_starts[block]);
    case ShownLengthRole:
        return int(_shownEnd(block) - _starts[block]);
    case EndsParagraphRole:
        return block == int(_starts.size()) - 1;
    default:
        return {};
    }
}

void TextBlockModel::setText(const QString &text)
{
    if (_text == text)
        return;
    beginResetModel();
    _text = text;
    _cut();
    endResetModel();
    Q_EMIT textChanged();
}

void TextBlockModel::setQuery(const QString &query)
{
    if (query == _highlighter.query())
        return;
    setHighlighter(QueryHighlighter(query));
}

void TextBlockModel::setHighlighter(const QueryHighlighter &highlighter)
{
    // Compared before the assignment, which replaces the old query. Blocks are restyled even when
    // the query is the same.
    const bool changed = highlighter.query() != _highlighter.query();
    _highlighter = highlighter;
    _restyleAll();
    if (changed)
        Q_EMIT queryChanged();
}

void TextBlockModel::setFinder(TextFinder *finder)
{
    if (_finder == finder)
        return;
    // Drops the lambda below as well, since it is connected with this model as its context.
    if (_finder)
        disconnect(_finder, nullptr, this, nullptr);
    _finder = finder;
    if (_finder) {
        connect(_finder, &TextFinder::matchesChanged, this, &TextBlockModel::_restyleAll);
        // Moving between occurrences changes two marks, so only the blocks under the old and the
        // new one are announced.
        connect(_finder, &TextFinder::currentMoved, this, [this](int previous, int current) {
            _restyleAround(previous);
            _restyleAround(current);
        });
    }
    _restyleAll();
    Q_EMIT finderChanged();
}

void TextBlockModel::setBlockSize(qsizetype size)
{
    beginResetModel();
    _blockSize = std::max<qsizetype>(size, 1);
    _cut();
    endResetModel();
    // `count` notifies through this signal too, and it changes with the block size although the
    // text does not.
    Q_EMIT textChanged();
}

void TextBlockModel::_cut()
{
    // blockStarts returns one start even for an empty text, which should have no rows.
    _starts = _text.isEmpty() ? QList<qsizetype>() : blockStarts(_text, _blockSize);
}

void TextBlockModel::_restyleAll()
{
    // Only the blocks a view has built read the role again.
    if (!_starts.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(_starts.size()) - 1), {StyledTextRole});
}

void TextBlockModel::_restyleAround(int occurrence)
{
    if (!_finder || occurrence < 0 || occurrence >= _finder->matchCount())
        return;
    const auto [start, end] = _finder->matches()[occurrence];
    const int first = blockAt(int(start));
    // `end` is exclusive: an occurrence that stops exactly where a block ends must not touch the
    // next block.
    const int last = blockAt(int(std::max(start, end - 1)));
    Q_EMIT dataChanged(index(first), index(last), {StyledTextRole});
}

qsizetype TextBlockModel::_end(int block) const
{
    return block + 1 < _starts.size() ? _starts[block + 1] : _text.size();
}

qsizetype TextBlockModel::_shownEnd(int block) const
{
    const qsizetype end = _end(block);
    // Only one space is dropped. Starts 0 and 3 in "ab cd" show [0, 2) and [3, 5), so position 2
    // belongs to block 0 but lies outside its shown text.
    return end > _starts[block] && _text[end - 1] == u' ' ? end - 1 : end;
}

int TextBlockModel::blockAt(int position) const
{
    if (_starts.isEmpty())
        return -1;
    // Finds the first start beyond `position`; the block before it holds the position. With starts
    // 0, 5 and 9, position 5 gives block 1.
    const auto it = std::upper_bound(_starts.cbegin(), _starts.cend(), qsizetype(position));
    return std::max(0, int(it - _starts.cbegin()) - 1);
}

int TextBlockModel::blockStart(int block) const
{
    return block >= 0 && block < _starts.size() ? int(_starts[block]) : -1;
}

QString TextBlockModel::textBetween(int from, int to) const
{
    qsizetype a = std::clamp<qsizetype>(std::min(from, to), 0, _text.size());
    qsizetype b = std::clamp<qsizetype>(std::max(from, to), 0, _text.size());
    return _text.sliced(a, b - a);
}

QList<int> TextBlockModel::wordAt(int position) const
{
    if (position < 0 || position >= _text.size() || _text[position] == u' ')
        return {};
    qsizetype start = position;
    // Only a plain space parts words here, so punctuation stays with its word: in "ab, cd"
    // position 1 gives [0, 3).
    while (start > 0 && _text[start - 1] != u' ')
        --start;
    qsizetype end = position;
    while (end < _text.size() && _text[end] != u' ')
        ++end;
    return {int(start), int(end)};
}

QString TextBlockModel::styledBlock(int block) const
{
    if (block < 0 || block >= _starts.size())
        return {};
    const qsizetype start = _starts[block];
    const QStringView shown = QStringView(_text).sliced(start, _shownEnd(block) - start);
    const QList<std::pair<qsizetype, qsizetype>> highlighted = _highlighter.shownSpans(shown);
    QList<TextMark> marks;
    if (_finder) {
        const auto [first, last] = _finder->matchesIn(start, start + shown.size());
        for (int m = first; m < last; ++m) {
            const auto [from, to] = _finder->matches()[m];
            // An occurrence may cross a cut, so each block marks its own part, counted from the
            // block's start: [1998, 2003) becomes [0, 3) in a block starting at 2000.
            marks.append({std::max(from, start) - start, std::min(to, start + shown.size()) - start,
                          m == _finder->current()});
        }
    }
    return styledWithMarks(shown, highlighted, marks);
}

} // namespace orvet
