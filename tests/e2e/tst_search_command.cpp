// `orvet search` end to end: the real executable, its .env file and the real
// Solr of the sample stack.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// What one finished process left behind. Standard output stays as bytes for the JSON parser, while
// standard error is decoded so that tests can search its messages.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Each instance owns a temporary home that lasts as long as it does, so several runs of one
// instance share the same configuration and different instances share none.
class SearchCommand
{
public:
    // `envContent`: the .env written in the per-user configuration folder,
    // or nothing for no file at all.
    explicit SearchCommand(const std::optional<QByteArray> &envContent)
    {
        // An engaged but empty value still creates a file, of zero bytes. The folder comes first
        // because QFile does not create missing parents.
        if (envContent) {
            QDir().mkpath(_home.filePath(QStringLiteral("config/orvet")));
            QFile env(_home.filePath(QStringLiteral("config/orvet/.env")));
            if (env.open(QIODevice::WriteOnly))
                env.write(*envContent);
        }
    }

    Run run(const QStringList &arguments) const
    {
        return start(QStringList{QStringLiteral("search")} + arguments);
    }

    // The executable as given, window mode included (offscreen).
    Run start(const QStringList &arguments) const
    {
        QProcess process;
        // The child inherits the current environment, then the configuration folder and the home
        // are redirected so that the user's own files stay out of the test.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           _home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("HOME"), _home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVET_BIN), arguments);
        // Waits up to 120000 ms, two minutes. QProcess buffers both channels, so they can be read
        // after the exit.
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

private:
    QTemporaryDir _home;
};

// A file that cannot be opened gives an empty array, which SearchCommand then writes as an empty
// .env.
QByteArray sampleEnv()
{
    QFile file(QStringLiteral(ORVET_SAMPLE_ENV));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The tests rely on the exit codes: 0 with a JSON page on standard output, 2 when the environment
// file is missing or empty, 3 when Solr refuses the credentials.
class TestSearchCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsAPageOfRealHits()
    {
        const Run first = SearchCommand(sampleEnv()).run({QStringLiteral("congés")});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const Json page = Json::parse(first.out.toStdString());
        // The ordered JSON type keeps the members as printed. With sorted keys, "response" would
        // come first and this check could not see the real order.
        QCOMPARE(page.begin().key(), std::string("responseHeader"));
        const Json &response = page["response"];
        QVERIFY(response["numFound"].get<int>() > 0);
        QVERIFY(!response["docs"].empty());
        QCOMPARE(response["docs"][0].size(), std::size_t(13));
        QCOMPARE(response["docs"][0].begin().key(), std::string("id"));
    }

    void pagesFollowTheStartOffset()
    {
        const SearchCommand command(sampleEnv());
        const Run first = command.run({QStringLiteral("agent")});
        const Run second =
            command.run({QStringLiteral("agent"), QStringLiteral("--start"), QStringLiteral("20")});
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(second.exitCode, 0);
        const Json a = Json::parse(first.out.toStdString())["response"];
        const Json b = Json::parse(second.out.toStdString())["response"];
        // More than 40 hits guarantee two full pages, ranks 0 to 19 and 20 to 39.
        QVERIFY(a["numFound"].get<int>() > 40);
        QCOMPARE(a["docs"].size(), std::size_t(20));
        QCOMPARE(b["start"].get<int>(), 20);
        // If the offset were ignored, both pages would open with the same document.
        QVERIFY(a["docs"][0]["id"] != b["docs"][0]["id"]);
    }

    void awkwardQueriesReachSolrWhole_data()
    {
        QTest::addColumn<QString>("query");
        // In a URL query, a plus can be read as a space, an ampersand starts another parameter and
        // a number sign starts the fragment, so each must be escaped.
        QTest::newRow("plus, ampersand, number sign, accents")
            << QStringLiteral("congés + RTT & #2 été");
        // Sent unescaped, this would search for "agent" and ask for 1000 rows.
        QTest::newRow("parameter smuggling") << QStringLiteral("agent&rows=1000#x");
        QTest::newRow("spaces only") << QStringLiteral("   ");
    }

    void awkwardQueriesReachSolrWhole()
    {
        QFETCH(QString, query);
        const Run result = SearchCommand(sampleEnv()).run({query});
        // Exit code 3 is accepted as well as 0; the page is examined only when one was printed.
        QVERIFY2(result.exitCode == 0 || result.exitCode == 3, qPrintable(result.err));
        if (result.exitCode == 0) {
            const Json page = Json::parse(result.out.toStdString());
            // rows=20 held whatever the text said.
            QVERIFY(page["response"]["docs"].size() <= 20);
        }
    }

    void refusedCredentialsAreNamed()
    {
        const Run result = SearchCommand(QByteArray("SOLR_USERNAME=orvet\nSOLR_PASSWORD=mauvais\n"))
                               .run({QStringLiteral("congés")});
        QCOMPARE(result.exitCode, 3);
        QVERIFY(result.out.isEmpty());
        QVERIFY2(result.err.contains(QStringLiteral("refusé")), qPrintable(result.err));
        // The password from the .env must not be echoed in the message.
        QVERIFY(!result.err.contains(QStringLiteral("mauvais")));
    }

    void theWindowApplicationStopsWithoutEnvironmentFile_data()
    {
        QTest::addColumn<bool>("createEmptyFile");
        QTest::newRow("missing") << false;
        QTest::newRow("empty") << true;
    }

    void theWindowApplicationStopsWithoutEnvironmentFile()
    {
        QFETCH(bool, createEmptyFile);
        // The flag chooses between an engaged empty content, which creates the file, and no
        // content, which creates none.
        const SearchCommand app(createEmptyFile ? std::optional<QByteArray>(QByteArray())
                                                : std::nullopt);
        // No arguments means window mode, so the process has to end by itself with code 2 instead
        // of staying open.
        const Run result = app.start({});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("config/orvet/.env")), qPrintable(result.err));
        QVERIFY2(result.err.contains(createEmptyFile ? QStringLiteral("vide")
                                                     : QStringLiteral("introuvable")),
                 qPrintable(result.err));
    }

    void withoutEnvironmentFileItSaysWhereItLooked()
    {
        const Run result = SearchCommand(std::nullopt).run({QStringLiteral("congés")});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("config/orvet/.env")), qPrintable(result.err));
        // Standard output stays empty on failure, so its reader does not take an error message for
        // a page.
        QVERIFY(result.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSearchCommand)
#include "tst_search_command.moc"
