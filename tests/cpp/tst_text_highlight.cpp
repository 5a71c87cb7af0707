/*
 * Checks the cleaning, folding and highlighting of text in orvet, with tables of hand-written
 * cases and with generated or exhaustive inputs compared against ICU and QRegularExpression. A raw
 * text is decoded and its spaces simplified to give the shown text; matching works on a folded
 * form, and the matches are carried back to the shown text as plain and highlighted runs. The
 * helpers rebuild the expected runs independently: wordPattern turns a query into a regular
 * expression, cutAtMatches cuts a text with it, and matchingForm and joined reduce the real runs
 * to something comparable. The last tests follow the runs into rich text and read them back
 * through a QTextDocument.
 */
#include "reader/text_highlight.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <memory>
#include <unicode/translit.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

using namespace Qt::StringLiterals;
using orvet::StyledRun;

namespace orvet {
// Lets QCOMPARE print the runs that differ.
char *toString(const StyledRun &run)
{
    // The delimiters make spaces at the ends of a run visible in a failure: a highlighted paie
    // prints as [paie], a plain " et " as « et ». QCOMPARE finds this overload because it sits in
    // the namespace of StyledRun, and it frees the returned array itself.
    const QString shown = run.highlighted ? u'[' + run.text + u']' : u'«' + run.text + u'»';
    return QTest::toString(shown);
}
} // namespace orvet

namespace {

using Runs = QList<StyledRun>;

// Ignores the highlighting, so comparing the result with the shown text proves that cutting into
// runs lost, repeated or altered no character.
QString joined(const Runs &runs)
{
    QString text;
    for (const StyledRun &run : runs)
        text += run.text;
    return text;
}

// The runs in the form they are matched in, to be compared with the matches
// found on the matching form of the whole text: marks folded away leave no
// empty plain run, and plain runs that meet are one.
Runs matchingForm(const Runs &runs)
{
    Runs out;
    for (const StyledRun &run : runs) {
        // Folding run by run equals folding the whole text as long as no run starts with a mark
        // that belongs to the run before it.
        const QString text = orvet::foldForMatching(run.text).text;
        // A highlighted run is kept separate even when it touches another one, because
        // cutAtMatches also makes one run per match. Plain runs "x" and "y" in a row become "xy",
        // and a plain run folded to nothing is dropped at the start or after a highlight.
        if (run.highlighted)
            out.append({text, true});
        else if (!out.isEmpty() && !out.last().highlighted)
            out.last().text += text;
        else if (!text.isEmpty())
            out.append({text, false});
    }
    return out;
}

// The text cut at the matches of `pattern`, the matches highlighted.
Runs cutAtMatches(const QString &text, const QRegularExpression &pattern)
{
    Runs runs;
    // End of the previous match, so the text from here to the next match is plain. With the
    // pattern a, "a b a" gives a highlighted, " b " plain, a highlighted.
    qsizetype last = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A match at the start of the text or directly after another match leaves no gap, and an
        // empty plain run would not compare equal to the real runs.
        if (last < match.capturedStart())
            runs.append({text.sliced(last, match.capturedStart() - last), false});
        runs.append({match.captured(), true});
        last = match.capturedEnd();
    }
    // Without a match this takes the whole text as one plain run; an empty text gives an empty
    // list.
    if (last < text.size())
        runs.append({text.sliced(last), false});
    return runs;
}

// \b(w1|w2|…)\b over the words of the cleaned query, taken literally.
QRegularExpression wordPattern(const QString &query)
{
    // The query must hold at least one word. With none the pattern would be \b()\b, which matches
    // the empty string at every word boundary.
    QStringList words = orvet::cleanText(query).split(u' ', Qt::SkipEmptyParts);
    // Without the escaping, 1.5 would also match 1x5, and a+b would match aab.
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    // Alternatives are tried from left to right, so the order of the words in the query decides:
    // on "art.5" the query "art art." finds art, and "art. art" finds "art.". Without the Unicode
    // properties option \b sees word characters in ASCII letters, digits and the underscore alone.
    return QRegularExpression(u"\\b("_s + words.join(u'|') + u")\\b"_s,
                              QRegularExpression::CaseInsensitiveOption);
}

// The length is passed because the ICU buffer need not end in a NUL. The QString copies the
// characters, so it stays as it was when the ICU string is changed later.
QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

// Qt Test runs the private slots as tests. A slot named with the suffix _data fills the table of
// the slot with the same name before it, and that slot then runs once per row, so the two must be
// renamed together.
class TestTextHighlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanText_data();
    void cleanText();
    void shownText_data();
    void shownText();
    void foldedTextOrigins_data();
    void foldedTextOrigins();
    void foldingMatchesIcuOverEveryLatinLetter();
    void foldingLeavesEveryOtherCharacter();
    void highlightMatches_data();
    void highlightMatches();
    void highlightMatchesFollowsTheWordPattern();
    void highlightedSpansFoldToTheMatches();
    void highlightShownMatchesNeverDecodes();
    void oneHighlighterServesManyTexts();
    void styledText_data();
    void styledText();
    void styledTextReadAsRichText();
};

