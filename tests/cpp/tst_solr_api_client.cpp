/*
 * Runs a Solr search client against small HTTP servers on the loopback interface and checks both
 * sides of the exchange: the bytes that leave and the outcome that comes back. A test typically
 * gives a server a handler that returns canned bytes, points a client at its root URL, waits for
 * one search to finish, then reads the recorded requests, the answer or the failure details.
 * Credentials come from a process-wide environment that is filled before a test and unloaded after
 * it, so tests that alter it do not affect the next. Helpers at the top build Solr pages and
 * encoded or chunked bodies, and data tables pair inputs with expected outcomes.
 */
#include "core/env_file.h"
#include "core/network.h"
#include "search/controller_recherche.h"
#include "search/search_command.h"
#include "search/solr_api_client.h"
#include "support/await_task.h"
#include "support/gzip_body.h"
#include "support/loopback_server.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using orvet::Environment;
using orvet::SearchFailure;
using orvet::SearchFailureInfo;
using orvet::SolrApiClient;
using orvet::SolrApiResponse;
using orvet::http_transfer::Deadlines;
using namespace std::chrono_literals;

namespace {

// The title is spliced in as raw bytes with no JSON escaping. That lets a caller plant bytes that
// are not valid UTF-8, but a title with a quote or a backslash would break the document.
QByteArray hitJson(const QByteArray &title)
{
    return R"({"id":"d1","soc_s":"Ressources humaines","soc_short_s":"RH","ong_i":1,)"
           R"("obj_typ_s":"Fiche","obj_typ_short_s":"FICHE","obj_id_i":10,"obj_parent_id_i":11,)"
           R"("obj_titr_t":")" +
           title +
           R"(","dpub_dt":"2023-01-01T00:00:00Z","rubrclas_t":"","obj_cont_t":"","_version_":1})";
}

// The default title is "Congés" in UTF-8, where é is the two bytes C3 A9. Callers pass "Cong\xe9s"
// to get the same word in Latin-1; the rest of the page is ASCII, so the title alone decides how
// the charset matters.
QByteArray pageJson(const QByteArray &title = "Cong\xc3\xa9s")
{
    return R"({"responseHeader":{"status":0},"response":{"numFound":1,"start":0,"docs":[)" +
           hitJson(title) + "]}}";
}

// Turns the asynchronous search into a plain call by waiting for the task to end. An exception
// thrown inside the task comes out of this call, which the test without a loaded environment
// relies on. The failure details are optional, for tests that look at the request alone.
std::optional<SolrApiResponse> fetch(const SolrApiClient &client, const QString &query,
                                     std::optional<qint64> start = std::nullopt,
                                     SearchFailureInfo *failure = nullptr)
{
    return awaitTask(client.fetchSolrResponse(query, start, failure));
}

// Short enough for a test, long enough for a loopback answer.
Deadlines shortDeadlines()
{
    // The rows that use these limits are tuned to them: a 600 ms drip exceeds the 300 ms values,
    // while a 25 ms drip stays well inside them and can be ended by the 1500 ms value alone.
    // Change these numbers and the drip times together.
    return {300ms, 300ms, 1500ms};
}

// A body in Content-Encoding "deflate": the zlib stream of `data`.
QByteArray deflated(const QByteArray &data)
{
    // The prefix is four bytes holding the uncompressed length. Left in place, they would stand
    // where a decoder expects the zlib header, and the body would count as corrupt.
    return qCompress(data, 9).mid(4); // without Qt's size prefix
}

