#include "utils/text_highlight.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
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
    const QString shown = run.highlighted ? u'[' + run.text + u']' : u'«' + run.text + u'»';
    return QTest::toString(shown);
}
} // namespace orvet

namespace {

using Runs = QList<StyledRun>;

QString joined(const Runs &runs)
{
    QString text;
    for (const StyledRun &run : runs)
        text += run.text;
    return text;
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

class TestTextHighlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanText_data();
    void cleanText();
    void foldingMatchesIcuOverEveryLatinLetter();
    void foldingLeavesEveryOtherCharacter();
    void highlightMatches_data();
    void highlightMatches();
    void highlightMatchesFollowsTheWordPattern();
    void styledText_data();
    void styledText();
    void styledTextReadAsRichText();
};

void TestTextHighlight::cleanText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("French accents")
        << u"Ça déjà où Noël, Ève à l'hôpital"_s << u"Ca deja ou Noel, Eve a l'hopital"_s;
    QTest::newRow("ligatures and letters without a mark")
        << u"œ Œ æ Æ ß ﬁ ø Ø đ ł Þ"_s << u"oe OE ae AE ss fi o O d l TH"_s;
    QTest::newRow("combining marks dropped") << u"e\u0301te\u0300 c\u0327a"_s << u"ete ca"_s;
    QTest::newRow("no-break space") << u"12\u00A0%"_s << u"12 %"_s;
    QTest::newRow("the five references")
        << u"a&hellip;b &ndash; l&rsquo;x&nbsp;y &amp; z"_s << u"a...b \u2013 l'x y & z"_s;
    QTest::newRow("&amp; replaced last") << u"&amp;nbsp; &amp;hellip;"_s << u"&nbsp; &hellip;"_s;
    QTest::newRow("other references as written")
        << u"r&eacute;sum&eacute; &lt;b&gt; &#233; &AMP;"_s
        << u"r&eacute;sum&eacute; &lt;b&gt; &#233; &AMP;"_s;
    QTest::newRow("references need their semicolon")
        << u"&hellip &nbsp &amp"_s << u"&hellip &nbsp &amp"_s;
    QTest::newRow("folded letters can complete a reference") << u"&hellíp;"_s << u"..."_s;
    QTest::newRow("&nbsp; joins the spaces around it")
        << u"a &nbsp; \u00A0 &nbsp;&nbsp; b"_s << u"a b"_s;
    QTest::newRow("tabs and line breaks") << u"a\tb\r\nc\n\n d"_s << u"a b c d"_s;
    QTest::newRow("other Unicode spaces")
        << u"a\u2003b\u3000c\u2028d\u0085e\u202Ff\u1680g\uFEFFh"_s << u"a b c d e f g h"_s;
    QTest::newRow("trimmed") << u" \t\u00A0 x  y &nbsp;\n"_s << u"x y"_s;
    QTest::newRow("only white space") << u" \t\r\n\u00A0&nbsp; "_s << QString();
    QTest::newRow("typographic punctuation kept")
        << u"l’arrêt « cité » – “déjà” …"_s << u"l’arret « cite » – “deja” …"_s;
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

void TestTextHighlight::foldingMatchesIcuOverEveryLatinLetter()
{
    // foldAccents folds letter by letter; ICU folding the whole text at once
    // must give the same, letters side by side and next to ASCII included.
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeSet letters(icu::UnicodeString(u"[[:Latin:]&[:Letter:]]"), status);
    UParseError parseError{};
    std::unique_ptr<icu::Transliterator> reference(icu::Transliterator::createInstance(
        icu::UnicodeString(u"[[:Latin:]&[:Letter:]] Latin-ASCII"), UTRANS_FORWARD, parseError,
        status));
    QVERIFY2(U_SUCCESS(status) && reference, u_errorName(status));

    icu::UnicodeString text;
    for (int32_t i = 0; i < letters.size(); ++i) {
        const UChar32 letter = letters.charAt(i);
        text.append(letter).append(letter).append(u'a').append(letter).append(u' ');
    }
    const QString input = fromIcu(text);
    reference->transliterate(text);
    QCOMPARE(orvet::foldAccents(input), fromIcu(text));
    QVERIFY(letters.size() > 1000);
}

void TestTextHighlight::foldingLeavesEveryOtherCharacter()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeSet letters(icu::UnicodeString(u"[[:Latin:]&[:Letter:]]"), status);
    QVERIFY(U_SUCCESS(status));
    QString others;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0x0300 && c <= 0x036F) || c == 0x00A0 ||
            letters.contains(UChar32(c)))
            continue;
        others += QStringView(QChar::fromUcs4(c));
    }
    QCOMPARE(orvet::foldAccents(others), others);
}

