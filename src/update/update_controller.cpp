/*
 * Asks which version is published, then downloads, verifies and runs its installer, one awaited
 * step after another. A check stores the version and address it read, and startDownloadAndInstall
 * later works from that stored address. The private steps report trouble by throwing, and the two
 * public coroutines catch it: a failed check only writes a line to the console, while a failed
 * install reaches the screen through downloadFailed.
 */
#include "update/update_controller.h"

#include "build_settings.h"
#include "core/app_version.h"
#include "core/console_output.h"
#include "core/detached.h"
#include "update/code_signing.h"
#include "update/installer_runner.h"
#include "update/private_directory.h"
#include "update/update_error.h"
#include "update/update_manifest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <cstdio>

namespace orvet {

namespace update_defaults {

QUrl updateRoot()
{
    return QUrl(QString::fromUtf8(build::updateBaseUrl));
}

QString runningVersion()
{
    return applicationVersion();
}

void console(const QString &line)
{
    writeConsole(stdout, line + u'\n');
}

QString temporaryDirectory()
{
    return QDir::tempPath();
}

void exitProcess(int code)
{
    // Returns to its caller: the event loop stops with this code once control is back in it, so
    // statements after the call still run.
    QCoreApplication::exit(code);
}

} // namespace update_defaults

// The download service is built from the members, since the parameters have been moved from by
// then. This relies on _settings and _platform being declared before _downloads.
UpdateController::UpdateController(UpdateSettings settings, UpdatePlatform platform,
                                   QObject *parent)
    : Controller(parent), _settings(std::move(settings)), _platform(std::move(platform)),
      _downloads(_platform.network, _settings.timeouts, _settings.maxInstallerBytes)
{
    if (!_platform.network || !_platform.verifier || !_platform.installerRunner)
        qFatal("UpdateController made without its network access, verifier or installer runner");
}

UpdateController::~UpdateController() = default;

QCoro::Task<> UpdateController::checkForUpdate()
{
    _setIsChecking(true);
    try {
        co_await _readManifest();
    } catch (const std::exception &error) {
        _platform.console(QStringLiteral("Erreur de vérification de mise à jour : ") +
                          QString::fromUtf8(error.what()));
    }
    _setIsChecking(false);
}

QCoro::Task<> UpdateController::_readManifest()
{
    const QUrl url(_settings.root.toString(QUrl::StripTrailingSlash) +
                   QStringLiteral("/latest.json"));
    if (!url.isValid())
        throw UpdateError(QStringLiteral("l’adresse du serveur de mise à jour est invalide"));

    const std::optional<QString> text = co_await _downloads.fetchManifest(url);
    if (!text)
        co_return; // no update published, nothing to report

    UpdateManifest manifest;
    try {
        manifest = UpdateManifest::parse(*text);
    } catch (const UpdateManifest::Error &error) {
        // The members are taken in order: a version read before the failure
        // is kept.
        if (error.versionRead())
            _setLatestVersion(*error.versionRead());
        // Rethrown so that checkForUpdate writes the reason to the console; the address and the
        // availability stay as they were.
        throw;
    }
    // Version and address are stored before the update is announced, so whatever reacts to
    // updateAvailable finds both in place.
    _setLatestVersion(manifest.version());
    _setDownloadUrl(manifest.url());

    // No ordering of versions: any other version, older ones included, is
    // offered.
    if (_latestVersion != _platform.runningVersion())
        _setUpdateAvailable(true);
}

void UpdateController::startCheckForUpdate()
{
    startDetached(checkForUpdate());
}

void UpdateController::startDownloadAndInstall()
{
    // The address is passed by value, so a later check that replaces _downloadUrl does not disturb
    // an attempt under way.
    if (_downloadUrl)
        startDetached(downloadAndInstall(*_downloadUrl));
}

void UpdateController::cancelDownload()
{
    if (_canCancel)
        _downloads.cancel();
}

QString UpdateController::installerPath() const
{
    return privateDirectoryPath(_platform.temporaryDirectory, QStringLiteral("orvet-update")) +
           QStringLiteral("/update_installer.exe");
}

QCoro::Task<> UpdateController::downloadAndInstall(QString url)
{
    // The flag is tested and set with no suspension in between, and it stays true through
    // verification and the installer's run, not just the transfer. Only a failure or a
    // cancellation clears it; after a success the process is asked to end.
    if (_isDownloading)
        co_return; // one attempt at a time
    _setIsDownloading(true);
    _setDownloadProgress(0);

    try {
        const QString path = installerPath();
        if (co_await _download(url, path) == DownloadService::Outcome::Cancelled) {
            _setIsDownloading(false);
            co_return;
        }
        co_await _install(path);
    } catch (const std::exception &error) {
        _reportDownloadFailure(QString::fromUtf8(error.what()));
        _setIsDownloading(false);
        co_return;
    }
    // Whatever the installer's exit code: it has taken over.
    _platform.exitProcess(0);
}

QCoro::Task<DownloadService::Outcome> UpdateController::_download(QString url, QString path)
{
    _setCanCancel(true);
    // The guard clears canCancel however the transfer ends, an exception included, and does so
    // before the caller resumes: cancelDownload() has no effect once _install has begun.
    const auto cancellable = qScopeGuard([this] { _setCanCancel(false); });
    co_return co_await _downloads.download(QUrl(url), path, [this](qint64 received, qint64 total) {
        // A total of -1 gives nothing to divide by, so the progress keeps its last value. With 512
        // of 2048 bytes received it becomes 0.25.
        if (total != -1)
            _setDownloadProgress(double(received) / double(total));
    });
}

QCoro::Task<> UpdateController::_install(QString path)
{
    // The verifier answers with a reason to refuse, or nothing to accept. It is asked before
    // anything else, so a refused file never reaches the runner.
    if (const std::optional<QString> refusal = _platform.verifier->verify(path)) {
        QFile::remove(path);
        throw UpdateError(
            QStringLiteral("le programme d’installation n’est pas authentique : %1").arg(*refusal));
    }
    InstallerRunner &runner = *_platform.installerRunner;
    if (const std::optional<QString> reason = runner.unsupportedReason())
        throw UpdateError(*reason);

    // Calling an empty std::function would throw too, but with a library message in place of this
    // French reason.
    if (!_platform.switchWindowMode)
        throw UpdateError(QStringLiteral("la fenêtre n’est pas prête"));
    co_await _platform.switchWindowMode();

    co_await runner.run(path);
}

void UpdateController::_reportDownloadFailure(const QString &reason)
{
    // Reason and count both change before the one signal that announces them. The count tells two
    // failures in a row apart even when their text is the same.
    _downloadError = reason;
    ++_downloadFailures;
    Q_EMIT downloadFailed();
}

} // namespace orvet