void TestTextHighlight::cleanText_data()
{
    // Column names and types must agree with the QFETCH lines of the test that reads the rows.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("French accents")
        << u"Ça déjà où Noël, Ève à l'hôpital"_s << u"Ca deja ou Noel, Eve a l'hopital"_s;
    QTest::newRow("ligatures and letters without a mark")
        << u"œ Œ æ Æ ß ﬁ ø Ø đ ł Þ"_s << u"oe OE ae AE ss fi o O d l TH"_s;
    // The letters are given decomposed: e followed by U+0301 comes out as a bare e, just as the
    // precomposed é does.
    QTest::newRow("combining marks dropped") << u"e\u0301te\u0300 c\u0327a"_s << u"ete ca"_s;
    QTest::newRow("no-break space") << u"12\u00A0%"_s << u"12 %"_s;
    QTest::newRow("the five references")
        << u"a&hellip;b &ndash; l&rsquo;x&nbsp;y &amp; z"_s << u"a\u2026b \u2013 l'x y & z"_s;
    // Decoding is a single pass: the &amp; becomes &, and the "&nbsp;" this forms stays as six
    // literal characters instead of turning into a space.
    QTest::newRow("&amp; decoded once") << u"&amp;nbsp; &amp;hellip;"_s << u"&nbsp; &hellip;"_s;
    QTest::newRow("every reference decoded, then folded")
        << u"r&eacute;sum&eacute; &lt;b&gt; &#233; &#xC7;a &AMP; &OElig;"_s
        << u"resume <b> e Ca & OE"_s;
    // HTML accepts some old names, such as eacute and amp, without the semicolon. The name hellip
    // is not among them, so it stays as written.
    QTest::newRow("legacy names without their semicolon")
        << u"&hellip &eacute &amp"_s << u"&hellip e &"_s;
    // Fixes the order of the steps. If í were folded to i before decoding, the text would turn
    // into a valid reference and come out as an ellipsis.
    QTest::newRow("folded letters never complete a reference")
        << u"&hell\u00EDp;"_s << u"&hellip;"_s;
    // Spaces have to be joined after decoding; joined before it, the decoded no-break spaces would
    // leave a longer gap than one space.
    QTest::newRow("&nbsp; joins the spaces around it")
        << u"a &nbsp; \u00A0 &nbsp;&nbsp; b"_s << u"a b"_s;
    QTest::newRow("tabs and line breaks") << u"a\tb\r\nc\n\n d"_s << u"a b c d"_s;
    // U+FEFF is not white space by its Unicode property, so a plain QChar::isSpace test would
    // leave it in the text.
    QTest::newRow("other Unicode spaces")
        << u"a\u2003b\u3000c\u2028d\u0085e\u202Ff\u1680g\uFEFFh"_s << u"a b c d e f g h"_s;
    QTest::newRow("trimmed") << u" \t\u00A0 x  y &nbsp;\n"_s << u"x y"_s;
    QTest::newRow("only white space") << u" \t\r\n\u00A0&nbsp; "_s << QString();
    QTest::newRow("typographic punctuation kept, the apostrophe made straight")
        << u"l’arrêt « cité » – “déjà” …"_s << u"l'arret « cite » – “deja” …"_s;
    QTest::newRow("non-Latin scripts kept")
        << u"Ελληνικά Кириллица 中文 ١٢٣ µ ½ €"_s << u"Ελληνικά Кириллица 中文 ١٢٣ µ ½ €"_s;
    const QString loneSurrogate = u"a"_s + QChar(0xD800) + u"b"_s;
    QTest::newRow("lone surrogate kept") << loneSurrogate << loneSurrogate;
}

void TestTextHighlight::cleanText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(orvet::cleanText(input), expected);
}

// Many inputs are the ones cleanText gets. References and spaces are treated alike in both, while
// here accents, ligatures and typographic apostrophes stay as they are.
void TestTextHighlight::shownText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("accents and ligatures kept") << u"Congés payés, main-d’œuvre, Straße, Cæsar"_s
                                                << u"Congés payés, main-d’œuvre, Straße, Cæsar"_s;
    QTest::newRow("decomposed letters kept") << u"de\u0301lai"_s << u"de\u0301lai"_s;
    QTest::newRow("named references")
        << u"coordonn&eacute;es, d&eacute;lai, &OElig;uvre"_s << u"coordonnées, délai, Œuvre"_s;
    QTest::newRow("the five references")
        << u"a&hellip;b &ndash; l&rsquo;x&nbsp;y &amp; z"_s << u"a…b – l’x y & z"_s;
    QTest::newRow("decoded once") << u"Tom &amp;nbsp; &amp;eacute; &amp;amp;"_s
                                  << u"Tom &nbsp; &eacute; &amp;"_s;
    // HTML reads numeric references from 128 to 159 as Windows-1252 characters, so 146 gives the
    // apostrophe U+2019 and not a control character. The x of a hexadecimal reference may be a
    // capital.
    QTest::newRow("numeric references")
        << u"&#233;t&#xE9; &#8217; &#X1F600; &#146;"_s << u"été ’ \U0001F600 ’"_s;
    QTest::newRow("legacy names without their semicolon") << u"&eacute &copy"_s << u"é ©"_s;
    // An ampersand that starts no known reference stays in place, whether a name, a letter or
    // nothing follows it.
    QTest::newRow("unknown names as written") << u"&foo; AT&T &"_s << u"&foo; AT&T &"_s;
    QTest::newRow("markup is text") << u"<b>x</b> &lt;i&gt;"_s << u"<b>x</b> <i>"_s;
    QTest::newRow("no-break space and tabs") << u"a\u00A0\tb\r\n c"_s << u"a b c"_s;
    QTest::newRow("spaces given as references join the others")
        << u"a &nbsp; &#160;&#9;&#x2003; b"_s << u"a b"_s;
    QTest::newRow("other Unicode spaces")
        << u"a\u2003b\u3000c\u2028d\u0085e\u202Ff\u1680g\uFEFFh"_s << u"a b c d e f g h"_s;
    QTest::newRow("trimmed") << u" \t\u00A0 x  y &nbsp;\n"_s << u"x y"_s;
    QTest::newRow("only white space") << u" \t\r\n\u00A0&nbsp; "_s << QString();
    const QString loneSurrogate = u"a"_s + QChar(0xD800) + u"b"_s;
    QTest::newRow("lone surrogate kept") << loneSurrogate << loneSurrogate;
}

