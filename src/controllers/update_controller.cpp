/*
 * Runs two coroutine flows: a check that reads a JSON manifest and publishes the version and
 * address it names, and a download that streams the installer to disk, has it verified, runs it
 * and ends the process. The address kept by the check is what startDownloadAndInstall() later
 * passes to the download. The private steps throw on failure and the two public coroutines catch:
 * a failed check prints one console line, a failed download is kept for the screen and announced
 * by a signal.
 */
#include "controllers/update_controller.h"

#include "build_settings.h"
#include "controllers/parametres_controller.h"
#include "models/json_fields.h"
#include "platform/app_version.h"
#include "platform/code_signing.h"
#include "platform/installer_runner.h"
#include "services/http_text.h"
#include "services/network.h"
#include "state/controller_registry.h"
#include "state/detached.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvet {

namespace {

// A failure of the flow, with its French text.
class UpdateError : public std::runtime_error
{
public:
    // toStdString() encodes as UTF-8, which errorText() relies on to restore the accents.
    explicit UpdateError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

using ReplyPtr = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)>;

// The reply is released on every way out of the coroutine that holds it, exceptions included.
ReplyPtr track(QNetworkReply *reply)
{
    return ReplyPtr(reply, [](QNetworkReply *r) {
        // The slots capture locals of the coroutine by reference, so they are cut off before those
        // locals can be used again.
        r->disconnect();
        // Deletion waits for the event loop because the coroutine may have been resumed from one
        // of the reply's own signals.
        r->deleteLater();
    });
}

QString seconds(std::chrono::milliseconds duration)
{
    // Whole values print without decimals: 60000 ms gives "60", 1500 ms gives "1.5".
    return QString::number(double(duration.count()) / 1000.0);
}

void writeLine(const QString &line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fputs(bytes.constData(), stdout);
    // Flushed so that the line appears at once even when stdout is a buffered pipe.
    std::fflush(stdout);
}

} // namespace

UpdateController::UpdateController(QUrl updateRoot, QNetworkAccessManager *manager,
                                   const CodeSigningVerifier *verifier,
                                   InstallerRunner *installerRunner,
                                   std::function<void(int)> exitProcess,
                                   std::function<ParametreController *()> parametreController,
                                   UpdatePlatform platform, QObject *parent)
    : Controller(parent), _updateRoot(std::move(updateRoot)), _manager(manager),
      _verifier(verifier), _installerRunner(installerRunner), _exitProcess(std::move(exitProcess)),
      _parametreController(std::move(parametreController)), _platform(std::move(platform))
{
    // The static defaults are shared by all controllers and live until the process ends. Verifier
    // and runner are raw pointers that this class never deletes, so injected ones must outlive it.
    if (!_verifier) {
        static const PlatformCodeSigningVerifier platformVerifier;
        _verifier = &platformVerifier;
    }
    if (!_installerRunner) {
        static PlatformInstallerRunner platformRunner;
        _installerRunner = &platformRunner;
    }
    if (!_exitProcess)
        _exitProcess = [](int code) { QCoreApplication::exit(code); };
    // The lookup happens at each call, not here, so the other controller may be registered after
    // this one.
    if (!_parametreController)
        _parametreController = [] {
            return ControllerRegistry::instance().find<ParametreController>();
        };
    if (!_platform.runningVersion)
        _platform.runningVersion = [] { return applicationVersion(); };
    if (!_platform.console)
        _platform.console = writeLine;
    if (_platform.temporaryDirectory.isEmpty())
        _platform.temporaryDirectory = QDir::tempPath();
}

UpdateController::~UpdateController() = default;

QUrl UpdateController::defaultRoot()
{
    return QUrl(QString::fromUtf8(build::updateBaseUrl));
}

QCoro::Task<> UpdateController::checkForUpdate()
{
    // The flag starts out true, so the first check emits nothing here and signals only when it
    // ends.
    _setIsChecking(true);
    try {
        co_await _fetchManifest();
    } catch (const std::exception &error) {
        _platform.console(QStringLiteral("Erreur de vérification de mise à jour : ") +
                          errorText(error));
    }
    _setIsChecking(false);
}

