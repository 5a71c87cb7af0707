#pragma once

#include "core/http_transfer.h"
#include "search/solr_api_response.h"

#include <QCoroTask>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace orvet {

class Environment;

// Why a search gave no usable answer, for the message the user reads.
enum class SearchFailure
{
    None,
    CredentialsRefused, // 401: the user name or the password is wrong
    AccessRefused,      // 403: the account is known, the search is not allowed to it
    Unreachable,        // no connection could be made
    UnexpectedStatus,   // any other status than 200 (204, a redirect not followed, errors)
    UnreadableAnswer,   // not text, not JSON, or not the expected shape
    NotAnswering,       // a deadline was reached
    // Connected, then no HTTP answer: the server closed the connection before
    // any status line, or sent something that is not one. The network layer
    // reports both alike.
    NoHttpAnswer,
    SecureChannelFailed, // the TLS handshake failed
    TransferCut,         // the answer broke off midway
    BadCompression,      // a compressed body that is corrupt, or a decompression bomb
    TooLarge,            // more than kMaxAnswerBytes as sent
    InflatedTooLarge,    // a compressed body inflating past kMaxAnswerBytes
    Cancelled,           // stopped by the caller (a newer search)
};

struct SearchFailureInfo
{
    SearchFailure kind = SearchFailure::None;
    int httpStatus = 0;
};

// The only way to the search server: one page of at most 20 hits per call,
// authenticated with the credentials of the environment file.
class SolrApiClient
{
public:
    // The largest answer read, once inflated when it comes compressed; a
    // page of 20 hits is far smaller.
    static constexpr qint64 kMaxAnswerBytes = 32 * 1024 * 1024;

    // `root` is scheme, host and port of the server; `network` is the
    // program's network access and `environment` the table that holds the
    // credentials, both kept by whoever made this client and outliving it;
    // `deadlines` bound every request.
    SolrApiClient(QNetworkAccessManager &network, const Environment &environment, QUrl root,
                  http_transfer::Deadlines deadlines = http_transfer::Deadlines::standard());
    // A client used on its own, with a network access of its own.
    SolrApiClient(const Environment &environment, QUrl root,
                  http_transfer::Deadlines deadlines = http_transfer::Deadlines::standard());
    ~SolrApiClient();

    // The build's search server.
    static QUrl defaultRoot();

    // Completes with the decoded answer, or with nothing when the server gave
    // no usable answer (then `failure`, if given, says why). Throws
    // EnvNotLoadedError, without sending anything, when the environment file
    // was never loaded. `abort` stops the request (SearchFailure::Cancelled).
    QCoro::Task<std::optional<SolrApiResponse>>
    fetchSolrResponse(QString query, std::optional<qint64> start = std::nullopt,
                      SearchFailureInfo *failure = nullptr,
                      std::shared_ptr<http_transfer::AbortHandle> abort = nullptr) const;

    // The answer model from the body as received: read in the character set
    // its Content-Type names (see http_transfer::decodeBody), straight from the
    // bytes when that is UTF-8. Throws on text that is not valid in that
    // character set, on bad JSON and on a wrong shape.
    static SolrApiResponse readAnswer(const QByteArray &body, const QByteArray &contentType);

    [[nodiscard]] const http_transfer::Deadlines &deadlines() const { return _deadlines; }
    void setDeadlines(http_transfer::Deadlines deadlines) { _deadlines = deadlines; }

    // The exact request URL for a query and start offset.
    [[nodiscard]] QUrl requestUrl(const QString &query, std::optional<qint64> start) const;

private:
    std::unique_ptr<QNetworkAccessManager> _ownNetwork; // only for a client used on its own
    QNetworkAccessManager *_network;
    const Environment *_environment;
    QUrl _root;
    http_transfer::Deadlines _deadlines;
};

} // namespace orvet
