#include "reader/text_highlight.h"

#include "core/html_entities.h"
#include "reader/text_units.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>
#include <QThreadStorage>
#include <QtDebug>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <unicode/translit.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <utility>
#include <vector>

namespace orvet {

namespace {

// ICU's Latin-ASCII limited to Latin letters: without the filter it would also
// turn ’ « … – into ASCII, and titles must keep their typographic apostrophe.
constexpr char16_t kLatinLetters[] = u"[[:Latin:]&[:Letter:]]";
constexpr char16_t kFoldingId[] = u"[[:Latin:]&[:Letter:]] Latin-ASCII";

// Folds one code point at a time. Latin-ASCII maps each Latin letter on its own
// (its only context rule removes the marks that follow a letter, which the
// filter keeps away from it), so folding letter by letter gives what folding
// the whole text would, and the results can be kept: running ICU over a whole
// text is slow. Only Latin letters are kept, so the cache never holds more
// than that set (about 1,400 code points) whatever the texts seen.
class LatinFolding
{
public:
    LatinFolding()
    {
        UErrorCode status = U_ZERO_ERROR;
        _letters = std::make_unique<icu::UnicodeSet>(icu::UnicodeString(kLatinLetters), status);
        UParseError parseError{};
        _transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString(kFoldingId), UTRANS_FORWARD, parseError, status));
        if (U_FAILURE(status) || !_transliterator) {
            qWarning("Accent folding unavailable: %s", u_errorName(status));
            _transliterator.reset();
        }
        if (_letters)
            _letters->freeze();
    }

    void appendFolded(QString &out, char32_t codePoint)
    {
        if (!_transliterator || !_letters->contains(UChar32(codePoint))) {
            appendCodePoint(out, codePoint);
            return;
        }
        auto it = _cache.constFind(codePoint);
        if (it == _cache.cend())
            it = _cache.insert(codePoint, _compute(codePoint));
        out.append(*it);
    }

private:
    static void appendCodePoint(QString &out, char32_t codePoint)
    {
        if (QChar::requiresSurrogates(codePoint)) {
            out.append(QChar(QChar::highSurrogate(codePoint)));
            out.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            out.append(QChar(char16_t(codePoint))); // fromUcs4 would drop U+FEFF
        }
    }

    [[nodiscard]] QString _compute(char32_t codePoint) const
    {
        icu::UnicodeString folded{UChar32(codePoint)};
        _transliterator->transliterate(folded);
        return QString(reinterpret_cast<const QChar *>(folded.getBuffer()), folded.length());
    }

    std::unique_ptr<icu::UnicodeSet> _letters;
    std::unique_ptr<icu::Transliterator> _transliterator;
    QHash<char32_t, QString> _cache;
};

LatinFolding &latinFolding()
{
    // ICU transliterators are costly to create and not to be shared between
    // threads: one per thread, deleted as its thread ends, and the main
    // thread's with the application object, while ICU is still there. Not a
    // thread_local: on Windows its destructor goes through libstdc++'s
    // thread-exit list, kept under a winpthreads key, and a process whose
    // threads had used one hung at exit.
    static QThreadStorage<LatinFolding *> foldings;
    if (!foldings.hasLocalData()) {
        foldings.setLocalData(new LatinFolding);
        const QCoreApplication *application = QCoreApplication::instance();
        if (application && application->thread() == QThread::currentThread())
            qAddPostRoutine([] { foldings.setLocalData(nullptr); });
    }
    return *foldings.localData();
}

bool isWhiteSpace(char16_t c)
{
    // Unicode white space, and the byte-order mark that ECMAScript's \s counts.
    return QChar::isSpace(c) || c == 0xFEFF;
}

// Folds `text` onto `out`; with `origin`, notes for each code unit written
// where its source character starts in `text`.
void foldInto(QStringView text, QString &out, QList<qsizetype> *origin)
{
    LatinFolding *folding = nullptr;
    const qsizetype n = text.size();
    qsizetype copied = 0;
    const auto copyUpTo = [&](qsizetype end) {
        out.append(text.sliced(copied, end - copied));
        if (origin) {
            for (qsizetype k = copied; k < end; ++k)
                origin->append(k);
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            continue;
        copyUpTo(i);
        const qsizetype written = out.size();
        qsizetype width = 1;
        if (c == 0x00A0) {
            out.append(u' ');
        } else if (isCombiningMark(c)) {
            // Combining marks are dropped.
        } else if (QChar::isSurrogate(c)) {
            if (startsSurrogatePair(text, i)) {
                if (!folding)
                    folding = &latinFolding();
                folding->appendFolded(out, QChar::surrogateToUcs4(c, text[i + 1].unicode()));
                width = 2;
            } else {
                out.append(QChar(c)); // a lone surrogate is kept as received
            }
        } else {
            if (!folding)
                folding = &latinFolding();
            folding->appendFolded(out, c);
        }
        if (origin) {
            for (qsizetype k = written; k < out.size(); ++k)
                origin->append(i);
        }
        i += width - 1;
        copied = i + 1;
    }
    copyUpTo(n);
}

// What matching adds to folding; one code unit for one, so that origins hold.
void unifyApostrophes(QString &folded)
{
    folded.replace(QChar(0x2019), QChar(u'\''));
}

} // namespace

