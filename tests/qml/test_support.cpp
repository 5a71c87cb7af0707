#include "test_support.h"

#include "core/controller_registry.h"
#include "core/env_file.h"
#include "guides/soc_info_api.h"
#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "search/controller_recherche.h"
#include "search/solr_api_client.h"
#include "update/update_controller.h"
#include "window/app_shell.h"
#include "window/parametres_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

using namespace orvet;

TestSupport::TestSupport(QObject *parent)
    : QObject(parent), _server([this](const LoopbackServer::Request &r) { return _answer(r); })
{
    Environment::instance().setValues(
        {{QStringLiteral("SOLR_USERNAME"), QStringLiteral("agent")},
         {QStringLiteral("SOLR_PASSWORD"), QStringLiteral("s3cret")}});
    _solr = std::make_unique<SolrApiClient>(QUrl(_server.root()));
    _socInfoApi = std::make_unique<SocInfoApi>(QUrl(_server.root()));
}

TestSupport::~TestSupport() = default;

void TestSupport::registerControllers()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    // The update server is this loopback server; the installer is checked
    // and run by the platform's own services, the process is not ended.
    auto parametre = std::make_unique<ParametreController>(&_window, &_display, &_preferences);
    UpdatePlatform updatePlatform;
    updatePlatform.temporaryDirectory = _temporaryDirectory.path();
    updatePlatform.exitProcess = [this](int) { ++_exitRequests; };
    updatePlatform.switchWindowMode = [geometry = parametre.get()] {
        return geometry->toggleWindowSize();
    };
    registry.put(std::make_unique<UpdateController>(UpdateSettings{QUrl(_server.root()), {}},
                                                    updatePlatform));
    registry.put(std::move(parametre));
    registry.put(std::make_unique<SocInfoController>(_socInfoApi.get()));
    registry.put(std::make_unique<RechercheController>(
        _solr.get(), &_browser,
        RechercheController::Addresses{portalRoot(), portalRoot() + QStringLiteral("/avancee")}));
    registry.put(std::make_unique<ExpansionController>());
    // The drag regions move the fake window, whose log records the calls.
    AppShell::instance().setWindowManager(&_window);
    AppShell::instance().setExitHandler([this](int code) { _applicationExits << code; });
}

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

    _searchTargets << QString::fromLatin1(request.target);
    Q_EMIT searchRequestsChanged();
    if (_searchStatus != 200)
        return {LoopbackServer::response(_searchStatus, "{}"), _searchDelay};

    const QUrlQuery params(
        QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)));
    const int start = params.queryItemValue(QStringLiteral("start")).toInt();
    Json docs = Json::array();
    for (qsizetype i = start; i < std::min<qsizetype>(_hits.size(), start + 20); ++i) {
        const QVariantMap hit = _hits[i].toMap();
        auto text = [&](const char *key, const QString &fallback) {
            return hit.value(QString::fromLatin1(key), fallback).toString().toStdString();
        };
        auto integer = [&](const char *key, qint64 fallback) {
            return hit.value(QString::fromLatin1(key), fallback).toLongLong();
        };
        Json doc = Json::object();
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
    answer["response"] = {{"numFound", _hits.size()}, {"start", start}, {"docs", std::move(docs)}};
    return {LoopbackServer::response(200, QByteArray::fromStdString(answer.dump())), _searchDelay};
}
