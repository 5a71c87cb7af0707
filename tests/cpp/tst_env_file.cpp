/*
 * Checks how .env content is parsed, decoded, located and refused by Environment. The parsing rows
 * go straight to the static parse(), while the encoding and failure rows write real files in
 * temporary folders and pass through load(). Refusals come as an EnvFileError carrying a kind and
 * a path, which describe() turns into the French message for the user. Environment is one shared
 * instance, so it is unloaded after each test; the tests that expect nothing to be loaded rely on
 * that.
 */
#include "core/env_file.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using orvet::EnvFileError;
using orvet::Environment;

class TestEnvFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test also runs this between data rows, so the values of one row cannot satisfy the next.
    void cleanup() { Environment::instance().unload(); }

    void parsesLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "<absent>" when no entry

        QTest::newRow("plain") << QByteArray("SOLR_USERNAME=agent\n") << "SOLR_USERNAME"
                               << "agent";
        QTest::newRow("spaces trimmed")
            << QByteArray("  SOLR_USERNAME  =  agent  \n") << "SOLR_USERNAME"
            << "agent";
        // A # inside quotes belongs to the value, and the quotes themselves are removed.
        QTest::newRow("double quotes") << QByteArray("SOLR_PASSWORD=\"a b#c\"\n") << "SOLR_PASSWORD"
                                       << "a b#c";
        QTest::newRow("single quotes") << QByteArray("SOLR_PASSWORD='x=y'\n") << "SOLR_PASSWORD"
                                       << "x=y";
        // Quotes are removed only as a pair; a lone one is kept as part of the value.
        QTest::newRow("unmatched quote kept")
            << QByteArray("SOLR_PASSWORD=\"abc\n") << "SOLR_PASSWORD"
            << "\"abc";
        // The line is split at its first =, so a=b== comes through whole.
        QTest::newRow("equals in value") << QByteArray("SOLR_PASSWORD=a=b==\n") << "SOLR_PASSWORD"
                                         << "a=b==";
        QTest::newRow("comment ignored")
            << QByteArray("# SOLR_USERNAME=old\nSOLR_USERNAME=new\n") << "SOLR_USERNAME"
            << "new";
        QTest::newRow("CRLF and blank lines")
            << QByteArray("\r\n\r\nSOLR_USERNAME=agent\r\n") << "SOLR_USERNAME"
            << "agent";
        // A line without = makes no entry at all, unlike the empty value further down, which makes
        // an entry holding an empty string.
        QTest::newRow("line without equals") << QByteArray("SOLR_USERNAME\n") << "SOLR_USERNAME"
                                             << "<absent>";
        QTest::newRow("UTF-8 value")
            << QByteArray("SOLR_PASSWORD=été\n") << "SOLR_PASSWORD" << QStringLiteral("été");
        QTest::newRow("empty value") << QByteArray("SOLR_PASSWORD=\n") << "SOLR_PASSWORD"
                                     << "";
        // Trimming removes the ordinary space and the tab at the end but keeps the no-break space,
        // bytes C2 A0 in UTF-8. The literal is split before the b because a hex escape takes every
        // hex digit that follows, and b is one.
        QTest::newRow("no-break spaces inside and at the end kept")
            << QByteArray("SOLR_PASSWORD=a\xC2\xA0"
                          "b\xC2\xA0 \t\n")
            << "SOLR_PASSWORD" << QStringLiteral("a\u00A0b\u00A0");
        // The ordinary space after the = is trimmed, and trimming stops at the no-break space. No
        // split is needed in this literal, as x is not a hex digit.
        QTest::newRow("no-break space at the start kept")
            << QByteArray("SOLR_PASSWORD= \xC2\xA0x\n") << "SOLR_PASSWORD"
            << QStringLiteral("\u00A0x");
    }

    void parsesLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QHash<QString, QString> values = Environment::parse(content);
        // An absent key is checked with contains(). For the other rows the fallback "<absent>"
        // keeps a missing key from passing as the empty string that the "empty value" row expects.
        if (expected == QLatin1String("<absent>"))
            QVERIFY(!values.contains(key));
        else
            QCOMPARE(values.value(key, QStringLiteral("<absent>")), expected);
    }

    // The same two credentials, written as Windows and Unix tools write them.
    void readsEveryEncodingAndForm_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");

        // The é and the € take different bytes in each encoding below, so a wrong guess changes
        // the password.
        const QString text = QStringLiteral("SOLR_USERNAME=agent\r\nSOLR_PASSWORD=été€\r\n");
        // The encoder writes the byte-order mark itself, ahead of the text.
        const auto utf16 = [&](QStringConverter::Encoding encoding) {
            return QByteArray(QStringEncoder(encoding, QStringConverter::Flag::WriteBom)(text));
        };
        const QString user = QStringLiteral("agent");
        const QString password = QStringLiteral("été€");
        QTest::newRow("UTF-8") << text.toUtf8() << user << password;
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + text.toUtf8() << user << password;
        QTest::newRow("UTF-16 LE with BOM") << utf16(QStringConverter::Utf16LE) << user << password;
        QTest::newRow("UTF-16 BE with BOM") << utf16(QStringConverter::Utf16BE) << user << password;
        // In Windows-1252 é is E9 and € is 80. E9 followed by t is not valid UTF-8, and 80 would
        // be a control character in Latin-1, so the row passes only if the bytes are read as
        // Windows-1252.
        QTest::newRow("Windows-1252")
            << QByteArray("SOLR_USERNAME=agent\r\nSOLR_PASSWORD=\xE9t\xE9\x80\r\n") << user
            << password;
        // The lone E9 makes the file as a whole invalid UTF-8. Falling back to Windows-1252 for
        // the entire content would garble the password, whose own line is good UTF-8.
        QTest::newRow("UTF-8 with a Windows-1252 comment")
            << "# r\xE9glages\r\n" + text.toUtf8() << user << password;
        // The reverse case: a valid UTF-8 é in the comment must not decide how the password's
        // bytes are read.
        QTest::newRow("Windows-1252 with a UTF-8 comment")
            << "# " + QStringLiteral("réglages").toUtf8() +
                   "\r\nSOLR_USERNAME=agent\r\nSOLR_PASSWORD=\xE9t\xE9\x80\r\n"
            << user << password;
        // The same trailing no-break space is C2 A0 here and the single byte A0 in the next row.
        // Both must end up as U+00A0 in the password.
        QTest::newRow("no-break space ending an unquoted value, UTF-8")
            << QByteArray("SOLR_USERNAME=agent\nSOLR_PASSWORD=\xC3\xA9t\xC3\xA9\xC2\xA0\n") << user
            << QStringLiteral("été\u00A0");
        QTest::newRow("no-break space ending an unquoted value, Windows-1252")
            << QByteArray("SOLR_USERNAME=agent\r\nSOLR_PASSWORD=\xE9t\xE9\xA0\r\n") << user
            << QStringLiteral("été\u00A0");
        QTest::newRow("two byte-order marks")
            << "\xEF\xBB\xBF\xEF\xBB\xBF" + text.toUtf8() << user << password;
        // The second mark sits in the middle of the content, right before a key. Left in place it
        // would become part of the name, and SOLR_PASSWORD would not be found.
        QTest::newRow("two files put end to end, each with its byte-order mark")
            << QByteArray("\xEF\xBB\xBFSOLR_USERNAME=agent\r\n\xEF\xBB\xBFSOLR_PASSWORD=") +
                   QStringLiteral("été€").toUtf8() + "\r\n"
            << user << password;
        // utf16() already writes one mark, so the two bytes put in front make it two.
        QTest::newRow("UTF-16 LE with two byte-order marks")
            << "\xFF\xFE" + utf16(QStringConverter::Utf16LE) << user << password;
        QTest::newRow("LF") << QByteArray("SOLR_USERNAME=agent\nSOLR_PASSWORD=x\n") << user
                            << QStringLiteral("x");
        // A carriage return alone must end a line; otherwise the whole content would be one line,
        // with a single key.
        QTest::newRow("CR only") << QByteArray("SOLR_USERNAME=agent\rSOLR_PASSWORD=x\r") << user
                                 << QStringLiteral("x");
        QTest::newRow("no line end at the end")
            << QByteArray("SOLR_USERNAME=agent\nSOLR_PASSWORD=x") << user << QStringLiteral("x");
        // The word export may be followed by a space or a tab, and the quotes are still removed
        // from the value after it.
        QTest::newRow("export before the keys")
            << QByteArray("export SOLR_USERNAME=agent\nexport\tSOLR_PASSWORD='a b'\n") << user
            << QStringLiteral("a b");
        // Without white space after it, export is part of the name, so this line must not set
        // SOLR_USERNAME to x.
        QTest::newRow("a key named like export stays a key")
            << QByteArray("exportSOLR_USERNAME=x\nSOLR_USERNAME=agent\nSOLR_PASSWORD=y\n") << user
            << QStringLiteral("y");
    }

    void readsEveryEncodingAndForm()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral(".env")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes; load() opens the file by its name and would
        // otherwise find it empty or cut short.
        file.close();
        Environment::instance().load(file.fileName());
        QCOMPARE(Environment::instance().value(QStringLiteral("SOLR_USERNAME")), user);
        QCOMPARE(Environment::instance().value(QStringLiteral("SOLR_PASSWORD")), password);
    }

    void loadFailures_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QByteArray>("content");
        // The error kind is stored as an int in the table and converted the same way before it is
        // compared.
        QTest::addColumn<int>("kind");
        QTest::newRow("missing") << false << QByteArray() << int(EnvFileError::Kind::NotFound);
        QTest::newRow("empty") << true << QByteArray() << int(EnvFileError::Kind::Empty);
        QTest::newRow("white space only")
            << true << QByteArray(" \n\n\t\n") << int(EnvFileError::Kind::Empty);
        // The length is passed because the content ends in a zero byte, at which a plain C string
        // would stop. The four bytes are the mark FF FE and one line feed in UTF-16 LE.
        QTest::newRow("UTF-16 byte-order mark only")
            << true << QByteArray("\xFF\xFE\n\0", 4) << int(EnvFileError::Kind::Empty);
        QTest::newRow("byte-order marks only")
            << true << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\r\n") << int(EnvFileError::Kind::Empty);
        // This file is well formed and holds both keys; it is refused for the value of one of
        // them.
        QTest::newRow("user name with a colon")
            << true << QByteArray("SOLR_USERNAME=dom:agent\nSOLR_PASSWORD=x\n")
            << int(EnvFileError::Kind::InvalidUserName);
    }

    void loadFailures()
    {
        QFETCH(bool, create);
        QFETCH(QByteArray, content);
        QFETCH(int, kind);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".env"));
        if (create) {
            // The file object lives in this block only, so it is closed and its bytes are on disk
            // before load() runs.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        try {
            Environment::instance().load(path);
            // Reached only if load() returns. QFAIL records the failure and leaves the function;
            // it does not throw, so the handler below cannot take it for the expected error.
            QFAIL("load() accepted a file it must refuse");
        } catch (const EnvFileError &error) {
            QCOMPARE(int(error.kind()), kind);
            QCOMPARE(error.path(), path);
        }
        // A refused file must leave nothing behind that value() could hand out.
        QVERIFY(!Environment::instance().isLoaded());
    }

    void aFolderInPlaceOfTheFileIsNamedAsSuch()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".env"));
        // Creates a folder that bears the name of the file.
        QVERIFY(QDir().mkpath(path));
        try {
            Environment::instance().load(path);
            QFAIL("load() accepted a folder");
        } catch (const EnvFileError &error) {
            QCOMPARE(error.kind(), EnvFileError::Kind::IsDirectory);
            QCOMPARE(Environment::describe(error),
                     path + QStringLiteral(" est un dossier, pas le fichier de configuration "
                                           "attendu : remplacez-le par le fichier .env."));
        }

        // Found where the installation looks, it is reported, not called missing.
        QStandardPaths::setTestModeEnabled(true);
        // Asked for after test mode is switched on, so the path lies in Qt's test location and not
        // in the user's own configuration folder.
        const QString installed = Environment::searchPaths().first();
        // Guards what already exists at that path, since the folder made there is removed with its
        // contents below.
        QVERIFY(!QFileInfo::exists(installed));
        QVERIFY(QDir().mkpath(installed));
        const std::optional<QString> message = Environment::instance().loadInstalled();
        // Removed before the checks: a failed QVERIFY returns at once, and a folder left behind
        // would make the next run stop at the existence check above.
        QDir(installed).removeRecursively();
        // loadInstalled() reports a failure as a text instead of throwing, and the optional must
        // hold one before it is read below.
        QVERIFY(message);
        QVERIFY2(message->startsWith(installed + QStringLiteral(" est un dossier")),
                 qPrintable(*message));
    }

    void aUserNameWithAColonIsRefusedWithItsReason()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral(".env")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SOLR_USERNAME=dom:agent\nSOLR_PASSWORD=x\n");
        file.close();
        try {
            Environment::instance().load(file.fileName());
            QFAIL("load() accepted a user name that cannot be sent");
        } catch (const EnvFileError &error) {
            // Compares the full text, so the message has to name the file, the key and the reason.
            QCOMPARE(Environment::describe(error),
                     QStringLiteral("Le fichier de configuration %1 donne un identifiant "
                                    "SOLR_USERNAME qui contient un deux-points (« : ») : il ne "
                                    "peut pas être transmis au serveur de recherche. Corrigez "
                                    "l’identifiant.")
                         .arg(file.fileName()));
        }
        QVERIFY(!Environment::instance().isLoaded());
    }

    void valuesNeedALoadedFile()
    {
        // Before a file is loaded value() throws. Once one is loaded, a key that the file lacks
        // gives an empty optional, as the last check shows, so callers can tell the two cases
        // apart.
        QVERIFY_THROWS_EXCEPTION(orvet::EnvNotLoadedError,
                                 Environment::instance().value(QStringLiteral("SOLR_USERNAME")));

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral(".env")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SOLR_USERNAME=agent\n");
        file.close();
        Environment::instance().load(file.fileName());
        QCOMPARE(Environment::instance().value(QStringLiteral("SOLR_USERNAME")),
                 QStringLiteral("agent"));
        QCOMPARE(Environment::instance().value(QStringLiteral("SOLR_PASSWORD")), std::nullopt);
    }

    void looksInTheConfigFolderThenBesideTheProgram()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The order matters: the configuration folder comes first and the program's own folder
        // second.
        const QStringList paths = Environment::searchPaths();
        QCOMPARE(paths.size(), 2);
        // Only the start of the path is compared here, while the second one must match to the end.
        QVERIFY(paths[0].startsWith(
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
        QCOMPARE(paths[1],
                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(".env")));
    }
};

// A QCoreApplication is enough for these tests, and applicationDirPath() needs one to exist.
QTEST_GUILESS_MAIN(TestEnvFile)
#include "tst_env_file.moc"
