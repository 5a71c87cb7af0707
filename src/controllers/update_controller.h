#pragma once

#include "state/controller.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <qqmlintegration.h>

namespace orvet {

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
    Q_PROPERTY(bool hasDownloadUrl READ hasDownloadUrl NOTIFY latestVersionChanged)
    // The reason of the last failed download, and how many failed so far: the
    // update screen shows a message each time the count grows.
    Q_PROPERTY(QString downloadError READ downloadError NOTIFY downloadFailed)
    Q_PROPERTY(int downloadFailures READ downloadFailures NOTIFY downloadFailed)

public:
    explicit UpdateController(QObject *parent = nullptr);

    // Asks the update server which version is published. Never fails; ends
    // with isChecking false in every case.
    QCoro::Task<> checkForUpdate();
    Q_INVOKABLE void startCheckForUpdate();
    // The update screen's button: downloads, verifies and runs the installer
    // named by the manifest; does nothing when it named none.
    Q_INVOKABLE void startDownloadAndInstall();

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
    // A download or its verification failed.
    void downloadFailed();

protected:
    void _setIsChecking(bool value);

private:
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