QCoro::Task<> UpdateController::_fetchManifest()
{
    // Stripping the slash first lets a root path be written as /app or /app/: both give
    // /app/latest.json.
    const QUrl url(_updateRoot.toString(QUrl::StripTrailingSlash) + QStringLiteral("/latest.json"));
    if (!url.isValid())
        throw UpdateError(QStringLiteral("l'adresse du serveur de mise à jour est invalide"));

    QNetworkAccessManager &manager = _manager ? *_manager : network();
    const http_text::TextReply reply =
        co_await http_text::getText(manager, QNetworkRequest(url), _platform.manifestTimeout);
    // The order of these tests decides the message: time-out, then no HTTP status, then any status
    // but 200, and only then an interrupted body. A cut-off 404 page therefore stays silent.
    if (reply.timedOut)
        throw UpdateError(QStringLiteral("le serveur de mise à jour n'a pas répondu en %1 s")
                              .arg(seconds(_platform.manifestTimeout)));
    if (reply.status == 0)
        throw UpdateError(
            QStringLiteral("serveur de mise à jour injoignable (%1)").arg(reply.errorString));
    if (reply.status != 200)
        co_return; // no update published, nothing to report
    if (!reply.complete)
        throw UpdateError(QStringLiteral("réponse interrompue (%1)").arg(reply.errorString));
    const std::optional<QString> &text = reply.text;
    if (!text)
        throw UpdateError(
            QStringLiteral("le manifeste n'est pas lisible dans le jeu de caractères annoncé"));
    Json manifest;
    try {
        // The parser expects UTF-8, which toStdString() supplies whatever charset the server used.
        // Its own exception is replaced by a French text.
        manifest = Json::parse(text->toStdString());
    } catch (const Json::exception &) {
        throw UpdateError(QStringLiteral("le manifeste n'est pas du JSON valide"));
    }
    // Without this test an array would be reported as merely lacking a "version".
    if (!manifest.is_object())
        throw UpdateError(QStringLiteral("le manifeste n'est pas un objet JSON"));

    // A number is refused too: "version": 2 fails where "version": "2" passes.
    const auto version = manifest.find("version");
    if (version == manifest.end() || !version->is_string())
        throw UpdateError(QStringLiteral("le manifeste n'indique pas de « version » en texte"));
    _setLatestVersion(QString::fromStdString(version->get<std::string>()));

    const auto address = manifest.find("url");
    // A missing address and a null one both clear any earlier address. The version can still be
    // offered, but startDownloadAndInstall() then has nothing to start.
    if (address == manifest.end() || address->is_null())
        _setDownloadUrl(std::nullopt);
    else if (address->is_string())
        _setDownloadUrl(QString::fromStdString(address->get<std::string>()));
    else
        throw UpdateError(QStringLiteral("l'« url » du manifeste n'est ni un texte ni null"));

    // No ordering of versions: any other version, older ones included, is
    // offered.
    if (_latestVersion != _platform.runningVersion())
        _setUpdateAvailable(true);
}

void UpdateController::startCheckForUpdate()
{
    // The coroutine goes on using this controller after the call returns, so the controller has to
    // outlive it.
    startDetached(checkForUpdate());
}

void UpdateController::startDownloadAndInstall()
{
    // The address is copied into the coroutine, so a later check that changes _downloadUrl does
    // not affect a running download.
    if (_downloadUrl)
        startDetached(downloadAndInstall(*_downloadUrl));
}

// For effective user id 1000 outside Windows, the path ends in
// orvet-update-1000/update_installer.exe.
QString UpdateController::installerPath() const
{
#ifdef Q_OS_WIN
    // The temporary directory is the user's own on Windows.
    return _platform.temporaryDirectory + QStringLiteral("/update_installer.exe");
#else
    // Elsewhere it is shared by all users: the installer goes into a
    // directory of our own inside it.
    return _platform.temporaryDirectory +
           QStringLiteral("/orvet-update-%1/update_installer.exe").arg(::geteuid());
#endif
}

// On Windows this only computes the directory; elsewhere it also creates and checks it. It has to
// run before _download(), which opens a file there.
QString UpdateController::_prepareInstallerDirectory() const
{
    const QString directory = QFileInfo(installerPath()).absolutePath();
#ifndef Q_OS_WIN
    // Made private, or refused when someone else made it: no other user may
    // swap the file between its verification and its run.
    const QByteArray native = QFile::encodeName(directory);
    // An existing directory is no error at this point, since an earlier attempt may have left it;
    // the test below decides whether it is acceptable.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw UpdateError(QStringLiteral("impossible de créer le dossier %1").arg(directory));
    struct stat info
    {
    };
    // lstat() looks at a symbolic link itself instead of following it, so a link is refused as not
    // being a directory. The mask 077 covers all rights of group and others: mode 0755 leaves 055
    // and is refused, 0700 leaves 0 and passes.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        throw UpdateError(
            QStringLiteral("le dossier %1 n'est pas un dossier privé de l'utilisateur")
                .arg(directory));
