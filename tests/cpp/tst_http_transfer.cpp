#include "core/http_transfer.h"
#include "support/await_task.h"
#include "support/loopback_server.h"
#include "update/installer_file.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace std::chrono_literals;
namespace http_transfer = orvet::http_transfer;

namespace {

// A server on loopback that answers its first request in two parts: the
// first at once, the rest only when sendRest() is called.
class TwoPartServer : public QObject
{
public:
    TwoPartServer(QByteArray first, QByteArray rest)
        : _first(std::move(first)), _rest(std::move(rest))
    {
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    _request += socket->readAll();
                    if (_socket || !_request.contains("\r\n\r\n"))
                        return;
                    _socket = socket;
                    socket->write(_first);
                });
            }
        });
        _server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }

    [[nodiscard]] QUrl url() const
    {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1/update_installer.exe").arg(_server.serverPort()));
    }
    [[nodiscard]] bool restSent() const { return _restSent; }

    void sendRest()
    {
        if (_restSent || !_socket)
            return;
        _restSent = true;
        _socket->write(_rest);
        _socket->disconnectFromHost();
    }

private:
    QTcpServer _server;
    QByteArray _request;
    QByteArray _first;
    QByteArray _rest;
    QPointer<QTcpSocket> _socket;
    bool _restSent = false;
};

// `bytes` in the chunked transfer coding, in chunks of `chunkBytes`.
QByteArray chunked(const QByteArray &bytes, qsizetype chunkBytes)
{
    QByteArray coded;
    for (qsizetype at = 0; at < bytes.size(); at += chunkBytes) {
        const QByteArray chunk = bytes.mid(at, chunkBytes);
        coded += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return coded + "0\r\n\r\n";
}

// Bytes that compress to nothing shorter and repeat nowhere.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(25);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

class TestHttpTransfer : public QObject
{
    Q_OBJECT

    QNetworkAccessManager _network;

private slots:
    void streamsALargeBodyToItsFile_data()
    {
        QTest::addColumn<bool>("withLength");
        QTest::newRow("with a length") << true;
        QTest::newRow("chunked") << false;
    }

    // A body of 8 MiB goes to the installer's file as it comes, in pieces
    // never larger than the engine's: the first half is in the file while
    // the server still holds back the second (it sends it only then), so
    // the whole body is never waited for, nor kept; nothing of it is in the
    // reply. The file holds the bytes sent.
    void streamsALargeBodyToItsFile()
    {
        QFETCH(bool, withLength);
        const QByteArray body = noise(8 * 1024 * 1024);
        const qsizetype half = body.size() / 2;
        // Chunks of an odd size: their bounds fall anywhere in the pieces.
        constexpr qsizetype chunkBytes = 100'003;
        const QByteArray wire = withLength ? body : chunked(body, chunkBytes);
        // The first half of the body, and with chunks the rest of its last chunk.
        qsizetype firstPart = half;
        if (!withLength) {
            const qsizetype chunks = (half + chunkBytes - 1) / chunkBytes;
            const QByteArray chunksOfHalf = chunked(body.left(chunks * chunkBytes), chunkBytes);
            firstPart = chunksOfHalf.size() - 5; // without the last chunk, "0\r\n\r\n"
            QVERIFY(wire.startsWith(chunksOfHalf.left(firstPart)));
        }
        const QByteArray headers =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" +
            (withLength ? "Content-Length: " + QByteArray::number(body.size())
                        : QByteArray("Transfer-Encoding: chunked")) +
            "\r\nConnection: close\r\n\r\n";
        TwoPartServer server(headers + wire.left(firstPart), wire.mid(firstPart));

        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        const std::unique_ptr<orvet::InstallerFile> file =
            orvet::InstallerFile::create(temporary.path());
        qint64 written = 0;
        qint64 largestPiece = 0;
        qint64 onDiskWhenRestSent = -1;
        http_transfer::BodySink sink = [&](const char *data, qint64 size) {
            largestPiece = std::max(largestPiece, size);
            if (!file->write(data, size))
                return false;
            written += size;
            if (written >= half && !server.restSent()) {
                onDiskWhenRestSent = qint64(file->size());
                server.sendRest();
            }
            return true;
        };
        qint64 lastTotal = 0;
        http_transfer::Progress progress = [&](qint64 received, qint64 total) {
            QCOMPARE(received, written);
            lastTotal = total;
        };
        http_transfer::Limits limits{{5s, 5s, 60s}, 512 * 1024 * 1024, {}};

        const http_transfer::TextReply reply = awaitTask(
            http_transfer::getStreamed(_network, QNetworkRequest(server.url()), std::move(limits),
                                       std::move(sink), std::move(progress)));

        QCOMPARE(reply.outcome, http_transfer::Outcome::Complete);
        QVERIFY(reply.complete);
        QCOMPARE(reply.status, 200);
        QVERIFY(!reply.text);
        QCOMPARE(reply.bodyBytes, qint64(body.size()));
        QCOMPARE(reply.announcedBytes, withLength ? qint64(body.size()) : qint64(-1));
        QCOMPARE(lastTotal, reply.announcedBytes);
        QVERIFY(largestPiece > 0);
        QVERIFY(largestPiece <= http_transfer::pieceBytes);
        QVERIFY(onDiskWhenRestSent >= half);
        QVERIFY(onDiskWhenRestSent < body.size());

        QVERIFY(file->finishWriting());
        QCOMPARE(file->size(), std::uint64_t(body.size()));
        QByteArray onDisk(body.size(), Qt::Uninitialized);
        QVERIFY(file->read(0, std::size_t(onDisk.size()),
                           reinterpret_cast<unsigned char *>(onDisk.data())));
        QVERIFY(onDisk == body);
    }

    // An error page is not the body asked for: none of it reaches the sink.
    void errorStatusIsNotStreamed()
    {
        LoopbackServer server([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{
                LoopbackServer::response(404, QByteArray(1024 * 1024, 'E'), "text/html")};
        });
        qint64 handedOn = 0;
        http_transfer::BodySink sink = [&handedOn](const char *, qint64 size) {
            handedOn += size;
            return true;
        };
        http_transfer::Limits limits{{5s, 5s, 10s}, 0, {}};

        const http_transfer::TextReply reply = awaitTask(http_transfer::getStreamed(
            _network, QNetworkRequest(QUrl(server.root() + QStringLiteral("/absent"))),
            std::move(limits), std::move(sink)));

        QCOMPARE(reply.outcome, http_transfer::Outcome::Refused);
        QCOMPARE(reply.status, 404);
        QVERIFY(!reply.complete);
        QCOMPARE(handedOn, 0);
        QCOMPARE(reply.bodyBytes, 0);
    }
};

QTEST_GUILESS_MAIN(TestHttpTransfer)
#include "tst_http_transfer.moc"
