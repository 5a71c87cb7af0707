#pragma once

#include "models/solr_api_response.h"

#include <QCoroTask>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

namespace orvet {

// Why a search gave no usable answer, for the message the user reads.
enum class SearchFailure
{
    None,
    CredentialsRefused, // 401 or 403
    Unreachable,        // no connection, time-out or broken transfer
    UnexpectedStatus,   // any other status than 200
    UnreadableAnswer,   // not text, not JSON, or not the expected shape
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
    // `root` is scheme, host and port of the server; `manager` defaults to
    // the process's network access.
    explicit SolrApiClient(QUrl root = defaultRoot(), QNetworkAccessManager *manager = nullptr);

    // The shared instance, created on first use.
    static SolrApiClient &instance();
    static QUrl defaultRoot();

    // Completes with the decoded answer, or with nothing when the server gave
    // no usable answer (then `failure`, if given, says why). Throws
    // EnvNotLoadedError, without sending anything, when the environment file
    // was never loaded.
    QCoro::Task<std::optional<SolrApiResponse>>
    fetchSolrResponse(QString query, std::optional<qint64> start = std::nullopt,
                      SearchFailureInfo *failure = nullptr) const;

    // The exact request URL for a query and start offset.
    [[nodiscard]] QUrl requestUrl(const QString &query, std::optional<qint64> start) const;

private:
    static SolrApiClient *_instance;
    QUrl _root;
    QNetworkAccessManager *_manager;
};

} // namespace orvet
