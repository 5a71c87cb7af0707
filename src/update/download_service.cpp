#include "update/download_service.h"

#include "core/http_text.h"
#include "update/installer_file.h"
#include "update/update_error.h"
#include "update/update_manifest.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace orvet {

namespace {

// Never r->disconnect(): that would also cut Qt's own link to the network
// thread, and an abort would then never reach it. Our own connections take a
// context object of the coroutine's frame, gone before the reply is released.
using ReplyPtr = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)>;

ReplyPtr track(QNetworkReply *reply)
{
    return ReplyPtr(reply, [](QNetworkReply *r) { r->deleteLater(); });
}

int statusOf(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// "0.2 s", "60 s".
QString secondsText(std::chrono::milliseconds duration)
{
    return QStringLiteral("%1 s").arg(double(duration.count()) / 1000.0);
}

// How much of the installer the network layer holds before it is written,
// and the pieces it is read in.
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr qsizetype kChunkBytes = 64 * 1024;

// Why an installer download was stopped before its end.
enum class Stop
{
    Stalled,
    Overdue,
    WriteFailed,
    Refused, // an error status: its body is not read
    AnnouncedTooLarge,
    TooLarge,
    MoreThanAnnounced,
};

bool isCompressed(const QNetworkReply &reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity";
}

// Plain HTTP stays on this machine: 127.0.0.0/8, ::1 or "localhost".
bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

// "512 Mo", "64 Ko", "1 Go"; in bytes when no unit gives a whole number
// ("1 048 577 octets"), so that two sizes that differ never read the same.
QString sizeText(qint64 bytes)
{
    const QLocale french(QLocale::French, QLocale::France);
    for (const auto &[unit, name] :
         {std::pair{qint64(1) << 30, "Go"}, std::pair{qint64(1) << 20, "Mo"},
          std::pair{qint64(1) << 10, "Ko"}}) {
        if (bytes >= unit && bytes % unit == 0)
            return french.toString(bytes / unit) + QLatin1Char(' ') + QLatin1String(name);
    }
    return french.toString(bytes) + QStringLiteral(" octets");
}

// "0.2 s", "90 s", "10 min".
QString durationText(std::chrono::milliseconds duration)
{
    if (duration.count() >= 60000 && duration.count() % 60000 == 0)
        return QStringLiteral("%1 min").arg(duration.count() / 60000);
    return secondsText(duration);
}

} // namespace

std::chrono::milliseconds installerDeadline(qint64 announcedBytes, const DownloadTimeouts &timeouts)
{
    if (announcedBytes <= 0 || timeouts.slowestBytesPerSecond <= 0)
        return timeouts.installerFloor;
    // In floating point: no size can overflow it. The ceiling is the server's
    // limit: a length of its choosing cannot keep a download going for days.
    const double ceiling =
        double(std::max(timeouts.installerFloor, timeouts.installerCeiling).count());
    const double milliseconds = std::min(
        std::ceil(double(announcedBytes) * 1000.0 / double(timeouts.slowestBytesPerSecond)),
        ceiling);
    return std::max(timeouts.installerFloor, std::chrono::milliseconds(qint64(milliseconds)));
}

DownloadService::DownloadService(std::function<QNetworkAccessManager &()> network,
                                 DownloadTimeouts timeouts, qint64 maxInstallerBytes)
    : _network(std::move(network)), _timeouts(timeouts), _maxInstallerBytes(maxInstallerBytes)
{
}

