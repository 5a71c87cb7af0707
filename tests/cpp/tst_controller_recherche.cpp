/*
 * Runs a RechercheController against a loopback HTTP server and checks the hits, counts, states
 * and messages it shows. The reply is chosen in answer() from the query text alone, apart from the
 * serverDown switch, so a test picks a slow, silent, broken or empty reply by the words it
 * searches for. A test either runs a search to its end through fetch(), or keeps the returned
 * tasks in hand so that several requests overlap. Client and controller are rebuilt before each
 * test, while the server and its list of requests last as long as the test object, which is why
 * tests compare request counts with one taken beforehand.
 */
#include "core/browser.h"
#include "core/controller_registry.h"
#include "core/env_file.h"
#include "core/network.h"
#include "search/controller_recherche.h"
#include "support/await_task.h"
#include "support/loopback_server.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using orvet::Environment;
using orvet::RechercheController;
using orvet::RechercheState;
using orvet::SolrApiClient;

namespace {

// Whether the search server answers 503 to everything, for now.
bool serverDown = false;

// A search server with a fixed number of hits per query, paged like Solr.
LoopbackServer::Reply answer(const LoopbackServer::Request &request)
{
    // Checked before the query is read, so the switch overrides the special words below as well.
    if (serverDown)
        return {LoopbackServer::response(503, "{}")};
    // The parameters follow the first '?'. Without one, indexOf() gives -1 and mid(0) passes the
    // whole target on.
    const QUrlQuery params(
        QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)));
    // Percent-encoding is undone here: the ids below are built from q, and "congés-44" would not
    // match if the é stayed encoded.
    const QString q = params.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    // A request without a start parameter gives an empty string, which toInt() turns into 0, the
    // first page.
    const int start = params.queryItemValue(QStringLiteral("start")).toInt();
    if (q == QLatin1String("panne"))
        return {LoopbackServer::response(500, "{}")};
    // Matched by prefix, so "bloquee-0" to "bloquee-5" are distinct searches that all hang. Such a
    // request ends by the client's own abort or deadline.
    if (q.startsWith(QLatin1String("bloquee"))) {
        LoopbackServer::Reply stuck;
        stuck.silent = true;
        return stuck;
    }
    // Valid JSON with status 200, but "response" is a number where an object belongs. The first
    // page is left intact, so there are hits on show when the bad page comes.
    if (q.startsWith(QLatin1String("page-cassee")) && start > 0)
        return {LoopbackServer::response(200, "{\"response\": 1}")};

    // 45 hits at 20 a page make pages of 20, 20 and 5; the three hits of the "lent" queries fit on
    // the first one.
    const int total = q == QLatin1String("vide") ? 0 : q.startsWith(QLatin1String("lent")) ? 3 : 45;
    QByteArray docs;
    // With start 40 the loop runs from 40 to min(45, 60), five documents. A start at or past the
    // total gives an empty list, not an error.
    for (int i = start; i < std::min(total, start + 20); ++i) {
        if (!docs.isEmpty())
            docs += ',';
        // The id joins the query and the hit's absolute position, so a test can tell which search
        // and which page a hit came from. The query goes in unescaped: a test query must hold no
        // quote or backslash.
        docs +=
            R"({"id":")" + q.toUtf8() + '-' + QByteArray::number(i) +
            R"(","soc_s":"Paie","soc_short_s":"PAIE","ong_i":1,"obj_typ_s":"Fiche",)"
            R"("obj_typ_short_s":"FICHE","obj_id_i":1,"obj_parent_id_i":2,"obj_titr_t":"t",)"
            R"("dpub_dt":"2023-01-01T00:00:00Z","rubrclas_t":"","obj_cont_t":"","_version_":1})";
    }
    // numFound carries the total for the query, not the number of documents on this page.
    const QByteArray body = R"({"responseHeader":{},"response":{"numFound":)" +
                            QByteArray::number(total) + R"(,"start":)" + QByteArray::number(start) +
                            R"(,"docs":[)" + docs + "]}}";
    // "lent-1" is slow from its first page, "lent-2" only on later pages, and "lent-3" not at all.
    // A test can thus have hits on show quickly and still catch the next page in flight.
    const bool slow = q == QLatin1String("lent-1") || (q == QLatin1String("lent-2") && start > 0);
    return {LoopbackServer::response(200, body), slow ? 300 : 0};
}

