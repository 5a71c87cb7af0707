#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvet {

// How long the update's transfers may take.
struct DownloadTimeouts
{
    // The manifest, its whole answer included.
    std::chrono::milliseconds manifest{5000};
    // An installer download that receives nothing for this long fails.
    std::chrono::milliseconds stall{60000};
    // An installer download gets this long in all at least...
    std::chrono::milliseconds installerFloor{std::chrono::minutes(10)};
    // ...and, when it announces a larger size, the time that size takes at
    // this rate.
    qint64 slowestBytesPerSecond = 32 * 1024;
};

// The whole time an installer download may take, for the size its server
// announced (-1: none announced).
[[nodiscard]] std::chrono::milliseconds installerDeadline(qint64 announcedBytes,
                                                          const DownloadTimeouts &timeouts);

// The update's transfers: the manifest, read as text within its size cap, and
// the installer, written to a file within its deadlines and stopped on
// request. Failures throw UpdateError with their French text.
class DownloadService
{
public:
    enum class Outcome
    {
        Completed,
        Cancelled,
    };
    // Bytes received so far, and the total the server announced (-1 when it
    // gave none, or sent the body compressed).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit DownloadService(std::function<QNetworkAccessManager &()> network,
                             DownloadTimeouts timeouts = {});

    [[nodiscard]] const DownloadTimeouts &timeouts() const { return _timeouts; }

    // GET `url`: with status 200, the body in the character set that its
    // Content-Type names (ISO-8859-1 when none); with another status,
    // nothing. At most UpdateManifest::maxBytes are read.
    QCoro::Task<std::optional<QString>> fetchManifest(QUrl url);

    // GET `url` into the file `path`, which replaces any earlier one, in a
    // directory that only this user may enter. Cancelled when cancel() is
    // called before it ends. On a failure or a cancel no file is left.
    QCoro::Task<Outcome> download(QUrl url, QString path, Progress progress);

    // Stops the running download, if any; it then ends as Cancelled.
    void cancel();
    [[nodiscard]] bool isDownloading() const { return _downloading; }

private:
    std::function<QNetworkAccessManager &()> _network;
    DownloadTimeouts _timeouts;
    QPointer<QNetworkReply> _reply;
    bool _downloading = false;
    bool _cancelRequested = false;
};

} // namespace orvet