QCoro::Task<std::optional<QString>> DownloadService::fetchManifest(QUrl url)
{
    http_text::Limits limits;
    limits.deadlines.total = _timeouts.manifest;
    limits.maxBytes = UpdateManifest::maxBytes;
    const http_text::BytesReply answer =
        co_await http_text::getBytes(_network(), QNetworkRequest(url), std::move(limits));
    const http_text::TextReply &reply = answer.reply;

    // Another status than 200 (after the redirections the network layer
    // follows) publishes nothing, whatever its body.
    if (reply.status != 0 && reply.status != 200)
        co_return std::nullopt;
    if (reply.timedOut)
        throw UpdateError(QStringLiteral("le serveur de mise à jour n’a pas répondu en %1")
                              .arg(secondsText(_timeouts.manifest)));
    if (reply.outcome == http_text::Outcome::TooLarge)
        throw UpdateError(QStringLiteral("le manifeste est trop long (plus de %1 Ko)")
                              .arg(UpdateManifest::maxBytes / 1024));
    if (reply.outcome == http_text::Outcome::InflatedTooLarge)
        throw UpdateError(
            QStringLiteral("le manifeste est trop long une fois décompressé (plus de %1 Ko)")
                .arg(UpdateManifest::maxBytes / 1024));
    if (reply.status == 0)
        throw UpdateError(
            QStringLiteral("serveur de mise à jour injoignable (%1)").arg(reply.errorString));
    if (!reply.complete)
        throw UpdateError(QStringLiteral("réponse interrompue (%1)").arg(reply.errorString));
    std::optional<QString> text = http_text::decodeBody(answer.body, answer.contentType);
    if (!text)
        throw UpdateError(
            QStringLiteral("le manifeste n’est pas lisible dans le jeu de caractères annoncé"));
    co_return text;
}