#endif
    return directory;
}

QCoro::Task<> UpdateController::downloadAndInstall(QString url)
{
    // Nothing suspends between this test and the setter below, so two quick clicks cannot both get
    // through.
    if (_isDownloading)
        co_return; // one attempt at a time
    _setIsDownloading(true);
    _setDownloadProgress(0);

    // Kept in the coroutine's frame, so download, verification and run all use the same path.
    const QString path = installerPath();
    try {
        _prepareInstallerDirectory();
        co_await _download(QUrl(url), path);

        // verify() returns the reason for a refusal, and nothing when it accepts the file. A
        // refused file is deleted so that it does not stay behind ready to run.
        if (const std::optional<QString> refusal = _verifier->verify(path)) {
            QFile::remove(path);
            throw UpdateError(
                QStringLiteral("le programme d'installation n'est pas authentique : %1")
                    .arg(*refusal));
        }
        // Asked before the window is touched, so an unsupported platform leaves the window as it
        // was.
        if (const std::optional<QString> reason = _installerRunner->unsupportedReason())
            throw UpdateError(*reason);

        // Fetched only now, after the long download, so the pointer is not held across that wait.
        ParametreController *parametre = _parametreController();
        if (!parametre)
            throw UpdateError(QStringLiteral("la fenêtre n'est pas prête"));
        co_await parametre->toggleWindowSize();

        // An exception from here still reaches the catch below, so the process stays alive and
        // another attempt is possible.
        co_await _installerRunner->run(path);
    } catch (const std::exception &error) {
        // Reported before the flag drops, so a slot run directly by downloadFailed still sees
        // isDownloading true, and a retry started from it would be turned away.
        _reportDownloadFailure(errorText(error));
        // Lowered only on failure: after a success it stays true, which blocks a second download
        // until the process ends.
        _setIsDownloading(false);
        co_return;
    }
    // Whatever the installer's exit code: it has taken over.
    _exitProcess(0);
}