// The words of a query, matched as the regular expression \b(w1|w2|…)\b would
// match them (case ignored, ASCII word boundaries, at one position the first
// word of the query that fits), but without building that pattern: a long
// query would pass the regular expression engine's size limit, and every
// character of a word is compared literally, whatever it is.
class QueryWords
{
public:
    explicit QueryWords(const QString &cleanQuery)
    {
        _nodes.emplace_back();
        int index = 0;
        for (QStringView word : QStringView(cleanQuery).split(u' ', Qt::SkipEmptyParts))
            _add(word, index++);
        for (Node &node : _nodes)
            std::sort(node.next.begin(), node.next.end());
    }

    // The end of the word that matches at `at` in `folded` (the text case
    // folded, `text` as written), or -1.
    [[nodiscard]] qsizetype matchAt(QStringView text, QStringView folded, qsizetype at) const
    {
        if (!isBoundary(text, at))
            return -1;
        int best = std::numeric_limits<int>::max();
        qsizetype bestEnd = -1;
        int node = 0;
        for (qsizetype j = at; j < folded.size(); ++j) {
            node = _child(node, folded[j].unicode());
            if (node < 0)
                break;
            const int word = _nodes[size_t(node)].word;
            if (word < best && isBoundary(text, j + 1)) {
                best = word;
                bestEnd = j + 1;
            }
        }
        return bestEnd;
    }

    static bool isBoundary(QStringView text, qsizetype at)
    {
        const bool before = at > 0 && isAsciiWordChar(text[at - 1].unicode());
        const bool after = at < text.size() && isAsciiWordChar(text[at].unicode());
        return before != after;
    }

private:
    struct Node
    {
        std::vector<std::pair<char16_t, int>> next; // sorted once built
        int word = std::numeric_limits<int>::max(); // first query word ending here
    };

    void _add(QStringView word, int index)
    {
        // Compared case folded, as the text is.
        QString folded = word.toString();
        caseFold(folded);
        int node = 0;
        for (const QChar c : std::as_const(folded)) {
            const char16_t key = c.unicode();
            auto &next = _nodes[size_t(node)].next;
            const auto it = std::find_if(next.begin(), next.end(),
                                         [key](const auto &edge) { return edge.first == key; });
            if (it != next.end()) {
                node = it->second;
            } else {
                const int created = int(_nodes.size());
                next.emplace_back(key, created);
                _nodes.emplace_back();
                node = created;
            }
        }
        Node &end = _nodes[size_t(node)];
        end.word = std::min(end.word, index);
    }

    [[nodiscard]] int _child(int node, char16_t c) const
    {
        const auto &next = _nodes[size_t(node)].next;
        const auto it = std::lower_bound(next.begin(), next.end(), std::pair<char16_t, int>(c, -1));
        return it != next.end() && it->first == c ? it->second : -1;
    }

    std::vector<Node> _nodes;
};

QString foldAccents(QStringView text)
{
    QString out;
    out.reserve(text.size());
    foldInto(text, out, nullptr);
    return out;
}

QString simplifiedSpaces(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end == runStart)
            return;
        // Trimmed at both ends: a space is written only between two words.
        if (pendingSpace && !out.isEmpty())
            out.append(u' ');
        pendingSpace = false;
        out.append(text.sliced(runStart, end - runStart));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ' && i > runStart && i + 1 < text.size() &&
            !isWhiteSpace(text[i + 1].unicode()))
            continue; // a single space between two words is kept as it stands
        if (isWhiteSpace(c)) {
            flushRun(i);
            pendingSpace = true;
            runStart = i + 1;
        }
    }
    flushRun(text.size());
    return out;
}

QString shownText(QStringView text)
{
    return simplifiedSpaces(decodeHtmlEntities(text));
}

