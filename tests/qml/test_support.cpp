/*
 * Plays the search server, guide portal and update server of the QML tests through one loopback
 * server, and wires the application's services and controllers to it. The constructor points the
 * services at the server's root, then registerControllers() hands them to the controllers together
 * with the platform fakes. Setters store canned answers that _answer() reads when a request
 * arrives, so a test sets them before it triggers the request. _answer() and the fakes record what
 * the application did, and signals tell QML bindings about new URLs and requests.
 */
#include "test_support.h"

#include "core/controller_registry.h"
#include "core/env_file.h"
#include "core/network.h"
#include "core/preferences.h"
#include "guides/soc_info_api.h"
#include "search/query_history.h"
#include "search/solr_api_client.h"
#include "update/code_signing.h"
#include "update/installer_runner.h"
#include "window/app_shell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

using namespace orvet;

TestSupport::TestSupport(QObject *parent)
    : QObject(parent), _server([this](const LoopbackServer::Request &r) { return _answer(r); })
{
    Environment::instance().setValues(
        {{QStringLiteral("SOLR_USERNAME"), QStringLiteral("agent")},
         {QStringLiteral("SOLR_PASSWORD"), QStringLiteral("s3cret")}});
    // Made before the two API clients, which both dereference it here.
    _network = makeNetworkAccess();
    _solr =
        std::make_unique<SolrApiClient>(*_network, Environment::instance(), QUrl(_server.root()));
    _socInfoApi = std::make_unique<SocInfoApi>(*_network, QUrl(_server.root()));
    _verifier = std::make_unique<PlatformCodeSigningVerifier>();
    _installerRunner = std::make_unique<PlatformInstallerRunner>();
    // The user's store, which the test runner moves to a folder of its own.
    _queryHistory = std::make_unique<QueryHistory>(openUserSettings());
    // The drag regions move the fake window, whose log records the calls;
    // the exit codes asked for are recorded, the process goes on.
    _shell = std::make_unique<AppShell>(_window, [this](int code) { _applicationExits << code; });
}

// Members are destroyed only after this body has run, so clearing the registry here is what puts
// the controllers first.
TestSupport::~TestSupport()
{
    // The controllers go before the services they were handed.
    ControllerRegistry::instance().clear();
}

// The shared history and shell are passed as raw pointers; this object keeps owning both.
void TestSupport::registerControllers()
{
    // The update server is this loopback server; the process is not ended.
    UpdatePlatform updatePlatform;
    updatePlatform.network = [this]() -> QNetworkAccessManager & { return *_network; };
    updatePlatform.temporaryDirectory = _temporaryDirectory.path();
    updatePlatform.verifier = _verifier.get();
    updatePlatform.installerRunner = _installerRunner.get();
    // The exit code is dropped: only the number of requests counts.
    updatePlatform.exitProcess = [this](int) { ++_exitRequests; };
    _controllers = MyApp::registerControllers(
        ControllerRegistry::instance(),
        ControllerServices{
            _window, _display, _preferences, *_socInfoApi, *_solr, _browser,
            RechercheController::Addresses{portalRoot(), portalRoot() + QStringLiteral("/avancee")},
            UpdateSettings{QUrl(_server.root()), {}}, std::move(updatePlatform)});
    QueryHistory::share(_queryHistory.get());
    AppShell::share(_shell.get());
}

// The URL is recorded even when the answer is a refusal, so a test can check both. The body never
// suspends.
QCoro::Task<bool> TestSupport::RecordingBrowser::openUrl(QUrl url)
{
    openedUrls << url.toString();
    Q_EMIT _owner.openedUrlsChanged();
    co_return accepts;
}

void TestSupport::setHits(const QVariantList &hits)
{
    _hits = hits;
}

// Only builds the list; setHits() makes the server use it. With count 2 and prefix "a", the ids
// are a-0 and a-1 and the titles "Titre a 0" and "Titre a 1". A count of zero gives an empty list.
QVariantList TestSupport::makeHits(int count, const QString &socShortS, const QString &objTypS,
                                   const QString &prefix) const
{
    QVariantList hits;
    for (int i = 0; i < count; ++i) {
        hits << QVariantMap{
            {QStringLiteral("id"), QStringLiteral("%1-%2").arg(prefix).arg(i)},
            {QStringLiteral("soc_short_s"), socShortS},
            {QStringLiteral("obj_typ_s"), objTypS},
            {QStringLiteral("obj_titr_t"), QStringLiteral("Titre %1 %2").arg(prefix).arg(i)},
            {QStringLiteral("obj_cont_t"), QStringLiteral("Texte %1 %2").arg(prefix).arg(i)}};
    }
    return hits;
}

// The text is not parsed here, so a test can also serve malformed JSON.
void TestSupport::setReferential(const QString &json)
{
    _referential = json.toUtf8();
}

void TestSupport::setSearchStatus(int status)
{
    _searchStatus = status;
}

void TestSupport::setSearchDelay(int milliseconds)
{
    _searchDelay = milliseconds;
}

