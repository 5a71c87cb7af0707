#pragma once

#include "app/my_app.h"
#include "core/browser.h"
#include "support/fake_platform.h"
#include "support/loopback_server.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

namespace orvet {
class AppShell;
class CodeSigningVerifier;
class InstallerRunner;
class QueryHistory;
class SocInfoApi;
class SolrApiClient;
} // namespace orvet

class QNetworkAccessManager;

// What the QML tests drive: a real search server and portal on loopback whose
// answers the test chooses, and fakes of the platform (window, display,
// preferences, browser) behind the registered controllers. It builds the
// graph the application's root builds, over these, and keeps its services
// until it is destroyed, taking the controllers with it.
class TestSupport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList openedUrls READ openedUrls NOTIFY openedUrlsChanged)
    Q_PROPERTY(int searchRequests READ searchRequests NOTIFY searchRequestsChanged)
    Q_PROPERTY(int referentialRequests READ referentialRequests NOTIFY referentialRequestsChanged)
    Q_PROPERTY(QStringList searchTargets READ searchTargets NOTIFY searchRequestsChanged)

public:
    explicit TestSupport(QObject *parent = nullptr);
    ~TestSupport() override;

    // Registers the application's controllers over these fakes, as the
    // root view registers them, and shares the query history and the shell
    // with the views.
    void registerControllers();
    [[nodiscard]] const orvet::Controllers &controllers() const { return _controllers; }

    // The hits every search answers with (paged by 20); missing members of a
    // hit get plain defaults.
    Q_INVOKABLE void setHits(const QVariantList &hits);
    // `count` hits of one guide and type, ids prefix-0, prefix-1, ...
    Q_INVOKABLE QVariantList makeHits(int count, const QString &socShortS, const QString &objTypS,
                                      const QString &prefix) const;
    // The referential document served to the guide fetch, as JSON text.
    Q_INVOKABLE void setReferential(const QString &json);
    // Status of the search answers (200 by default).
    Q_INVOKABLE void setSearchStatus(int status);
    // Delay of the search answers, in milliseconds.
    Q_INVOKABLE void setSearchDelay(int milliseconds);
    Q_INVOKABLE void setBrowserAccepts(bool accepts);
    Q_INVOKABLE QStringList windowCalls() const;
    Q_INVOKABLE void clearRecords();
    Q_INVOKABLE QString portalRoot() const;
    // The update manifest the update server answers with (404 until set),
    // and how often the update flow asked to end the process.
    Q_INVOKABLE void setManifest(int status, const QString &json);
    Q_INVOKABLE int exitRequests() const { return _exitRequests; }
    // Exit codes the views asked for (the close button, the waiting
    // screen's keys); the test process goes on.
    Q_INVOKABLE QVariantList applicationExits() const { return _applicationExits; }
    // Delay of the installer's answer (a 404), in milliseconds.
    Q_INVOKABLE void setInstallerDelay(int milliseconds) { _installerDelay = milliseconds; }
    // The system clipboard as plain text.
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE void copyToClipboard(const QString &text);

    [[nodiscard]] QStringList openedUrls() const { return _browser.openedUrls; }
    [[nodiscard]] int searchRequests() const { return int(_searchTargets.size()); }
    [[nodiscard]] QStringList searchTargets() const { return _searchTargets; }
    [[nodiscard]] int referentialRequests() const { return _referentialRequests; }

Q_SIGNALS:
    void openedUrlsChanged();
    void searchRequestsChanged();
    void referentialRequestsChanged();

private:
    class RecordingBrowser : public orvet::Browser
    {
    public:
        explicit RecordingBrowser(TestSupport &owner) : _owner(owner) {}
        QCoro::Task<bool> openUrl(QUrl url) override;
        QStringList openedUrls;
        bool accepts = true;

    private:
        TestSupport &_owner;
    };

    LoopbackServer::Reply _answer(const LoopbackServer::Request &request);

    LoopbackServer _server;
    PlatformLog _log;
    FakeWindow _window{_log};
    FakeDisplay _display{_log, QSizeF(1920, 1080), 1.0};
    FakePreferences _preferences{_log};
    RecordingBrowser _browser{*this};
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<orvet::SolrApiClient> _solr;
    std::unique_ptr<orvet::SocInfoApi> _socInfoApi;
    // The installer is checked and run by the platform's own services.
    std::unique_ptr<orvet::CodeSigningVerifier> _verifier;
    std::unique_ptr<orvet::InstallerRunner> _installerRunner;
    std::unique_ptr<orvet::QueryHistory> _queryHistory;
    std::unique_ptr<orvet::AppShell> _shell;
    orvet::Controllers _controllers;
    QTemporaryDir _temporaryDirectory;
    QByteArray _manifest = LoopbackServer::response(404, "");
    int _exitRequests = 0;
    QVariantList _applicationExits;
    int _installerDelay = 0;

    QVariantList _hits;
    QByteArray _referential = "{}";
    int _searchStatus = 200;
    int _searchDelay = 0;
    int _referentialRequests = 0;
    QStringList _searchTargets;
};