void TestTextHighlight::highlightMatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Runs>("runs");

    const QString title = u"Congés payés"_s;
    QTest::newRow("empty query") << title << QString() << Runs{{u"Conges payes"_s, false}};
    QTest::newRow("space-only query") << title << u"   "_s << Runs{{u"Conges payes"_s, false}};
    QTest::newRow("&nbsp; query") << title << u"&nbsp;\u00A0&nbsp;"_s
                                  << Runs{{u"Conges payes"_s, false}};
    QTest::newRow("empty text, empty query") << QString() << QString() << Runs{{QString(), false}};
    QTest::newRow("empty text") << QString() << u"paie"_s << Runs{};
    QTest::newRow("white-space text") << u" \t\n "_s << u"paie"_s << Runs{};
    QTest::newRow("accented word")
        << title << u"congés"_s << Runs{{u"Conges"_s, true}, {u" payes"_s, false}};
    QTest::newRow("whole words only") << title << u"conge"_s << Runs{{u"Conges payes"_s, false}};
    QTest::newRow("case ignored") << u"paie et Paie, PAIE"_s << u"PAIE"_s
                                  << Runs{{u"paie"_s, true},
                                          {u" et "_s, false},
                                          {u"Paie"_s, true},
                                          {u", "_s, false},
                                          {u"PAIE"_s, true}};
    QTest::newRow("every word of the query")
        << u"Congés payés annuels"_s << u"annuels congés"_s
        << Runs{{u"Conges"_s, true}, {u" payes "_s, false}, {u"annuels"_s, true}};
    QTest::newRow("word ending in a full stop")
        << u"art. 12 et art.5"_s << u"art."_s
        << Runs{{u"art. 12 et "_s, false}, {u"art."_s, true}, {u"5"_s, false}};
    QTest::newRow("art in art. 12")
        << u"art. 12"_s << u"art"_s << Runs{{u"art"_s, true}, {u". 12"_s, false}};
    QTest::newRow("words tried in query order, shorter first")
        << u"art.5"_s << u"art art."_s << Runs{{u"art"_s, true}, {u".5"_s, false}};
    QTest::newRow("words tried in query order, longer first")
        << u"art.5"_s << u"art. art"_s << Runs{{u"art."_s, true}, {u"5"_s, false}};
    QTest::newRow("metacharacters taken literally") << u"(a) a+b aab 1.5 1x5"_s << u"(a) a+b 1.5"_s
                                                    << Runs{{u"(a) "_s, false},
                                                            {u"a+b"_s, true},
                                                            {u" aab "_s, false},
                                                            {u"1.5"_s, true},
                                                            {u" 1x5"_s, false}};
    QTest::newRow("parentheses between word characters")
        << u"f(a)b"_s << u"(a)"_s << Runs{{u"f"_s, false}, {u"(a)"_s, true}, {u"b"_s, false}};
    QTest::newRow("pattern syntax in a word")
        << u"x [a-z]* | y"_s << u"| [a-z]*"_s << Runs{{u"x [a-z]* | y"_s, false}};
    QTest::newRow("backslash in a word") << u"C:\\dossier\\b"_s << u"dossier\\b"_s
                                         << Runs{{u"C:\\"_s, false}, {u"dossier\\b"_s, true}};
    QTest::newRow("tabs and line breaks")
        << u"  Congés\tpayés\r\n\n annuels  "_s << u"payes"_s
        << Runs{{u"Conges "_s, false}, {u"payes"_s, true}, {u" annuels"_s, false}};
    QTest::newRow("adjacent matches")
        << u"paie paie"_s << u"paie"_s
        << Runs{{u"paie"_s, true}, {u" "_s, false}, {u"paie"_s, true}};
    QTest::newRow("&amp;nbsp; is literal text")
        << u"Tom &amp;nbsp; Jerry"_s << u"nbsp"_s
        << Runs{{u"Tom &"_s, false}, {u"nbsp"_s, true}, {u"; Jerry"_s, false}};
    QTest::newRow("&eacute; in content kept as written")
        << u"r&eacute;sum&eacute; du dossier"_s << u"resume dossier"_s
        << Runs{{u"r&eacute;sum&eacute; du "_s, false}, {u"dossier"_s, true}};
    QTest::newRow("typographic apostrophe in a title")
        << u"Délai de l’arrêt"_s << u"l'arrêt"_s << Runs{{u"Delai de l’arret"_s, false}};
    QTest::newRow("&rsquo; in content") << u"Délai de l&rsquo;arrêt"_s << u"l'arrêt"_s
                                        << Runs{{u"Delai de "_s, false}, {u"l'arret"_s, true}};
    QTest::newRow("oe ligature") << u"Main-d’œuvre et Œuvres"_s << u"oeuvre"_s
                                 << Runs{{u"Main-d’"_s, false},
                                         {u"oeuvre"_s, true},
                                         {u" et OEuvres"_s, false}};
    QTest::newRow("ligature in the query")
        << u"Main-d’oeuvre"_s << u"ŒUVRE"_s << Runs{{u"Main-d’"_s, false}, {u"oeuvre"_s, true}};
    QTest::newRow("non-Latin text unchanged")
        << u"Ελληνικά « Кириллица » – 中文 …"_s << u"Кириллица"_s
        << Runs{{u"Ελληνικά « Кириллица » – 中文 …"_s, false}};
    QTest::newRow("NUL then digits stands for itself")
        << u"xa\u000040 b"_s << u"\u000040"_s
        << Runs{{u"xa"_s, false}, {u"\u000040"_s, true}, {u" b"_s, false}};
    QTest::newRow("NUL then digits never matches a space")
        << u"a b"_s << u"\u000040"_s << Runs{{u"a b"_s, false}};
    {
        // Far past what one regular expression of all the words could hold.
        QStringList words;
        for (int i = 0; words.join(u' ').size() < 40000; ++i)
            words << u"mot%1"_s.arg(i);
        const QString last = words.last();
        QTest::newRow("query of 40,000 characters")
            << u"Le "_s + last + u" et mot1."_s << words.join(u' ')
            << Runs{{u"Le "_s, false},
                    {last, true},
                    {u" et "_s, false},
                    {u"mot1"_s, true},
                    {u"."_s, false}};
    }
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
    QCOMPARE(joined(actual), orvet::cleanText(text));
}

