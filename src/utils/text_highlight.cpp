#include "utils/text_highlight.h"

#include <QHash>
#include <QRegularExpression>
#include <QtDebug>
#include <algorithm>
#include <array>
#include <memory>
#include <unicode/translit.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

namespace orvet {

namespace {

// ICU's Latin-ASCII limited to Latin letters: without the filter it would also
// turn ’ « … – into ASCII, and titles must keep their typographic apostrophe.
constexpr char16_t kLatinLetters[] = u"[[:Latin:]&[:Letter:]]";
constexpr char16_t kFoldingId[] = u"[[:Latin:]&[:Letter:]] Latin-ASCII";

// Folds one code point at a time. Latin-ASCII maps each Latin letter on its own
// (its only context rule removes the marks that follow a letter, which the
// filter keeps away from it), so folding letter by letter gives what folding
// the whole text would, and the results can be kept: a text holds few distinct
// non-ASCII letters, and running ICU over a whole text is slow.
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
    }

    [[nodiscard]] const QString &fold(char32_t codePoint)
    {
        auto it = _cache.constFind(codePoint);
        if (it == _cache.cend())
            it = _cache.insert(codePoint, _compute(codePoint));
        return *it;
    }

private:
    [[nodiscard]] QString _compute(char32_t codePoint) const
    {
        if (!_transliterator || !_letters->contains(UChar32(codePoint)))
            return QStringView(QChar::fromUcs4(codePoint)).toString(); // fromUcs4 would drop U+FEFF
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

// The compiled pattern of the last query, per thread: a results list
// highlights every title and text with the same query.
const QRegularExpression &patternFor(const QString &cleanQuery)
{
    thread_local QString lastQuery;
    thread_local QRegularExpression lastPattern;
    if (lastPattern.pattern().isEmpty() || lastQuery != cleanQuery) {
        QStringList words = cleanQuery.split(u' ', Qt::SkipEmptyParts);
        for (QString &word : words)
            word = QRegularExpression::escape(word);
        // No UseUnicodePropertiesOption: \b stays the ASCII word boundary, which
        // the folded text is written for.
        lastPattern =
            QRegularExpression(QStringLiteral("\\b(") + words.join(u'|') + QStringLiteral(")\\b"),
                               QRegularExpression::CaseInsensitiveOption);
        lastPattern.optimize();
        lastQuery = cleanQuery;
    }
    return lastPattern;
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
                out.append(folding->fold(QChar::surrogateToUcs4(c, text[i + 1].unicode())));
                ++i;
            } else {
                out.append(QChar(c)); // a lone surrogate is kept as received
            }
        } else {
            if (!folding)
                folding = &latinFolding();
            out.append(folding->fold(c));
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

    const QRegularExpression &pattern = patternFor(cleanedQuery);
    QList<StyledRun> runs;
    qsizetype last = 0;
    for (auto it = pattern.globalMatch(cleanedText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        if (last < start)
            runs.append({cleanedText.sliced(last, start - last), false});
        runs.append({cleanedText.sliced(start, end - start), true});
        last = end;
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
