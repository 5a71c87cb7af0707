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

namespace orvet::http_transfer {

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
    // and never kept whole in memory. A body sent as is (not compressed) is
    // never read past the length it announced either.
    qint64 maxBytes = 0;
    std::shared_ptr<AbortHandle> abort;
    // When set, the whole exchange's deadline once a successful answer
    // announces the length of a body sent as is: the deadline for that
    // length, counted from the request's start, in place of
    // deadlines.total. A length over maxBytes is refused first.
    std::function<std::chrono::milliseconds(qint64 announcedBytes)> totalForLength = {};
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
    // The body as sent exceeds Limits::maxBytes (as announced, or as it
    // comes), or the length it announced.
    TooLarge,
    InflatedTooLarge, // a compressed body inflates past Limits::maxBytes
    Aborted,          // stopped through the AbortHandle
    // A streamed GET only: an error status, whose body is not read.
    Refused,
    WriteFailed, // a streamed GET only: its sink did not take a piece of the body
};

// The deadlines of Deadlines, by name.
enum class Deadline
{
    Answer,
    Idle,
    Total,
};

// A deadline that ended a transfer, and how long it was.
struct MissedDeadline
{
    Deadline which = Deadline::Total;
    std::chrono::milliseconds after{0};
};

// What one GET gave, whatever became of its body: the outcome of every
// transfer. `text` is set by getText only.
struct TextReply
{
    int status = 0;        // the HTTP status; 0 when no HTTP answer came
    bool complete = false; // the whole body arrived without a network error
    bool timedOut = false; // given up after a deadline
    Outcome outcome = Outcome::Unreachable;
    std::optional<MissedDeadline> missed; // which deadline, when timedOut
    QString errorString;                  // the network layer's description of a failure
    // The length announced for a body sent as is; -1 when none was, or the
    // body came compressed.
    qint64 announcedBytes = -1;
    // The body bytes read (after any decompression) and kept or handed on;
    // past a cap, not the bytes refused.
    qint64 bodyBytes = 0;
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

// Where a streamed body goes, a piece at a time as it is read: false stops
// the transfer (Outcome::WriteFailed).
using BodySink = std::function<bool(const char *data, qint64 size)>;
// The body bytes handed on so far, and the announced length (-1 when none
// was, or the body comes compressed).
using Progress = std::function<void(qint64 received, qint64 total)>;

// The same as getBytes for a body of any size: handed to `sink` as it comes,
// in pieces of at most pieceBytes, never held whole; the network layer holds
// at most readBufferBytes of it meanwhile and reads no faster than the sink
// takes it. Only the body of a successful (2xx) answer is read: an error
// status ends the transfer before its body (Outcome::Refused). Neither
// `text` nor anything else of the body is kept.
QCoro::Task<TextReply> getStreamed(QNetworkAccessManager &manager, QNetworkRequest request,
                                   Limits limits, BodySink sink, Progress progress = {});

// The largest piece handed to a sink, and the most of a body the network
// layer holds before it is read.
inline constexpr qint64 pieceBytes = 64 * 1024;
inline constexpr qint64 readBufferBytes = 256 * 1024;

} // namespace orvet::http_transfer
