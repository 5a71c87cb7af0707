/*
 * Builds the search URL, sends it with the credentials and sorts what comes back into an answer or
 * one kind of failure. fetchSolrResponse() drives it all: it reads the credentials, takes the URL
 * from requestUrl(), awaits the transfer, judges first how the transfer ended and then the HTTP
 * status, and gives the body of a 200 to readAnswer(). The outcome of a search is kept in no
 * member, so calls share just the network, the environment, the root and the deadlines.
 */
#include "search/solr_api_client.h"

#include "build_settings.h"
#include "core/env_file.h"
#include "core/http_transfer.h"
#include "core/json_reader.h"
#include "core/network.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace orvet {

SolrApiClient::SolrApiClient(QNetworkAccessManager &network, const Environment &environment,
                             QUrl root, http_transfer::Deadlines deadlines)
    : _network(&network), _environment(&environment), _root(std::move(root)), _deadlines(deadlines)
{
}

// _network is taken from _ownNetwork, which works because _ownNetwork is declared first and so is
// initialized first. Keep that order in the class.
SolrApiClient::SolrApiClient(const Environment &environment, QUrl root,
                             http_transfer::Deadlines deadlines)
    : _ownNetwork(makeNetworkAccess()), _network(_ownNetwork.get()), _environment(&environment),
      _root(std::move(root)), _deadlines(deadlines)
{
}

// Defined here because the header only forward-declares QNetworkAccessManager, and the unique_ptr
// needs the complete type to delete it.
SolrApiClient::~SolrApiClient() = default;

QUrl SolrApiClient::defaultRoot()
{
    return QUrl(QString::fromUtf8(build::solrBaseUrl) + QStringLiteral(":8983"));
}

