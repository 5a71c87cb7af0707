#pragma once

#include "core/controller.h"
#include "search/solr_api_client.h"
#include "search/solr_document.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qqmlintegration.h>

namespace orvet {

class Browser;

enum class RechercheState
{
    loading,
    success,
    error
};
// "RechercheState." followed by the value's name.
QString toString(RechercheState state);

// The state of the search for the whole run: the last query, the hits fetched
// for it, the count the server reports and the loading flags.
class RechercheController : public Controller
{
    Q_OBJECT
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(QList<orvet::SolrDocument> documents READ documents NOTIFY documentsChanged)
    Q_PROPERTY(bool isFirstSearch READ isFirstSearch NOTIFY isFirstSearchChanged)
    Q_PROPERTY(double numFound READ _numFoundForViews NOTIFY numFoundChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool showFilterButton READ showFilterButton WRITE setShowFilterButton NOTIFY
                   showFilterButtonChanged)
    // Why the last search gave no usable answer, in French; empty after every
    // usable answer.
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)
    // The query that the hits held answer (see answeredQuery()).
    Q_PROPERTY(QString answeredQuery READ answeredQuery NOTIFY documentsChanged)

public:
    struct Addresses
    {
        QString portalBase;
        QString advancedSearchBase;
        static Addresses fromBuild();
    };

    // The search server's client (not null) and the browser the documents
    // open in are the services that the application's root made; both must
    // outlive the controller.
    RechercheController(SolrApiClient *solrApiClient, Browser *browser,
                        Addresses addresses = Addresses::fromBuild(), QObject *parent = nullptr);

    void onInit() override;

    // A new search when `start` is absent, else one more page appended.
    // Never fails. A new search stops the previous one's request; answers of
    // a search that a newer one replaced are dropped without a word.
    QCoro::Task<> fetchData(QString query, std::optional<qint64> start = std::nullopt);
    // Throw "Could not launch <url>" when the platform does not open it.
    QCoro::Task<> openLesSocles(QString socShortS, QString objTypShortS, qint64 objParentIdI);
    // The portal address of a hit's document, the values inserted as the
    // server sent them: what openLesSocles opens and "Copier le lien" copies.
    [[nodiscard]] static QString lesSoclesUrl(const QString &portalBase, const QString &socShortS,
                                              const QString &objTypShortS, qint64 objParentIdI);
    QCoro::Task<> openRechercheAvancee();
    // A hit's address on this controller's portal (lesSoclesUrl): what the
    // results show, open and copy.
    [[nodiscard]] QString documentUrl(const SolrDocument &hit) const;
    // Opens an address of this controller's portal, such as a documentUrl;
    // throws std::invalid_argument for any other address, and as
    // openLesSocles when the platform does not open it.
    QCoro::Task<> openUrl(QString url);

    // What the views call: start without waiting, or wait for one page.
    Q_INVOKABLE void startFetchData(const QString &query);
    Q_INVOKABLE QCoro::QmlTask fetchPage(const QString &query, int start);
    // The page after the hits already loaded, of the search that they
    // answer (after a failed new search, still the earlier one: the list
    // never mixes two searches); a page is never asked for twice, whatever
    // view asks.
    Q_INVOKABLE QCoro::QmlTask fetchNextPage();
    QCoro::Task<> nextPage();
    Q_INVOKABLE void startOpenLesSocles(const QString &socShortS, const QString &objTypShortS,
                                        double objParentIdI);
    Q_INVOKABLE void startOpenRechercheAvancee();
    Q_INVOKABLE void startOpenUrl(const QString &url);

    [[nodiscard]] const QString &query() const { return _query; }
    [[nodiscard]] const QList<SolrDocument> &documents() const { return _documents; }
    // The query that the hits held answer: query() moves on when a new
    // search starts, this one when its answer comes.
    [[nodiscard]] const QString &answeredQuery() const { return _answeredQuery; }
    // A new search's answer to `query`: its hits replace those held, in one
    // change. What fetchData does with a first page.
    void setAnswer(const QString &query, SolrApiResponse answer);
    // One more page of the same search: its hits are appended.
    void appendPage(SolrApiResponse answer);
    [[nodiscard]] bool isFirstSearch() const { return _isFirstSearch; }
    [[nodiscard]] qint64 numFound() const { return _numFound; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool showFilterButton() const { return _showFilterButton; }
    [[nodiscard]] const QString &failureText() const { return _failureText; }
    [[nodiscard]] std::optional<RechercheState> searchState() const { return _searchState; }

    void setShowFilterButton(bool show)
    {
        assignAndNotify(this, _showFilterButton, show,
                        &RechercheController::showFilterButtonChanged);
    }

    // The French sentence shown for a failure; empty for None.
    static QString describeFailure(const SearchFailureInfo &failure);

Q_SIGNALS:
    void queryChanged();
    void documentsChanged();
    // Just before documentsChanged, for the models that follow the hits
    // change by change: all were replaced, or some appended from `from` on.
    void documentsReplaced();
    void documentsAppended(qsizetype from);
    void isFirstSearchChanged();
    void numFoundChanged();
    void isLoadingChanged();
    void showFilterButtonChanged();
    void failureTextChanged();

private:
    [[nodiscard]] double _numFoundForViews() const { return double(_numFound); }
    QCoro::Task<> _open(QString url);
    void _setQuery(const QString &v)
    {
        assignAndNotify(this, _query, v, &RechercheController::queryChanged);
    }
    void _setIsFirstSearch(bool v)
    {
        assignAndNotify(this, _isFirstSearch, v, &RechercheController::isFirstSearchChanged);
    }
    void _setNumFound(qint64 v)
    {
        assignAndNotify(this, _numFound, v, &RechercheController::numFoundChanged);
    }
    void _setIsLoading(bool v)
    {
        assignAndNotify(this, _isLoading, v, &RechercheController::isLoadingChanged);
    }
    void _setFailureText(const QString &v)
    {
        assignAndNotify(this, _failureText, v, &RechercheController::failureTextChanged);
    }
    void _setSearchState(RechercheState state);

    SolrApiClient *solrApiClient;
    Browser *_browser;
    Addresses _addresses;
    QString _query;
    QList<SolrDocument> _documents;
    QString _answeredQuery;
    bool _isFirstSearch = true;
    qint64 _numFound = 0;
    bool _isLoading = false;
    bool _showFilterButton = false;
    QString _failureText;
    // Why the last new search gave no answer: it stays told while the hits
    // shown are an earlier search's, even as their further pages come.
    QString _searchFailureText;
    std::optional<RechercheState> _searchState;
    // Which new search the answers must belong to, how many of its requests
    // are still running, and how to stop its first-page request.
    quint64 _generation = 0;
    int _pending = 0;
    std::shared_ptr<http_transfer::AbortHandle> _newSearchAbort;
    // The new search whose first page is still awaited, and the one page
    // asked for since (0: none), so that no page is asked for twice.
    bool _newSearchInFlight = false;
    quint64 _pageSerial = 0;
    quint64 _pageInFlight = 0;
};

} // namespace orvet
