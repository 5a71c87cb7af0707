#include "core/http_text.h"

#include <QCoroNetworkReply>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

namespace orvet::http_text {

QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.mid(1, value.size() - 2);
        return value.trimmed().toLower();
    }
    return {};
}

std::optional<QString> decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    QStringDecoder decoder;
    if (!charset.isEmpty())
        decoder = QStringDecoder(charset.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);

    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

Deadlines Deadlines::standard()
{
    using namespace std::chrono_literals;
    return {10s, 10s, 30s};
}

void AbortHandle::abort()
{
    _aborted = true;
    if (const std::function<void()> onAbort = std::exchange(_onAbort, nullptr))
        onAbort();
}

// Ties a handle to one running request for as long as it runs.
class AbortBinding
{
public:
    AbortBinding(std::shared_ptr<AbortHandle> handle, std::function<void()> onAbort)
        : _handle(std::move(handle))
    {
        if (!_handle)
            return;
        _handle->_onAbort = std::move(onAbort);
        if (_handle->_aborted)
            _handle->_onAbort();
    }
    ~AbortBinding()
    {
        if (_handle)
            _handle->_onAbort = nullptr;
    }
    AbortBinding(const AbortBinding &) = delete;
    AbortBinding &operator=(const AbortBinding &) = delete;

private:
    std::shared_ptr<AbortHandle> _handle;
};

namespace {

// How much of a body the network layer may hold before we read it. Without a
// bound it reads the socket as fast as the server sends, whatever we do with
// the bytes. It inflates each compressed piece it receives once to count its
// bytes (into a scratch buffer, at a cost in time only), so a compressed body
// is held in smaller pieces: at the most deflate allows (about 1000 to 1) a
// piece then costs the inflating of some 64 MB before we see its size.
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr qint64 kCompressedReadBufferBytes = 64 * 1024;
// The most read from the reply at once: a compressed body is inflated as it
// is read, and never further than the cap allows.
constexpr qint64 kReadPieceBytes = 64 * 1024;

// Moves what the reply holds into `body`, a piece at a time; false, with
// `body` holding no more than maxBytes + 1 bytes, once the body exceeds
// maxBytes (0 for no cap).
bool readHeld(QNetworkReply &reply, QByteArray &body, qint64 maxBytes)
{
    while (reply.bytesAvailable() > 0) {
        // The size of what the layer holds, already inflated when it counts
        // ahead: over the cap, nothing of it needs reading.
        if (maxBytes > 0 && body.size() + reply.bytesAvailable() > maxBytes)
            return false;
        const qint64 room = maxBytes > 0 ? maxBytes - body.size() + 1 : kReadPieceBytes;
        const QByteArray piece = reply.read(std::min(kReadPieceBytes, room));
        if (piece.isEmpty())
            break;
        body += piece;
        if (maxBytes > 0 && body.size() > maxBytes)
            return false;
    }
    return true;
}

bool isCompressed(const QNetworkReply &reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity";
}

Outcome outcomeOfError(QNetworkReply::NetworkError error, int status)
{
    switch (error) {
    case QNetworkReply::NoError:
        return Outcome::Complete;
    case QNetworkReply::SslHandshakeFailedError:
        return Outcome::SecureChannelFailed;
    case QNetworkReply::RemoteHostClosedError:
        // Also what comes of a status line that is not HTTP: the network
        // layer drops the connection and says it was closed.
        return status == 0 ? Outcome::NoHttpAnswer : Outcome::Cut;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return status == 0 ? Outcome::Unreachable : Outcome::Complete; // a redirect not followed
    case QNetworkReply::UnknownContentError:
        // With a success status, only a body that does not inflate (corrupt,
        // or past Qt's ratio guard against decompression bombs); with an
        // error status, a 4xx that Qt has no name for.
        return status >= 200 && status < 300 ? Outcome::BadEncoding : Outcome::Complete;
    case QNetworkReply::ProtocolFailure:
        // Garbled HTTP.
        return status == 0 ? Outcome::NoHttpAnswer : Outcome::Cut;
    default:
        break;
    }
    if (status == 0)
        return Outcome::Unreachable;
    // HTTP error statuses come as errors too, with their whole body.
    if (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownServerError)
        return Outcome::Complete;
    return Outcome::Cut;
}

} // namespace