QCoro::Task<DownloadService::Outcome> DownloadService::download(QUrl url, InstallerFile &file,
                                                                Progress progress)
{
    if (_downloading)
        throw UpdateError(QStringLiteral("un téléchargement est déjà en cours"));
    _downloading = true;
    _cancelRequested = false;
    const auto finished = qScopeGuard([this] {
        _downloading = false;
        _reply = nullptr;
    });

    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw UpdateError(QStringLiteral("l’adresse du programme d’installation est invalide"));
    // As for the manifest's server: plain HTTP only where no one can stand
    // between us and the server. Elsewhere anyone on the way could hand us
    // another installer, such as an older one that is signed all the same.
    if (url.scheme() == QLatin1String("http") && !isLoopback(url))
        throw UpdateError(QStringLiteral("l’adresse du programme d’installation n’est pas en "
                                         "HTTPS : le téléchargement est refusé"));

    const QString path = file.path();

    QNetworkRequest request(url);
    // An installer is compressed already; a body compressed on the way would
    // be inflated by the network layer a buffer at a time, past the sizes
    // checked here.
    request.setRawHeader("Accept-Encoding", "identity");
    const ReplyPtr reply = track(_network().get(request));
    QNetworkReply *r = reply.get();
    _reply = r;
    // The network layer holds this much of the body at most before it is
    // written: it reads the socket no faster than the file is written, so
    // the memory stays the same whatever the server sends.
    r->setReadBufferSize(kReadBufferBytes);
    const QObject ours; // the context of the connections below: ends before the reply

    auto successful = [r] {
        const int status = statusOf(r);
        return status >= 200 && status <= 299;
    };
    // Why the transfer was stopped, if it was.
    http_text::ReplyStop<Stop> stop(r);
    qint64 written = 0;
    // The most that is received: the announced length, within the cap.
    qint64 allowedBytes = _maxInstallerBytes;
    qint64 announcedBytes = -1;
    QElapsedTimer elapsed;
    elapsed.start();
    std::chrono::milliseconds allowed = installerDeadline(-1, _timeouts);

    QTimer stall;
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, &ours, [&stop] { stop(Stop::Stalled); });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &ours, [&stop] { stop(Stop::Overdue); });
    // Once the size is announced, the deadline grows with it (up to its
    // ceiling), and a size over the cap is refused before any byte of it.
    QObject::connect(r, &QNetworkReply::metaDataChanged, &ours, [&, r] {
        bool announced = false;
        const qint64 length = r->rawHeader("Content-Length").toLongLong(&announced);
        if (!announced || length < 0 || !successful())
            return;
        // A compressed body's length is not the installer's: the cap is
        // checked on the bytes it inflates to.
        if (isCompressed(*r))
            return;
        announcedBytes = length;
        if (length > _maxInstallerBytes) {
            stop(Stop::AnnouncedTooLarge);
            return;
        }
        allowedBytes = length;
        allowed = installerDeadline(length, _timeouts);
        deadline.start(std::max(std::chrono::milliseconds(0),
                                allowed - std::chrono::milliseconds(elapsed.elapsed())));
    });
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    QObject::connect(r, &QNetworkReply::readyRead, &ours, [&, r] {
        stall.start(_timeouts.stall);
        if (stop.reason || _cancelRequested)
            return; // left in the network layer, which then reads no more
        if (!successful()) {
            // An error page says nothing the status does not.
            stop(Stop::Refused);
            return;
        }
        while (r->bytesAvailable() > 0) {
            const qint64 read = r->read(chunk.data(), chunk.size());
            if (read <= 0)
                break;
            if (written + read > allowedBytes) {
                stop(allowedBytes < _maxInstallerBytes ? Stop::MoreThanAnnounced : Stop::TooLarge);
                return;
            }
            // Unbuffered: each chunk goes to the file as it comes.
            if (!file.write(chunk.constData(), read)) {
                stop(Stop::WriteFailed);
                return;
            }
            written += read;
        }
    });
    // Without a length the total is unknown: Qt reports the received size as
    // the total once the body is complete, which is no progress.
    QObject::connect(
        r, &QNetworkReply::downloadProgress, &ours, [&, r](qint64 received, qint64 total) {
            stall.start(_timeouts.stall);
            if (!successful() || _cancelRequested || stop.reason || !progress)
                return;
            progress(received, total > 0 && r->hasRawHeader("Content-Length") ? total : -1);
        });
    stall.start(_timeouts.stall);
    deadline.start(allowed);
    co_await r;
    stall.stop();
    deadline.stop();

    if (_cancelRequested)
        co_return Outcome::Cancelled;
    const int status = statusOf(r);
    if (stop.reason) {
        switch (*stop.reason) {
        case Stop::Overdue:
            throw UpdateError(QStringLiteral("le téléchargement n’a pas abouti en %1")
                                  .arg(durationText(allowed)));
        case Stop::Stalled:
            throw UpdateError(
                QStringLiteral("aucune donnée reçue pendant %1").arg(secondsText(_timeouts.stall)));
        case Stop::WriteFailed:
            throw UpdateError(
                QStringLiteral("impossible d’écrire %1 (%2)").arg(path, file.errorString()));
        case Stop::Refused:
            break; // said by the status below
        case Stop::AnnouncedTooLarge:
            throw UpdateError(QStringLiteral("le programme d’installation annoncé est trop "
                                             "volumineux (%1, au plus %2)")
                                  .arg(sizeText(announcedBytes), sizeText(_maxInstallerBytes)));
        case Stop::TooLarge:
            throw UpdateError(QStringLiteral("le programme d’installation dépasse la taille "
                                             "maximale de %1 : le téléchargement a été arrêté")
                                  .arg(sizeText(_maxInstallerBytes)));
        case Stop::MoreThanAnnounced:
            throw UpdateError(QStringLiteral("le serveur envoie plus que les %1 annoncés : le "
                                             "téléchargement a été arrêté")
                                  .arg(sizeText(announcedBytes)));
        }
    }
    if (status == 0)
        throw UpdateError(QStringLiteral("serveur injoignable (%1)").arg(r->errorString()));
    if (!successful())
        throw UpdateError(QStringLiteral("le serveur a répondu avec le statut %1").arg(status));
    if (r->error() != QNetworkReply::NoError)
        throw UpdateError(QStringLiteral("transfert interrompu (%1)").arg(r->errorString()));
    // The length announced, when the body came as it is sent (not compressed).
    if (announcedBytes >= 0 && written != announcedBytes)
        throw UpdateError(QStringLiteral("fichier incomplet (%1 octets reçus sur %2)")
                              .arg(written)
                              .arg(announcedBytes));
    if (!file.finishWriting())
        throw UpdateError(file.errorString());
    co_return Outcome::Completed;
}

void DownloadService::cancel()
{
    if (!_downloading)
        return;
    _cancelRequested = true;
    // Aborted from the event loop, not from inside the caller (a button's
    // click handler may be running).
    if (_reply)
        QMetaObject::invokeMethod(_reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
}

} // namespace orvet