void TestTextHighlight::shownText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(orvet::shownText(input), expected);
    // Shown once more, nothing but references can change.
    QCOMPARE(orvet::simplifiedSpaces(expected), expected);
}

void TestTextHighlight::foldedTextOrigins_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("folded");
    // The offsets from and to mark a half-open range of the folded text, in UTF-16 units; source
    // is the piece of the shown text that this range has to lead back to.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("source");

    // In coeur the units 1 and 2 are the o and e of the ligature, so the range from 1 to 3 leads
    // back to œ alone.
    QTest::newRow("ligature") << u"cœur"_s << u"coeur"_s << 1 << 3 << u"œ"_s;
    QTest::newRow("start inside an expansion") << u"cœur"_s << u"coeur"_s << 2 << 5 << u"œur"_s;
    // The first five units of Strasse are "Stras", which ends between the two s made from ß. A
    // letter cannot be cut, so the span grows to take the whole ß.
    QTest::newRow("end inside an expansion") << u"Straße"_s << u"Strasse"_s << 0 << 5 << u"Straß"_s;
    QTest::newRow("both ends in one expansion") << u"ﬁn"_s << u"fin"_s << 1 << 2 << u"ﬁ"_s;
    QTest::newRow("apostrophe n") << u"\u0149"_s << u"'n"_s << 1 << 2 << u"\u0149"_s;
    QTest::newRow("marks go with their letter")
        << u"de\u0301\u0327lai"_s << u"delai"_s << 0 << 2 << u"de\u0301\u0327"_s;
    QTest::newRow("a letter after marks") << u"e\u0301l"_s << u"el"_s << 1 << 2 << u"l"_s;
    // Folding drops the leading mark, and no letter stands before it to own it, so the span of a
    // starts after the mark.
    QTest::newRow("leading marks belong to nothing")
        << u"\u0301ab"_s << u"ab"_s << 0 << 1 << u"a"_s;
    QTest::newRow("surrogate pair")
        << u"x\U0001F600y"_s << u"x\U0001F600y"_s << 1 << 3 << u"\U0001F600"_s;
    // Unit 2 of the folded text is the low half of the pair. The span moves back to the high half,
    // so that highlighting cannot split a character.
    QTest::newRow("half a surrogate pair")
        << u"x\U0001F600y"_s << u"x\U0001F600y"_s << 2 << 3 << u"\U0001F600"_s;
    QTest::newRow("letter outside the BMP")
        << u"a\U0001D504b"_s << u"a\U0001D504b"_s << 1 << 3 << u"\U0001D504"_s;
    QTest::newRow("typographic apostrophe") << u"l’a"_s << u"l'a"_s << 1 << 2 << u"’"_s;
}

void TestTextHighlight::foldedTextOrigins()
{
    QFETCH(QString, shown);
    QFETCH(QString, folded);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, source);

    const orvet::FoldedText text = orvet::foldForMatching(shown);
    QCOMPARE(text.text, folded);
    // There is one origin per UTF-16 unit of the folded text, so an expansion adds entries and a
    // dropped mark adds none.
    QCOMPARE(text.origin.size(), text.text.size());
    // Equal neighbours count as sorted, which lets both letters of an expansion such as oe share
    // one origin.
    QVERIFY(std::is_sorted(text.origin.begin(), text.origin.end()));
    const auto [start, end] = text.sourceSpan(shown, from, to);
    QCOMPARE(shown.sliced(start, end - start), source);
}