std::pair<qsizetype, qsizetype> FoldedText::sourceSpan(QStringView shown, qsizetype from,
                                                       qsizetype to) const
{
    return wholeCharacters(shown, origin[from], origin[to - 1]);
}

std::pair<qsizetype, qsizetype> wholeCharacters(QStringView shown, qsizetype first, qsizetype last)
{
    return {first, characterEnd(shown, last)};
}

FoldedText foldForMatching(QStringView shown)
{
    FoldedText folded;
    folded.text.reserve(shown.size());
    folded.origin.reserve(shown.size());
    foldInto(shown, folded.text, &folded.origin);
    unifyApostrophes(folded.text);
    return folded;
}

QString cleanText(QStringView text)
{
    QString folded = foldAccents(shownText(text));
    unifyApostrophes(folded);
    return folded;
}

QueryHighlighter::QueryHighlighter(QStringView query) : _query(query.toString())
{
    const QString cleanedQuery = cleanText(query);
    if (!cleanedQuery.isEmpty())
        _words = std::make_shared<const QueryWords>(cleanedQuery);
}

QList<StyledRun> QueryHighlighter::matches(QStringView text) const
{
    return shownMatches(shownText(text));
}

QList<std::pair<qsizetype, qsizetype>> QueryHighlighter::shownSpans(QStringView shown) const
{
    QList<std::pair<qsizetype, qsizetype>> spans;
    if (!_words)
        return spans;

    const QueryWords &words = *_words;
    const FoldedText folded = foldForMatching(shown);
    const QString &matched = folded.text;
    QString caseFolded = matched;
    caseFold(caseFolded);

    for (qsizetype at = 0; at < matched.size();) {
        const qsizetype end = words.matchAt(matched, caseFolded, at);
        if (end < 0) {
            ++at;
            continue;
        }
        auto [start, stop] = folded.sourceSpan(shown, at, end);
        // Two matches within one character's expansion share that character:
        // the first one draws it.
        if (!spans.isEmpty())
            start = std::max(start, spans.last().second);
        if (start < stop)
            spans.append({start, stop});
        at = end;
    }
    return spans;
}

QList<StyledRun> QueryHighlighter::shownMatches(QStringView shown) const
{
    if (!_words)
        return {StyledRun{shown.toString(), false}};
    QList<StyledRun> runs;
    qsizetype last = 0;
    for (const auto &[start, stop] : shownSpans(shown)) {
        if (last < start)
            runs.append({shown.sliced(last, start - last).toString(), false});
        runs.append({shown.sliced(start, stop - start).toString(), true});
        last = stop;
    }
    if (last < shown.size())
        runs.append({shown.sliced(last).toString(), false});
    return runs;
}

QList<StyledRun> highlightMatches(QStringView text, QStringView query)
{
    return QueryHighlighter(query).matches(text);
}

QList<StyledRun> highlightShownMatches(QStringView shown, QStringView query)
{
    return QueryHighlighter(query).shownMatches(shown);
}

void appendHtmlEscaped(QString &out, QStringView text)
{
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView reference;
        switch (text[i].unicode()) {
        case u'&':
            reference = u"&amp;";
            break;
        case u'<':
            reference = u"&lt;";
            break;
        case u'>':
            reference = u"&gt;";
            break;
        case u'"':
            reference = u"&quot;";
            break;
        default:
            continue;
        }
        out.append(text.sliced(copied, i - copied));
        out.append(reference);
        copied = i + 1;
    }
    out.append(text.sliced(copied));
}

namespace {

// Qt Quick's StyledText knows <font color> and <b> but no CSS; rich text
// reads both as well.
const QString &highlightOpen()
{
    static const QString open = QStringLiteral("<font color=\"") + QLatin1String(kHighlightColor) +
                                QStringLiteral("\"><b>");
    return open;
}
constexpr QStringView highlightClose = u"</b></font>";

} // namespace

qsizetype styledRunSize(qsizetype size, bool highlighted)
{
    return size + (highlighted ? highlightOpen().size() + highlightClose.size() : 0);
}

void appendStyledRun(QString &out, QStringView text, bool highlighted)
{
    if (highlighted)
        out.append(highlightOpen());
    appendHtmlEscaped(out, text);
    if (highlighted)
        out.append(highlightClose);
}

QString toStyledText(const QList<StyledRun> &runs)
{
    qsizetype size = 0;
    for (const StyledRun &run : runs)
        size += styledRunSize(run.text.size(), run.highlighted);
    QString out;
    out.reserve(size + size / 16);
    for (const StyledRun &run : runs)
        appendStyledRun(out, run.text, run.highlighted);
    return out;
}

} // namespace orvet
