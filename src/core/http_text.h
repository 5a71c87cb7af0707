#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace orvet::http_text {

// Stops a reply once, for the first reason given (kept in `reason`). The
// abort is queued: it finishes the reply, which resumes and ends the
// coroutine awaiting it, and that must not happen inside a timer's or a
// signal's call.
template<typename Reason> class ReplyStop
{
public:
    explicit ReplyStop(QNetworkReply *reply) : _reply(reply) {}

    void operator()(Reason why)
    {
        if (reason)
            return;
        reason = why;
        QMetaObject::invokeMethod(
            _reply, [r = _reply] { r->abort(); }, Qt::QueuedConnection);
    }

    std::optional<Reason> reason;

private:
    QNetworkReply *_reply;
};

// The charset parameter of a Content-Type value, lower-cased; empty if none.
QByteArray charsetOf(const QByteArray &contentType);

// Decodes a response body in the character set its Content-Type names, or as
// ISO-8859-1 when it names none or one we cannot read. Bytes that are not
// valid in that character set give nothing: they are never replaced.
std::optional<QString> decodeBody(const QByteArray &body, const QByteArray &contentType);

// How long a GET may take before it is given up. Each limit is off when zero.
struct Deadlines
{
    // From sending the request to the status line and headers.
    std::chrono::milliseconds answer{0};
    // Between two pieces of the body, once the headers are in.
    std::chrono::milliseconds idle{0};
    // The whole exchange, from sending to the last byte.
    std::chrono::milliseconds total{0};

    // What every request to our servers gets: an answer within 10 s, no
    // silence of 10 s in the body, 30 s in all.
    static Deadlines standard();
};

// Lets the one who started a GET stop it; shared between both sides, so it
// may outlive the request or be used before it starts.
class AbortHandle
{
public:
    // Stops the request (now, or at once when it starts later). Idempotent.
    void abort();
    [[nodiscard]] bool isAborted() const { return _aborted; }

private:
    friend class AbortBinding;
    bool _aborted = false;
    std::function<void()> _onAbort;
};

// What a GET is allowed.
struct Limits
{
    Deadlines deadlines;
    // The most body bytes read (after any decompression), 0 for no cap. A
    // larger answer is stopped as soon as it shows (announced length, bytes
    // received, or bytes inflated from a compressed body, whatever its ratio)
    // and never kept whole in memory.
    qint64 maxBytes = 0;
    std::shared_ptr<AbortHandle> abort;
};

// Why a GET ended.
enum class Outcome
{
    Complete,    // the whole answer arrived (any status)
    Unreachable, // no connection could be made
    // Connected, but no status line came: the server closed the connection
    // first, or sent something that is not HTTP (the network layer reports
    // both as a closed connection).
    NoHttpAnswer,
    SecureChannelFailed, // the TLS handshake failed (certificate refused)
    TimedOut,            // a deadline was reached
    Cut,                 // the status came, then the transfer broke
    // The compressed body is corrupt; without a cap, also one that inflates
    // faster than the network layer's guard against decompression bombs
    // allows (with a cap, only its size counts: InflatedTooLarge).
    BadEncoding,
    TooLarge,         // the body as sent exceeds Limits::maxBytes
    InflatedTooLarge, // a compressed body inflates past Limits::maxBytes
    Aborted,          // stopped through the AbortHandle
};

// What one GET gave, read as text.
struct TextReply
{
    int status = 0;        // the HTTP status; 0 when no HTTP answer came
    bool complete = false; // the whole body arrived without a network error
    bool timedOut = false; // given up after a deadline
    Outcome outcome = Outcome::Unreachable;
    QString errorString;         // the network layer's description of a failure
    std::optional<QString> text; // the body in its character set (see decodeBody)
};

// Sends `request` and waits for the whole answer within `limits`. Never
// throws for network or HTTP failures.
QCoro::Task<TextReply> getText(QNetworkAccessManager &manager, QNetworkRequest request,
                               Limits limits);

// The same with one overall time-out (none when zero) and no size cap.
QCoro::Task<TextReply> getText(QNetworkAccessManager &manager, QNetworkRequest request,
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

// A whole body of at most `maxBytes` bytes (0 for no cap), without decoding
// it as text: for documents read as UTF-8 whatever they announce, such as a
// small manifest (`Limits{Deadlines::standard(), 64 * 1024}`). `text` of the
// result stays empty; the bytes are in `body`.
struct BytesReply
{
    TextReply reply;
    QByteArray body;
    QByteArray contentType;
};
QCoro::Task<BytesReply> getBytes(QNetworkAccessManager &manager, QNetworkRequest request,
                                 Limits limits);

} // namespace orvet::http_text