QCoro::Task<BytesReply> getBytes(QNetworkAccessManager &manager, QNetworkRequest request,
                                 Limits limits)
{
    // With a cap, the size of what a compressed body inflates to is checked
    // here, whatever its ratio: the network layer's own guard against
    // decompression bombs, which would refuse a high ratio as a failure of
    // its own, is left to requests without one.
    if (limits.maxBytes > 0)
        request.setDecompressedSafetyCheckThreshold(-1);
    // Never r->disconnect(): that would also cut Qt's own link to the
    // network thread, and an abort would then never reach it, leaving the
    // request to hold one of the host's connections. Our own connections
    // have `ours` as context and end with this frame.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        manager.get(request), [](QNetworkReply *r) { r->deleteLater(); });
    QNetworkReply *const r = reply.get();
    const QObject ours;
    r->setReadBufferSize(kReadBufferBytes);

    BytesReply result;
    ReplyStop<Outcome> stop(r);

    // One timer for the whole exchange; one for silence, armed first with the
    // wait for the headers, then re-armed with each piece of the body.
    QTimer total;
    QTimer silence;
    total.setSingleShot(true);
    silence.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, &ours, [&stop] { stop(Outcome::TimedOut); });
    QObject::connect(&silence, &QTimer::timeout, &ours, [&stop] { stop(Outcome::TimedOut); });
    const Deadlines &deadlines = limits.deadlines;
    const auto rearm = [&silence](std::chrono::milliseconds limit) {
        if (limit.count() > 0)
            silence.start(limit);
        else
            silence.stop();
    };
    rearm(deadlines.answer);
    if (deadlines.total.count() > 0)
        total.start(deadlines.total);

    const qint64 maxBytes = limits.maxBytes;
    bool compressed = false;
    // Past the cap: an answer too large as sent, or one that inflates too far.
    const auto overCap = [&] { return compressed ? Outcome::InflatedTooLarge : Outcome::TooLarge; };
    QObject::connect(r, &QNetworkReply::metaDataChanged, &ours, [&, r] {
        rearm(deadlines.idle);
        compressed = isCompressed(*r);
        if (compressed)
            r->setReadBufferSize(kCompressedReadBufferBytes);
        bool known = false;
        const qint64 announced = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // The announced length is that of the raw body; a compressed one is
        // checked as it inflates below.
        if (maxBytes > 0 && known && announced > maxBytes && !compressed)
            stop(Outcome::TooLarge);
    });
    // Each piece is read as it comes, within the cap (see readHeld). A read
    // inflates, and may report a body that does not inflate: `reading` is
    // set meanwhile, so that the report does not read again.
    bool reading = false;
    const auto readIn = [&, r] {
        reading = true;
        const bool withinCap = readHeld(*r, result.body, maxBytes);
        reading = false;
        return withinCap;
    };
    QObject::connect(r, &QNetworkReply::readyRead, &ours, [&] {
        rearm(deadlines.idle);
        if (stop.reason)
            return;
        if (!readIn())
            stop(overCap());
    });
    // A compressed body that does not inflate is reported without finishing
    // the reply, which then waits for the rest of a transfer it no longer
    // reads: that failure ends the transfer now, with what came before it.
    // (An error status Qt has no name for is reported the same way, once its
    // whole body is in.) Other failures finish the reply themselves.
    QObject::connect(
        r, &QNetworkReply::errorOccurred, &ours, [&, r](QNetworkReply::NetworkError error) {
            if (stop.reason || error != QNetworkReply::UnknownContentError || !compressed)
                return;
            if (!reading && !readIn()) {
                stop(overCap());
                return;
            }
            const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            stop(outcomeOfError(error, status.isValid() ? status.toInt() : 0));
        });
    QObject::connect(r, &QNetworkReply::downloadProgress, &ours, [&] { rearm(deadlines.idle); });

    {
        const AbortBinding binding(limits.abort, [&stop] { stop(Outcome::Aborted); });
        if (!r->isFinished())
            co_await static_cast<QNetworkReply *>(r);
    }
    total.stop();
    silence.stop();

    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    TextReply &text = result.reply;
    text.status = status.isValid() ? status.toInt() : 0;
    text.errorString = r->errorString();
    if (!stop.reason && !readIn())
        stop.reason = overCap();
    text.outcome = stop.reason ? *stop.reason : outcomeOfError(r->error(), text.status);
    text.timedOut = text.outcome == Outcome::TimedOut;
    text.complete = text.outcome == Outcome::Complete && r->error() == QNetworkReply::NoError;
    if (text.outcome != Outcome::Complete)
        result.body.clear();
    result.contentType = r->rawHeader("Content-Type");
    co_return result;
}

QCoro::Task<TextReply> getText(QNetworkAccessManager &manager, QNetworkRequest request,
                               Limits limits)
{
    BytesReply bytes = co_await getBytes(manager, std::move(request), std::move(limits));
    TextReply result = std::move(bytes.reply);
    if (result.status != 0 && result.complete)
        result.text = decodeBody(bytes.body, bytes.contentType);
    co_return result;
}

QCoro::Task<TextReply> getText(QNetworkAccessManager &manager, QNetworkRequest request,
                               std::chrono::milliseconds timeout)
{
    Limits limits;
    limits.deadlines.total = timeout;
    co_return co_await getText(manager, std::move(request), std::move(limits));
}

} // namespace orvet::http_text
