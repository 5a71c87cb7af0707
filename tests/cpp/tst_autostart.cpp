/*
 * Turns the start-with-the-session setting on and off through Autostart, then reads back what it
 * stored, as a registry value on Windows or a desktop file elsewhere. The storage branch is chosen
 * at build time, while the quoting tests at the end run on both. Before each test, init() points
 * XDG_CONFIG_HOME at an emptied folder, and Autostart::entryPath() follows it. The tests therefore
 * share one temporary directory but no entry. Two things are checked side by side: the stored
 * text, and the signals a switch in the window would rely on.
 */
#include "support/test_run_key.h"
#include "window/autostart.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using orvet::Autostart;

// The autostart entry in a configuration folder of the test's own.
class TestAutostart : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every test uses the same directory; only the config
    // folder inside it is wiped between tests.
    QTemporaryDir _dir;
    QString _config;
#ifdef Q_OS_WIN
    const TestRunKey _runKey;
#endif

    // Gives an empty array when the entry cannot be opened, so the text checks of a caller fail on
    // their own instead of needing a separate check for the file.
    QByteArray entry() const
    {
        QFile file(Autostart::entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    // QtTest runs this before each test function and each data row. It also sets XDG_CONFIG_HOME
    // again after the test that unsets it.
    void init()
    {
        QVERIFY(_dir.isValid());
        _config = _dir.path() + QStringLiteral("/config");
        // The folder is removed and not made again: tests start without an entry, and those that
        // need the folder create it themselves or leave that to setEnabled().
        QDir(_config).removeRecursively();
        qputenv("XDG_CONFIG_HOME", _config.toUtf8());
    }

#ifdef Q_OS_WIN
    // Windows: a Run value, in a key of the test's own: the user's Run key
    // is never written.
    void writesAndRemovesTheRunValue()
    {
        const QString userKey = Autostart::runKey();
        // Noted before anything is written, to compare with the state of the user's key at the
        // end.
        const bool userHadIt =
            QSettings(userKey, QSettings::NativeFormat).contains(Autostart::runValueName());
        Autostart::useRunKey(_runKey.path());
        // QVERIFY leaves the function when it fails, so if the redirection had no effect,
        // setEnabled() is never reached and the user's key stays untouched.
        QVERIFY(Autostart::runKey() != userKey);

        Autostart autostart;
        QVERIFY(!autostart.enabled());
        QSignalSpy changed(&autostart, &Autostart::enabledChanged);
        QVERIFY(changed.isValid());

        autostart.setEnabled(true);
        QVERIFY(autostart.enabled());
        QCOMPARE(changed.count(), 1);
        QVERIFY(autostart.errorString().isEmpty());
        // The executable's own path, quoted: the session starts it as it is.
        QCOMPARE(QSettings(_runKey.path(), QSettings::NativeFormat)
                     .value(Autostart::runValueName())
                     .toString(),
                 u'"' + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + u'"');
        QVERIFY(Autostart().enabled()); // read back by a new instance, as at the next start

        // Asking for the state already in force emits nothing: the count stays at 1 here and
        // reaches 2 only with the switch-off below.
        autostart.setEnabled(true);
        QCOMPARE(changed.count(), 1);

        autostart.setEnabled(false);
        QVERIFY(!autostart.enabled());
        QCOMPARE(changed.count(), 2);
        QVERIFY(!QSettings(_runKey.path(), QSettings::NativeFormat)
                     .contains(Autostart::runValueName()));
        QVERIFY(!Autostart().enabled());

        // An empty path puts the default key back, as the next comparison confirms.
        Autostart::useRunKey(QString());
        QCOMPARE(Autostart::runKey(), userKey);
        QCOMPARE(QSettings(userKey, QSettings::NativeFormat).contains(Autostart::runValueName()),
                 userHadIt);
    }

    // A failed check above returns before the key is put back; this runs after the last test
    // whatever the results.
    void cleanupTestCase()
    {
        Autostart::useRunKey(QString());
    }
#else
    // Linux: an entry in the XDG autostart folder.
    void followsTheUserConfigurationFolder()
    {
        QCOMPARE(Autostart::entryPath(), _config + QStringLiteral("/autostart/orvet.desktop"));
        // Without XDG_CONFIG_HOME the path falls back to .config under HOME, the default of the
        // XDG specification. HOME is moved to the temporary directory so the expected path is
        // known.
        qunsetenv("XDG_CONFIG_HOME");
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", _dir.path().toUtf8());
        QCOMPARE(Autostart::entryPath(),
                 _dir.path() + QStringLiteral("/.config/autostart/orvet.desktop"));
        qputenv("HOME", home);
    }

    void writesAndRemovesTheEntry()
    {
        Autostart autostart;
        QVERIFY(!autostart.enabled());
        QSignalSpy changed(&autostart, &Autostart::enabledChanged);
        QVERIFY(changed.isValid());

        autostart.setEnabled(true); // the folder does not exist yet
        QVERIFY(autostart.enabled());
        QCOMPARE(changed.count(), 1);
        QVERIFY(autostart.errorString().isEmpty());
        const QByteArray text = entry();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        // The line feeds on both sides make the match cover a whole line, so a longer key or value
        // that merely contains this text does not pass.
        QVERIFY(text.contains("\nType=Application\n"));
        QVERIFY(
            text.contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"));
        QVERIFY(text.contains(
            "\nComment=Chercher dans les procédures et règlements du portail Socle\n"));
        QVERIFY(Autostart().enabled()); // read back by a new instance, as at the next start

        autostart.setEnabled(true);
        QCOMPARE(changed.count(), 1);

        autostart.setEnabled(false);
        QVERIFY(!autostart.enabled());
        QCOMPARE(changed.count(), 2);
        // Switching off deletes the file; it does not leave an entry marked as hidden.
        QVERIFY(!QFile::exists(Autostart::entryPath()));
        QVERIFY(!Autostart().enabled());
    }

    void anEntryTurnedOffByHandIsOff_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        // Feeds the program's own text back to its reader, so the writer and the reader have to
        // agree on the format.
        QTest::newRow("ours") << Autostart::desktopEntry("/usr/bin/orvet") << true;
        // In this row and the next the file exists and has an Exec line, yet the answer is off:
        // the presence of the file is not enough, its keys are read too.
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nExec=orvet\nHidden=true\n")
                                << false;
        QTest::newRow("turned off in GNOME")
            << QByteArray("[Desktop Entry]\nExec=orvet\nX-GNOME-Autostart-enabled=false\n")
            << false;
    }

    void anEntryTurnedOffByHandIsOff()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        QVERIFY(QDir().mkpath(_config + QStringLiteral("/autostart")));
        QFile file(Autostart::entryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered text to disk; without it the new Autostart could read an
        // empty file.
        file.close();
        QCOMPARE(Autostart().enabled(), enabled);
    }

    void aFailedWriteLeavesTheSwitchOff()
    {
        // A file where the autostart folder should be: nothing can be written.
        QVERIFY(QDir().mkpath(_config));
        // A plain file bearing the folder's name makes creating the folder fail, whatever the
        // rights of the account running the test.
        QFile blocker(_config + QStringLiteral("/autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        Autostart autostart;
        QSignalSpy changed(&autostart, &Autostart::enabledChanged);
        QSignalSpy error(&autostart, &Autostart::errorStringChanged);
        autostart.setEnabled(true);
        QVERIFY(!autostart.enabled());
        // The state went from off to off, so only the error is announced.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(error.count(), 1);
        QVERIFY(autostart.errorString().startsWith(
            QStringLiteral("Le démarrage automatique n’a pas pu être activé")));

        // With the obstacle gone, the same object can try again. Success clears the message, which
        // is the second change of errorString: empty to message, then message to empty.
        QVERIFY(QFile::remove(blocker.fileName()));
        autostart.setEnabled(true);
        QVERIFY(autostart.enabled());
        QVERIFY(autostart.errorString().isEmpty());
        QCOMPARE(error.count(), 2);
    }

#endif

    void quotesTheExecutable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/orvet"
                               << "\"/usr/bin/orvet\"";
        QTest::newRow("spaces") << "/opt/mes outils/orvet"
                                << "\"/opt/mes outils/orvet\"";
        // A percent sign opens a field code such as %f in an Exec line, so a literal one is
        // doubled.
        QTest::newRow("percent") << "/opt/100%/orvet"
                                 << "\"/opt/100%%/orvet\"";
        // Two levels of escaping add up: quoting puts one backslash before the dollar, then the
        // escaping of string values doubles that backslash. The file holds two backslashes and the
        // dollar.
        QTest::newRow("dollar and backquote") << "/opt/$a`b/orvet"
                                              << "\"/opt/\\\\$a\\\\`b/orvet\"";
        QTest::newRow("double quote") << "/opt/a\"b/orvet"
                                      << "\"/opt/a\\\\\"b/orvet\"";
        // One backslash becomes two by quoting, then four by string escaping.
        QTest::newRow("backslash") << "/opt/a\\b/orvet"
                                   << "\"/opt/a\\\\\\\\b/orvet\"";
        QTest::newRow("accents") << "/home/léa/orvet"
                                 << "\"/home/léa/orvet\"";
        // A line feed becomes a backslash and an n, with a single backslash because only the
        // string level applies. Left raw, it would end the Exec line and make Hidden=true a key of
        // its own.
        QTest::newRow("line feed") << "/opt/a\nHidden=true/orvet"
                                   << "\"/opt/a\\nHidden=true/orvet\"";
        QTest::newRow("carriage return") << "/opt/a\rb/orvet"
                                         << "\"/opt/a\\rb/orvet\"";
        QTest::newRow("tab") << "/opt/a\tb/orvet"
                             << "\"/opt/a\\tb/orvet\"";
        // The path holds a real backslash followed by the letter n. Its four backslashes keep it
        // distinct from the escaped line feed above, which has one.
        QTest::newRow("backslash before n") << "/opt/a\\n/orvet"
                                            << "\"/opt/a\\\\\\\\n/orvet\"";
    }

    void quotesTheExecutable()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(Autostart::quoteExecArgument(path), exec);
    }

    // Checks the complete entry where the rows above check one argument: the path tries to add
    // both a key and a group header.
    void aPathWithControlCharactersStaysOnTheExecLine()
    {
        const QByteArray text =
            Autostart::desktopEntry(QStringLiteral("/opt/a\nHidden=true\r\n[Autre]\tb/orvet"));
        const QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.size(), 10); // nine lines and the empty rest after the last line feed
        QVERIFY(!text.contains('\r'));
        QVERIFY(!text.contains('\t'));
        QVERIFY(!lines.contains("Hidden=true"));
        QVERIFY(lines.contains("Exec=\"/opt/a\\nHidden=true\\r\\n[Autre]\\tb/orvet\""));
    }
};

// Makes a QCoreApplication without a display, which applicationFilePath() needs in the tests
// above.
QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
