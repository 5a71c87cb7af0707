#include "update/download_service.h"

#include "core/http_transfer.h"
#include "update/installer_file.h"
#include "update/update_error.h"
#include "update/update_manifest.h"

#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace orvet {

namespace {

// "0.2 s", "60 s".
QString secondsText(std::chrono::milliseconds duration)
{
    return QStringLiteral("%1 s").arg(double(duration.count()) / 1000.0);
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
    http_transfer::Limits limits;
    limits.deadlines.total = _timeouts.manifest;
    limits.maxBytes = UpdateManifest::maxBytes;
    const http_transfer::BytesReply answer =
        co_await http_transfer::getBytes(_network(), QNetworkRequest(url), std::move(limits));
    const http_transfer::TextReply &reply = answer.reply;

    // Another status than 200 (after the redirections the network layer
    // follows) publishes nothing, whatever its body.
    if (reply.status != 0 && reply.status != 200)
        co_return std::nullopt;
    if (reply.timedOut)
        throw UpdateError(QStringLiteral("le serveur de mise à jour n’a pas répondu en %1")
                              .arg(secondsText(_timeouts.manifest)));
    if (reply.outcome == http_transfer::Outcome::TooLarge)
        throw UpdateError(QStringLiteral("le manifeste est trop long (plus de %1 Ko)")
                              .arg(UpdateManifest::maxBytes / 1024));
    if (reply.outcome == http_transfer::Outcome::InflatedTooLarge)
        throw UpdateError(
            QStringLiteral("le manifeste est trop long une fois décompressé (plus de %1 Ko)")
                .arg(UpdateManifest::maxBytes / 1024));
    if (reply.status == 0)
        throw UpdateError(
            QStringLiteral("serveur de mise à jour injoignable (%1)").arg(reply.errorString));
    if (!reply.complete)
        throw UpdateError(QStringLiteral("réponse interrompue (%1)").arg(reply.errorString));
    std::optional<QString> text = http_transfer::decodeBody(answer.body, answer.contentType);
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
    const auto abort = std::make_shared<http_transfer::AbortHandle>();
    _abort = abort;
    const auto finished = qScopeGuard([this] {
        _downloading = false;
        _abort.reset();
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

    QNetworkRequest request(url);
    // An installer is compressed already; a body compressed on the way would
    // be inflated by the network layer a buffer at a time, past the sizes
    // checked here.
    request.setRawHeader("Accept-Encoding", "identity");
    // Silence gets the same time before the headers and between pieces; the
    // whole download its floor, or the time its announced size takes.
    http_transfer::Limits limits;
    limits.deadlines = {_timeouts.stall, _timeouts.stall, installerDeadline(-1, _timeouts)};
    limits.maxBytes = _maxInstallerBytes;
    limits.abort = abort;
    limits.totalForLength = [timeouts = _timeouts](qint64 announced) {
        return installerDeadline(announced, timeouts);
    };
    // Unbuffered: each piece goes to the file as it comes.
    http_transfer::BodySink sink = [&file](const char *data, qint64 size) {
        return file.write(data, size);
    };
    const http_transfer::TextReply reply = co_await http_transfer::getStreamed(
        _network(), std::move(request), std::move(limits), std::move(sink), std::move(progress));

    // A cancel wins over whatever else ended the transfer meanwhile.
    if (abort->isAborted())
        co_return Outcome::Cancelled;
    switch (reply.outcome) {
    case http_transfer::Outcome::TimedOut: {
        const http_transfer::MissedDeadline missed =
            reply.missed.value_or(http_transfer::MissedDeadline{});
        if (missed.which == http_transfer::Deadline::Total)
            throw UpdateError(QStringLiteral("le téléchargement n’a pas abouti en %1")
                                  .arg(durationText(missed.after)));
        throw UpdateError(
            QStringLiteral("aucune donnée reçue pendant %1").arg(secondsText(missed.after)));
    }
    case http_transfer::Outcome::WriteFailed:
        throw UpdateError(
            QStringLiteral("impossible d’écrire %1 (%2)").arg(file.path(), file.errorString()));
    case http_transfer::Outcome::TooLarge:
        if (reply.announcedBytes > _maxInstallerBytes)
            throw UpdateError(
                QStringLiteral("le programme d’installation annoncé est trop "
                               "volumineux (%1, au plus %2)")
                    .arg(sizeText(reply.announcedBytes), sizeText(_maxInstallerBytes)));
        if (reply.announcedBytes >= 0)
            throw UpdateError(QStringLiteral("le serveur envoie plus que les %1 annoncés : le "
                                             "téléchargement a été arrêté")
                                  .arg(sizeText(reply.announcedBytes)));
        [[fallthrough]];
    case http_transfer::Outcome::InflatedTooLarge:
        throw UpdateError(QStringLiteral("le programme d’installation dépasse la taille "
                                         "maximale de %1 : le téléchargement a été arrêté")
                              .arg(sizeText(_maxInstallerBytes)));
    default:
        break; // said by the status and the network layer below
    }
    if (reply.status == 0)
        throw UpdateError(QStringLiteral("serveur injoignable (%1)").arg(reply.errorString));
    if (reply.status < 200 || reply.status > 299)
        throw UpdateError(
            QStringLiteral("le serveur a répondu avec le statut %1").arg(reply.status));
    if (!reply.complete)
        throw UpdateError(QStringLiteral("transfert interrompu (%1)").arg(reply.errorString));
    // The length announced, when the body came as it is sent (not compressed).
    if (reply.announcedBytes >= 0 && reply.bodyBytes != reply.announcedBytes)
        throw UpdateError(QStringLiteral("fichier incomplet (%1 octets reçus sur %2)")
                              .arg(reply.bodyBytes)
                              .arg(reply.announcedBytes));
    if (!file.finishWriting())
        throw UpdateError(file.errorString());
    co_return Outcome::Completed;
}

void DownloadService::cancel()
{
    // Stopped from the event loop, not from inside the caller (a button's
    // click handler may be running).
    if (_abort)
        _abort->abort();
}

} // namespace orvet
