#pragma once

#include "state/controller.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <qqmlintegration.h>

class QNetworkAccessManager;

namespace orvet {

class CodeSigningVerifier;
class InstallerRunner;
class ParametreController;

// The platform services behind the flow; every member has a production
// default, tests replace some.
struct UpdatePlatform
{
    // The program's own version (may throw when it cannot be read).
    std::function<QString()> runningVersion;
    // Writes one line to the console.
    std::function<void(const QString &)> console;
    // The user's temporary directory.
    QString temporaryDirectory;
    // The manifest request gives up after this long.
    std::chrono::milliseconds manifestTimeout{15000};
    // A download that receives nothing for this long fails.
    std::chrono::milliseconds downloadStallTimeout{60000};
};

// The state of the self-update flow: whether the check is still running,
// whether another version is published, and the download of its installer.
class UpdateController : public Controller
{
    Q_OBJECT
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateAvailableChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY latestVersionChanged)
    Q_PROPERTY(bool hasDownloadUrl READ hasDownloadUrl NOTIFY downloadUrlChanged)
    // The reason of the last failed download, and how many failed so far: the
    // update screen shows a message each time the count grows.
    Q_PROPERTY(QString downloadError READ downloadError NOTIFY downloadFailed)
    Q_PROPERTY(int downloadFailures READ downloadFailures NOTIFY downloadFailed)

public:
    // Null or empty arguments stand for the production services: the update
    // server of the build settings, the process's network access, the
    // platform's code-signing check and installer runner, ending the process
    // through the event loop, and the registered ParametreController.
    explicit UpdateController(QUrl updateRoot = defaultRoot(),
                              QNetworkAccessManager *manager = nullptr,
                              const CodeSigningVerifier *verifier = nullptr,
                              InstallerRunner *installerRunner = nullptr,
                              std::function<void(int)> exitProcess = {},
                              std::function<ParametreController *()> parametreController = {},
                              UpdatePlatform platform = {}, QObject *parent = nullptr);
    ~UpdateController() override;

    static QUrl defaultRoot();

    // Asks the update server which version is published. Never fails; ends
    // with isChecking false in every case.
    QCoro::Task<> checkForUpdate();
    // Downloads, verifies and runs the installer at `url`, then ends the
    // process. On a failure it shows the reason and completes.
    QCoro::Task<> downloadAndInstall(QString url);

    Q_INVOKABLE void startCheckForUpdate();
    // The update screen's button: downloadAndInstall with the manifest's
    // address, not waited for; does nothing when it named none.
    Q_INVOKABLE void startDownloadAndInstall();

    // Where the installer is downloaded.
    [[nodiscard]] QString installerPath() const;

    [[nodiscard]] bool isChecking() const { return _isChecking; }
    [[nodiscard]] bool updateAvailable() const { return _updateAvailable; }
    [[nodiscard]] bool isDownloading() const { return _isDownloading; }
    [[nodiscard]] double downloadProgress() const { return _downloadProgress; }
    [[nodiscard]] const QString &latestVersion() const { return _latestVersion; }
    [[nodiscard]] const std::optional<QString> &downloadUrl() const { return _downloadUrl; }
    [[nodiscard]] bool hasDownloadUrl() const { return _downloadUrl.has_value(); }
    [[nodiscard]] const QString &downloadError() const { return _downloadError; }
    [[nodiscard]] int downloadFailures() const { return _downloadFailures; }

Q_SIGNALS:
    void isCheckingChanged();
    void updateAvailableChanged();
    void isDownloadingChanged();
    void downloadProgressChanged();
    void latestVersionChanged();
    void downloadUrlChanged();
    // A download, its verification, the window switch or the installer's
    // start failed; downloadError says why.
    void downloadFailed();

protected:
    void _setIsChecking(bool value);

private:
    QCoro::Task<> _fetchManifest();
    QCoro::Task<> _download(QUrl url, QString path);
    QString _prepareInstallerDirectory() const;
    void _setUpdateAvailable(bool value);
    void _setIsDownloading(bool value);
    void _setDownloadProgress(double value);
    void _setLatestVersion(const QString &value);
    void _setDownloadUrl(const std::optional<QString> &value);
    void _reportDownloadFailure(const QString &reason);

    QUrl _updateRoot;
    QNetworkAccessManager *_manager;
    const CodeSigningVerifier *_verifier;
    InstallerRunner *_installerRunner;
    std::function<void(int)> _exitProcess;
    std::function<ParametreController *()> _parametreController;
    UpdatePlatform _platform;

    bool _isChecking = true;
    bool _updateAvailable = false;
    bool _isDownloading = false;
    double _downloadProgress = 0;
    QString _latestVersion;
    std::optional<QString> _downloadUrl;
    QString _downloadError;
    int _downloadFailures = 0;
};

} // namespace orvet
