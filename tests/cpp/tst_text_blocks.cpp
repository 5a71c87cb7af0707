#include "reader/text_blocks.h"
#include "reader/text_finder.h"
#include "reader/text_highlight.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using orvet::TextBlockModel;
using orvet::TextFinder;

namespace {

// Words with what folding and matching care about: accents, ligatures,
// decomposed letters, both apostrophes, punctuation inside and around words,
// digits, underscores, characters beyond the BMP.
const QStringList kWords{
    u"congés"_s,     u"Congés"_s,        u"CONGES"_s, u"payés"_s,       u"l’arrêt"_s, u"l'arret"_s,
    u"art."_s,       u"art"_s,           u"12"_s,     u"(a)"_s,         u"a+b"_s,     u"1.5"_s,
    u"cœur"_s,       u"Straße"_s,        u"ﬁn"_s,     u"de\u0301lai"_s, u"délai"_s,   u"x_y"_s,
    u"\U0001F600"_s, u"été\U0001F600"_s, u"«"_s,      u"»"_s,           u"–"_s,       u"&nbsp;"_s,
    u"paie"_s,       u"paiement"_s,      u"..."_s,    u",;"_s,          u"a"_s,       u"OEuvre"_s,
};

QString randomText(QRandomGenerator &random, int words)
{
    QString text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += u' ';
        text += kWords[random.bounded(int(kWords.size()))];
        // Words run together now and then, without a space.
        if (random.bounded(6) == 0)
            text += kWords[random.bounded(int(kWords.size()))];
    }
    return text;
}

QString randomQuery(QRandomGenerator &random)
{
    QStringList words;
    const int count = 1 + random.bounded(3);
    for (int i = 0; i < count; ++i)
        words << kWords[random.bounded(int(kWords.size()))];
    return words.join(u' ');
}

// The blocks' styled texts put back together, with the space each block
// leaves out.
QString joinedBlocks(const TextBlockModel &blocks)
{
    QString joined;
    for (int b = 0; b < blocks.rowCount(); ++b) {
        joined += blocks.styledBlock(b);
        const int end = b + 1 < blocks.rowCount() ? blocks.blockStart(b + 1) : blocks.length();
        const QModelIndex index = blocks.index(b);
        if (index.data(TextBlockModel::StartRole).toInt() +
                index.data(TextBlockModel::ShownLengthRole).toInt() <
            end)
            joined += u' ';
    }
    return joined;
}

// The occurrences as the whole text's matching form gives them.
QList<TextFinder::Span> referenceMatches(const QString &text, const QString &needle)
{
    const QString word = orvet::foldForMatching(orvet::simplifiedSpaces(needle)).text;
    QList<TextFinder::Span> matches;
    if (word.isEmpty())
        return matches;
    const orvet::FoldedText folded = orvet::foldForMatching(text);
    for (qsizetype from = folded.text.indexOf(word, 0, Qt::CaseInsensitive); from >= 0;
         from = folded.text.indexOf(word, from + word.size(), Qt::CaseInsensitive)) {
        const auto span = folded.sourceSpan(text, from, from + word.size());
        if (matches.isEmpty() || matches.last().second <= span.first)
            matches.append(span);
    }
    return matches;
}

} // namespace

class TestTextBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blockStarts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("target");
        QTest::addColumn<QList<qsizetype>>("starts");

        QTest::newRow("short: one block") << u"un deux trois"_s << 10 << QList<qsizetype>{0};
        QTest::newRow("after the first space from the size on")
            << u"aaaa bbbb cccc dddd eeee"_s << 6 << QList<qsizetype>{0, 10, 20};
        QTest::newRow("after the end of a sentence within half the size more")
            << u"aaaaaaaaaaaaaaaaaaaa bbb. cccc dddd eeee"_s << 20 << QList<qsizetype>{0, 26};
        QTest::newRow("the last block may be half as long again")
            << u"aaaa bbbb cc"_s << 8 << QList<qsizetype>{0};
        QTest::newRow("or the last space before it")
            << u"a bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s << 10
            << QList<qsizetype>{0, 2, 42};
        QTest::newRow("no space: between two punctuation marks")
            << u"abcdefgh.,ijklmnopqrstuvwxyz"_s << 4 << QList<qsizetype>{0, 9, 25};
        QTest::newRow("no space, no punctuation: whole characters")
            << u"aaa\U0001F600bbbbbbbbbbbbbbbbbbbb"_s << 1 << QList<qsizetype>{0, 5, 9, 13, 17, 21};
        QTest::newRow("a mark stays with its letter")
            << u"abcd\u0301fghijklmnop"_s << 1 << QList<qsizetype>{0, 5, 9, 13};
    }

    void blockStarts()
    {
        QFETCH(QString, text);
        QFETCH(int, target);
        QFETCH(QList<qsizetype>, starts);
        QCOMPARE(orvet::blockStarts(text, target), starts);
    }

    // Each block highlighted on its own gives, put back together, what the
    // whole text highlighted at once gives, whatever the size of the blocks
    // (from 8 on, the generated text has no run without a space long enough
    // to be cut elsewhere than at a space).
    void blocksHighlightAsTheWholeText_data()
    {
        QTest::addColumn<int>("blockSize");
        for (int size : {8, 17, 80, 2000})
            QTest::addRow("blocks of %d", size) << size;
    }

    void blocksHighlightAsTheWholeText()
    {
        QFETCH(int, blockSize);
        QRandomGenerator random(20240601u + quint32(blockSize));
        for (int round = 0; round < 150; ++round) {
            const QString shown = orvet::shownText(randomText(random, 5 + random.bounded(300)));
            const QString query = randomQuery(random);
            TextBlockModel blocks;
            blocks.setBlockSize(blockSize);
            blocks.setText(shown);
            blocks.setQuery(query);
            const QString whole = orvet::toStyledText(orvet::highlightShownMatches(shown, query));
            QVERIFY2(joinedBlocks(blocks) == whole,
                     qPrintable(u"query «%1» on «%2»"_s.arg(query, shown)));
        }
    }

    void roles()
    {
        TextBlockModel blocks;
        QAbstractItemModelTester tester(&blocks,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        blocks.setBlockSize(6);
        blocks.setText(u"Les congés <b>payés</b> en été"_s);
        blocks.setQuery(u"conges"_s);
        QCOMPARE(blocks.count(), 3);
        QCOMPARE(blocks.length(), 30);
        const QModelIndex first = blocks.index(0);
        QCOMPARE(first.data(TextBlockModel::StartRole).toInt(), 0);
        QCOMPARE(first.data(TextBlockModel::PlainTextRole).toString(), u"Les congés"_s);
        QCOMPARE(first.data(TextBlockModel::ShownLengthRole).toInt(), 10);
        QCOMPARE(first.data(TextBlockModel::StyledTextRole).toString(),
                 u"Les <font color=\"#1565C0\"><b>congés</b></font>"_s);
        const QModelIndex second = blocks.index(1);
        QCOMPARE(second.data(TextBlockModel::StartRole).toInt(), 11);
        // Server text is escaped, never read as markup.
        QCOMPARE(second.data(TextBlockModel::StyledTextRole).toString(),
                 u"&lt;b&gt;payés&lt;/b&gt;"_s);
        QCOMPARE(blocks.blockAt(0), 0);
        QCOMPARE(blocks.blockAt(10), 0);
        QCOMPARE(blocks.blockAt(11), 1);
        QCOMPARE(blocks.blockAt(30), 2);
        QCOMPARE(blocks.textBetween(30, 4), u"congés <b>payés</b> en été"_s);
        QCOMPARE(blocks.textBetween(-5, 3), u"Les"_s);
        QCOMPARE(blocks.wordAt(6), (QList<int>{4, 10}));
        QCOMPARE(blocks.wordAt(3), QList<int>{});

        // A new query restyles the blocks; a new text cuts them again.
        QSignalSpy changed(&blocks, &QAbstractItemModel::dataChanged);
        QVERIFY(changed.isValid());
        blocks.setQuery(u"ete"_s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(blocks.index(2).data(TextBlockModel::StyledTextRole).toString(),
                 u"en <font color=\"#1565C0\"><b>été</b></font>"_s);
        blocks.setText(QString());
        QCOMPARE(blocks.count(), 0);
    }

    // The finder folds the text once, in pieces and without an index as
    // long as the text: it finds what the whole text's matching form finds.
    void finderFindsAsTheWholeText()
    {
        QRandomGenerator random(777u);
        // Past the finder's pieces of 65,536 code units, too.
        for (int round = 0; round < 40; ++round) {
            const QString text = orvet::shownText(
                randomText(random, round % 10 == 0 ? 20000 + random.bounded(5000) : 200));
            QString needle = kWords[random.bounded(int(kWords.size()))];
            if (random.bounded(3) == 0)
                needle = needle.left(1 + random.bounded(int(needle.size())));
            if (random.bounded(4) == 0)
                needle += u' ' + kWords[random.bounded(int(kWords.size()))];
            TextFinder finder;
            finder.setText(text);
            finder.setNeedle(needle);
            QCOMPARE(finder.matches(), referenceMatches(text, needle));
        }
    }

    // The fold asked for ahead of a search is made on another thread: taken
    // when it comes (the search then finds as a fold made at once does),
    // dropped when the text changed meanwhile, never mixed with another
    // text's.
    void preparedFoldServesItsTextOnly()
    {
        QRandomGenerator random(4242u);
        const QString first = orvet::shownText(randomText(random, 60000));
        const QString second = orvet::shownText(randomText(random, 60000));
        const QString needle = kWords[0];
        {
            TextFinder finder;
            finder.setText(first);
            finder.prepare();
            QTest::qWait(300); // the fold comes back through the event loop
            finder.setNeedle(needle);
            QCOMPARE(finder.matches(), referenceMatches(first, needle));
        }
        {
            TextFinder finder;
            finder.setText(first);
            finder.prepare();
            finder.setText(second); // before the first text's fold is back
            QTest::qWait(300);
            finder.setNeedle(needle);
            QCOMPARE(finder.matches(), referenceMatches(second, needle));
            finder.prepare(); // folded already: nothing more
            finder.setNeedle(kWords[1]);
            QCOMPARE(finder.matches(), referenceMatches(second, kWords[1]));
        }
        {
            TextFinder finder; // gone before its fold is back
            finder.setText(first);
            finder.prepare();
        }
        QTest::qWait(300);
    }

    void marksAreDrawnBlockByBlock()
    {
        TextFinder finder;
        finder.setText(u"un deux un deux un deux"_s);
        TextBlockModel blocks;
        blocks.setBlockSize(5);
        blocks.setText(finder.text());
        blocks.setFinder(&finder);
        QCOMPARE(blocks.count(), 3); // "un deux ", "un deux ", "un deux"
        QSignalSpy changed(&blocks, &QAbstractItemModel::dataChanged);
        QVERIFY(changed.isValid());

        // An occurrence across two blocks is marked in both.
        finder.setNeedle(u"deux un"_s);
        QCOMPARE(finder.matchCount(), 2);
        QCOMPARE(changed.count(), 1);
        const QString current = u"<span style=\"background-color:#FFB74D\">"_s;
        const QString other = u"<span style=\"background-color:#FFF176\">"_s;
        QCOMPARE(blocks.styledBlock(0), u"un "_s + current + u"deux</span>"_s);
        QCOMPARE(blocks.styledBlock(1), current + u"un</span> "_s + other + u"deux</span>"_s);
        QCOMPARE(blocks.styledBlock(2), other + u"un</span> deux"_s);

        // A step restyles the blocks of the two occurrences only.
        changed.clear();
        finder.next();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed[0][0].toModelIndex().row(), 0);
        QCOMPARE(changed[0][1].toModelIndex().row(), 1);
        QCOMPARE(changed[1][0].toModelIndex().row(), 1);
        QCOMPARE(changed[1][1].toModelIndex().row(), 2);
        QCOMPARE(blocks.styledBlock(2), current + u"un</span> deux"_s);

        // Without a finder, no mark.
        blocks.setFinder(nullptr);
        QCOMPARE(blocks.styledBlock(0), u"un deux"_s);
    }
};

QTEST_GUILESS_MAIN(TestTextBlocks)
#include "tst_text_blocks.moc"
