/*
 * Exercises the query history, and the walk that recalls its entries, over real ini files in a
 * temporary directory. The history keeps the newest entry first and writes to its store on another
 * thread, so a test that reads the file back first flushes the history or lets it go out of scope.
 * The walk works on a history it is pointed at: older() and newer() step through the entries, and
 * stepping past the newest gives back the text typed beforehand.
 */
#include "search/query_history.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orvet;

// The query history over a real settings file of its own.
class TestQueryHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    int _files = 0;

    // Counts up before use, giving prefs1.ini, then prefs2.ini. The slots run on one object and
    // share its directory, so a reused name would bring in another test's entries.
    QString _newPath() { return _dir.filePath(QStringLiteral("prefs%1.ini").arg(++_files)); }
    static std::unique_ptr<QSettings> _open(const QString &path)
    {
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    }

private Q_SLOTS:
    void addsNewestFirstWithoutCopies_data()
    {
        QTest::addColumn<QStringList>("submitted");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("newest first") << QStringList{"congés", "paie", "mutation"}
                                      << QStringList{"mutation", "paie", "congés"};
        // The earlier copy is removed and the query put in front: [congés], [paie, congés], then
        // [congés, paie].
        QTest::newRow("a repeat moves up")
            << QStringList{"congés", "paie", "congés"} << QStringList{"congés", "paie"};
        QTest::newRow("same query twice") << QStringList{"paie", "paie"} << QStringList{"paie"};
        // Entries are compared and stored exactly as typed; whitespace matters only in deciding
        // that a query is blank.
        QTest::newRow("case and spaces count")
            << QStringList{"Paie", "paie", " paie"} << QStringList{" paie", "paie", "Paie"};
        QTest::newRow("blanks are not kept")
            << QStringList{"", "   ", "congés", "\t"} << QStringList{"congés"};
    }
    void addsNewestFirstWithoutCopies()
    {
        QFETCH(QStringList, submitted);
        QFETCH(QStringList, expected);
        const QString path = _newPath();
        {
            // The block ends the history, and with it the wait for its last write, before the file
            // is opened again.
            QueryHistory history(_open(path));
            for (const QString &query : submitted)
                history.add(query);
            QCOMPARE(history.entries(), expected);
        }
        // Kept in the store for the next run.
        QueryHistory again(_open(path));
        QCOMPARE(again.entries(), expected);
    }

    void keepsTheLastFifty()
    {
        const QString path = _newPath();
        QueryHistory history(_open(path));
        for (int i = 0; i < 60; ++i)
            history.add(QStringLiteral("requête %1").arg(i));
        // Of the queries 0 to 59 the last 50 stay, 59 down to 10, so index 49 is the oldest. An
        // index outside 0 to 49 gives an empty string.
        QCOMPARE(history.count(), QueryHistory::maxEntries);
        QCOMPARE(history.at(0), QStringLiteral("requête 59"));
        QCOMPARE(history.at(49), QStringLiteral("requête 10"));
        QCOMPARE(history.at(50), QString());
        QCOMPARE(history.at(-1), QString());
        // An old query submitted again comes back to the top.
        history.add(QStringLiteral("requête 10"));
        // The query is moved, not added, so nothing is pushed out and requête 11 becomes the last.
        QCOMPARE(history.count(), 50);
        QCOMPARE(history.at(0), QStringLiteral("requête 10"));
        QCOMPARE(history.at(49), QStringLiteral("requête 11"));
    }

    void clearEmptiesTheStore()
    {
        const QString path = _newPath();
        QueryHistory history(_open(path));
        QSignalSpy changed(&history, &QueryHistory::changed);
        QVERIFY(changed.isValid());
        history.add(QStringLiteral("congés"));
        history.clear();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(history.count(), 0);
        history.clear(); // nothing left: no change
        QCOMPARE(changed.count(), 2);
        // The removal is written on the other thread; without this wait the key could still be
        // found. Clearing removes the key itself instead of storing an empty list.
        history.flush();
        QVERIFY(!_open(path)->contains(QStringLiteral("queryHistory")));
        QCOMPARE(QueryHistory(_open(path)).count(), 0);
    }

    // The store is written on a thread of its own: what a flush or the end
    // of the history waits for is the newest state, whatever came between.
    void writesReachTheStoreInOrder()
    {
        const QString path = _newPath();
        {
            QueryHistory history(_open(path));
            history.add(QStringLiteral("congés"));
            history.flush();
            QCOMPARE(_open(path)->value(QStringLiteral("queryHistory")).toStringList(),
                     QStringList{QStringLiteral("congés")});
            // A write that landed late or out of order would leave some of these 200 in the file
            // instead of the single last query.
            for (int i = 0; i < 200; ++i)
                history.add(QStringLiteral("requête %1").arg(i));
            history.clear();
            history.add(QStringLiteral("dernière"));
            // Gone at once, as when the window is closed right after a search.
        }
        QCOMPARE(QueryHistory(_open(path)).entries(), QStringList{QStringLiteral("dernière")});
    }

    void handEditedStoreIsCleanedOnRead()
    {
        const QString path = _newPath();
        {
            QStringList stored{QStringLiteral("a"), QString(), QStringLiteral("a"),
                               QStringLiteral("  ")};
            // The store now holds 4 + 70 = 74 values. Without the blanks and the second a there
            // are 71, and the limit leaves 50: a, then q0 to q48.
            for (int i = 0; i < 70; ++i)
                stored << QStringLiteral("q%1").arg(i);
            // The temporary QSettings is destroyed at the end of the statement, which writes the
            // file before the history opens it.
            _open(path)->setValue(QStringLiteral("queryHistory"), stored);
        }
        QueryHistory history(_open(path));
        QCOMPARE(history.count(), 50);
        QCOMPARE(history.at(0), QStringLiteral("a"));
        QCOMPARE(history.at(1), QStringLiteral("q0"));
    }

    void walkGoesBackAndForth()
    {
        QueryHistory history(_open(_newPath()));
        for (const char *query : {"congés", "paie", "mutation"})
            history.add(QString::fromUtf8(query));
        QueryHistoryWalk walk;
        walk.setHistory(&history);
        QSignalSpy moved(&walk, &QueryHistoryWalk::positionChanged);
        QVERIFY(moved.isValid());

        QVERIFY(!walk.recalling());
        QVERIFY(!walk.newer()); // nothing recalled: Down is not the walk's
        // The argument is the text in the field; the first step keeps it for the end of the walk.
        QVERIFY(walk.older(QStringLiteral("tapé")));
        QCOMPARE(walk.text(), QStringLiteral("mutation"));
        QVERIFY(walk.recalling());
        QVERIFY(walk.older(QStringLiteral("mutation")));
        QCOMPARE(walk.text(), QStringLiteral("paie"));
        QVERIFY(walk.older(QStringLiteral("paie")));
        QCOMPARE(walk.text(), QString::fromUtf8("congés"));
        QVERIFY(!walk.older(QString::fromUtf8("congés"))); // the oldest: stays
        QCOMPARE(walk.text(), QString::fromUtf8("congés"));
        QVERIFY(walk.newer());
        QCOMPARE(walk.text(), QStringLiteral("paie"));
        QVERIFY(walk.newer());
        QVERIFY(walk.newer());
        // Past the newest, the text typed before the walk comes back.
        QCOMPARE(walk.text(), QStringLiteral("tapé"));
        QVERIFY(!walk.recalling());
        QVERIFY(!walk.newer());
        // Three steps back and three forth; the one refused older() and the two refused newer()
        // calls emit nothing.
        QCOMPARE(moved.count(), 6);
    }

    void firstStepSkipsTheQueryAlreadyShown()
    {
        QueryHistory history(_open(_newPath()));
        history.add(QStringLiteral("congés"));
        QueryHistoryWalk walk;
        walk.setHistory(&history);
        // Only the query the field shows: nothing older to recall.
        QVERIFY(!walk.older(QStringLiteral("congés")));
        QVERIFY(!walk.recalling());

        history.add(QStringLiteral("paie"));
        QVERIFY(walk.older(QStringLiteral("paie")));
        QCOMPARE(walk.text(), QStringLiteral("congés"));
        QVERIFY(walk.newer());
        QCOMPARE(walk.text(), QStringLiteral("paie"));
        // The walk is on the newest entry here. The next newer() shows the same word, but as the
        // typed text, and ends the walk.
        QVERIFY(walk.recalling());
        QVERIFY(walk.newer());
        QCOMPARE(walk.text(), QStringLiteral("paie"));
        QVERIFY(!walk.recalling());
    }

    void editingEndsTheWalk()
    {
        QueryHistory history(_open(_newPath()));
        history.add(QStringLiteral("congés"));
        history.add(QStringLiteral("paie"));
        QueryHistoryWalk walk;
        walk.setHistory(&history);
        QVERIFY(walk.older(QString()));
        // Text equal to the recalled entry does not count as an edit, so showing a recalled query
        // does not end its own walk.
        walk.textEdited(QStringLiteral("paie")); // the field showing the recalled text
        QVERIFY(walk.recalling());
        walk.textEdited(QStringLiteral("paies"));
        QVERIFY(!walk.recalling());
        // The next Up starts again from the newest.
        QVERIFY(walk.older(QStringLiteral("paies")));
        QCOMPARE(walk.text(), QStringLiteral("paie"));
    }

    void emptyOrClearedHistoryHasNothingToRecall()
    {
        QueryHistory history(_open(_newPath()));
        QueryHistoryWalk walk;
        walk.setHistory(&history);
        QVERIFY(!walk.older(QStringLiteral("x")));
        QVERIFY(!walk.recalling());

        history.add(QStringLiteral("congés"));
        history.add(QStringLiteral("paie"));
        QVERIFY(walk.older(QString()));
        QVERIFY(walk.older(QString()));
        // Cleared while the walk stands on the second entry: it must give up its position, as the
        // list is now empty.
        history.clear();
        QVERIFY(!walk.older(QStringLiteral("congés")));
        QVERIFY(!walk.recalling());
    }
};

QTEST_GUILESS_MAIN(TestQueryHistory)

#include "tst_query_history.moc"