// Keeps the order shown and any duplicates, so comparing the list also checks where pages were
// appended.
QStringList ids(const RechercheController &controller)
{
    QStringList list;
    for (const orvet::SolrDocument &doc : controller.documents())
        list << doc.id();
    return list;
}

// Stands in for the system browser: addresses are recorded instead of opened, and accepts decides
// whether the launch is reported as done or refused.
class FakeBrowser : public orvet::Browser
{
public:
    QCoro::Task<bool> openUrl(QUrl url) override
    {
        // Recorded before the answer is given, so a refused address is listed too.
        opened << url;
        co_return accepts;
    }
    QList<QUrl> opened;
    bool accepts = true;
};

} // namespace

class TestControllerRecherche : public QObject
{
    Q_OBJECT

    LoopbackServer _server{answer};
    // The services as the root makes them: one network access, handed in.
    std::unique_ptr<QNetworkAccessManager> _network = orvet::makeNetworkAccess();
    // Declared before the controller, which holds a plain pointer to it. Members are destroyed in
    // reverse order, so the controller goes first.
    std::unique_ptr<SolrApiClient> _client;
    FakeBrowser _browser;
    std::unique_ptr<RechercheController> _controller;

    // Without a start this is a new search; with one it asks for the page beginning at that
    // offset. It returns once the task has ended, so the outcome can be checked on the next line.
    void fetch(const QString &query, std::optional<qint64> start = std::nullopt)
    {
        awaitTask(_controller->fetchData(query, start));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function.
    void init()
    {
        Environment::instance().setValues(
            {{QStringLiteral("SOLR_USERNAME"), QStringLiteral("agent")},
             {QStringLiteral("SOLR_PASSWORD"), QStringLiteral("s3cret")}});
        // Assigning here destroys the previous test's client. No controller still points to it,
        // because cleanup() has already reset that one.
        _client = std::make_unique<SolrApiClient>(*_network, Environment::instance(),
                                                  QUrl(_server.root()));
        // Assigned in place: the object keeps its address, while the recorded addresses and a
        // refusal set by an earlier test are cleared.
        _browser = FakeBrowser();
        _controller = std::make_unique<RechercheController>(
            _client.get(), &_browser,
            RechercheController::Addresses{QStringLiteral("http://portail.test"),
                                           QStringLiteral("http://avancee.test")});
        _controller->onInit();
    }
    // Qt Test calls this after a failed test too, so a check that returns early cannot leave
    // serverDown set for the next one.
    void cleanup()
    {
        serverDown = false;
        _controller.reset();
        Environment::instance().unload();
    }

    // Uses its own controller because init() has already called onInit() on the shared one, and
    // the state before that call is part of what is checked: it is unset, then success, with no
    // search made.
    void startsEmpty()
    {
        RechercheController fresh(_client.get(), &_browser);
        QVERIFY(fresh.searchState() == std::nullopt);
        fresh.onInit();
        QVERIFY(fresh.searchState() == RechercheState::success);
        QCOMPARE(orvet::toString(*fresh.searchState()), QStringLiteral("RechercheState.success"));
        QVERIFY(fresh.query().isEmpty());
        QVERIFY(fresh.documents().isEmpty());
        QCOMPARE(fresh.numFound(), 0);
        QVERIFY(fresh.isFirstSearch());
        QVERIFY(!fresh.isLoading());
        QVERIFY(!fresh.showFilterButton());
    }

    void pagesAppendAndANewSearchReplaces()
    {
        QSignalSpy documentsSpy(_controller.get(), &RechercheController::documentsChanged);
        QVERIFY(documentsSpy.isValid());

        fetch(QStringLiteral("congés"));
        QCOMPARE(_controller->numFound(), 45);
        QCOMPARE(_controller->documents().size(), 20);
        QCOMPARE(documentsSpy.count(), 1); // replaced once by the answer

        fetch(QStringLiteral("congés"), 20);
        QCOMPARE(_controller->documents().size(), 40);
        fetch(QStringLiteral("congés"), 40);
        QCOMPARE(_controller->documents().size(), 45);
        QCOMPARE(ids(*_controller).last(), QStringLiteral("congés-44"));
        QCOMPARE(documentsSpy.count(), 3); // one append per page

        // Only the later pages of "lent-2" are slow, so this new search is answered at once with
        // its three hits.
        fetch(QStringLiteral("lent-2"));
        QCOMPARE(ids(*_controller), QStringList({"lent-2-0", "lent-2-1", "lent-2-2"}));
        QCOMPARE(documentsSpy.count(), 4); // a new search: one replace, no emptying first
        QCOMPARE(_controller->numFound(), 3);
        QVERIFY(_controller->searchState() == RechercheState::success);
        QVERIFY(_controller->failureText().isEmpty());

        // No hits is a usable answer: it empties the list, whereas a failed search leaves the list
        // alone.
        fetch(QStringLiteral("vide"));
        QVERIFY(_controller->documents().isEmpty());
        QCOMPARE(_controller->numFound(), 0);
    }

    // A failed search moves query() on but leaves the hits and their count from the last answer.
    // The state goes back to success, so failureText() is what tells the user something went
    // wrong.
    void anUnusableAnswerKeepsThePreviousHitsAndSaysWhy()
    {
        fetch(QStringLiteral("congés"));
        fetch(QStringLiteral("panne"));
        QCOMPARE(_controller->query(), QStringLiteral("panne"));
        QCOMPARE(_controller->numFound(), 45);
        QCOMPARE(_controller->documents().size(), 20);
        QCOMPARE(ids(*_controller).first(), QStringLiteral("congés-0"));
        QVERIFY(_controller->searchState() == RechercheState::success);
        QVERIFY(!_controller->isLoading());
        QCOMPARE(_controller->failureText(),
                 QStringLiteral("Le serveur de recherche a répondu par une erreur (code 500)."));

        // The next usable answer clears it.
        fetch(QStringLiteral("congés"));
        QVERIFY(_controller->failureText().isEmpty());
    }

    void afterAFailedSearchThePagesGoOnWithTheHitsShown()
    {
        fetch(QStringLiteral("agent"));
        serverDown = true;
        fetch(QStringLiteral("paie"));
        const QString note = _controller->failureText();
        QVERIFY(note.contains(QStringLiteral("503")));
        // query() follows the search field and answeredQuery() the hits on show. The two differ
        // from a failed search until the next one that succeeds.
        QCOMPARE(_controller->answeredQuery(), QStringLiteral("agent"));

        serverDown = false;
        // The page is built from the hits shown, not from the field: query "agent", starting at 20
        // because 20 hits are listed.
        awaitTask(_controller->nextPage());
        QVERIFY(_server.requests().last().target.contains("q=agent"));
        QVERIFY(_server.requests().last().target.contains("start=20"));
        QCOMPARE(_controller->documents().size(), 40);
        QCOMPARE(ids(*_controller).last(), QStringLiteral("agent-39"));
        // The list is still "agent", the field still "paie": the note that
        // says why stays until a new search answers.
        QCOMPARE(_controller->query(), QStringLiteral("paie"));
        QCOMPARE(_controller->failureText(), note);

        // A page asked for under another query would mix two searches.
        const qsizetype before = _server.requests().size();
        // Offset 40 does follow the 40 hits shown, so the query is the one thing that does not
        // fit. The request count proves that nothing was sent.
        fetch(QStringLiteral("paie"), 40);
        QCOMPARE(_server.requests().size(), before);
        QCOMPARE(_controller->documents().size(), 40);

        // The same words without an offset are a new search, which is allowed and replaces the
        // list.
        fetch(QStringLiteral("paie"));
        QVERIFY(_controller->failureText().isEmpty());
        QCOMPARE(ids(*_controller).first(), QStringLiteral("paie-0"));
        QCOMPARE(_controller->answeredQuery(), QStringLiteral("paie"));
    }

    // Here the page itself failed, with no failed search before it, so a later page that succeeds
    // clears the note. In the test above the note belonged to a search and outlived the page.
    void aFailedPageSaysWhyUntilTheNextPageComes()
    {
        fetch(QStringLiteral("agent"));
        serverDown = true;
        awaitTask(_controller->nextPage());
        QVERIFY(_controller->failureText().contains(QStringLiteral("503")));
        QCOMPARE(_controller->documents().size(), 20);
        serverDown = false;
        // The failed page added nothing, so 20 hits are still listed and the same page is asked
        // for again.
        awaitTask(_controller->nextPage());
        QVERIFY(_controller->failureText().isEmpty());
        QCOMPARE(_controller->documents().size(), 40);
    }

    void anUnusablePageAppendsNothing()
    {
        fetch(QStringLiteral("page-cassee"));
        // The server sends status 200 with a body of the wrong shape. The count must stay at 45
        // and the 20 hits must stay listed.
        fetch(QStringLiteral("page-cassee"), 20);
        QCOMPARE(_controller->documents().size(), 20);
        QCOMPARE(_controller->numFound(), 45);
        QVERIFY(!_controller->failureText().isEmpty());
    }

    void theFirstSearchLeavesTheBannerAtOnce()
    {
        QVERIFY(_controller->isFirstSearch());
        // A QCoro task runs at once up to its first suspension, so the checks below see what
        // fetchData() sets before any reply can arrive.
        QCoro::Task<> running = _controller->fetchData(QStringLiteral("congés"));
        // Still waiting for the server:
        QVERIFY(!_controller->isFirstSearch());
        QVERIFY(_controller->isLoading());
        QCOMPARE(_controller->query(), QStringLiteral("congés"));
        QVERIFY(_controller->searchState() == RechercheState::loading);
        awaitTask(std::move(running));
        QVERIFY(!_controller->isLoading());
        QVERIFY(!_controller->isFirstSearch());
    }

    void withoutEnvironmentTheSearchEndsInError()
    {
        fetch(QStringLiteral("congés"));
        // Takes the credentials away between two searches, with hits already on show.
        Environment::instance().unload();
        fetch(QStringLiteral("paie"));
        // This is the case that ends in the error state; a bad reply from the server ends in
        // success with a failure text. The earlier hits stay in both.
        QVERIFY(_controller->searchState() == RechercheState::error);
        QVERIFY(!_controller->isLoading());
        QCOMPARE(_controller->documents().size(), 20);
        QVERIFY(_controller->failureText().contains(QStringLiteral(".env")));
    }

    void aSupersededAnswerIsDropped()
    {
        QCoro::Task<> slow = _controller->fetchData(QStringLiteral("lent-1")); // answered in 300 ms
        // Started while "lent-1" is still waiting, so it replaces that search.
        QCoro::Task<> quick = _controller->fetchData(QStringLiteral("lent-3"));
        awaitTask(std::move(quick));
        QCOMPARE(ids(*_controller).first(), QStringLiteral("lent-3-0"));
        QVERIFY(!_controller->isLoading());
        // The replaced task must still come to an end, and must leave hits, query, count and
        // failure text as the newer search set them.
        awaitTask(std::move(slow));
        QCOMPARE(ids(*_controller), QStringList({"lent-3-0", "lent-3-1", "lent-3-2"}));
        QCOMPARE(_controller->query(), QStringLiteral("lent-3"));
        QCOMPARE(_controller->numFound(), 3);
        QVERIFY(_controller->failureText().isEmpty());
        QVERIFY(_controller->searchState() == RechercheState::success);
        // The stopped request never reached the hits: it was aborted on the wire.
        QVERIFY(!_controller->isLoading());
    }

    void aPageOfAnEarlierSearchIsDropped()
    {
        fetch(QStringLiteral("lent-2"));
        QCoro::Task<> page = _controller->fetchData(QStringLiteral("lent-2"), 20); // 300 ms
        // Answered without delay, so it finishes while the page of "lent-2" is still on its way.
        fetch(QStringLiteral("congés"));
        awaitTask(std::move(page));
        QCOMPARE(_controller->documents().size(), 20);
        // Had the late page been applied, the list or the count would no longer be that of
        // "congés": 20 hits shown out of 45.
        QCOMPARE(ids(*_controller).last(), QStringLiteral("congés-19"));
        QCOMPARE(_controller->numFound(), 45);
    }

    void theNextPageIsAskedForOnceAndNotDuringANewSearch()
    {
        fetch(QStringLiteral("lent-2")); // its pages take 300 ms
        const qsizetype before = _server.requests().size();
        QCoro::Task<> first = _controller->nextPage();
        QCoro::Task<> second = _controller->nextPage(); // a second press meanwhile
        awaitTask(std::move(second));
        awaitTask(std::move(first));
        QCOMPARE(_server.requests().size(), before + 1);
        // Three hits are listed, so the offset is 3: it comes from the number of hits shown, not
        // from the page size.
        QVERIFY(_server.requests().last().target.contains("start=3"));

        // The hits shown are still the previous search's: no page of them.
        QCoro::Task<> search = _controller->fetchData(QStringLiteral("lent-1")); // 300 ms
        QCoro::Task<> early = _controller->nextPage();
        awaitTask(std::move(early));
        awaitTask(std::move(search));
        // One request for the page and one for the new search; the second press and the early one
        // sent nothing.
        QCOMPARE(_server.requests().size(), before + 2);
        QCOMPARE(ids(*_controller), QStringList({"lent-1-0", "lent-1-1", "lent-1-2"}));
    }

    void aPageThatNoLongerFollowsTheHitsIsDropped()
    {
        fetch(QStringLiteral("congés"));
        // Both pages are asked for at offset 20 while 20 hits are listed. Whichever is applied
        // first brings the list to 40, and the other no longer follows its end.
        QCoro::Task<> a = _controller->fetchData(QStringLiteral("congés"), 20);
        QCoro::Task<> b = _controller->fetchData(QStringLiteral("congés"), 20);
        awaitTask(std::move(a));
        awaitTask(std::move(b));
        const QStringList shown = ids(*_controller);
        QCOMPARE(shown.size(), 40);
        // A set drops duplicates, so 40 distinct ids show that the same page was not appended
        // twice.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 40);
        QVERIFY(!_controller->isLoading());
    }

    void aPageOfTheCurrentSearchKeepsTheSpinnerUntilItEnds()
    {
        fetch(QStringLiteral("congés"));
        QCoro::Task<> page = _controller->fetchData(QStringLiteral("congés"), 20);
        QVERIFY(_controller->isLoading());
        awaitTask(std::move(page));
        QVERIFY(!_controller->isLoading());
        QCOMPARE(_controller->documents().size(), 40);
    }

    void sixStuckSearchesDoNotHoldTheSeventh()
    {
        // Without deadlines at all: only the abort of each replaced search
        // frees the server's connections.
        SolrApiClient patient(Environment::instance(), QUrl(_server.root()),
                              orvet::http_transfer::Deadlines{});
        // Declared after its client, so it is destroyed before it.
        RechercheController controller(&patient, &_browser);
        controller.onInit();
        std::vector<QCoro::Task<>> stuck;
        // Each call replaces the search before it. QNetworkAccessManager opens at most six
        // connections to one host over HTTP/1.1, so six requests left hanging would keep the
        // seventh in the queue.
        for (int i = 0; i < 6; ++i)
            stuck.push_back(controller.fetchData(QStringLiteral("bloquee-%1").arg(i)));
        QCoro::Task<> seventh = controller.fetchData(QStringLiteral("congés"));
        // Runs the event loop until the search ends or the macro's timeout passes, so a blocked
        // seventh search shows up as a failed check.
        QTRY_VERIFY(!controller.isLoading());
        QCOMPARE(controller.documents().size(), 20);
        QCOMPARE(controller.query(), QStringLiteral("congés"));
        QVERIFY(controller.failureText().isEmpty());
        awaitTask(std::move(seventh));
        for (QCoro::Task<> &task : stuck)
            awaitTask(std::move(task)); // each already ended, aborted
    }

    void aServerThatDoesNotAnswerIsReportedAndTheNextSearchWorks()
    {
        // Short deadlines, so the silent server is given up on within about a second at most.
        SolrApiClient quick(Environment::instance(), QUrl(_server.root()),
                            orvet::http_transfer::Deadlines{std::chrono::milliseconds(200),
                                                            std::chrono::milliseconds(200),
                                                            std::chrono::milliseconds(1000)});
        RechercheController controller(&quick, &_browser);
        controller.onInit();
        awaitTask(controller.fetchData(QStringLiteral("congés")));
        awaitTask(controller.fetchData(QStringLiteral("bloquee")));
        QVERIFY(!controller.isLoading());
        QCOMPARE(controller.failureText(),
                 QStringLiteral("Le serveur de recherche ne répond pas : la recherche a été "
                                "abandonnée au bout du délai d’attente. Réessayez dans un "
                                "moment."));
        QCOMPARE(controller.documents().size(), 20); // the earlier hits stay
        awaitTask(controller.fetchData(QStringLiteral("vide")));
        QVERIFY(controller.failureText().isEmpty());
        QCOMPARE(controller.numFound(), 0);
    }

    void opensPortalAddresses()
    {
        // The first argument goes into the soc parameter and the other two into the fragment:
        // "AB", "FICHE" and 1234 give ?soc=AB#!/document/FICHE/1234. The host comes from the
        // Addresses passed in init().
        awaitTask(_controller->openLesSocles(QStringLiteral("AB"), QStringLiteral("FICHE"), 1234));
        awaitTask(_controller->openRechercheAvancee());
        QCOMPARE(_browser.opened.size(), 2);
        QCOMPARE(_browser.opened[0].toString(),
                 QStringLiteral("http://portail.test/soc_c_v2_6/?soc=AB#!/document/FICHE/1234"));
        QCOMPARE(_browser.opened[1].toString(),
                 QStringLiteral("http://avancee.test/les_socles2022/"));
    }

    void aRefusedLaunchIsAnError()
    {
        _browser.accepts = false;
        try {
            // The false returned by the browser comes out of the awaited task as an exception
            // whose text names the address.
            awaitTask(_controller->openRechercheAvancee());
            QFAIL("a refused launch must fail");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Could not launch http://avancee.test/les_socles2022/"));
        }
        // Started without waiting, it is reported and the program goes on.
        QTest::ignoreMessage(QtWarningMsg,
                             "Unhandled error: Could not launch "
                             "http://portail.test/soc_c_v2_6/?soc=AB#!/document/FICHE/7");
        // Nobody awaits this launch, so its failure can only appear as the warning announced
        // above. Qt Test fails the test if that message does not come.
        _controller->startOpenLesSocles(QStringLiteral("AB"), QStringLiteral("FICHE"), 7);
        // Keeps the event loop running briefly, so that a task still pending can finish and report
        // before cleanup() resets the controller.
        QTest::qWait(20);
    }

    void showFilterButtonNotifiesOnChangeOnly()
    {
        QSignalSpy spy(_controller.get(), &RechercheController::showFilterButtonChanged);
        QVERIFY(spy.isValid());
        _controller->setShowFilterButton(true);
        // The value is already true, so this call must not emit; the count stays at 1.
        _controller->setShowFilterButton(true);
        QCOMPARE(spy.count(), 1);
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The .moc file has to be included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestControllerRecherche)
#include "tst_controller_recherche.moc"