void TestTextHighlight::foldingMatchesIcuOverEveryLatinLetter()
{
    // foldAccents folds letter by letter; ICU folding the whole text at once
    // must give the same, letters side by side and next to ASCII included.
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeSet letters(icu::UnicodeString(u"[[:Latin:]&[:Letter:]]"), status);
    UParseError parseError{};
    // The filter in front of Latin-ASCII limits the reference to the same set of letters. Without
    // it ICU would also rewrite punctuation and other symbols.
    std::unique_ptr<icu::Transliterator> reference(icu::Transliterator::createInstance(
        icu::UnicodeString(u"[[:Latin:]&[:Letter:]] Latin-ASCII"), UTRANS_FORWARD, parseError,
        status));
    // One check covers both ICU calls, because a failure stored in status by the first makes the
    // second do nothing.
    QVERIFY2(U_SUCCESS(status) && reference, u_errorName(status));

    icu::UnicodeString text;
    for (int32_t i = 0; i < letters.size(); ++i) {
        const UChar32 letter = letters.charAt(i);
        // For é this adds "ééaé ": the letter beside itself, before and after an ASCII letter, and
        // before a space. A rule that depends on the neighbours would show up as a difference.
        text.append(letter).append(letter).append(u'a').append(letter).append(u' ');
    }
    // Must be taken before transliterate, which rewrites the string in place.
    const QString input = fromIcu(text);
    reference->transliterate(text);
    QCOMPARE(orvet::foldAccents(input), fromIcu(text));
    // Guards against a set that is empty or nearly so, with which the comparison above would pass
    // without testing much.
    QVERIFY(letters.size() > 1000);
}

void TestTextHighlight::foldingLeavesEveryOtherCharacter()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeSet letters(icu::UnicodeString(u"[[:Latin:]&[:Letter:]]"), status);
    QVERIFY(U_SUCCESS(status));
    QString others;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        // Surrogates are halves of characters and would pair up by accident. The marks from U+0300
        // to U+036F and the no-break space are left out because cleaned text drops the former and
        // makes the latter a plain space.
        if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0x0300 && c <= 0x036F) || c == 0x00A0 ||
            letters.contains(UChar32(c)))
            continue;
        others += QStringView(QChar::fromUcs4(c));
    }
    // The typographic apostrophe U+2019 is among these characters, so making it straight is not
    // the work of foldAccents.
    QCOMPARE(orvet::foldAccents(others), others);
}

