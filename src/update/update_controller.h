#pragma once

#include "core/controller.h"
#include "update/download_service.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace orvet {

class CodeSigningVerifier;
class InstallerFile;
class InstallerRunner;

// The production values of the self-update flow's settings and platform
// that hold no service (the services are made by the application's root).
namespace update_defaults {
QUrl updateRoot();
QString runningVersion();
void console(const QString &line);
QString temporaryDirectory();
// Ends the process through the event loop.
void exitProcess(int code);
} // namespace update_defaults

// Where the update is published, how long its transfers may take and how
// large its installer may be.
struct UpdateSettings
{
    // Scheme, host and port: the manifest is /latest.json under it.
    QUrl root = update_defaults::updateRoot();
    DownloadTimeouts timeouts;
    qint64 maxInstallerBytes = DownloadService::kMaxInstallerBytes;
};

// The platform behind the flow; tests replace some of it. Its services (the
// network access, the verifier, the installer's runner) have no default:
// whoever builds the controller hands them in, and they must outlive it.
struct UpdatePlatform
{
    std::function<QNetworkAccessManager &()> network;
    // The program's own version (may throw when it cannot be read).
    std::function<QString()> runningVersion = update_defaults::runningVersion;
    // Writes one line to the console.
    std::function<void(const QString &)> console = update_defaults::console;
    // The user's temporary directory, where each attempt makes a folder of
    // its own for the installer.
    QString temporaryDirectory = update_defaults::temporaryDirectory();
    const CodeSigningVerifier *verifier = nullptr;
    InstallerRunner *installerRunner = nullptr;
    std::function<void(int)> exitProcess = update_defaults::exitProcess;
    // Shrinks the window to the mascot before the installer runs; given by
    // whoever builds the controller (the window is not this feature's).
    std::function<QCoro::Task<>()> switchWindowMode;
};

// The self-update flow: asks which version is published, then downloads,
// verifies and runs its installer, step after step. The transfers are the
// DownloadService's, the manifest's reading UpdateManifest's.
class UpdateController : public Controller
{
    Q_OBJECT
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateAvailableChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY latestVersionChanged)
    Q_PROPERTY(bool hasDownloadUrl READ hasDownloadUrl NOTIFY downloadUrlChanged)
    // The installer is being received: cancelDownload() can stop it.
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY canCancelChanged)
    // The reason of the last failed download, and how many failed so far: the
    // update screen shows a message each time the count grows.
    Q_PROPERTY(QString downloadError READ downloadError NOTIFY downloadFailed)
    Q_PROPERTY(int downloadFailures READ downloadFailures NOTIFY downloadFailed)

public:
    UpdateController(UpdateSettings settings, UpdatePlatform platform, QObject *parent = nullptr);
    ~UpdateController() override;

    // Asks the update server which version is published. Never fails; ends
    // with isChecking false in every case.
    QCoro::Task<> checkForUpdate();
    // Downloads, verifies and runs the installer at `url`, then ends the
    // process. On a failure it shows the reason and completes; cancelled, it
    // completes quietly.
    QCoro::Task<> downloadAndInstall(QString url);

    Q_INVOKABLE void startCheckForUpdate();
    // The update screen's button: downloadAndInstall with the manifest's
    // address, not waited for; does nothing when it named none.
    Q_INVOKABLE void startDownloadAndInstall();
    // Stops the installer's download and deletes what was received; the
    // button comes back. Nothing once the download is over.
    Q_INVOKABLE void cancelDownload();

    // Where the installer of the current or last attempt is downloaded: a
    // new folder each time (empty before the first attempt).
    [[nodiscard]] const QString &installerPath() const { return _installerPath; }

    [[nodiscard]] bool isChecking() const { return _isChecking; }
    [[nodiscard]] bool updateAvailable() const { return _updateAvailable; }
    [[nodiscard]] bool isDownloading() const { return _isDownloading; }
    [[nodiscard]] double downloadProgress() const { return _downloadProgress; }
    [[nodiscard]] const QString &latestVersion() const { return _latestVersion; }
    [[nodiscard]] const std::optional<QString> &downloadUrl() const { return _downloadUrl; }
    [[nodiscard]] bool hasDownloadUrl() const { return _downloadUrl.has_value(); }
    [[nodiscard]] bool canCancel() const { return _canCancel; }
    [[nodiscard]] const QString &downloadError() const { return _downloadError; }
    [[nodiscard]] int downloadFailures() const { return _downloadFailures; }

Q_SIGNALS:
    void isCheckingChanged();
    void updateAvailableChanged();
    void isDownloadingChanged();
    void downloadProgressChanged();
    void latestVersionChanged();
    void downloadUrlChanged();
    void canCancelChanged();
    // A download, its verification, the window switch or the installer's
    // start failed; downloadError says why.
    void downloadFailed();

private:
    QCoro::Task<> _readManifest();
    QCoro::Task<DownloadService::Outcome> _download(QString url, InstallerFile &file);
    QCoro::Task<> _install(InstallerFile &file);
    void _setIsChecking(bool v)
    {
        assignAndNotify(this, _isChecking, v, &UpdateController::isCheckingChanged);
    }
    void _setUpdateAvailable(bool v)
    {
        assignAndNotify(this, _updateAvailable, v, &UpdateController::updateAvailableChanged);
    }
    void _setIsDownloading(bool v)
    {
        assignAndNotify(this, _isDownloading, v, &UpdateController::isDownloadingChanged);
    }
    void _setDownloadProgress(double v)
    {
        assignAndNotify(this, _downloadProgress, v, &UpdateController::downloadProgressChanged);
    }
    void _setLatestVersion(const QString &v)
    {
        assignAndNotify(this, _latestVersion, v, &UpdateController::latestVersionChanged);
    }
    void _setDownloadUrl(const std::optional<QString> &v)
    {
        assignAndNotify(this, _downloadUrl, v, &UpdateController::downloadUrlChanged);
    }
    void _setCanCancel(bool v)
    {
        assignAndNotify(this, _canCancel, v, &UpdateController::canCancelChanged);
    }
    void _reportDownloadFailure(const QString &reason);

    UpdateSettings _settings;
    UpdatePlatform _platform;
    DownloadService _downloads;

    bool _isChecking = true;
    bool _updateAvailable = false;
    bool _isDownloading = false;
    double _downloadProgress = 0;
    QString _latestVersion;
    std::optional<QString> _downloadUrl;
    bool _canCancel = false;
    QString _installerPath;
    QString _downloadError;
    int _downloadFailures = 0;
};

} // namespace orvet