// Both parameters are taken by value because the coroutine uses them again after it has been
// suspended.
QCoro::Task<> UpdateController::_download(QUrl url, QString path)
{
    // Other schemes, such as file, are refused before anything on disk is touched.
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw UpdateError(QStringLiteral("l'adresse du programme d'installation est invalide"));

    // A file from an earlier attempt is replaced by a new one.
    if (QFile::exists(path) && !QFile::remove(path))
        throw UpdateError(QStringLiteral("impossible de remplacer %1").arg(path));
    QFile file(path);
    // NewOnly makes the opening fail if something has reappeared at the path since the removal,
    // instead of writing into it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw UpdateError(
            QStringLiteral("impossible d'écrire %1 (%2)").arg(path, file.errorString()));
    // The owner needs the execute right because this same file is run later; nobody else gets any
    // right.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QNetworkAccessManager &manager = _manager ? *_manager : network();
    const ReplyPtr reply = track(manager.get(QNetworkRequest(url)));
    QNetworkReply *r = reply.get();

    // Evaluated anew at each call: until the headers arrive the attribute is absent, reads as 0
    // and counts as not successful.
    auto successful = [r] {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status <= 299;
    };
    // These flags record why the transfer was aborted; the reply itself would only report a
    // cancelled operation.
    bool stalled = false;
    bool writeFailed = false;
    qint64 written = 0;
    QTimer stall;
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, r, [&stalled, r] {
        // Set before abort(), which emits finished() and may let the coroutine continue.
        stalled = true;
        r->abort();
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [&, r] {
        // Restarting a running single-shot timer pushes its deadline back, so the limit applies to
        // silence and not to the whole download.
        stall.start(_platform.downloadStallTimeout);
        // The data is drained even when it is then dropped, so an error page or the rest after a
        // failed write never reaches the file.
        const QByteArray chunk = r->readAll();
        if (writeFailed || !successful())
            return;
        // A short write counts as a failure as much as -1 does, since the installer would have a
        // hole in it.
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            r->abort();
            return;
        }
        written += chunk.size();
    });
    // Without a length the bar stays where it was: Qt reports the received
    // size as the total once the body is complete, which is no progress.
    QObject::connect(r, &QNetworkReply::downloadProgress, r,
                     [this, &stall, &successful, r](qint64 received, qint64 total) {
                         stall.start(_platform.downloadStallTimeout);
                         // The status test keeps an error page from moving the bar. With 5 MB
                         // received of 20 MB the progress is 0.25.
                         if (total > 0 && r->hasRawHeader("Content-Length") && successful())
                             _setDownloadProgress(double(received) / double(total));
                     });
    // Started before the first byte, so a server that never answers is also given up on.
    stall.start(_platform.downloadStallTimeout);
    co_await r;
    stall.stop();

    // The caller builds the reason before this body closes the file, so it can still quote the
    // file's own error. Closing comes before removal because Windows does not delete a file that
    // is open. The error is returned, not thrown, to keep the throw visible at each call.
    auto failWith = [&](const QString &reason) {
        file.close();
        QFile::remove(path);
        return UpdateError(reason);
    };
    // The two causes that abort the reply are tested first; otherwise they would be reported as
    // network errors.
    if (stalled)
        throw failWith(QStringLiteral("aucune donnée reçue pendant %1 s")
                           .arg(seconds(_platform.downloadStallTimeout)));
    if (writeFailed)
        throw failWith(QStringLiteral("impossible d'écrire %1 (%2)").arg(path, file.errorString()));
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status at all means that no HTTP answer came, which is told apart from a refusal by the
    // server.
    if (!status.isValid())
        throw failWith(QStringLiteral("serveur injoignable (%1)").arg(r->errorString()));
    // Tested before error(), because Qt also sets an error for statuses such as 404 and the number
    // says more to the user.
    if (!successful())
        throw failWith(
            QStringLiteral("le serveur a répondu avec le statut %1").arg(status.toInt()));
    if (r->error() != QNetworkReply::NoError)
        throw failWith(QStringLiteral("transfert interrompu (%1)").arg(r->errorString()));
    // The length announced, when the body came as it is sent (not compressed).
    bool announced = false;
    // A missing or malformed length leaves announced false and the size test is skipped. With 1000
    // announced and 990 written, the download fails.
    const qint64 length = r->rawHeader("Content-Length").toLongLong(&announced);
    const QByteArray encoding = r->rawHeader("Content-Encoding").trimmed().toLower();
    // Qt unpacks a compressed body, so the bytes written cannot be compared with the length sent.
    if (announced && (encoding.isEmpty() || encoding == "identity") && written != length)
        throw failWith(
            QStringLiteral("fichier incomplet (%1 octets reçus sur %2)").arg(written).arg(length));
    // QFile buffers its writes, so a full disk may show only here. The comma expression closes the
    // file and then reads the error of that closing. The file must be closed in any case before it
    // is verified and run.
    if (!file.flush() || (file.close(), file.error() != QFileDevice::NoError))
        throw failWith(QStringLiteral("impossible d'écrire %1").arg(path));
}

// Like the setters below, it stores the value before emitting, so that bindings read the new one,
// and stays quiet when nothing changes.
void UpdateController::_setIsChecking(bool value)
{
    if (_isChecking == value)
        return;
    _isChecking = value;
    Q_EMIT isCheckingChanged();
}

void UpdateController::_setUpdateAvailable(bool value)
{
    if (_updateAvailable == value)
        return;
    _updateAvailable = value;
    Q_EMIT updateAvailableChanged();
}

void UpdateController::_setIsDownloading(bool value)
{
    if (_isDownloading == value)
        return;
    _isDownloading = value;
    Q_EMIT isDownloadingChanged();
}

void UpdateController::_setDownloadProgress(double value)
{
    if (_downloadProgress == value)
        return;
    _downloadProgress = value;
    Q_EMIT downloadProgressChanged();
}

void UpdateController::_setLatestVersion(const QString &value)
{
    if (_latestVersion == value)
        return;
    _latestVersion = value;
    Q_EMIT latestVersionChanged();
}

// An absent address and an empty text are different values here: an empty "url" in the manifest
// still makes hasDownloadUrl true.
void UpdateController::_setDownloadUrl(const std::optional<QString> &value)
{
    if (_downloadUrl == value)
        return;
    _downloadUrl = value;
    Q_EMIT downloadUrlChanged();
}

// Unlike the setters, it signals every time: the same reason twice in a row must still raise the
// count and show a message. Text and count are both updated before the one signal they share.
void UpdateController::_reportDownloadFailure(const QString &reason)
{
    _downloadError = reason;
    ++_downloadFailures;
    Q_EMIT downloadFailed();
}

} // namespace orvet