QUrl SolrApiClient::requestUrl(const QString &query, std::optional<qint64> start) const
{
    // The list order is the order in the URL. Without a start offset the first page is asked for
    // (start=0); with pages of 20 rows, the third page is start=40.
    const std::pair<const char *, QString> parameters[] = {
        {"hl.fl", QStringLiteral("obj_titr_t,obj_cont_t")},
        {"hl.simple.post", QStringLiteral("</b>")},
        {"hl.simple.pre", QStringLiteral("<b>")},
        {"hl", QStringLiteral("true")},
        {"q.op", QStringLiteral("AND")},
        {"q", query},
        {"rows", QStringLiteral("20")},
        {"start", QString::number(start.value_or(0))},
        {"sort", QStringLiteral("ordre_i asc,score desc,dpub_dt desc")},
        {"wt", QStringLiteral("json")},
    };
    // Every byte but ASCII letters, digits and - . _ ~ is percent-encoded, so
    // whatever the user types stays inside the value of q.
    QByteArray encoded = _root.toEncoded(QUrl::StripTrailingSlash) + "/solr/orv2023/select?";
    bool first = true;
    // Keys go in as written, since they need no encoding; values are encoded. The query `a&b c`
    // gives `q=a%26b%20c`, so its & cannot open a new parameter.
    for (const auto &[key, value] : parameters) {
        if (!first)
            encoded += '&';
        first = false;
        encoded += key;
        encoded += '=';
        encoded += value.toUtf8().toPercentEncoding();
    }
    // The text is already encoded, so it is parsed strictly: nothing is corrected silently, and a
    // malformed root gives an invalid URL, which fetchSolrResponse() checks for.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

SolrApiResponse SolrApiClient::readAnswer(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = http_transfer::charsetOf(contentType);
    if (charset == "utf-8" || charset == "utf8") {
        // The JSON reader checks UTF-8 itself (a malformed byte is a syntax
        // error), so the bytes need no copy into UTF-16 and back.
        return SolrApiResponse::fromJson(body);
    }
    // Any other character set goes through UTF-16 and is written out again as UTF-8, the one
    // encoding the JSON reader takes.
    const std::optional<QString> text = http_transfer::decodeBody(body, contentType);
    if (!text)
        throw ModelError("the answer is not valid in its character set");
    return SolrApiResponse::fromJson(json::paddedUtf8(*text));
}

QCoro::Task<std::optional<SolrApiResponse>>
SolrApiClient::fetchSolrResponse(QString query, std::optional<qint64> start,
                                 SearchFailureInfo *failure,
                                 std::shared_ptr<http_transfer::AbortHandle> abort) const
{
    // Fills the caller's failure record, if there is one, and gives the empty result to return.
    // The pointer is used after the request has been awaited, so the record must live until the
    // task completes.
    auto fail = [failure](SearchFailure kind, int status = 0) {
        if (failure)
            *failure = {kind, status};
        return std::optional<SolrApiResponse>();
    };

    // Read at every call; throws when the environment was never loaded.
    const std::optional<QString> user = _environment->value(QStringLiteral("SOLR_USERNAME"));
    const std::optional<QString> password = _environment->value(QStringLiteral("SOLR_PASSWORD"));

    // An invalid URL ends the search before anything is sent, with status 0.
    const QUrl url = requestUrl(query, start);
    if (!url.isValid())
        co_return fail(SearchFailure::UnreadableAnswer);

    QNetworkRequest request(url);
    // An installation without credentials sends none; the server then
    // refuses the request, which the user is told.
    if (user && password) {
        // Basic authentication: user name and password joined by a colon, as UTF-8, then in
        // base64. Both must be present; one alone sends no header.
        const QByteArray pair = (*user + u':' + *password).toUtf8();
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }

    // A named argument: g++ 12 destroys a braced temporary passed by value to a
    // coroutine twice.
    http_transfer::Limits limits{_deadlines, kMaxAnswerBytes, std::move(abort)};
    const http_transfer::BytesReply received =
        co_await http_transfer::getBytes(*_network, request, std::move(limits));
    const http_transfer::TextReply &reply = received.reply;
    using http_transfer::Outcome;
    // An outcome that settles the matter returns at once. The others go on to the status tests
    // below, so a 401 whose body was cut still reports refused credentials and not a broken
    // transfer.
    switch (reply.outcome) {
    case Outcome::Complete:
        break;
    case Outcome::Aborted:
        co_return fail(SearchFailure::Cancelled, reply.status);
    case Outcome::TimedOut:
        co_return fail(SearchFailure::NotAnswering, reply.status);
    case Outcome::TooLarge:
        co_return fail(SearchFailure::TooLarge, reply.status);
    case Outcome::InflatedTooLarge:
        co_return fail(SearchFailure::InflatedTooLarge, reply.status);
    case Outcome::Unreachable:
        co_return fail(SearchFailure::Unreachable);
    case Outcome::NoHttpAnswer:
        co_return fail(SearchFailure::NoHttpAnswer);
    case Outcome::SecureChannelFailed:
        co_return fail(SearchFailure::SecureChannelFailed);
    case Outcome::Cut:
    case Outcome::BadEncoding:
        // Only a 200 needs its body: any other status says enough.
        if (reply.status == 200)
            co_return fail(reply.outcome == Outcome::Cut ? SearchFailure::TransferCut
                                                         : SearchFailure::BadCompression,
                           reply.status);
        break;
    case Outcome::Refused:
    case Outcome::WriteFailed:
        break; // streamed transfers only
    }
    // From here on a status other than 200 ends the search, 401 and 403 with kinds of their own,
    // so the body of an error page is never parsed.
    if (reply.status == 401)
        co_return fail(SearchFailure::CredentialsRefused, reply.status);
    if (reply.status == 403)
        co_return fail(SearchFailure::AccessRefused, reply.status);
    if (reply.status != 200)
        co_return fail(SearchFailure::UnexpectedStatus, reply.status);
    // Covers the reading of the body alone. The exception for an environment never loaded is
    // raised above, outside this block, and reaches the caller.
    try {
        std::optional<SolrApiResponse> answer = readAnswer(received.body, received.contentType);
        // Resets a record the caller may be reusing, so that a success does not leave the failure
        // of an earlier search in it.
        if (failure)
            *failure = {};
        co_return answer;
    } catch (const std::exception &) { // JSON syntax or model shape
        co_return fail(SearchFailure::UnreadableAnswer, reply.status);
    }
}

} // namespace orvet
