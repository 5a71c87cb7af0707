// `orvet search` end to end: the real executable, its .env file and the real
// Solr of the sample stack.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// What one finished process left behind. The output stays as bytes because it is parsed as JSON,
// while the error text is decoded from UTF-8 so that accented messages can be searched.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs the real executable against a temporary folder of its own, so that one test's .env does not
// reach another. Each object has a different folder: paths to expect in a message must be asked of
// the same object that ran the command.
class SearchCommand
{
public:
    // `envContent`: the .env written where the application looks for the
    // user's, or nothing for no file at all. Linux: the per-user
    // configuration folder, which the test chooses (XDG_CONFIG_HOME).
    // Windows: the per-user place is the user's own local application data,
    // which no variable moves, so the file goes to the other place, beside
    // the executable, copied for that into the test's folder.
    explicit SearchCommand(const std::optional<QByteArray> &envContent)
    {
#ifdef Q_OS_WIN
        // Must be set before envPath is called, since that derives the folder from _program.
        // Otherwise the .env would be written beside the built executable.
        _program = _home.filePath(QStringLiteral("orvet.exe"));
        QFile::copy(QStringLiteral(ORVET_BIN), _program);
#endif
        // An empty array and no value differ: QByteArray() creates a file of zero bytes,
        // std::nullopt creates none. The tests of the two messages rely on this.
        if (envContent) {
            // Opening a file for writing does not create its folders, and config/orvet does not
            // exist yet in a new temporary folder.
            QDir().mkpath(QFileInfo(envPath()).absolutePath());
            QFile env(envPath());
            if (env.open(QIODevice::WriteOnly))
                env.write(*envContent);
        }
    }

    // Where this command's .env goes.
    QString envPath() const
    {
#ifdef Q_OS_WIN
        return QFileInfo(_program).absolutePath() + QStringLiteral("/.env");
#else
        // The config part must match the XDG_CONFIG_HOME that start sets, or the application would
        // look elsewhere.
        return _home.filePath(QStringLiteral("config/orvet/.env"));
#endif
    }

    // The places that a message about a missing file names.
    QStringList lookedAt() const
    {
#ifdef Q_OS_WIN
        return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                    QStringLiteral("/orvet/.env"),
                envPath()};
#else
        return {envPath()};
#endif
    }

    Run run(const QStringList &arguments) const
    {
        return start(QStringList{QStringLiteral("search")} + arguments);
    }

    // The executable as given, window mode included (offscreen).
    Run start(const QStringList &arguments) const
    {
        QProcess process;
        // Starts from the inherited environment, so that the variables the executable needs to
        // load and run remain. The inserts below replace any values already there.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           _home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("HOME"), _home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(_program, arguments);
        // Waits at most two minutes and returns as soon as the process ends. The exit code and
        // both outputs are read only afterwards.
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

private:
    // Deleted with its content when the object goes. A temporary SearchCommand is enough for one
    // run, since start waits for the process and the Run holds its own copies.
    QTemporaryDir _home;
    QString _program = QStringLiteral(ORVET_BIN);
};

// Whether `message` names `path`, whichever separators it writes.
bool names(const QString &message, const QString &path)
{
    // On Windows C:\x\.env in a message matches the path C:/x/.env; elsewhere the conversion
    // changes nothing.
    return QDir::fromNativeSeparators(message).contains(QDir::fromNativeSeparators(path));
}

// Windows: a .env of the user's own would be found first.
bool userHasEnvironmentFile()
{
#ifdef Q_OS_WIN
    return QFileInfo::exists(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/orvet/.env"));
#else
    return false;
#endif
}

QByteArray sampleEnv()
{
    // An unreadable sample gives an empty array, which is still a value: SearchCommand then writes
    // an empty .env.
    QFile file(QStringLiteral(ORVET_SAMPLE_ENV));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSearchCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsAPageOfRealHits()
    {
        const Run first = SearchCommand(sampleEnv()).run({QStringLiteral("congés")});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const Json page = Json::parse(first.out.toStdString());
        // Works because ordered_json keeps the members in the order printed. The default json type
        // sorts its keys, which would put "response" ahead of "responseHeader".
        QCOMPARE(page.begin().key(), std::string("responseHeader"));
        const Json &response = page["response"];
        QVERIFY(response["numFound"].get<int>() > 0);
        QVERIFY(!response["docs"].empty());
        // Fixes the number and order of the fields in a hit: adding or dropping a returned field
        // means changing this count.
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
        // More than 40 hits guarantee that the second page, offsets 20 to 39, is full. If --start
        // were ignored, both pages would open with the same id and the last check would fail.
        QVERIFY(a["numFound"].get<int>() > 40);
        QCOMPARE(a["docs"].size(), std::size_t(20));
        QCOMPARE(b["start"].get<int>(), 20);
        QVERIFY(a["docs"][0]["id"] != b["docs"][0]["id"]);
    }

    void awkwardQueriesReachSolrWhole_data()
    {
        QTest::addColumn<QString>("query");
        // Left raw in a URL, a plus reads as a space, an ampersand starts another parameter and a
        // number sign cuts off the rest.
        QTest::newRow("plus, ampersand, number sign, accents")
            << QStringLiteral("congés + RTT & #2 été");
        // If the text were not escaped, rows=1000 would become a parameter of its own and the page
        // could exceed the 20 hits checked below.
        QTest::newRow("parameter smuggling") << QStringLiteral("agent&rows=1000#x");
        QTest::newRow("spaces only") << QStringLiteral("   ");
    }

    void awkwardQueriesReachSolrWhole()
    {
        QFETCH(QString, query);
        const Run result = SearchCommand(sampleEnv()).run({query});
        // Solr may answer or refuse such a text, so 0 and 3 both pass. Any other code, such as the
        // 2 of a missing .env, fails.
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
        // The password must not be repeated in the message. It is a French word, so a message
        // using that word for another reason would fail here too.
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
        if (userHasEnvironmentFile())
            QSKIP("this Windows user has a .env of their own, which the application reads first");
        // The explicit optional gives both branches a common type and keeps the empty array as a
        // value.
        const SearchCommand app(createEmptyFile ? std::optional<QByteArray>(QByteArray())
                                                : std::nullopt);
        // No arguments means window mode. The process has to end by itself: a window that opened
        // would keep it running until the wait in start expires.
        const Run result = app.start({});
        QCOMPARE(result.exitCode, 2);
        // An empty file was found, so only its own path must be named; a missing one must name
        // each place searched.
        for (const QString &place : createEmptyFile ? QStringList{app.envPath()} : app.lookedAt())
            QVERIFY2(names(result.err, place), qPrintable(result.err));
        QVERIFY2(result.err.contains(createEmptyFile ? QStringLiteral("vide")
                                                     : QStringLiteral("introuvable")),
                 qPrintable(result.err));
    }

    void withoutEnvironmentFileItSaysWhereItLooked()
    {
        if (userHasEnvironmentFile())
            QSKIP("this Windows user has a .env of their own, which the application reads first");
        const SearchCommand command(std::nullopt);
        const Run result = command.run({QStringLiteral("congés")});
        QCOMPARE(result.exitCode, 2);
        for (const QString &place : command.lookedAt())
            QVERIFY2(names(result.err, place), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSearchCommand)
#include "tst_search_command.moc"
