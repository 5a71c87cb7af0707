// What a hostile server costs the program: its memory (peak resident set)
// and how long it takes to refuse, against a server on loopback in a thread
// of its own that sends as fast as the network takes it.
//
//   installer, endless: the installer download from a server that never
//     stops sending (production limits: it ends at the size cap, or after
//     the given seconds when nothing stops it);
//   installer, cancelled: the same, "Annuler" pressed after 0.2 s: how
//     long the cancel takes to end the download;
//   answer, gzip bomb: a search answer of 4 GiB once inflated, compressed
//     about 20 to 1 (under the network layer's own ratio guard);
//   answer, gzip bomb of a high ratio: the same compressed about 1000 to 1,
//     as a run of one byte deflates.
//
//   bench_hostile_transfers [seconds an endless download may run (10)]
//                           [endless|cancel|bomb|ratio]
//
// One scenario per run gives each its own peak: the memory a scenario took
// is not always given back before the next.

#include "core/env_file.h"
#include "search/controller_recherche.h"
#include "search/solr_api_client.h"
#include "support/await_task.h"
#include "support/gzip_body.h"
#include "update/download_service.h"
#include "update/installer_file.h"
#include "update/update_error.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <future>

namespace {

// The peak resident set since the last reset, and the current one, in MiB.
double statusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toDouble() /
                   1024.0;
    }
    return -1;
}
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The hostile server, living in its own thread. "/endless": status 200, no
// length, filler without end. "/bomb": a gzip answer of `bombPieces` pieces
// of 1 MiB. Either keeps 4 MiB queued, so the client takes all it can.
class HostileServer : public QObject
{
public:
    int bombPieces = 4096;
    // Pieces of one repeated byte, inflating about 1000 to 1, rather than
    // plausible text; set before the request.
    std::atomic<bool> highRatio = false;

    quint16 listen()
    {
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection())
                _serve(socket);
        });
        _server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        return _server.serverPort();
    }

private:
    void _serve(QTcpSocket *socket)
    {
        auto *request = new QByteArray;
        auto *sent = new int(0);
        auto *bomb = new bool(false);
        connect(socket, &QTcpSocket::disconnected, socket, [=] {
            delete request;
            delete sent;
            delete bomb;
            socket->deleteLater();
        });
        const auto fill = [this, socket, sent, bomb] {
            const gzip_body::Stream &gzip = highRatio ? _highRatio : _gzip;
            static const QByteArray filler(1024 * 1024, 'X');
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 4 * 1024 * 1024) {
                if (!*bomb) {
                    socket->write(filler);
                } else if (*sent < bombPieces - 1) {
                    socket->write(gzip.again);
                    ++*sent;
                } else {
                    socket->write(gzip.end(bombPieces));
                    socket->disconnectFromHost();
                    return;
                }
            }
        };
        connect(socket, &QTcpSocket::readyRead, socket, [=, this] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            *bomb = !request->startsWith("GET /endless");
            if (*bomb) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                              "Content-Encoding: gzip\r\nConnection: close\r\n\r\n" +
                              (highRatio ? _highRatio : _gzip).start);
            } else {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                              "Connection: close\r\n\r\n");
            }
            request->clear();
            fill();
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, fill);
    }

    QTcpServer _server{this}; // a child: it moves to the server thread with its owner
    const gzip_body::Stream _gzip = gzip_body::stream(gzip_body::plausiblePiece());
    const gzip_body::Stream _highRatio = gzip_body::stream(QByteArray(1024 * 1024, ' '));
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int endlessSeconds = app.arguments().size() > 1 ? app.arguments()[1].toInt() : 10;
    const QString only = app.arguments().value(2);
    const auto runs = [&only](const char *scenario) {
        return only.isEmpty() || only == QLatin1String(scenario);
    };

    QThread serverThread;
    serverThread.start();
    auto *server = new HostileServer;
    server->moveToThread(&serverThread);
    std::promise<quint16> portPromise;
    QMetaObject::invokeMethod(server, [&] { portPromise.set_value(server->listen()); });
    const quint16 port = portPromise.get_future().get();
    const QString root = QStringLiteral("http://127.0.0.1:%1").arg(port);

    QNetworkAccessManager network;
    QTemporaryDir directory;
    orvet::DownloadService downloads([&network]() -> QNetworkAccessManager & { return network; });

    const auto installer = [&](const char *what, int cancelAfterMs) {
        resetPeak();
        const double before = statusMiB("VmRSS:");
        qint64 received = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 cancelledAt = -1;
        QTimer cancel;
        cancel.setSingleShot(true);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            cancelledAt = clock.elapsed();
            downloads.cancel();
        });
        cancel.start(cancelAfterMs);
        QString outcome;
        QString path;
        try {
            // Discarded as the update discards it after a failure or a cancel.
            const std::unique_ptr<orvet::InstallerFile> file =
                orvet::InstallerFile::create(directory.path());
            path = file->path();
            const orvet::DownloadService::Outcome end =
                awaitTask(downloads.download(QUrl(root + QStringLiteral("/endless")), *file,
                                             [&](qint64 bytes, qint64) { received = bytes; }));
            outcome = end == orvet::DownloadService::Outcome::Cancelled ? QStringLiteral("annulé")
                                                                        : QStringLiteral("fini");
        } catch (const orvet::UpdateError &error) {
            outcome = error.text();
        }
        const qint64 total = clock.elapsed();
        std::printf("Installer download (production limits), server on loopback\n");
        std::printf("  %-36s %6.0f MB in %6.2f s  RSS %6.1f -> peak %6.1f MiB", what,
                    double(received) / 1e6, double(total) / 1000.0, before, statusMiB("VmHWM:"));
        if (cancelledAt >= 0)
            std::printf("  cancel took %lld ms", total - cancelledAt);
        std::printf("\n      %s; file left: %s\n", qPrintable(outcome),
                    QFile::exists(path) ? "yes" : "no");
    };

    if (runs("endless"))
        installer("installer, endless", endlessSeconds * 1000);
    if (runs("cancel"))
        installer("installer, cancelled after 0.2 s", 200);
    if (!runs("bomb") && !runs("ratio")) {
        QMetaObject::invokeMethod(server, [server] { delete server; });
        serverThread.quit();
        serverThread.wait();
        return 0;
    }

    std::printf("Search answer (production limits): a gzip bomb of %d MiB\n", server->bombPieces);
    orvet::Environment::instance().setValues(
        {{QStringLiteral("SOLR_USERNAME"), QStringLiteral("agent")},
         {QStringLiteral("SOLR_PASSWORD"), QStringLiteral("s3cret")}});
    const orvet::SolrApiClient client(network, orvet::Environment::instance(), QUrl(root));
    const auto answer = [&](const char *what, bool highRatio) {
        server->highRatio = highRatio;
        resetPeak();
        const double before = statusMiB("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        orvet::SearchFailureInfo failure;
        const bool answered =
            awaitTask(client.fetchSolrResponse(QStringLiteral("congés"), std::nullopt, &failure))
                .has_value();
        std::printf("  %-36s %6.2f s  RSS %6.1f -> peak %6.1f MiB\n      %s\n", what,
                    double(clock.elapsed()) / 1000.0, before, statusMiB("VmHWM:"),
                    answered ? "read"
                             : qPrintable(orvet::RechercheController::describeFailure(failure)));
    };
    if (runs("bomb"))
        answer("answer, gzip bomb", false);
    if (runs("ratio"))
        answer("answer, gzip bomb of a high ratio", true);

    QMetaObject::invokeMethod(server, [server] { delete server; });
    serverThread.quit();
    serverThread.wait();
    return 0;
}
