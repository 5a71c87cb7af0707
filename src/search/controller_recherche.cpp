/*
 * Runs searches and their further pages as coroutines over the Solr client, holds the resulting
 * hits and flags, and opens portal addresses in the browser. New searches and pages both go
 * through fetchData, which hands a usable answer to setAnswer or appendPage, and these update the
 * list before signalling it. Because several requests can overlap, _generation, _pending and
 * _pageInFlight decide after the wait what an answer may still change. The views enter through the
 * start methods, which detach a coroutine, or through fetchPage and fetchNextPage, which return a
 * task to wait on.
 */
#include "search/controller_recherche.h"

#include "build_settings.h"
#include "core/browser.h"
#include "core/controller_registry.h"
#include "core/detached.h"
#include "core/env_file.h"

#include <stdexcept>
#include <utility>

namespace orvet {

QString toString(RechercheState state)
{
    switch (state) {
    case RechercheState::loading:
        return QStringLiteral("RechercheState.loading");
    case RechercheState::success:
        return QStringLiteral("RechercheState.success");
    case RechercheState::error:
        break;
    }
    return QStringLiteral("RechercheState.error");
}

RechercheController::Addresses RechercheController::Addresses::fromBuild()
{
    return {QString::fromUtf8(build::portalBaseUrl),
            QString::fromUtf8(build::advancedSearchBaseUrl)};
}

RechercheController::RechercheController(SolrApiClient *solrApiClient, Browser *browser,
                                         Addresses addresses, QObject *parent)
    : Controller(parent), solrApiClient(solrApiClient), _browser(browser),
      _addresses(std::move(addresses))
{
    if (!solrApiClient)
        qFatal("RechercheController made without its SolrApiClient");
}

void RechercheController::onInit()
{
    // Until this runs, searchState() is empty; afterwards a controller that has not searched yet
    // already reports success.
    _setSearchState(RechercheState::success);
    Controller::onInit();
}

QCoro::Task<> RechercheController::fetchData(QString query, std::optional<qint64> start)
{
    // A page continues the search whose hits are held, never another one:
    // its hits would be appended to a foreign list.
    if (start && query != _answeredQuery)
        co_return;
    // Only the latest new search, and pages asked for since it started, may
    // change what is shown: an older answer arriving late is dropped. A new
    // search also stops the previous new search still on the wire, so that
    // stuck requests never pile up on the server's connections.
    std::shared_ptr<http_transfer::AbortHandle> abort;
    quint64 page = 0;
    if (!start) {
        ++_generation;
        // Coroutines of an older generation leave without decrementing, so the count restarts
        // here. With two pages running, a new search sets it to 0, then 1, and its own end brings
        // it back to 0.
        _pending = 0;
        _newSearchInFlight = true;
        _pageInFlight = 0;
        abort = std::make_shared<http_transfer::AbortHandle>();
        // The generation and the stored handle are already the new ones when the old request is
        // aborted, so its coroutine finds itself outdated whenever it resumes. Pages have no
        // handle: a new search does not stop them, it only drops their answers.
        if (const std::shared_ptr<http_transfer::AbortHandle> previous =
                std::exchange(_newSearchAbort, abort))
            previous->abort();
    } else {
        // Incremented before use, so a page's number starts at 1 and 0 stays free to mean a new
        // search or no page.
        page = ++_pageSerial;
        _pageInFlight = page;
    }
    const quint64 generation = _generation;
    ++_pending;
    const auto isCurrent = [this, generation] { return generation == _generation; };
    // Runs before the isCurrent test on each way out of the wait, and clears only the request's
    // own mark. If page 4 was overtaken by a new search and page 5 is now awaited, the late end of
    // page 4 leaves _pageInFlight at 5.
    const auto settle = [this, page, isCurrent] {
        if (page && _pageInFlight == page)
            _pageInFlight = 0;
        if (!page && isCurrent())
            _newSearchInFlight = false;
    };

    _setIsLoading(true);
    _setIsFirstSearch(false);
    // `query` is the last search asked for; a page goes on with it.
    if (!start)
        _setQuery(query);
    try {
        _setSearchState(RechercheState::loading);
        SearchFailureInfo failure;
        // Other calls can run during this wait, so members may differ afterwards. The query and
        // start are by-value parameters kept in the coroutine's frame and stay valid.
        std::optional<SolrApiResponse> answer =
            co_await solrApiClient->fetchSolrResponse(query, start, &failure, abort);
        settle();
        if (!isCurrent())
            co_return;
        // A page that no longer follows the hits shown (they changed while
        // it was on its way) would duplicate or skip hits: it is dropped.
        if (start && *start != _documents.size()) {
            // This request belongs to the current generation, so it must leave the count here too,
            // or isLoading would stay true. A page asked from 20 is dropped this way if 40 hits
            // are held when it arrives.
            _setIsLoading(--_pending > 0);
            co_return;
        }
        // Without an answer, the hits and _answeredQuery stay as they were, so the earlier list
        // remains shown and can still be paged.
        if (answer) {
            if (start)
                appendPage(std::move(*answer));
            else
                setAnswer(query, std::move(*answer));
        }
        if (!start)
            _searchFailureText = describeFailure(failure);
        // A page that came tells again why the new search did not (or
        // nothing); one that did not says why.
        _setFailureText(answer ? _searchFailureText : describeFailure(failure));
        // Also reached when no answer came: a failure reported by the client shows only in the
        // failure text, and the error state is kept for exceptions.
        _setSearchState(RechercheState::success);
    } catch (const EnvNotLoadedError &) {
        settle();
        if (!isCurrent())
            co_return;
        _setFailureText(tr("La recherche n’a pas pu être lancée : le fichier de configuration "
                           "(.env) n’est pas chargé."));
        if (!start)
            _searchFailureText = _failureText;
        _setSearchState(RechercheState::error);
    } catch (...) {
        // Any other exception from the try block becomes a shown sentence here instead of reaching
        // startDetached or a waiting view.
        settle();
        if (!isCurrent())
            co_return;
        _setFailureText(tr("La recherche n’a pas pu être lancée."));
        if (!start)
            _searchFailureText = _failureText;
        _setSearchState(RechercheState::error);
    }
    // A page has a null handle and leaves the stored one alone. Once the search has ended, the
    // next one has no finished request to abort.
    if (abort && _newSearchAbort == abort)
        _newSearchAbort.reset();
    // With two requests running, the first to end leaves 1 and loading stays on; the second leaves
    // 0 and turns it off.
    _setIsLoading(--_pending > 0);
}

// For soc "A", type "B" and parent 12, this gives the base followed by
// "/soc_c_v2_6/?soc=A#!/document/B/12". The base must come without a final slash, as one is added
// here.
QString RechercheController::lesSoclesUrl(const QString &portalBase, const QString &socShortS,
                                          const QString &objTypShortS, qint64 objParentIdI)
{
    return portalBase + QStringLiteral("/soc_c_v2_6/?soc=") + socShortS +
           QStringLiteral("#!/document/") + objTypShortS + u'/' + QString::number(objParentIdI);
}

QCoro::Task<> RechercheController::openLesSocles(QString socShortS, QString objTypShortS,
                                                 qint64 objParentIdI)
{
    co_await _open(lesSoclesUrl(_addresses.portalBase, socShortS, objTypShortS, objParentIdI));
}

QCoro::Task<> RechercheController::openRechercheAvancee()
{
    co_await _open(_addresses.advancedSearchBase + QStringLiteral("/les_socles2022/"));
}

// The result starts with the portal base and a slash, which is what openUrl requires.
QString RechercheController::documentUrl(const SolrDocument &hit) const
{
    return lesSoclesUrl(_addresses.portalBase, hit.socShortS(), hit.objTypShortS(),
                        hit.objParentIdI());
}

// The slash belongs to the prefix test: without it, a longer host name beginning with the same
// characters would pass too.
QCoro::Task<> RechercheController::openUrl(QString url)
{
    // The views hand back addresses read from the results: anything off the
    // portal is not one of them.
    if (!url.startsWith(_addresses.portalBase + u'/'))
        throw std::invalid_argument("Not a portal address: " + url.toStdString());
    co_await _open(std::move(url));
}

// Takes the address by value because the error message still needs it after the wait.
QCoro::Task<> RechercheController::_open(QString url)
{
    const bool opened = co_await _browser->openUrl(QUrl(url));
    if (!opened)
        throw std::runtime_error("Could not launch " + url.toStdString());
}

void RechercheController::startFetchData(const QString &query)
{
    // The coroutine takes its own copy of the query, so the caller's string need not outlive this
    // call.
    startDetached(fetchData(query));
}

QCoro::QmlTask RechercheController::fetchPage(const QString &query, int start)
{
    // The start is always present here, so even 0 asks for a page and not a new search; fetchData
    // drops the request unless the query is the answered one.
    return fetchData(query, start);
}

QCoro::QmlTask RechercheController::fetchNextPage()
{
    return nextPage();
}

QCoro::Task<> RechercheController::nextPage()
{
    // One page at a time, and none while a new search is on its way (the
    // hits shown are still the previous search's): a press meanwhile does
    // nothing.
    if (_pageInFlight || _newSearchInFlight)
        co_return;
    // With 20 hits held, the page starts at 20, the number compared with the list's size again on
    // arrival. fetchData marks the page before its first wait, so a second press already finds
    // _pageInFlight set.
    co_await fetchData(_answeredQuery, qint64(_documents.size()));
}

void RechercheController::startOpenLesSocles(const QString &socShortS, const QString &objTypShortS,
                                             double objParentIdI)
{
    // Numbers from QML are doubles, exact for whole values up to 2^53; the cast drops any
    // fraction.
    startDetached(openLesSocles(socShortS, objTypShortS, qint64(objParentIdI)));
}

void RechercheController::startOpenRechercheAvancee()
{
    startDetached(openRechercheAvancee());
}

void RechercheController::startOpenUrl(const QString &url)
{
    startDetached(openUrl(url));
}

void RechercheController::setAnswer(const QString &query, SolrApiResponse answer)
{
    SolrResponse &page = answer.response();
    _setNumFound(page.numFound());
    _documents = page.takeDocs();
    // Stored with the hits and before both signals, because answeredQuery has no signal but
    // documentsChanged: a listener must not see new hits beside the old query.
    _answeredQuery = query;
    Q_EMIT documentsReplaced();
    Q_EMIT documentsChanged();
}

void RechercheController::appendPage(SolrApiResponse answer)
{
    SolrResponse &page = answer.response();
    _setNumFound(page.numFound());
    // Taken before the append, so it is the index of the first new hit: 20 held and 10 added gives
    // 20, for rows 20 to 29. An empty page still signals, with this index equal to the list's
    // size.
    const qsizetype from = _documents.size();
    _documents.append(page.takeDocs());
    Q_EMIT documentsAppended(from);
    Q_EMIT documentsChanged();
}

QString RechercheController::describeFailure(const SearchFailureInfo &failure)
{
    const int status = failure.httpStatus;
    switch (failure.kind) {
    case SearchFailure::None:
    // A cancelled request gives no sentence, as if nothing had failed.
    case SearchFailure::Cancelled:
        return {};
    case SearchFailure::CredentialsRefused:
        return tr("Le serveur de recherche a refusé l’identifiant ou le mot de passe du fichier "
                  "de configuration (.env).");
    case SearchFailure::AccessRefused:
        return tr("Le serveur de recherche a reconnu le compte du fichier de configuration "
                  "(.env), mais lui refuse l’accès à la recherche.");
    case SearchFailure::Unreachable:
        return tr("Le serveur de recherche est injoignable : vérifiez votre connexion réseau.");
    case SearchFailure::NotAnswering:
        return tr("Le serveur de recherche ne répond pas : la recherche a été abandonnée au bout "
                  "du délai d’attente. Réessayez dans un moment.");
    case SearchFailure::NoHttpAnswer:
        return tr("Le serveur de recherche n’a pas donné de réponse HTTP : il a fermé la "
                  "connexion sans répondre, ou a répondu dans un autre protocole.");
    case SearchFailure::SecureChannelFailed:
        return tr("La connexion sécurisée au serveur de recherche a échoué : son certificat n’a "
                  "pas été accepté.");
    case SearchFailure::TransferCut:
        return tr("La réponse du serveur de recherche a été interrompue en cours de transfert.");
    case SearchFailure::BadCompression:
        return tr("La réponse compressée du serveur de recherche est corrompue ou trop "
                  "volumineuse une fois décompressée.");
    case SearchFailure::TooLarge:
        // The integer division shows the limit in whole units of 1024 × 1024 bytes, rounded down.
        return tr("La réponse du serveur de recherche est trop volumineuse (plus de %1 Mo) : "
                  "elle n’a pas été lue.")
            .arg(SolrApiClient::kMaxAnswerBytes / (1024 * 1024));
    case SearchFailure::InflatedTooLarge:
        return tr("La réponse compressée du serveur de recherche dépasse %1 Mo une fois "
                  "décompressée : elle a été refusée.")
            .arg(SolrApiClient::kMaxAnswerBytes / (1024 * 1024));
    case SearchFailure::UnexpectedStatus:
        // 204 and 205 must be tested before the general 2xx case, which would otherwise take them.
        // So 204 reads as no content, 302 as a redirect, 200 as missing results and 503 as an
        // error.
        if (status == 204 || status == 205)
            return tr("Le serveur de recherche a répondu sans contenu (code %1).").arg(status);
        if (status >= 300 && status < 400)
            return tr("Le serveur de recherche a renvoyé vers une autre adresse (code %1), qui "
                      "n’est pas suivie.")
                .arg(status);
        if (status >= 200 && status < 300)
            return tr("Le serveur de recherche a répondu sans les résultats attendus (code %1).")
                .arg(status);
        return tr("Le serveur de recherche a répondu par une erreur (code %1).").arg(status);
    case SearchFailure::UnreadableAnswer:
        // Leaves for the sentence after the switch, which also serves a value outside the
        // enumeration.
        break;
    }
    return tr("La réponse du serveur de recherche est illisible.");
}

void RechercheController::_setSearchState(RechercheState state)
{
    // Stored and announced even when unchanged.
    _searchState = state;
    // searchState has no change signal of its own, so this call is what announces it, after the
    // new value is stored.
    refreshViews();
}

} // namespace orvet
