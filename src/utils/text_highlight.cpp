#include "utils/text_highlight.h"

#include <QHash>
#include <QtDebug>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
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
    // threads.
    thread_local LatinFolding folding;
    return folding;
}

bool isWhiteSpace(char16_t c)
{
    // Unicode white space, and the byte-order mark that ECMAScript's \s counts.
    return QChar::isSpace(c) || c == 0xFEFF;
}

struct Replacement
{
    QStringView reference; // without its '&'
    QStringView text;
};

// In this order; "&amp;" last, so that "&amp;nbsp;" stays "&nbsp;". No
// replacement holds a '&' or a letter, so one pass that tries them all at each
// '&' gives what replacing them one after the other would.
constexpr std::array<Replacement, 5> kReplacements{{
    {u"hellip;", u"..."},
    {u"ndash;", u"\u2013"},
    {u"rsquo;", u"'"},
    {u"nbsp;", u" "},
    {u"amp;", u"&"},
}};

// Steps 2 to 8 of cleanText on the folded text.
QString replaceReferencesAndSpaces(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    const auto write = [&](QStringView piece) {
        // Trimmed at both ends: a space is written only between two pieces.
        if (pendingSpace && !out.isEmpty())
            out.append(u' ');
        pendingSpace = false;
        out.append(piece);
    };

    const qsizetype n = text.size();
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            write(text.sliced(runStart, end - runStart));
    };
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        if (c == u' ' && i > runStart && i + 1 < n && text[i + 1] != u'&' &&
            !isWhiteSpace(text[i + 1].unicode())) {
            // A single space between two words is kept as it stands (a '&' after
            // it may be "&nbsp;", which joins it).
            ++i;
            continue;
        }
        if (isWhiteSpace(c)) {
            flushRun(i);
            pendingSpace = true;
            runStart = ++i;
            continue;
        }
        if (c == u'&') {
            const QStringView rest = text.sliced(i + 1);
            const auto match =
                std::find_if(kReplacements.begin(), kReplacements.end(),
                             [&](const Replacement &r) { return rest.startsWith(r.reference); });
            if (match != kReplacements.end()) {
                flushRun(i);
                if (match->text == u" ")
                    pendingSpace = true;
                else
                    write(match->text);
                i += 1 + match->reference.size();
                runStart = i;
                continue;
            }
        }
        ++i;
    }
    flushRun(n);
    return out;
}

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

    static bool isWordChar(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_';
    }
    static bool isBoundary(QStringView text, qsizetype at)
    {
        const bool before = at > 0 && isWordChar(text[at - 1].unicode());
        const bool after = at < text.size() && isWordChar(text[at].unicode());
        return before != after;
    }
    static char16_t fold(char16_t c)
    {
        if (c < 0x80)
            return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        return QChar::isSurrogate(c) ? c : char16_t(QChar::toCaseFolded(char32_t(c)));
    }

private:
    struct Node
    {
        std::vector<std::pair<char16_t, int>> next; // sorted once built
        int word = std::numeric_limits<int>::max(); // first query word ending here
    };

    void _add(QStringView word, int index)
    {
        int node = 0;
        for (const QChar c : word) {
            const char16_t key = fold(c.unicode());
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

// The words of the last query, per thread: a results list highlights every
// title and text with the same query.
const QueryWords &wordsFor(const QString &cleanQuery)
{
    thread_local QString lastQuery;
    thread_local std::optional<QueryWords> lastWords;
    if (!lastWords || lastQuery != cleanQuery) {
        lastWords.emplace(cleanQuery);
        lastQuery = cleanQuery;
    }
    return *lastWords;
}

} // namespace

QString foldAccents(QStringView text)
{
    QString out;
    out.reserve(text.size());
    LatinFolding *folding = nullptr;
    const qsizetype n = text.size();
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            continue;
        out.append(text.sliced(copied, i - copied));
        if (c == 0x00A0) {
            out.append(u' ');
        } else if (c >= 0x0300 && c <= 0x036F) {
            // Combining marks are dropped.
        } else if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
                if (!folding)
                    folding = &latinFolding();
                folding->appendFolded(out, QChar::surrogateToUcs4(c, text[i + 1].unicode()));
                ++i;
            } else {
                out.append(QChar(c)); // a lone surrogate is kept as received
            }
        } else {
            if (!folding)
                folding = &latinFolding();
            folding->appendFolded(out, c);
        }
        copied = i + 1;
    }
    if (copied == 0)
        return text.toString();
    out.append(text.sliced(copied));
    return out;
}

QString cleanText(QStringView text)
{
    const QString folded = foldAccents(text);
    return replaceReferencesAndSpaces(folded);
}

QList<StyledRun> highlightMatches(QStringView text, QStringView query)
{
    const QString cleanedText = cleanText(text);
    const QString cleanedQuery = cleanText(query);
    if (cleanedQuery.isEmpty())
        return {StyledRun{cleanedText, false}};

    const QueryWords &words = wordsFor(cleanedQuery);
    QString folded(cleanedText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < cleanedText.size(); ++i)
        folded[i] = QChar(QueryWords::fold(cleanedText[i].unicode()));

    QList<StyledRun> runs;
    qsizetype last = 0;
    for (qsizetype at = 0; at < cleanedText.size();) {
        const qsizetype end = words.matchAt(cleanedText, folded, at);
        if (end < 0) {
            ++at;
            continue;
        }
        if (last < at)
            runs.append({cleanedText.sliced(last, at - last), false});
        runs.append({cleanedText.sliced(at, end - at), true});
        last = at = end;
    }
    if (last < cleanedText.size())
        runs.append({cleanedText.sliced(last), false});
    return runs;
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

QString toStyledText(const QList<StyledRun> &runs)
{
    // Qt Quick's StyledText knows <font color> and <b> but no CSS; rich text
    // reads both as well.
    static const QString open = QStringLiteral("<font color=\"") + QLatin1String(kHighlightColor) +
                                QStringLiteral("\"><b>");
    static const QString close = QStringLiteral("</b></font>");
    qsizetype size = 0;
    for (const StyledRun &run : runs)
        size += run.text.size() + (run.highlighted ? open.size() + close.size() : 0);
    QString out;
    out.reserve(size + size / 16);
    for (const StyledRun &run : runs) {
        if (run.highlighted)
            out.append(open);
        appendHtmlEscaped(out, run.text);
        if (run.highlighted)
            out.append(close);
    }
    return out;
}

} // namespace orvet
