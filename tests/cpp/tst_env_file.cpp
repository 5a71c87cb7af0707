#include "services/env_file.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using orvet::EnvFileError;
using orvet::Environment;

class TestEnvFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("double quotes") << QByteArray("SOLR_PASSWORD=\"a b#c\"\n") << "SOLR_PASSWORD"
                                       << "a b#c";
        QTest::newRow("single quotes") << QByteArray("SOLR_PASSWORD='x=y'\n") << "SOLR_PASSWORD"
                                       << "x=y";
        QTest::newRow("unmatched quote kept")
            << QByteArray("SOLR_PASSWORD=\"abc\n") << "SOLR_PASSWORD"
            << "\"abc";
        QTest::newRow("equals in value") << QByteArray("SOLR_PASSWORD=a=b==\n") << "SOLR_PASSWORD"
                                         << "a=b==";
        QTest::newRow("comment ignored")
            << QByteArray("# SOLR_USERNAME=old\nSOLR_USERNAME=new\n") << "SOLR_USERNAME"
            << "new";
        QTest::newRow("CRLF and blank lines")
            << QByteArray("\r\n\r\nSOLR_USERNAME=agent\r\n") << "SOLR_USERNAME"
            << "agent";
        QTest::newRow("line without equals") << QByteArray("SOLR_USERNAME\n") << "SOLR_USERNAME"
                                             << "<absent>";
        QTest::newRow("UTF-8 value")
            << QByteArray("SOLR_PASSWORD=été\n") << "SOLR_PASSWORD" << QStringLiteral("été");
        QTest::newRow("empty value") << QByteArray("SOLR_PASSWORD=\n") << "SOLR_PASSWORD"
                                     << "";
    }

    void parsesLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QHash<QString, QString> values = Environment::parse(content);
        if (expected == QLatin1String("<absent>"))
            QVERIFY(!values.contains(key));
        else
            QCOMPARE(values.value(key, QStringLiteral("<absent>")), expected);
    }

    void loadFailures_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        QTest::newRow("missing") << false << QByteArray() << int(EnvFileError::Kind::NotFound);
        QTest::newRow("empty") << true << QByteArray() << int(EnvFileError::Kind::Empty);
        QTest::newRow("white space only")
            << true << QByteArray(" \n\n\t\n") << int(EnvFileError::Kind::Empty);
    }

    void loadFailures()
    {
        QFETCH(bool, create);
        QFETCH(QByteArray, content);
        QFETCH(int, kind);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".env"));
        if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        try {
            Environment::instance().load(path);
            QFAIL("load() accepted a file it must refuse");
        } catch (const EnvFileError &error) {
            QCOMPARE(int(error.kind()), kind);
            QCOMPARE(error.path(), path);
        }
        QVERIFY(!Environment::instance().isLoaded());
    }

    void valuesNeedALoadedFile()
    {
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
        const QStringList paths = Environment::searchPaths();
        QCOMPARE(paths.size(), 2);
        QVERIFY(paths[0].startsWith(
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
        QCOMPARE(paths[1],
                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(".env")));
    }
};

QTEST_GUILESS_MAIN(TestEnvFile)
#include "tst_env_file.moc"
