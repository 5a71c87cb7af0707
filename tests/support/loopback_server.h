/*
 * Accepts connections on the loopback address, cuts the head of each request out of the received
 * bytes, and hands it to a handler whose reply decides what is sent back and when. All of this
 * runs from Qt signals, so a test needs a running event loop for a request to be answered. The
 * parsed request is recorded before the handler is called, so the list already includes it there.
 * Reply bytes go out unchanged, which lets a test send a malformed or truncated response as easily
 * as a well-formed one.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>

// A real HTTP/1.1 server on 127.0.0.1 and an ephemeral port, answering each
// request with bytes that the test chooses, and keeping the bytes of every
// request it received.
class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray raw; // request line and headers, as received
        QByteArray method;
        QByteArray target;                    // path and query, still percent-encoded
        QList<QByteArray> headerNames;        // lower case, in order
        QMap<QByteArray, QByteArray> headers; // lower-case name -> value
    };
    struct Reply
    {
        QByteArray bytes; // the whole response: status line, headers, body
        // Ignored when dripMs is above zero; silent overrides both.
        int delayMs = 0;  // answer after this long
        // Never answer (the connection stays open until the client leaves).
        bool silent = false;
        // Send the bytes one at a time, one every dripMs, after the first
        // dripAfter bytes sent at once.
        int dripMs = 0;
        // With 100 bytes, dripAfter 60 and dripMs 10, 60 bytes go at once, the other 40 take about
        // 400 ms, and the next tick closes the connection.
        qsizetype dripAfter = 0;
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit LoopbackServer(Handler handler = {}, QObject *parent = nullptr)
        : QObject(parent), _handler(std::move(handler))
    {
        connect(&_server, &QTcpServer::newConnection, this, &LoopbackServer::_accept);
        // Port 0 lets the system pick a free port, which port() and root() then report.
        _server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }

    void setHandler(Handler handler) { _handler = std::move(handler); }
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }
    [[nodiscard]] QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    // Refers to the live list, which grows as requests arrive; copy it to keep a snapshot.
    [[nodiscard]] const QList<Request> &requests() const { return _requests; }

    // A complete response with a Content-Length and Connection: close.
    static QByteArray response(int status, const QByteArray &body,
                               const QByteArray &contentType = "application/json; charset=utf-8",
                               const QList<QByteArray> &extraHeaders = {})
    {
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + " " + reason(status) + "\r\n";
        if (!contentType.isEmpty())
            bytes += "Content-Type: " + contentType + "\r\n";
        // Each entry is a whole "Name: value" line without its line ending.
        for (const QByteArray &header : extraHeaders)
            bytes += header + "\r\n";
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        bytes += "Connection: close\r\n\r\n";
        return bytes + body;
    }

private:
    static QByteArray reason(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

    void _accept()
    {
        // One signal can stand for several waiting connections, so the queue is drained.
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            // Belongs to this connection: it gathers a head that arrives in several reads, and the
            // disconnected handler frees it.
            auto *buffer = new QByteArray;
            connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                delete buffer;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // The 4 keeps the blank line in raw: "GET / HTTP/1.1" ends at 14, so 18 bytes are
                // taken.
                Request request = parse(buffer->left(end + 4));
                buffer->remove(0, end + 4);
                _requests.append(request);
                Reply reply = _handler ? _handler(request) : Reply{response(404, "")};
                if (reply.silent)
                    return;
                if (reply.dripMs > 0) {
                    // A child of the socket, so the dripping stops when the socket is deleted.
                    auto *timer = new QTimer(socket);
                    socket->write(reply.bytes.left(reply.dripAfter));
                    connect(timer, &QTimer::timeout, socket,
                            [socket, timer, bytes = reply.bytes,
                             sent = std::min(reply.dripAfter, reply.bytes.size())]() mutable {
                                if (sent < bytes.size()) {
                                    socket->write(bytes.mid(sent++, 1));
                                } else {
                                    timer->stop();
                                    socket->disconnectFromHost();
                                }
                            });
                    timer->start(reply.dripMs);
                    return;
                }
                auto send = [socket, bytes = reply.bytes] {
                    socket->write(bytes);
                    socket->flush();
                    // Closes only after the pending bytes are written, so the reply is not cut
                    // short.
                    socket->disconnectFromHost();
                };
                // With the socket as context, a delayed send is dropped if the client has left and
                // the socket is gone.
                if (reply.delayMs > 0)
                    QTimer::singleShot(reply.delayMs, socket, send);
                else
                    send();
            });
        }
    }

    static Request parse(const QByteArray &raw)
    {
        Request request;
        request.raw = raw;
        const QList<QByteArray> lines = raw.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        // value() gives an empty array for a missing part, so a malformed request line leaves
        // fields empty.
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            request.headerNames.append(name);
            // A repeated header keeps its last value here, while headerNames lists every
            // occurrence.
            request.headers.insert(name, line.mid(colon + 1).trimmed());
        }
        return request;
    }

    QTcpServer _server;
    Handler _handler;
    QList<Request> _requests;
};
