#include "core/http_transfer.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace orvet::http_transfer {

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

// How much of a body the network layer may hold before we read it (see
// readBufferBytes). Without a bound it reads the socket as fast as the server
// sends, whatever we do with the bytes. It inflates each compressed piece it
// receives once to count its bytes (into a scratch buffer, at a cost in time
// only), so a compressed body is held in smaller pieces: at the most deflate
// allows (about 1000 to 1) a piece then costs the inflating of some 64 MB
// before we see its size.
constexpr qint64 kCompressedReadBufferBytes = 64 * 1024;

// Where a body goes: kept (getBytes), or handed on as it comes (getStreamed).
struct Sink
{
    BodySink write;
    Progress progress;
    // Only the body of a successful answer is read.
    bool successOnly = false;
};

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Hands what the reply holds to the sink, a piece at a time (a compressed
// body is inflated as it is read, and never further than the cap allows);
// `received` counts the bytes handed on. The outcome that ends the transfer,
// if any: over `cap` (0 for none), nothing of the piece is handed on.
std::optional<Outcome> readHeld(QNetworkReply &reply, QByteArray &piece, qint64 &received,
                                qint64 cap, const BodySink &write, Outcome overCap)
{
    while (reply.bytesAvailable() > 0) {
        // The size of what the layer holds, already inflated when it counts
        // ahead: over the cap, nothing of it needs reading.
        if (cap > 0 && received + reply.bytesAvailable() > cap)
            return overCap;
        const qint64 room = cap > 0 ? cap - received + 1 : pieceBytes;
        const qint64 read = reply.read(piece.data(), std::min(pieceBytes, room));
        if (read <= 0)
            break;
        if (cap > 0 && received + read > cap)
            return overCap;
        if (!write(piece.constData(), read))
            return Outcome::WriteFailed;
        received += read;
    }
    return std::nullopt;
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

// Sends `request` and hands its body to `sink` within `limits`: the engine of
// every GET. The body is the sink's; the content type comes with the reply.
QCoro::Task<BytesReply> transfer(QNetworkAccessManager &manager, QNetworkRequest request,
                                 Limits limits, Sink sink)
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
    r->setReadBufferSize(readBufferBytes);

    BytesReply answer;
    TextReply &result = answer.reply;
    ReplyStop<Outcome> stop(r);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto statusOf = [r] {
        const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() ? status.toInt() : 0;
    };

    // One timer for the whole exchange; one for silence, armed first with the
    // wait for the headers, then re-armed with each piece of the body.
    QTimer total;
    QTimer silence;
    total.setSingleShot(true);
    silence.setSingleShot(true);
    const Deadlines &deadlines = limits.deadlines;
    MissedDeadline whole{Deadline::Total, deadlines.total};
    MissedDeadline quiet{Deadline::Answer, deadlines.answer};
    const auto expire = [&](const MissedDeadline &missed) {
        if (!stop.reason)
            result.missed = missed;
        stop(Outcome::TimedOut);
    };
    QObject::connect(&total, &QTimer::timeout, &ours, [&] { expire(whole); });
    QObject::connect(&silence, &QTimer::timeout, &ours, [&] { expire(quiet); });
    const auto rearm = [&](Deadline which, std::chrono::milliseconds limit) {
        quiet = {which, limit};
        if (limit.count() > 0)
            silence.start(limit);
        else
            silence.stop();
    };
    rearm(Deadline::Answer, deadlines.answer);
    if (deadlines.total.count() > 0)
        total.start(deadlines.total);

    // The most read: the cap, and once announced the length of a body sent
    // as is (0 for none).
    qint64 cap = limits.maxBytes;
    bool compressed = false;
    // Past the cap: an answer too large as sent, or one that inflates too far.
    const auto overCap = [&] { return compressed ? Outcome::InflatedTooLarge : Outcome::TooLarge; };
    // An error status's body, when only a success's is wanted.
    const auto refused = [&] { return sink.successOnly && !isSuccess(statusOf()); };
    // Once per answer: a redirect's, then the final one's.
    QObject::connect(r, &QNetworkReply::metaDataChanged, &ours, [&, r] {
        rearm(Deadline::Idle, deadlines.idle);
        cap = limits.maxBytes;
        result.announcedBytes = -1;
        compressed = isCompressed(*r);
        if (compressed)
            r->setReadBufferSize(kCompressedReadBufferBytes);
        bool known = false;
        const qint64 announced = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // The announced length is that of the raw body; a compressed one is
        // checked as it inflates.
        if (!known || announced < 0 || compressed)
            return;
        result.announcedBytes = announced;
        if (refused())
            return; // stopped at its first byte
        if (limits.maxBytes > 0 && announced > limits.maxBytes) {
            stop(Outcome::TooLarge);
            return;
        }
        if (announced > 0)
            cap = announced;
        if (limits.totalForLength && isSuccess(statusOf())) {
            whole.after = limits.totalForLength(announced);
            total.start(std::max(std::chrono::milliseconds(0),
                                 whole.after - std::chrono::milliseconds(elapsed.elapsed())));
        }
    });
    // Each piece is read as it comes, within the cap (see readHeld). A read
    // inflates, and may report a body that does not inflate: `reading` is
    // set meanwhile, so that the report does not read again.
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    bool reading = false;
    const auto readIn = [&, r]() -> std::optional<Outcome> {
        if (refused())
            return Outcome::Refused;
        reading = true;
        const std::optional<Outcome> end =
            readHeld(*r, piece, result.bodyBytes, cap, sink.write, overCap());
        reading = false;
        return end;
    };
    QObject::connect(r, &QNetworkReply::readyRead, &ours, [&] {
        rearm(Deadline::Idle, deadlines.idle);
        if (stop.reason)
            return; // left in the network layer, which then reads no more
        if (const std::optional<Outcome> end = readIn()) {
            stop(*end);
            return;
        }
        if (sink.progress)
            sink.progress(result.bodyBytes, result.announcedBytes);
    });
    // A compressed body that does not inflate is reported without finishing
    // the reply, which then waits for the rest of a transfer it no longer
    // reads: that failure ends the transfer now, with what came before it.
    // (An error status Qt has no name for is reported the same way, once its
    // whole body is in.) Other failures finish the reply themselves.
    QObject::connect(
        r, &QNetworkReply::errorOccurred, &ours, [&](QNetworkReply::NetworkError error) {
            if (stop.reason || error != QNetworkReply::UnknownContentError || !compressed)
                return;
            if (!reading) {
                if (const std::optional<Outcome> end = readIn()) {
                    stop(*end);
                    return;
                }
            }
            stop(outcomeOfError(error, statusOf()));
        });
    QObject::connect(r, &QNetworkReply::downloadProgress, &ours,
                     [&] { rearm(Deadline::Idle, deadlines.idle); });

    {
        const AbortBinding binding(limits.abort, [&stop] { stop(Outcome::Aborted); });
        if (!r->isFinished())
            co_await static_cast<QNetworkReply *>(r);
    }
    total.stop();
    silence.stop();

    result.status = statusOf();
    result.errorString = r->errorString();
    // What the reply still holds, read as the rest was (not the body of an
    // error status that only a success's is wanted).
    if (!stop.reason && !refused())
        stop.reason = readIn();
    result.outcome = stop.reason ? *stop.reason : outcomeOfError(r->error(), result.status);
    result.timedOut = result.outcome == Outcome::TimedOut;
    if (!result.timedOut)
        result.missed.reset();
    result.complete = result.outcome == Outcome::Complete && r->error() == QNetworkReply::NoError;
    answer.contentType = r->rawHeader("Content-Type");
    co_return answer;
}

} // namespace

QCoro::Task<BytesReply> getBytes(QNetworkAccessManager &manager, QNetworkRequest request,
                                 Limits limits)
{
    QByteArray body;
    Sink sink;
    sink.write = [&body](const char *data, qint64 size) {
        body.append(data, size);
        return true;
    };
    BytesReply result =
        co_await transfer(manager, std::move(request), std::move(limits), std::move(sink));
    // Only a whole answer is kept.
    if (result.reply.outcome == Outcome::Complete)
        result.body = std::move(body);
    co_return result;
}

QCoro::Task<TextReply> getStreamed(QNetworkAccessManager &manager, QNetworkRequest request,
                                   Limits limits, BodySink sink, Progress progress)
{
    Sink streamed{std::move(sink), std::move(progress), true};
    BytesReply result =
        co_await transfer(manager, std::move(request), std::move(limits), std::move(streamed));
    co_return std::move(result.reply);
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

} // namespace orvet::http_transfer