// The words are found as the pattern \b(w1|w2|…)\b, case-insensitive and
// without Unicode properties, would find them: checked on many generated
// texts and queries against QRegularExpression itself.
void TestTextHighlight::highlightMatchesFollowsTheWordPattern()
{
    const QStringList pieces = {u"art"_s, u"art."_s, u"Art"_s, u"ARTS"_s, u"a"_s,  u"b"_s,
                                u"a+b"_s, u"(a)"_s,  u"1.5"_s, u"15"_s,   u"_x"_s, u"x_"_s,
                                u"é"_s,   u"e"_s,    u"ß"_s,   u"ss"_s,   u"Σ"_s,  u"σ"_s,
                                u"ς"_s,   u"K"_s,    u"K"_s,   u"."_s,    u"'"_s,  u"-"_s};
    const QStringList separators = {u" "_s, u""_s, u"."_s, u", "_s, u"-"_s};
    quint32 seed = 12345;
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1103515245u + 12345u;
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

        const QString cleanedText = orvet::cleanText(text);
        QStringList words = orvet::cleanText(query).split(u' ', Qt::SkipEmptyParts);
        for (QString &word : words)
            word = QRegularExpression::escape(word);
        const QRegularExpression pattern(u"\\b("_s + words.join(u'|') + u")\\b"_s,
                                         QRegularExpression::CaseInsensitiveOption);
        Runs expected;
        qsizetype last = 0;
        for (auto it = pattern.globalMatch(cleanedText); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (last < match.capturedStart())
                expected.append({cleanedText.sliced(last, match.capturedStart() - last), false});
            expected.append({match.captured(), true});
            last = match.capturedEnd();
        }
        if (last < cleanedText.size())
            expected.append({cleanedText.sliced(last), false});

        QVERIFY2(orvet::highlightMatches(text, query) == expected,
                 qPrintable(u"text «"_s + text + u"» query «"_s + query + u'»'));
    }
}

void TestTextHighlight::styledText_data()
{
    QTest::addColumn<Runs>("runs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing") << Runs{} << QString();
    QTest::newRow("plain run") << Runs{{u"Conges payes"_s, false}} << u"Conges payes"_s;
    QTest::newRow("highlighted run") << Runs{{u"Conges"_s, true}, {u" payes"_s, false}}
                                     << u"<font color=\"#2196F3\"><b>Conges</b></font> payes"_s;
    QTest::newRow("markup in server text escaped once")
        << Runs{{u"<b>x</b> &lt; &amp; \"q\" 'a'"_s, false}}
        << u"&lt;b&gt;x&lt;/b&gt; &amp;lt; &amp;amp; &quot;q&quot; 'a'"_s;
    QTest::newRow("markup in a highlighted run")
        << Runs{{u"<i>"_s, true}} << u"<font color=\"#2196F3\"><b>&lt;i&gt;</b></font>"_s;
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
    QCOMPARE(document.toPlainText(), orvet::cleanText(text));
    QCOMPARE(document.toPlainText(), u"<b>Paie</b> &lt;i&gt; &amp; paie"_s);

    QStringList highlighted;
    QStringList plain;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const bool blueAndBold = format.foreground().color() == QColor(0x21, 0x96, 0xF3) &&
                                 format.fontWeight() == QFont::Bold;
        (blueAndBold ? highlighted : plain).append(fragment.text());
    }
    QCOMPARE(highlighted, QStringList({u"Paie"_s, u"paie"_s}));
    QCOMPARE(plain, QStringList({u"<b>"_s, u"</b> &lt;i&gt; &amp; "_s}));
}

QTEST_MAIN(TestTextHighlight)
#include "tst_text_highlight.moc"