void TestTextHighlight::highlightMatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Runs>("runs");

    const QString title = u"Congés payés"_s;
    QTest::newRow("empty query") << title << QString() << Runs{{title, false}};
    QTest::newRow("space-only query") << title << u"   "_s << Runs{{title, false}};
    QTest::newRow("&nbsp; query") << title << u"&nbsp;\u00A0&nbsp;"_s << Runs{{title, false}};
    QTest::newRow("empty query, text decoded")
        << u"d&eacute;lai\t&amp;nbsp;"_s << QString() << Runs{{u"délai &nbsp;"_s, false}};
    // A query without words gives one plain run even when the text is empty, whereas a query with
    // a word gives no run at all for an empty text, as the next rows show.
    QTest::newRow("empty text, empty query") << QString() << QString() << Runs{{QString(), false}};
    QTest::newRow("empty text") << QString() << u"paie"_s << Runs{};
    QTest::newRow("white-space text") << u" \t\n "_s << u"paie"_s << Runs{};
    QTest::newRow("accented word")
        << title << u"congés"_s << Runs{{u"Congés"_s, true}, {u" payés"_s, false}};
    QTest::newRow("folded query, accented text")
        << title << u"conges"_s << Runs{{u"Congés"_s, true}, {u" payés"_s, false}};
    QTest::newRow("whole words only") << title << u"conge"_s << Runs{{title, false}};
    QTest::newRow("case ignored") << u"paie et Paie, PAIE"_s << u"PAIE"_s
                                  << Runs{{u"paie"_s, true},
                                          {u" et "_s, false},
                                          {u"Paie"_s, true},
                                          {u", "_s, false},
                                          {u"PAIE"_s, true}};
    QTest::newRow("every word of the query")
        << u"Congés payés annuels"_s << u"annuels congés"_s
        << Runs{{u"Congés"_s, true}, {u" payés "_s, false}, {u"annuels"_s, true}};
    // A boundary needs a word character on one side exactly. In "art. 12" the full stop is
    // followed by a space, so no boundary ends the word there; in "art.5" the digit provides it.
    QTest::newRow("word ending in a full stop")
        << u"art. 12 et art.5"_s << u"art."_s
        << Runs{{u"art. 12 et "_s, false}, {u"art."_s, true}, {u"5"_s, false}};
    QTest::newRow("art in art. 12")
        << u"art. 12"_s << u"art"_s << Runs{{u"art"_s, true}, {u". 12"_s, false}};
    QTest::newRow("words tried in query order, shorter first")
        << u"art.5"_s << u"art art."_s << Runs{{u"art"_s, true}, {u".5"_s, false}};
    QTest::newRow("words tried in query order, longer first")
        << u"art.5"_s << u"art. art"_s << Runs{{u"art."_s, true}, {u"5"_s, false}};
    // The word (a) is not found here: it stands at the start of the text, where an opening
    // parenthesis has no word character before it.
    QTest::newRow("metacharacters taken literally") << u"(a) a+b aab 1.5 1x5"_s << u"(a) a+b 1.5"_s
                                                    << Runs{{u"(a) "_s, false},
                                                            {u"a+b"_s, true},
                                                            {u" aab "_s, false},
                                                            {u"1.5"_s, true},
                                                            {u" 1x5"_s, false}};
    QTest::newRow("parentheses between word characters")
        << u"f(a)b"_s << u"(a)"_s << Runs{{u"f"_s, false}, {u"(a)"_s, true}, {u"b"_s, false}};
    // Neither word can match even literally, since both start and end with characters that are not
    // word characters and have spaces around them.
    QTest::newRow("pattern syntax in a word")
        << u"x [a-z]* | y"_s << u"| [a-z]*"_s << Runs{{u"x [a-z]* | y"_s, false}};
    QTest::newRow("backslash in a word") << u"C:\\dossier\\b"_s << u"dossier\\b"_s
                                         << Runs{{u"C:\\"_s, false}, {u"dossier\\b"_s, true}};
    QTest::newRow("tabs and line breaks")
        << u"  Congés\tpayés\r\n\n annuels  "_s << u"payes"_s
        << Runs{{u"Congés "_s, false}, {u"payés"_s, true}, {u" annuels"_s, false}};
    QTest::newRow("adjacent matches")
        << u"paie paie"_s << u"paie"_s
        << Runs{{u"paie"_s, true}, {u" "_s, false}, {u"paie"_s, true}};
    QTest::newRow("&amp;nbsp; is literal text")
        << u"Tom &amp;nbsp; Jerry"_s << u"nbsp"_s
        << Runs{{u"Tom &"_s, false}, {u"nbsp"_s, true}, {u"; Jerry"_s, false}};
    QTest::newRow("references decoded before matching")
        << u"r&eacute;sum&eacute; du d&eacute;lai"_s << u"resume delai"_s
        << Runs{{u"résumé"_s, true}, {u" du "_s, false}, {u"délai"_s, true}};
    QTest::newRow("numeric references")
        << u"d&#233;lai, &#x44;&#xE9;lai"_s << u"delai"_s
        << Runs{{u"délai"_s, true}, {u", "_s, false}, {u"Délai"_s, true}};
    QTest::newRow("a reference in the query")
        << u"Délai"_s << u"d&eacute;lai"_s << Runs{{u"Délai"_s, true}};
    QTest::newRow("typographic apostrophe in a title")
        << u"Délai de l’arrêt"_s << u"l'arrêt"_s
        << Runs{{u"Délai de "_s, false}, {u"l’arrêt"_s, true}};
    QTest::newRow("&rsquo; in content") << u"Délai de l&rsquo;arrêt"_s << u"l'arrêt"_s
                                        << Runs{{u"Délai de "_s, false}, {u"l’arrêt"_s, true}};
    QTest::newRow("typographic apostrophe in the query")
        << u"Délai de l'arrêt"_s << u"l’arret"_s
        << Runs{{u"Délai de "_s, false}, {u"l'arrêt"_s, true}};
    QTest::newRow("oe ligature") << u"Main-d’œuvre et Œuvres"_s << u"oeuvre"_s
                                 << Runs{{u"Main-d’"_s, false},
                                         {u"œuvre"_s, true},
                                         {u" et Œuvres"_s, false}};
    // ŉ folds to "'n", the one Latin letter whose expansion holds a word
    // boundary: the word found inside it highlights the whole letter.
    QTest::newRow("a word inside a letter's expansion")
        << u"\u0149 x"_s << u"n"_s << Runs{{u"\u0149"_s, true}, {u" x"_s, false}};
    // In the folded "oeuvre" the letters o and e are both word characters, so no boundary lies
    // between them and euvre is not a whole word.
    QTest::newRow("no word inside a ligature's expansion")
        << u"œuvre cœur"_s << u"euvre"_s << Runs{{u"œuvre cœur"_s, false}};
    QTest::newRow("sharp s") << u"Straße und STRASSE"_s << u"strasse"_s
                             << Runs{
                                    {u"Straße"_s, true}, {u" und "_s, false}, {u"STRASSE"_s, true}};
    QTest::newRow("sharp s in the query")
        << u"Strasse"_s << u"STRAßE"_s << Runs{{u"Strasse"_s, true}};
    QTest::newRow("ae ligature") << u"Cæsar, caesar"_s << u"CAESAR"_s
                                 << Runs{{u"Cæsar"_s, true}, {u", "_s, false}, {u"caesar"_s, true}};
    QTest::newRow("decomposed text") << u"De\u0301lai de\u0301passe\u0301 !"_s << u"delai depasse"_s
                                     << Runs{{u"De\u0301lai"_s, true},
                                             {u" "_s, false},
                                             {u"de\u0301passe\u0301"_s, true},
                                             {u" !"_s, false}};
    QTest::newRow("decomposed query") << u"Délai"_s << u"de\u0301lai"_s << Runs{{u"Délai"_s, true}};
    // The last e owns both marks, so they are highlighted with it. Left to the next run, they
    // would be drawn on the space.
    QTest::newRow("marks after a word go with it")
        << u"cafe\u0301\u0300 noir"_s << u"cafe"_s
        << Runs{{u"cafe\u0301\u0300"_s, true}, {u" noir"_s, false}};
    QTest::newRow("emoji next to words")
        << u"\U0001F600délai\U0001F600 &#x1F4C5;délai"_s << u"delai"_s
        << Runs{{u"\U0001F600"_s, false},
                {u"délai"_s, true},
                {u"\U0001F600 \U0001F4C5"_s, false},
                {u"délai"_s, true}};
    QTest::newRow("no-break space and tabs between words")
        << u"Congés\u00A0\tpayés&nbsp;&nbsp;annuels"_s << u"payes annuels"_s
        << Runs{{u"Congés "_s, false}, {u"payés"_s, true}, {u" "_s, false}, {u"annuels"_s, true}};
    QTest::newRow("&hellip; shown as written")
        << u"etc&hellip; fin"_s << u"fin"_s << Runs{{u"etc… "_s, false}, {u"fin"_s, true}};
    QTest::newRow("ligature in the query")
        << u"Main-d’oeuvre"_s << u"ŒUVRE"_s << Runs{{u"Main-d’"_s, false}, {u"oeuvre"_s, true}};
    // Cyrillic letters are not word characters without the Unicode properties option, so no
    // boundary stands between them and the spaces, and the identical word stays plain.
    QTest::newRow("non-Latin text unchanged")
        << u"Ελληνικά « Кириллица » – 中文 …"_s << u"Кириллица"_s
        << Runs{{u"Ελληνικά « Кириллица » – 中文 …"_s, false}};
    // The escape takes four digits, so the literal is a NUL followed by the characters 4 and 0.
    // The a before the NUL gives the boundary at the start of the match, the 0 the one at its end.
    QTest::newRow("NUL then digits stands for itself")
        << u"xa\u000040 b"_s << u"\u000040"_s
        << Runs{{u"xa"_s, false}, {u"\u000040"_s, true}, {u" b"_s, false}};
    // QRegularExpression::escape writes a NUL as \0, which together with the digits 40 would read
    // as \040, the octal code of a space.
    QTest::newRow("NUL then digits never matches a space")
        << u"a b"_s << u"\u000040"_s << Runs{{u"a b"_s, false}};
    {
        // Far past what one regular expression of all the words could hold.
        QStringList words;
        for (int i = 0; words.join(u' ').size() < 40000; ++i)
            words << u"mot%1"_s.arg(i);
        // The last word shows that the end of the long query is still used, and mot1 that its
        // beginning is. The words mot10, mot11 and so on must not disturb the whole word mot1.
        const QString last = words.last();
        QTest::newRow("query of 40,000 characters")
            << u"Le "_s + last + u" et mot1."_s << words.join(u' ')
            << Runs{{u"Le "_s, false},
                    {last, true},
                    {u" et "_s, false},
                    {u"mot1"_s, true},
                    {u"."_s, false}};
    }
    // The character is no word character itself; the ASCII letters on its two sides make the
    // boundaries.
    QTest::newRow("character outside the BMP")
        << u"a\U0001D504b"_s << u"\U0001D504"_s
        << Runs{{u"a"_s, false}, {u"\U0001D504"_s, true}, {u"b"_s, false}};
}

