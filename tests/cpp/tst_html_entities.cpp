/*
 * Checks two entity decoders, the full decodeHtmlEntities() and the narrower
 * decodeBasicHtmlEntities(), against tables of input and expected text. Qt Test runs full() once
 * for each row of full_data(), and basic() likewise for basic_data(). Some inputs stand in both
 * tables with different results, so code shared by the decoders cannot be changed with one table
 * in mind. A last case samples names across the lookup table.
 */
#include "core/html_entities.h"

#include <QTest>

using namespace Qt::StringLiterals;
using orvet::decodeBasicHtmlEntities;
using orvet::decodeHtmlEntities;

class TestHtmlEntities : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void full_data();
    void full();
    void basic_data();
    void basic();
    void everyNamedReferenceOfTheListDecodes();
};

void TestHtmlEntities::full_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no reference") << u"Congés payés"_s << u"Congés payés"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("named with semicolon")
        << u"Cong&eacute;s &amp; pay&eacute;s"_s << u"Congés & payés"_s;
    QTest::newRow("non Latin-1 names")
        << u"l&rsquo;arr&ecirc;t&hellip; &ndash; &euro;"_s << u"l\u2019arrêt\u2026 \u2013 \u20AC"_s;
    // Some old names decode without a semicolon. When there is one, as in "&lt;", it is consumed
    // with the name.
    QTest::newRow("legacy name without semicolon") << u"&eacute &amp &lt;"_s << u"é & <"_s;
    QTest::newRow("legacy upper-case name") << u"&AMP;&COPY"_s << u"&©"_s;
    QTest::newRow("non-legacy name needs its semicolon")
        << u"&hellip &rsquo &ndash"_s << u"&hellip &rsquo &ndash"_s;
    // Without an exact name, the longest known beginning is taken: "&notit;" gives "¬" and leaves
    // "it;". In "&amplt;" the "&amp" becomes "&" and "lt;" stays; the "&lt;" that results is not
    // decoded again.
    QTest::newRow("longest legacy match") << u"&notit; &ampx &amplt;"_s << u"¬it; &x &lt;"_s;
    QTest::newRow("full name beats legacy prefix") << u"&notin; &not;"_s << u"∉ ¬"_s;
    QTest::newRow("names are case-sensitive") << u"&Eacute; &EACUTE;"_s << u"É &EACUTE;"_s;
    QTest::newRow("unknown name stays") << u"&foo; &xyz &;"_s << u"&foo; &xyz &;"_s;
    QTest::newRow("lone ampersand") << u"a & b &"_s << u"a & b &"_s;
    QTest::newRow("double encoded decodes once") << u"&amp;eacute;"_s << u"&eacute;"_s;
    QTest::newRow("two code points") << u"&NotEqualTilde;"_s << u"\u2242\u0338"_s;
    // This code point lies above U+FFFF, so it has to come out as two UTF-16 units.
    QTest::newRow("outside the BMP") << u"&Afr;"_s << u"\U0001D504"_s;
    QTest::newRow("longest name") << u"&CounterClockwiseContourIntegral;"_s << u"\u2233"_s;
    QTest::newRow("name longer than any")
        << u"&CounterClockwiseContourIntegralXYZ;"_s << u"&CounterClockwiseContourIntegralXYZ;"_s;
    QTest::newRow("decimal") << u"&#233;&#39;"_s << u"é'"_s;
    QTest::newRow("hexadecimal both cases") << u"&#xE9;&#XE9;&#xe9;"_s << u"ééé"_s;
    // The number ends at the first character that is not a digit of its base: "&#65x" gives "A"
    // and keeps the "x".
    QTest::newRow("numeric without semicolon") << u"&#x41 &#65x"_s << u"A Ax"_s;
    QTest::newRow("leading zeros") << u"&#0000065;"_s << u"A"_s;
    QTest::newRow("zero") << u"&#0;"_s << u"\uFFFD"_s;
    // 57343 is 0xDFFF, the last surrogate, so the two numbers stand at the two ends of the range.
    QTest::newRow("surrogate") << u"&#xD800;&#57343;"_s << u"\uFFFD\uFFFD"_s;
    // The first number is one past U+10FFFF. The second does not fit in 64 bits, so a value that
    // wrapped round while being read could pass for a valid code point.
    QTest::newRow("above the last code point")
        << u"&#x110000;&#99999999999999999999;"_s << u"\uFFFD\uFFFD"_s;
    QTest::newRow("last code point") << u"&#x10FFFF;"_s << u"\U0010FFFF"_s;
    // Numbers in this range are read as windows-1252 bytes: 150 is 0x96, the en dash U+2013, and
    // not the control character U+0096.
    QTest::newRow("windows-1252 range")
        << u"&#128;&#x80;&#x92;&#150;&#x9F;"_s << u"\u20AC\u20AC\u2019\u2013\u0178"_s;
    QTest::newRow("windows-1252 gap stays a control") << u"&#x81;"_s << u"\u0081"_s;
    QTest::newRow("no digits stays") << u"&#; &#x; &#xG;"_s << u"&#; &#x; &#xG;"_s;
}

