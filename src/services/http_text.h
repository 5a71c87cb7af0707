#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace orvet::http_text {

// The charset parameter of a Content-Type value, lower-cased; empty if none.
QByteArray charsetOf(const QByteArray &contentType);

// Decodes a response body in the character set its Content-Type names, or as
// ISO-8859-1 when it names none or one we cannot read. Bytes that are not
// valid in that character set give nothing: they are never replaced.
std::optional<QString> decodeBody(const QByteArray &body, const QByteArray &contentType);

// What one GET gave, read as text.
struct TextReply
{
    int status = 0;              // the HTTP status; 0 when no HTTP answer came
    bool complete = false;       // the whole body arrived
    bool timedOut = false;       // given up after the time-out
    QString errorString;         // the network layer's description of a failure
    std::optional<QString> text; // the body in its character set (see decodeBody)
};

// Sends `request` and waits for the whole answer, giving up after `timeout`
// when one is given. Never throws for network or HTTP failures.
QCoro::Task<TextReply> getText(QNetworkAccessManager &manager, QNetworkRequest request,
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

} // namespace orvet::http_text