void TestTextHighlight::highlightMatches()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(Runs, runs);

    const Runs actual = orvet::highlightMatches(text, query);
    QCOMPARE(actual, runs);
    // The runs are pieces of the shown text with its accents and ligatures, not of the folded text
    // in which the words were found.
    QCOMPARE(joined(actual), orvet::shownText(text));
}

// The words are found as the pattern \b(w1|w2|…)\b, case-insensitive and
// without Unicode properties, would find them: checked on many generated
// texts and queries against QRegularExpression itself.
void TestTextHighlight::highlightMatchesFollowsTheWordPattern()
{
    // The pieces mix ASCII words, words with punctuation inside or at the end, and letters such as
    // Σ, σ and ς that ignoring case makes equal although they are not word characters.
    const QStringList pieces = {u"art"_s, u"art."_s, u"Art"_s, u"ARTS"_s, u"a"_s,  u"b"_s,
                                u"a+b"_s, u"(a)"_s,  u"1.5"_s, u"15"_s,   u"_x"_s, u"x_"_s,
                                u"é"_s,   u"e"_s,    u"ß"_s,   u"ss"_s,   u"Σ"_s,  u"σ"_s,
                                u"ς"_s,   u"K"_s,    u"K"_s,   u"."_s,    u"'"_s,  u"-"_s};
    // The empty separator glues pieces together, so that "art" and "15" can become "art15", in
    // which neither is a whole word.
    const QStringList separators = {u" "_s, u""_s, u"."_s, u", "_s, u"-"_s};
    // A fixed seed gives the same texts on every run, so a failing round can be repeated.
    quint32 seed = 12345;
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the high half is used.
        // The result lies from 0 to bound - 1, and bound must not be 0.
        return (seed >> 16) % bound;
    };
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (quint32 i = 0, n = 1 + next(12); i < n; ++i)
            text +=
                pieces[next(quint32(pieces.size()))] + separators[next(quint32(separators.size()))];
        QString query;
        for (quint32 i = 0, n = 1 + next(4); i < n; ++i)
            query += pieces[next(quint32(pieces.size()))] + u' ';

        // The expected runs are cut from the cleaned text, which is already folded, so the actual
        // runs go through matchingForm before the two are compared.
        const Runs expected = cutAtMatches(orvet::cleanText(text), wordPattern(query));
        const Runs actual = orvet::highlightMatches(text, query);
        QVERIFY2(matchingForm(actual) == expected && joined(actual) == orvet::shownText(text),
                 qPrintable(u"text «"_s + text + u"» query «"_s + query + u'»'));
    }
}