// A response whose body is sent in chunks of `chunkBytes`, without a length.
QByteArray chunkedResponse(const QByteArray &body, const QByteArray &contentType,
                           const QList<QByteArray> &extraHeaders, qsizetype chunkBytes = 16 * 1024)
{
    QByteArray bytes = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\n";
    for (const QByteArray &header : extraHeaders)
        bytes += header + "\r\n";
    bytes += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    // Chunk sizes are written in hexadecimal, as HTTP requires. A body of 40000 bytes gives two
    // chunks headed 4000 (16384 bytes) and a last one headed 1c40 (7232 bytes), since mid() stops
    // at the end of the data. The step must be positive or the loop would not end.
    for (qsizetype at = 0; at < body.size(); at += chunkBytes) {
        const QByteArray chunk = body.mid(at, chunkBytes);
        bytes += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    // The zero-sized chunk marks the end of the body. An empty body consists of this alone, and
    // without it the transfer would look cut short.
    return bytes + "0\r\n\r\n";
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Within a test the server is declared before the
// client, so the client is destroyed first.
class TestSolrApiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so a test may
    // replace or unload the values without restoring them.
    void init()
    {
        Environment::instance().setValues(
            {{QStringLiteral("SOLR_USERNAME"), QStringLiteral("agent")},
             {QStringLiteral("SOLR_PASSWORD"), QStringLiteral("s3cret")}});
    }
    void cleanup() { Environment::instance().unload(); }

    // Compares the whole request target as one string, so a change in parameter order, escaping or
    // paging defaults shows up here. No start is passed to the search, yet start=0 is expected on
    // the wire.
    void sendsTheExactRequest()
    {
        LoopbackServer server([](const auto &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, pageJson())};
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()));
        QVERIFY(fetch(client, QStringLiteral("congés")).has_value());

        // QCOMPARE leaves the test on a mismatch, so first() below is not reached with an empty
        // list.
        QCOMPARE(server.requests().size(), 1);
        const LoopbackServer::Request &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target,
                 QByteArray("/solr/orv2023/select?hl.fl=obj_titr_t%2Cobj_cont_t"
                            "&hl.simple.post=%3C%2Fb%3E&hl.simple.pre=%3Cb%3E&hl=true&q.op=AND"
                            "&q=cong%C3%A9s&rows=20&start=0"
                            "&sort=ordre_i%20asc%2Cscore%20desc%2Cdpub_dt%20desc&wt=json"));
        QCOMPARE(request.headers.value("authorization"),
                 "Basic " + QByteArray("agent:s3cret").toBase64());
        // Nothing of ours but the credentials: the rest is what Qt always sends.
        const QList<QByteArray> qtOwn = {
            "host",       "connection",   "accept-encoding", "accept-language",
            "user-agent", "authorization"};
        // An allow list rather than a comparison of the full list, because it need not matter
        // which of these headers are present. A header outside it fails the test, and its name is
        // printed as the message.
        for (const QByteArray &name : request.headerNames)
            QVERIFY2(qtOwn.contains(name), name.constData());
    }

    void queryTextReachesTheServerWhole_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("encoded");
        // A plus sign is legal in a query string, but form decoding turns it into a space, so
        // "C++" would reach the index as "C" and two spaces unless it is sent as %2B.
        QTest::newRow("plus signs") << "C++" << QByteArray("C%2B%2B");
        QTest::newRow("percent") << "100%" << QByteArray("100%25");
        // Unescaped, the ampersand would end q and add a second rows parameter, and the hash would
        // start a fragment, which is not sent to a server at all.
        QTest::newRow("parameter smuggling")
            << "a&rows=1000#b" << QByteArray("a%26rows%3D1000%23b");
        QTest::newRow("accents") << QStringLiteral("congé maternité")
                                 << QByteArray("cong%C3%A9%20maternit%C3%A9");
        // Blank text is neither trimmed nor refused at this level: three spaces are sent as three
        // escaped spaces.
        QTest::newRow("spaces only") << "   " << QByteArray("%20%20%20");
        QTest::newRow("unreserved marks") << "a-b.c_d~e" << QByteArray("a-b.c_d~e");
        QTest::newRow("typographic apostrophe")
            << QStringLiteral("l’arrêt") << QByteArray("l%E2%80%99arr%C3%AAt");
    }

    void queryTextReachesTheServerWhole()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, encoded);
        LoopbackServer server([](const auto &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, pageJson())};
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()));
        QVERIFY(fetch(client, query).has_value());

        const QByteArray target = server.requests().first().target;
        // The neighbouring parameters anchor the match on both sides, so an encoded value that was
        // cut short or had something appended would not pass.
        QVERIFY2(target.contains("&q=" + encoded + "&rows=20&"), target.constData());
        // The server sees exactly the ten parameters, in order, with q whole.
        const QUrlQuery received(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
        // Decoding the target again checks the escaping from the receiver's side. For
        // "a&rows=1000#b", a leak would show as a second "rows" in the key list, or as a q that
        // stops at "a".
        const auto items = received.queryItems(QUrl::FullyDecoded);
        QStringList keys;
        for (const auto &[key, value] : items)
            keys << key;
        QCOMPARE(keys, QStringList({"hl.fl", "hl.simple.post", "hl.simple.pre", "hl", "q.op", "q",
                                    "rows", "start", "sort", "wt"}));
        QCOMPARE(received.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), query);
        QCOMPARE(received.queryItemValue(QStringLiteral("rows")), QStringLiteral("20"));
        QVERIFY(!target.contains('#'));
    }

    void startIsSentAsGiven_data()
    {
        // The column holds a plain integer, so -1 stands for no start at all; the test turns
        // negative values into nullopt before calling.
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("absent") << qint64(-1) << QByteArray("&start=0&");
        QTest::newRow("third page") << qint64(40) << QByteArray("&start=40&");
    }

    void startIsSentAsGiven()
    {
        QFETCH(qint64, start);
        QFETCH(QByteArray, expected);
        LoopbackServer server([](const auto &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, pageJson())};
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()));
        // The answer is ignored on purpose, since the recorded request is what matters here. With
        // 40, the offset goes out unchanged beside a page size of 20, so it counts hits and not
        // pages.
        fetch(client, QStringLiteral("x"), start < 0 ? std::nullopt : std::optional<qint64>(start));
        QVERIFY(server.requests().first().target.contains(expected));
        QVERIFY(server.requests().first().target.contains("&rows=20&"));
    }

    // The same client makes both calls, so credentials kept from construction or from the first
    // call would fail the second comparison. The new password holds a colon, a space and an
    // accent: Basic authentication splits at the first colon, so later ones belong to the
    // password, and the pair is encoded as UTF-8 before Base64.
    void credentialsAreReadAtEachCall()
    {
        LoopbackServer server([](const auto &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, pageJson())};
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()));
        fetch(client, QStringLiteral("x"));
        Environment::instance().setValues(
            {{QStringLiteral("SOLR_USERNAME"), QStringLiteral("agent")},
             {QStringLiteral("SOLR_PASSWORD"), QStringLiteral("pa:ss é")}});
        fetch(client, QStringLiteral("x"));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests()[1].headers.value("authorization"),
                 "Basic " + QStringLiteral("agent:pa:ss é").toUtf8().toBase64());
    }

    void noCredentialsInTheFileSendsNone()
    {
        // An empty set of values still counts as loaded, unlike unload(), after which a search
        // throws. The request therefore goes out, without an authorization header, and the
        // server's 401 gives the failure.
        Environment::instance().setValues({});
        LoopbackServer server(
            [](const auto &) { return LoopbackServer::Reply{LoopbackServer::response(401, "")}; });
        SolrApiClient client(Environment::instance(), QUrl(server.root()));
        SearchFailureInfo failure;
        QVERIFY(!fetch(client, QStringLiteral("x"), std::nullopt, &failure));
        QVERIFY(!server.requests().first().headers.contains("authorization"));
        QCOMPARE(failure.kind, SearchFailure::CredentialsRefused);
    }

    // Status, declared charset and body bytes vary separately, so a row can pair a sound body with
    // a bad status, or bytes with a charset that does not match them.
    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("title"); // of the first hit, when there is an answer

        const int none = int(SearchFailure::None);
        const int unreadable = int(SearchFailure::UnreadableAnswer);
        QTest::newRow("200 UTF-8") << 200 << QByteArray("application/json; charset=utf-8")
                                   << pageJson() << none << QStringLiteral("Congés");
        QTest::newRow("charset quoted, upper case")
            << 200 << QByteArray("application/json;Charset=\"UTF-8\"") << pageJson() << none
            << QStringLiteral("Congés");
        // The bytes C3 A9 are é in UTF-8 but two characters, Ã and ©, in Latin-1. The garbled
        // title is the expected result: without a declared charset the client does not guess UTF-8
        // from the bytes.
        QTest::newRow("UTF-8 bytes without charset read as Latin-1")
            << 200 << QByteArray("application/json") << pageJson() << none
            << QStringLiteral("CongÃ©s");
        QTest::newRow("Latin-1 bytes declared")
            << 200 << QByteArray("application/json; charset=ISO-8859-1") << pageJson("Cong\xe9s")
            << none << QStringLiteral("Congés");
        QTest::newRow("Latin-1 bytes, no content type")
            << 200 << QByteArray() << pageJson("Cong\xe9s") << none << QStringLiteral("Congés");
        QTest::newRow("unknown charset read as Latin-1")
            << 200 << QByteArray("application/json; charset=x-no-such-charset")
            << pageJson("Cong\xe9s") << none << QStringLiteral("Congés");
        // In UTF-8 the byte E9 opens a three-byte sequence, and the "s" after it cannot continue
        // one. The whole answer is refused instead of being shown with a replacement character.
        QTest::newRow("malformed UTF-8") << 200 << QByteArray("application/json; charset=utf-8")
                                         << pageJson("Cong\xe9s") << unreadable << QString();
        // The body is a perfectly good page, which shows that the status is judged first and that
        // no hits are taken from an error answer. The 500 row checks the same.
        QTest::newRow("401 with a JSON body")
            << 401 << QByteArray("application/json") << pageJson()
            << int(SearchFailure::CredentialsRefused) << QString();
        QTest::newRow("403") << 403 << QByteArray("text/html") << QByteArray("<h1>non</h1>")
                             << int(SearchFailure::AccessRefused) << QString();
        QTest::newRow("500") << 500 << QByteArray("application/json") << pageJson()
                             << int(SearchFailure::UnexpectedStatus) << QString();
        QTest::newRow("404") << 404 << QByteArray("text/plain") << QByteArray("absent")
                             << int(SearchFailure::UnexpectedStatus) << QString();
        QTest::newRow("empty object")
            << 200 << QByteArray("application/json") << QByteArray("{}") << unreadable << QString();
        // The three bytes removed are the closing "]}}", so the hit itself is complete but the
        // array and both objects around it stay open.
        QTest::newRow("broken JSON") << 200 << QByteArray("application/json")
                                     << pageJson().chopped(3) << unreadable << QString();
        QTest::newRow("top level array")
            << 200 << QByteArray("application/json") << QByteArray("[]") << unreadable << QString();
        QTest::newRow("empty body")
            << 200 << QByteArray("application/json") << QByteArray() << unreadable << QString();
    }

    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, failure);
        QFETCH(QString, title);

        LoopbackServer server([&](const auto &) {
            return LoopbackServer::Reply{LoopbackServer::response(status, body, contentType)};
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()));
        // Starts from a failure that no row expects. A client that left the details untouched on
        // success would be caught, because those rows require None.
        SearchFailureInfo why{SearchFailure::Unreachable, 0};
        const std::optional<SolrApiResponse> answer =
            fetch(client, QStringLiteral("x"), std::nullopt, &why);
        QCOMPARE(int(why.kind), failure);
        // An answer and a failure exclude each other: there is a value exactly when the kind is
        // None.
        QCOMPARE(answer.has_value(), failure == int(SearchFailure::None));
        if (answer)
            QCOMPARE(answer->response().docs().first().objTitrT(), title);
        else if (why.kind != SearchFailure::UnreadableAnswer)
            QCOMPARE(why.httpStatus, status);
    }

    void anUnreachableServerGivesNothing()
    {
        quint16 port = 0;
        {
            // Port 0 lets the system pick a free port. The inner scope then closes the socket,
            // which leaves a port number where a connection should be refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        } // closed: nothing listens there now
        SolrApiClient client(Environment::instance(),
                             QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        SearchFailureInfo why;
        QVERIFY(!fetch(client, QStringLiteral("x"), std::nullopt, &why));
        QCOMPARE(why.kind, SearchFailure::Unreachable);
    }

    // Ten bytes fewer than announced is a transfer failure, kept apart from the broken JSON of the
    // outcomes table, which arrives at its full announced length and fails in parsing.
    void aTruncatedBodyGivesNothing()
    {
        LoopbackServer server([](const auto &) {
            QByteArray bytes = LoopbackServer::response(200, pageJson());
            bytes.chop(10); // Content-Length promises more than comes
            return LoopbackServer::Reply{bytes};
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()));
        SearchFailureInfo why;
        QVERIFY(!fetch(client, QStringLiteral("x"), std::nullopt, &why));
        QCOMPARE(why.kind, SearchFailure::TransferCut);
    }

    void aRedirectToAnotherOriginGetsNoCredentials_data()
    {
        QTest::addColumn<bool>("handedNetwork");
        QTest::newRow("a network access of its own") << false;
        QTest::newRow("the program's network access") << true;
    }

    void aRedirectToAnotherOriginGetsNoCredentials()
    {
        QFETCH(bool, handedNetwork);
        LoopbackServer elsewhere([](const auto &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, pageJson())};
        });
        // Both servers are on the loopback address but on different ports, which makes them
        // different origins. The handler reads the other server's root, so that server is declared
        // first and outlives this one.
        LoopbackServer server([&](const auto &request) {
            return LoopbackServer::Reply{LoopbackServer::response(
                302, "", "text/plain",
                {"Location: " + elsewhere.root().toLatin1() + request.target})};
        });
        // Created for both rows, even when the client does not receive it. A finished count of 0
        // in the first row then shows that the client used a network access of its own.
        const std::unique_ptr<QNetworkAccessManager> network = orvet::makeNetworkAccess();
        QSignalSpy finished(network.get(), &QNetworkAccessManager::finished);
        const auto client =
            handedNetwork
                ? std::make_unique<SolrApiClient>(*network, Environment::instance(),
                                                  QUrl(server.root()))
                : std::make_unique<SolrApiClient>(Environment::instance(), QUrl(server.root()));
        QVERIFY(!fetch(*client, QStringLiteral("x")).has_value());
        QCOMPARE(server.requests().size(), 1);
        // The search must fail whether or not the second server was contacted, so this loop
        // accepts an empty list and checks just the requests that did arrive.
        for (const auto &request : elsewhere.requests())
            QVERIFY(!request.headers.contains("authorization"));
        // Through the network access it was handed, when it was handed one.
        QCOMPARE(finished.count(), handedNetwork ? 1 : 0);
    }

    void aSameOriginRedirectIsFollowed()
    {
        LoopbackServer server([&](const auto &request) {
            // The original path is redirected and the new one is answered; redirecting both would
            // loop. The relative Location keeps scheme, host and port, so this counts as the same
            // origin, and the two recorded requests are the redirect and its target.
            if (request.target.startsWith("/solr/"))
                return LoopbackServer::Reply{
                    LoopbackServer::response(301, "", "text/plain", {"Location: /moved"})};
            return LoopbackServer::Reply{LoopbackServer::response(200, pageJson())};
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()));
        QVERIFY(fetch(client, QStringLiteral("x")).has_value());
        QCOMPARE(server.requests().size(), 2);
    }

    void withoutALoadedEnvironmentNothingIsSent()
    {
        Environment::instance().unload();
        LoopbackServer server([](const auto &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, pageJson())};
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()));
        // The missing environment is reported by an exception and not through the failure details,
        // so callers must be ready for both.
        QVERIFY_THROWS_EXCEPTION(orvet::EnvNotLoadedError, fetch(client, QStringLiteral("x")));
        // A request already started would need the event loop to reach the server. This short wait
        // gives it that chance, so that the empty list means something.
        QTest::qWait(20);
        QVERIFY(server.requests().isEmpty());
    }

    void deadlinesEndASearchAndTheNextOneGoesThrough_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("dripMs");
        QTest::addColumn<bool>("headersFirst");
        QTest::newRow("accepts and never answers") << true << 0 << false;
        QTest::newRow("status line dripped slowly") << false << 600 << false;
        QTest::newRow("headers, then a body slower than the silence limit") << false << 600 << true;
        QTest::newRow("a steady drip past the overall limit") << false << 25 << true;
    }

    void deadlinesEndASearchAndTheNextOneGoesThrough()
    {
        QFETCH(bool, silent);
        QFETCH(int, dripMs);
        QFETCH(bool, headersFirst);
        const QByteArray bytes = LoopbackServer::response(200, pageJson());
        LoopbackServer server([&](const auto &) {
            LoopbackServer::Reply reply{bytes};
            reply.silent = silent;
            reply.dripMs = dripMs;
            // Adding 4 skips the blank line that ends the headers, so the headers go out at once
            // and the drip begins with the first body byte. With 0, the drip begins at the status
            // line.
            reply.dripAfter = headersFirst ? bytes.indexOf("\r\n\r\n") + 4 : 0;
            return reply;
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()), shortDeadlines());
        SearchFailureInfo why;
        QVERIFY(!fetch(client, QStringLiteral("x"), std::nullopt, &why));
        QCOMPARE(why.kind, SearchFailure::NotAnswering);

        // The same client and server are used again, to show that an abandoned transfer does not
        // block the next search. The total of two requests also shows that the timed-out search
        // was not retried.
        server.setHandler([&](const auto &) { return LoopbackServer::Reply{bytes}; });
        QVERIFY(fetch(client, QStringLiteral("y"), std::nullopt, &why).has_value());
        QCOMPARE(server.requests().size(), 2);
    }

    // The rows hold the raw bytes of the whole response, so they can also express answers that are
    // not HTTP. Successful rows expect an empty sentence.
    void eachFailureHasItsOwnSentence_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("sentence");

        const QByteArray json = "application/json; charset=utf-8";
        // 204 is a success code, but it carries no page to read, so it is treated as an unexpected
        // status with a wording of its own.
        QTest::newRow("204 no content")
            << LoopbackServer::response(204, "", json) << int(SearchFailure::UnexpectedStatus)
            << QStringLiteral("Le serveur de recherche a répondu sans contenu (code 204).");
        QTest::newRow("transfer cut midway")
            << LoopbackServer::response(200, pageJson()).chopped(10)
            << int(SearchFailure::TransferCut)
            << QStringLiteral("La réponse du serveur de recherche a été interrompue en cours de "
                              "transfert.");
        QTest::newRow("401") << LoopbackServer::response(401, "")
                             << int(SearchFailure::CredentialsRefused)
                             << QStringLiteral(
                                    "Le serveur de recherche a refusé l’identifiant ou "
                                    "le mot de passe du fichier de configuration (.env).");
        QTest::newRow("403") << LoopbackServer::response(403, "")
                             << int(SearchFailure::AccessRefused)
                             << QStringLiteral("Le serveur de recherche a reconnu le compte du "
                                               "fichier de configuration (.env), mais lui refuse "
                                               "l’accès à la recherche.");
        // The network layer reports a status line that is not HTTP as a
        // connection closed: one sentence says both.
        const QString noHttp = QStringLiteral(
            "Le serveur de recherche n’a pas donné de réponse HTTP : il a fermé la connexion sans "
            "répondre, ou a répondu dans un autre protocole.");
        QTest::newRow("closed before any status")
            << QByteArray() << int(SearchFailure::NoHttpAnswer) << noHttp;
        QTest::newRow("another protocol's greeting")
            << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << int(SearchFailure::NoHttpAnswer) << noHttp;
        QTest::newRow("a status line that is not HTTP")
            << QByteArray("HTTP/1.1 abc OK\r\nContent-Length: 2\r\n\r\n{}")
            << int(SearchFailure::NoHttpAnswer) << noHttp;
        // Decompression is invisible to the caller: a sound gzip body gives an ordinary answer.
        QTest::newRow("compressed answer")
            << LoopbackServer::response(200, gzip_body::of(pageJson()), json,
                                        {"Content-Encoding: gzip"})
            << int(SearchFailure::None) << QString();
        QTest::newRow("corrupt compressed body")
            << LoopbackServer::response(200, "pas du tout compressé", json,
                                        {"Content-Encoding: deflate"})
            << int(SearchFailure::BadCompression)
            << QStringLiteral("La réponse compressée du serveur de recherche est corrompue ou "
                              "trop volumineuse une fois décompressée.");
        // More compressed bytes than the network layer holds at once, and
        // corrupt from their first block on.
        QTest::newRow("corrupt compressed body of 1 MB")
            << LoopbackServer::response(200,
                                        gzip_body::of("{}").left(10) + QByteArray(1 << 20, '\xff'),
                                        json, {"Content-Encoding: gzip"})
            << int(SearchFailure::BadCompression)
            << QStringLiteral("La réponse compressée du serveur de recherche est corrompue ou "
                              "trop volumineuse une fois décompressée.");
        // The same body under an error status: the status takes precedence over the decompression
        // failure, so the user sees the 404.
        QTest::newRow("404 with a corrupt compressed body of 1 MB")
            << LoopbackServer::response(404,
                                        gzip_body::of("{}").left(10) + QByteArray(1 << 20, '\xff'),
                                        json, {"Content-Encoding: gzip"})
            << int(SearchFailure::UnexpectedStatus)
            << QStringLiteral("Le serveur de recherche a répondu par une erreur (code 404).");
        const QString inflatedTooLarge =
            QStringLiteral("La réponse compressée du serveur de recherche dépasse 32 Mo une "
                           "fois décompressée : elle a été refusée.");
        QTest::newRow("compressed body inflating to 40 MB")
            << LoopbackServer::response(200, deflated(QByteArray(40 << 20, ' ')), json,
                                        {"Content-Encoding: deflate"})
            << int(SearchFailure::InflatedTooLarge) << inflatedTooLarge;
        // About 1000 to 1, as a run of one byte deflates, and more compressed
        // bytes than the network layer holds at once: 320 KB inflating to
        // 320 MB.
        const QByteArray run(1 << 20, ' ');
        for (const auto &[encoding, wrapper] :
             {std::pair{"gzip", gzip_body::Wrapper::Gzip}, {"deflate", gzip_body::Wrapper::Zlib}}) {
            // A run of 1 MB repeated 320 times gives the 320 MB. It is sent once with its
            // compressed length announced and once in chunks, because the limit on the inflated
            // size must hold even when no length is known.
            const QByteArray body = gzip_body::repeated(run, 320, wrapper);
            const QList<QByteArray> headers = {"Content-Encoding: " + QByteArray(encoding)};
            QTest::addRow("%s bomb inflating to 320 MB", encoding)
                << LoopbackServer::response(200, body, json, headers)
                << int(SearchFailure::InflatedTooLarge) << inflatedTooLarge;
            QTest::addRow("%s bomb inflating to 320 MB, chunked", encoding)
                << chunkedResponse(body, json, headers) << int(SearchFailure::InflatedTooLarge)
                << inflatedTooLarge;
        }
        // Inflating about 20 to 1, as plain text does: only the size tells
        // this body from an answer.
        QTest::newRow("gzip bomb inflating to 48 MB")
            << LoopbackServer::response(200, gzip_body::repeated(gzip_body::plausiblePiece(), 48),
                                        json, {"Content-Encoding: gzip"})
            << int(SearchFailure::InflatedTooLarge) << inflatedTooLarge;
        const QString tooLarge =
            QStringLiteral("La réponse du serveur de recherche est trop volumineuse (plus de "
                           "32 Mo) : elle n’a pas été lue.");
        // 41943040 is 40 times 1024 times 1024. A single body byte follows, yet TooLarge is
        // expected and not TransferCut, so the announced length is enough to refuse the answer.
        QTest::newRow("40 MB announced")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 41943040\r\n\r\n{")
            << int(SearchFailure::TooLarge) << tooLarge;
        // With no length announced, the end of the body is the closing of the connection and the
        // excess shows only by counting bytes. The content is a valid page followed by spaces, so
        // size is the one reason to refuse it.
        QTest::newRow("33 MB without a length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Connection: close\r\n\r\n") +
                   pageJson() + QByteArray(33 << 20, ' ')
            << int(SearchFailure::TooLarge) << tooLarge;
        // The spaces bring the body to exactly kMaxAnswerBytes, so the limit itself is still
        // accepted. JSON allows trailing white space, so the page parses as usual.
        QTest::newRow("just under the cap is read")
            << LoopbackServer::response(
                   200,
                   pageJson() + QByteArray(SolrApiClient::kMaxAnswerBytes - pageJson().size(), ' '))
            << int(SearchFailure::None) << QString();
    }

    void eachFailureHasItsOwnSentence()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        QFETCH(QString, sentence);
        LoopbackServer server([&](const auto &) { return LoopbackServer::Reply{bytes}; });
        // No row is about the deadlines (the test above is): room enough that
        // a busy machine, or inflating one piece of a bomb under wine, never
        // ends a transfer before its own outcome.
        const Deadlines deadlines{2000ms, 2000ms, 5000ms};
        SolrApiClient client(Environment::instance(), QUrl(server.root()), deadlines);
        SearchFailureInfo why;
        const std::optional<SolrApiResponse> answer =
            fetch(client, QStringLiteral("x"), std::nullopt, &why);
        // Kind, presence of an answer and sentence are checked in turn, so a failing row tells
        // whether the classification or just the wording changed.
        QCOMPARE(int(why.kind), failure);
        QCOMPARE(answer.has_value(), failure == int(SearchFailure::None));
        QCOMPARE(orvet::RechercheController::describeFailure(why), sentence);
    }

    // Follows a timeout up to the command: exit code 3, a message in the error text and nothing in
    // the output, so a caller that reads the output gets no partial result. Just the start of the
    // message is compared.
    void theCommandExits3WhenTheServerDoesNotAnswer()
    {
        LoopbackServer server([](const auto &) {
            LoopbackServer::Reply reply;
            reply.silent = true;
            return reply;
        });
        SolrApiClient client(Environment::instance(), QUrl(server.root()), shortDeadlines());
        const orvet::SearchCommandResult result =
            awaitTask(orvet::runSearch(client, QStringLiteral("congés"), std::nullopt));
        QCOMPARE(result.exitCode, 3);
        QVERIFY(result.error.startsWith(QStringLiteral("Le serveur de recherche ne répond pas")));
        QVERIFY(result.output.isEmpty());
    }
};

// Runs the tests with a core application, which supplies the event loop that networking needs
// without requiring a display. The moc file has to be included after the class because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSolrApiClient)
#include "tst_solr_api_client.moc"
