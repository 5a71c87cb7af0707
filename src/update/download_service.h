#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace orvet {

namespace http_transfer {
class AbortHandle;
}

class InstallerFile;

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
    // this rate...
    qint64 slowestBytesPerSecond = 32 * 1024;
    // ...but never more than this, whatever size is announced.
    std::chrono::milliseconds installerCeiling{std::chrono::hours(1)};
};

// The whole time an installer download may take, for the size its server
// announced (-1: none announced): between the floor and the ceiling.
[[nodiscard]] std::chrono::milliseconds installerDeadline(qint64 announcedBytes,
                                                          const DownloadTimeouts &timeouts);

// The update's transfers, through the one HTTP engine (core/http_transfer): the
// manifest, read as text within its size cap, and the installer, streamed to
// a file as it arrives, within its size cap and its deadlines, and stopped on
// request. Failures throw UpdateError with their French text, told from the
// transfer's outcome.
class DownloadService
{
public:
    // The largest installer accepted, whatever its server announces or sends.
    static constexpr qint64 kMaxInstallerBytes = qint64(512) * 1024 * 1024;

    enum class Outcome
    {
        Completed,
        Cancelled,
    };
    // Bytes received so far, and the total the server announced (-1 when it
    // gave none, or sent the body compressed).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit DownloadService(std::function<QNetworkAccessManager &()> network,
                             DownloadTimeouts timeouts = {},
                             qint64 maxInstallerBytes = kMaxInstallerBytes);

    [[nodiscard]] const DownloadTimeouts &timeouts() const { return _timeouts; }
    [[nodiscard]] qint64 maxInstallerBytes() const { return _maxInstallerBytes; }

    // GET `url`: with status 200, the body in the character set that its
    // Content-Type names (ISO-8859-1 when none); with another status,
    // nothing. At most UpdateManifest::maxBytes are read.
    QCoro::Task<std::optional<QString>> fetchManifest(QUrl url);

    // GET `url` into `file`, new and open for writing; once complete, the
    // file is held for reading (InstallerFile::finishWriting). The address is
    // HTTPS, or HTTP on this machine's loopback only. At most the announced
    // length, and never more than maxInstallerBytes, is received. Cancelled
    // when cancel() is called before it ends. On a failure or a cancel the
    // caller discards the file.
    QCoro::Task<Outcome> download(QUrl url, InstallerFile &file, Progress progress);

    // Stops the running download, if any, with the next turn of the event
    // loop; it then ends as Cancelled.
    void cancel();
    [[nodiscard]] bool isDownloading() const { return _downloading; }

private:
    std::function<QNetworkAccessManager &()> _network;
    DownloadTimeouts _timeouts;
    qint64 _maxInstallerBytes;
    // The running download's, if any.
    std::shared_ptr<http_transfer::AbortHandle> _abort;
    bool _downloading = false;
};

} // namespace orvet