// On generated texts mixing words, accented letters, ligatures, combining
// marks, surrogate pairs, spaces and references: the shown text is cut in
// whole characters, and its highlighted spans, folded, are exactly the
// matches of the word pattern over the folded shown text. (ŉ, whose "'n"
// holds a word boundary, is left out: a word found inside it takes it whole.)
void TestTextHighlight::highlightedSpansFoldToTheMatches()
{
    // Marks standing alone attach to whatever piece comes before them, and several references
    // decode to letters, marks of punctuation or further ampersands, so the pieces also meet in
    // ways the tables do not list.
    const QStringList pieces = {u"conge"_s,      u"conges"_s,   u"Congés"_s,   u"payé"_s,
                                u"paye"_s,       u"delai"_s,    u"DÉLAI"_s,    u"de\u0301lai"_s,
                                u"art"_s,        u"art."_s,     u"a"_s,        u"x1"_s,
                                u"é"_s,          u"E\u0301"_s,  u"\u0301"_s,   u"\u0327\u0300"_s,
                                u"œuvre"_s,      u"Œ"_s,        u"cœur"_s,     u"æ"_s,
                                u"ß"_s,          u"Straße"_s,   u"strasse"_s,  u"ﬁn"_s,
                                u"l’arrêt"_s,    u"l'arret"_s,  u"’"_s,        u"'"_s,
                                u"-"_s,          u"."_s,        u"(a)"_s,      u"\U0001F600"_s,
                                u"\U0001D504"_s, u"&eacute;"_s, u"&Eacute;"_s, u"&amp;"_s,
                                u"&amp;nbsp;"_s, u"&nbsp;"_s,   u"&#233;"_s,   u"&#x1F600;"_s,
                                u"&oelig;"_s,    u"&szlig;"_s,  u"&rsquo;"_s,  u"&hellip;"_s,
                                u"&lt;b&gt;"_s};
    const QStringList spaces = {u""_s,    u" "_s,      u"  "_s,     u"\u00A0"_s, u"\t"_s,
                                u"\n "_s, u"\u2003"_s, u"&nbsp;"_s, u"&#9;"_s};
    const QStringList queryWords = {u"conges"_s,  u"Congés"_s, u"delai"_s, u"de\u0301lai"_s,
                                    u"oeuvre"_s,  u"ŒUVRE"_s,  u"coeur"_s, u"strasse"_s,
                                    u"STRAßE"_s,  u"ae"_s,     u"fin"_s,   u"l'arret"_s,
                                    u"l’arrêt"_s, u"art."_s,   u"a"_s,     u"(a)"_s,
                                    u"e"_s,       u"x1"_s,     u"nbsp"_s,  u"payé"_s};
    QRandomGenerator random(20240607);
    const auto pick = [&random](const QStringList &list) {
        return list[qsizetype(random.bounded(quint32(list.size())))];
    };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // The upper limit is excluded: a text has 1 to 13 pieces, and a query below 1 to 3 words.
        for (quint32 i = 0, n = random.bounded(1u, 14u); i < n; ++i)
            text += pick(pieces) + pick(spaces);
        QString query;
        for (quint32 i = 0, n = random.bounded(1u, 4u); i < n; ++i)
            query += pick(queryWords) + u' ';

        const QString shown = orvet::shownText(text);
        // Calling cleanText on the shown text would decode it a second time and turn a literal
        // "&nbsp;", which came from "&amp;nbsp;", into a space. Folding and the apostrophe are
        // therefore applied by hand.
        QString folded = orvet::foldAccents(shown);
        folded.replace(u'’', u'\'');
        const Runs expected = cutAtMatches(folded, wordPattern(query));
        const Runs actual = orvet::highlightMatches(text, query);
        const QString context = u"round "_s + QString::number(round) + u" text «"_s + text +
                                u"» query «"_s + query + u'»';
        QVERIFY2(joined(actual) == shown, qPrintable(context));
        QVERIFY2(matchingForm(actual) == expected, qPrintable(context));
        for (const StyledRun &run : actual) {
            // Whole characters: no run begins inside a pair or with a mark
            // that belongs to the character before it.
            QVERIFY2(!run.text.isEmpty(), qPrintable(context));
            // The first run may begin with a mark, since a generated text can start with one that
            // has no letter before it. Comparing addresses works because the loop refers to the
            // elements of the list itself.
            const bool atStart = &run == &actual.first();
            QVERIFY2(atStart || (!run.text.front().isLowSurrogate() &&
                                 !(run.text.front() >= u'\u0300' && run.text.front() <= u'\u036F')),
                     qPrintable(context));
        }
    }
}

void TestTextHighlight::highlightShownMatchesNeverDecodes()
{
    // A shown text holding the literal "&nbsp;" (it came as "&amp;nbsp;").
    const QString shown = u"Tom &nbsp; d&eacute;lai"_s;
    // The reference &eacute; also stays as it is, so both names are found as ordinary words
    // between an ampersand and a semicolon.
    const Runs runs = orvet::highlightShownMatches(shown, u"nbsp eacute"_s);
    QCOMPARE(runs, (Runs{{u"Tom &"_s, false},
                         {u"nbsp"_s, true},
                         {u"; d&"_s, false},
                         {u"eacute"_s, true},
                         {u";lai"_s, false}}));
}