void TestSupport::setBrowserAccepts(bool accepts)
{
    _browser.accepts = accepts;
}

QStringList TestSupport::windowCalls() const
{
    return _log.calls;
}

// Forgets what was recorded but keeps the canned answers, the delays and the count behind
// exitRequests(). The signals come after all the clearing, so a handler that reads several records
// finds them all empty.
void TestSupport::clearRecords()
{
    _log.calls.clear();
    _applicationExits.clear();
    _browser.openedUrls.clear();
    _searchTargets.clear();
    _referentialRequests = 0;
    Q_EMIT openedUrlsChanged();
    Q_EMIT searchRequestsChanged();
    Q_EMIT referentialRequestsChanged();
}

// The whole response is built once here and repeated for each manifest request.
void TestSupport::setManifest(int status, const QString &json)
{
    _manifest = LoopbackServer::response(status, json.toUtf8());
}

QString TestSupport::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

void TestSupport::copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString TestSupport::portalRoot() const
{
    return _server.root();
}

LoopbackServer::Reply TestSupport::_answer(const LoopbackServer::Request &request)
{
    using Json = nlohmann::ordered_json;
    // Routes are matched without the query, so "/latest.json?x=1" still gets the manifest.
    const qsizetype query = request.target.indexOf('?');
    const QByteArray path = query < 0 ? request.target : request.target.left(query);
    if (path == "/passeuragents/referentiel_socles.php") {
        ++_referentialRequests;
        Q_EMIT referentialRequestsChanged();
        return {LoopbackServer::response(200, _referential)};
    }
    if (path.startsWith("/logos/")) {
        return {LoopbackServer::response(
            200,
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><circle cx="25" cy="25" r="20" fill="#448AFF"/></svg>)",
            "image/svg+xml")};
    }
    if (path == "/latest.json")
        return {_manifest};
    if (path == "/downloads/update_installer.exe")
        return {LoopbackServer::response(404, ""), _installerDelay};
    if (path != "/solr/orv2023/select")
        return {LoopbackServer::response(404, "")};

    // Recorded before the status is looked at, so failed searches count too. The target keeps its
    // query as it was sent.
    _searchTargets << QString::fromLatin1(request.target);
    Q_EMIT searchRequestsChanged();
    if (_searchStatus != 200)
        return {LoopbackServer::response(_searchStatus, "{}"), _searchDelay};

    const QUrlQuery params(
        QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)));
    // A missing or non-numeric start becomes 0, the first page.
    const int start = params.queryItemValue(QStringLiteral("start")).toInt();
    Json docs = Json::array();
    // With 45 hits, start 40 yields hits 40 to 44, and start 60 yields no documents.
    for (qsizetype i = start; i < std::min<qsizetype>(_hits.size(), start + 20); ++i) {
        const QVariantMap hit = _hits[i].toMap();
        // The fallback applies only when the key is absent; an empty string set by the test is
        // sent as it is.
        auto text = [&](const char *key, const QString &fallback) {
            return hit.value(QString::fromLatin1(key), fallback).toString().toStdString();
        };
        auto integer = [&](const char *key, qint64 fallback) {
            return hit.value(QString::fromLatin1(key), fallback).toLongLong();
        };
        Json doc = Json::object();
        // Defaults derive from the index in the whole list, not in the page, so they stay distinct
        // across pages: hit 20 becomes doc-20 with obj_id_i 120.
        doc["id"] = text("id", QStringLiteral("doc-%1").arg(i));
        doc["soc_s"] = text("soc_s", QStringLiteral("Guide"));
        doc["soc_short_s"] = text("soc_short_s", QStringLiteral("RH"));
        doc["ong_i"] = integer("ong_i", 1);
        doc["obj_typ_s"] = text("obj_typ_s", QStringLiteral("Fiche"));
        doc["obj_typ_short_s"] = text("obj_typ_short_s", QStringLiteral("FICHE"));
        doc["obj_id_i"] = integer("obj_id_i", 100 + i);
        doc["obj_parent_id_i"] = integer("obj_parent_id_i", 1000 + i);
        doc["obj_titr_t"] = text("obj_titr_t", QStringLiteral("Titre %1").arg(i));
        doc["dpub_dt"] = text("dpub_dt", QStringLiteral("2023-01-01T00:00:00Z"));
        doc["rubrclas_t"] = text("rubrclas_t", QString());
        doc["obj_cont_t"] = text("obj_cont_t", QStringLiteral("Texte %1").arg(i));
        doc["_version_"] = integer("_version_", 1);
        docs.push_back(std::move(doc));
    }
    Json answer = Json::object();
    answer["responseHeader"] = Json::object();
    // numFound is the total over all pages, not the size of docs, so the client can tell that more
    // hits remain.
    answer["response"] = {{"numFound", _hits.size()}, {"start", start}, {"docs", std::move(docs)}};
    return {LoopbackServer::response(200, QByteArray::fromStdString(answer.dump())), _searchDelay};
}