void TestHtmlEntities::full()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(decodeHtmlEntities(input), expected);
}

void TestHtmlEntities::basic_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("guide label") << u"ASS (acc&egrave;s accompagnement)"_s
                                 << u"ASS (accès accompagnement)"_s;
    QTest::newRow("Latin-1 names") << u"&eacute;&nbsp;&copy;&yuml;&iexcl;"_s << u"é\u00A0©ÿ¡"_s;
    QTest::newRow("ASCII punctuation")
        << u"&amp;&lt;&gt;&quot;&apos;&lpar;&excl;&commat;"_s << u"&<>\"'(!@"_s;
    QTest::newRow("legacy forms") << u"&eacute &amp &notit;"_s << u"é & ¬it;"_s;
    // These names stand for characters above U+00FF, which the basic decoder leaves alone:
    // "&yuml;" (U+00FF) decodes, "&oelig;" (U+0153) does not.
    QTest::newRow("non-basic names stay") << u"&hellip; &rsquo; &ndash; &euro; &oelig;"_s
                                          << u"&hellip; &rsquo; &ndash; &euro; &oelig;"_s;
    QTest::newRow("decimal and lower-case hexadecimal") << u"&#233;&#xe9;&#xE9;"_s << u"ééé"_s;
    // The full decoder accepts this form, as it does a number without its semicolon. The basic one
    // keeps both as they are.
    QTest::newRow("upper-case X stays") << u"&#XE9;"_s << u"&#XE9;"_s;
    QTest::newRow("numeric needs its semicolon") << u"&#233 &#xe9"_s << u"&#233 &#xe9"_s;
    QTest::newRow("numeric edge values")
        << u"&#0;&#xD800;&#x110000;&#128;"_s << u"\uFFFD\uFFFD\uFFFD\u20AC"_s;
    QTest::newRow("unknown and lone") << u"& &foo; &"_s << u"& &foo; &"_s;
}

void TestHtmlEntities::basic()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(decodeBasicHtmlEntities(input), expected);
}

void TestHtmlEntities::everyNamedReferenceOfTheListDecodes()
{
    // A few names spread over the table, so that a badly sorted table (which
    // breaks the binary search) shows.
    const struct
    {
        const char16_t *name;
        const char16_t *value;
    } samples[] = {
        {u"&AElig;", u"Æ"},  {u"&Aacute;", u"Á"},   {u"&Zscr;", u"\U0001D4B5"},
        {u"&aacute;", u"á"}, {u"&lt;", u"<"},       {u"&zwnj;", u"\u200C"},
        {u"&Tab;", u"\t"},   {u"&NewLine;", u"\n"}, {u"&bne;", u"=\u20E5"},
    };
    // A failed comparison leaves the method, so the first sample that does not decode is the one
    // reported.
    for (const auto &sample : samples)
        QCOMPARE(decodeHtmlEntities(QStringView(sample.name)), QString::fromUtf16(sample.value));
}

QTEST_GUILESS_MAIN(TestHtmlEntities)
#include "tst_html_entities.moc"