// A query compiled once highlights as the functions do, whatever other
// query is used meanwhile.
void TestTextHighlight::oneHighlighterServesManyTexts()
{
    const orvet::QueryHighlighter conges(u"Congés l'arret"_s);
    const orvet::QueryHighlighter paie(u"paie"_s);
    // The query is handed back as it was given, with its capital and accent, and not in its folded
    // form.
    QCOMPARE(conges.query(), u"Congés l'arret"_s);
    const QStringList texts = {u"Paie et congés"_s, u"L&rsquo;arr&ecirc;t des cong&eacute;s"_s,
                               u"Tom &amp;nbsp; CONGES"_s, QString()};
    // The two highlighters take turns on the same text, so state shared between them would make
    // one show the matches of the other.
    for (const QString &text : texts) {
        QCOMPARE(conges.matches(text), orvet::highlightMatches(text, conges.query()));
        QCOMPARE(paie.matches(text), orvet::highlightMatches(text, paie.query()));
        QCOMPARE(conges.shownMatches(text), orvet::highlightShownMatches(text, conges.query()));
    }
    // The loop shows no more than that the class and the functions agree; these literal runs also
    // fix what the right answer is.
    QCOMPARE(paie.matches(u"Paie et congés"_s),
             (Runs{{u"Paie"_s, true}, {u" et congés"_s, false}}));
    QCOMPARE(conges.matches(u"Paie et congés"_s),
             (Runs{{u"Paie et "_s, false}, {u"congés"_s, true}}));

    // No word: one plain run of the shown text.
    QCOMPARE(orvet::QueryHighlighter().matches(u"a &amp; b"_s), (Runs{{u"a & b"_s, false}}));
    // A query of nothing but spaces counts as having no word. The ampersand reference stays
    // undecoded here, unlike in the call to matches above.
    QCOMPARE(orvet::QueryHighlighter(u" \t&nbsp;"_s).shownMatches(u"a &amp; b"_s),
             (Runs{{u"a &amp; b"_s, false}}));
}

void TestTextHighlight::styledText_data()
{
    QTest::addColumn<Runs>("runs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing") << Runs{} << QString();
    QTest::newRow("plain run") << Runs{{u"Conges payes"_s, false}} << u"Conges payes"_s;
    // The colour is the one styledTextReadAsRichText looks for as 0x15, 0x65, 0xC0, so both tests
    // have to change with it.
    QTest::newRow("highlighted run") << Runs{{u"Conges"_s, true}, {u" payes"_s, false}}
                                     << u"<font color=\"#1565C0\"><b>Conges</b></font> payes"_s;
    // Runs hold text that is already decoded, so "&lt;" in one is four literal characters and its
    // ampersand is escaped again to be displayed as such. Single quotes need no escaping between
    // tags.
    QTest::newRow("markup in server text escaped once")
        << Runs{{u"<b>x</b> &lt; &amp; \"q\" 'a'"_s, false}}
        << u"&lt;b&gt;x&lt;/b&gt; &amp;lt; &amp;amp; &quot;q&quot; 'a'"_s;
    QTest::newRow("markup in a highlighted run")
        << Runs{{u"<i>"_s, true}} << u"<font color=\"#1565C0\"><b>&lt;i&gt;</b></font>"_s;
}

void TestTextHighlight::styledText()
{
    QFETCH(Runs, runs);
    QFETCH(QString, expected);
    QCOMPARE(orvet::toStyledText(runs), expected);
}

void TestTextHighlight::styledTextReadAsRichText()
{
    // What a rich-text view makes of it: the server's text literally, and the
    // query's words alone in blue and bold.
    const QString text = u"<b>Paie</b> &lt;i&gt; &amp;amp; paie"_s;
    const Runs runs = orvet::highlightMatches(text, u"paie"_s);
    QTextDocument document;
    document.setHtml(orvet::toStyledText(runs));
    QCOMPARE(document.toPlainText(), orvet::shownText(text));
    // Pins the literal result as well, since the comparison before it would also pass if shownText
    // and the styled text were wrong in the same way.
    QCOMPARE(document.toPlainText(), u"<b>Paie</b> <i> &amp; paie"_s);

    QStringList highlighted;
    QStringList plain;
    // The text has no line break, so walking the first block reaches all of it. A fragment is a
    // stretch of text with one character format.
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        // Both properties are required, so a word that is merely bold or merely blue lands in the
        // plain list and fails the comparison.
        const bool blueAndBold = format.foreground().color() == QColor(0x15, 0x65, 0xC0) &&
                                 format.fontWeight() == QFont::Bold;
        (blueAndBold ? highlighted : plain).append(fragment.text());
    }
    QCOMPARE(highlighted, QStringList({u"Paie"_s, u"paie"_s}));
    // The decoded tags come back as visible characters; had they been read as markup, they would
    // be missing here and Paie would have merged with different neighbours.
    QCOMPARE(plain, QStringList({u"<b>"_s, u"</b> <i> &amp; "_s}));
}

// QTextDocument relies on fonts, so the test needs the GUI application this macro creates. The moc
// output is included below because the class with Q_OBJECT is declared in a source file and not in
// a header.
QTEST_MAIN(TestTextHighlight)
#include "tst_text_highlight.moc"
