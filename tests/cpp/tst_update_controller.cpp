// The self-update flow against real HTTP servers on loopback: the manifest
// check and its limits, the download with its progress, deadlines and
// cancel, the installer signature check with a throwaway PKI, the window
// switch and the run of a real process.
#include "support/await_task.h"
#include "support/fake_platform.h"
#include "support/loopback_server.h"
#include "support/signing_fixtures.h"
#include "update/code_signing.h"
#include "update/code_signing_common.h"
#include "update/download_service.h"
#include "update/installer_file.h"
#include "update/installer_runner.h"
#include "update/update_controller.h"
#include "update/update_manifest.h"
#include "window/parametres_controller.h"

#include <QCoroProcess>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace orvet;
using namespace std::chrono_literals;

namespace {

// Reported as the running version unless a test passes its own function. The manifest rows are
// compared with this text.
const QString runningVersion = QStringLiteral("1.0.0");
// Every failed check that reports something writes one console line with this prefix, and the data
// rows append the expected reason to it.
const QString checkPrefix = QStringLiteral("Erreur de vérification de mise à jour : ");

// A file that cannot be opened reads as empty, so a missing file makes a comparison with real
// bytes fail instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a small real program in place of the installer: a shell that copies
// the file it was given to run (what it would run) and ends with the chosen
// exit code.
class ProcessRunner final : public InstallerRunner
{
public:
    // `parametre` is kept by reference and must outlive the runner. `marker` is the file the shell
    // writes the received path to, which proves that a process really ran.
    ProcessRunner(ParametreController &parametre, QString marker)
        : _parametre(parametre), _marker(std::move(marker))
    {
    }

    // The code the shell is told to end with. It goes into the script when `run` is called, so a
    // test sets it beforehand.
    int exitCode = 0;
    int runs = 0;
    bool windowWasCompact = false;
    // Stays at -1 until a process has finished, so a run that never completed cannot be mistaken
    // for one that ended with 0.
    int processExitCode = -1;

    QCoro::Task<> run(QString path) override
    {
        ++runs;
        windowWasCompact = _parametre.isMinimized();
        QProcess process;
#ifdef Q_OS_WIN
        // The downloaded program itself (the test's signed stub, which ends
        // with the code it is given); the marker is written here.
        writeMarker(path);
        const QStringList arguments{QString::number(exitCode)};
        const bool started = co_await qCoro(process).start(path, arguments);
#else
        const QString script =
            QStringLiteral("cat \"$1\" > \"$2\"; exit ") + QString::number(exitCode);
        const QStringList arguments{QStringLiteral("-c"), script, QStringLiteral("installer"), path,
                                    _marker};
        const bool started = co_await qCoro(process).start(QStringLiteral("/bin/sh"), arguments);
#endif
        if (!started)
            throw std::runtime_error("the test program did not start");
        co_await qCoro(process).waitForFinished(-1);
        processExitCode = process.exitCode();
    }

private:
#ifdef Q_OS_WIN
    // What the program to run holds, as the shell's `cat` copies it elsewhere.
    void writeMarker(const QString &path) const
    {
        QFile program(path);
        QFile marker(_marker);
        if (!program.open(QIODevice::ReadOnly) || !marker.open(QIODevice::WriteOnly) ||
            marker.write(program.readAll()) < 0)
            throw std::runtime_error("the marker could not be written");
    }
#endif

    ParametreController &_parametre;
    QString _marker;
};

// Real Windows trusts the system's roots only, and tests never add theirs to
// the user's store: there the flow runs with this verifier, which accepts the
// test's signed program by its digest and refuses any other file; the real
// verifier is tst_code_signing's.
class SignedFixtureVerifier final : public CodeSigningVerifier
{
public:
    explicit SignedFixtureVerifier(const QByteArray &signedProgram)
        : _digest(QCryptographicHash::hash(signedProgram, QCryptographicHash::Sha256))
    {
    }

    using CodeSigningVerifier::verify;
    [[nodiscard]] std::optional<QString> verify(const InstallerFile &file) const override
    {
        QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
        if (file.read(0, std::size_t(bytes.size()),
                      reinterpret_cast<unsigned char *>(bytes.data())) &&
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) == _digest)
            return std::nullopt;
        return signing::reason::untrusted;
    }

private:
    QByteArray _digest;
};

// The platform's verifier; then, between the check and the run, another
// program of the user's trying to change the checked file by its name.
class TamperingVerifier final : public CodeSigningVerifier
{
public:
    TamperingVerifier(const CodeSigningVerifier &verifier,
                      std::function<bool(const QString &)> change)
        : _verifier(verifier), _change(std::move(change))
    {
    }

    using CodeSigningVerifier::verify;
    std::optional<QString> verify(const InstallerFile &file) const override
    {
        verdict = _verifier.verify(file);
        changed = _change(file.path());
        bytesAfterChange = readFile(file.path());
        return verdict;
    }

    mutable std::optional<QString> verdict;
    // Whether the change was made; nothing before the check.
    mutable std::optional<bool> changed;
    // What the installer's name gives once the change was tried.
    mutable QByteArray bytesAfterChange;

private:
    const CodeSigningVerifier &_verifier;
    std::function<bool(const QString &)> _change;
};

// A server on loopback that answers the first request it receives once its
// headers are in: each kind below says how (answer()).
class InstallerServer : public QObject
{
public:
    InstallerServer()
    {
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    _received += socket->readAll();
                    if (!_received.contains("\r\n\r\n") || _answered)
                        return;
                    _answered = true;
                    answer(socket);
                });
                accepted(socket);
            }
        });
        _server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }

    [[nodiscard]] QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/update_installer.exe").arg(_server.serverPort());
    }
    // What the client sent.
    [[nodiscard]] QByteArray received() const { return _received; }

protected:
    virtual void answer(QTcpSocket *socket) = 0;
    virtual void accepted(QTcpSocket *) {}
    [[nodiscard]] bool answered() const { return _answered; }

private:
    QTcpServer _server;
    QByteArray _received;
    bool _answered = false;
};

// Sends the start of its answer at once and the rest after a pause, or
// never: a download that is still under way.
class SlowServer : public InstallerServer
{
public:
    SlowServer(QByteArray start, QByteArray rest, int restDelayMs)
        : _start(std::move(start)), _rest(std::move(rest)), _restDelayMs(restDelayMs)
    {
    }

private:
    void answer(QTcpSocket *socket) override
    {
        socket->write(_start);
        if (_restDelayMs >= 0)
            QTimer::singleShot(_restDelayMs, socket, [this, socket] {
                socket->write(_rest);
                socket->disconnectFromHost();
            });
    }

    QByteArray _start;
    QByteArray _rest;
    int _restDelayMs;
};

// Answers with its headers and the start of a body, then sends filler bytes
// without end, as fast as the client takes them, until the client leaves:
// the server of a download that never ends, or that sends more than it
// announced.
class EndlessServer : public InstallerServer
{
public:
    explicit EndlessServer(QByteArray start) : _start(std::move(start)) {}

    // The client closed its connection: the transfer was stopped.
    [[nodiscard]] bool clientLeft() const { return _clientLeft; }

private:
    void answer(QTcpSocket *socket) override
    {
        socket->write(_start);
        _fill(socket);
    }

    void accepted(QTcpSocket *socket) override
    {
        // Topped up as the client reads: a few pieces in flight at most.
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
            if (answered())
                _fill(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _clientLeft = true;
            socket->deleteLater();
        });
    }

    void _fill(QTcpSocket *socket)
    {
        static const QByteArray piece(64 * 1024, 'X');
        while (socket->bytesToWrite() < 4 * piece.size())
            socket->write(piece);
    }

    QByteArray _start;
    bool _clientLeft = false;
};

// A manifest of exactly `size` bytes, padded with spaces.
QByteArray manifestOfSize(qsizetype size)
{
    // These are 20 bytes, so `size` must be at least 20; a size of 100 adds 80 spaces. JSON allows
    // white space after the value, so the padded text stays a valid manifest and only its length
    // can get it refused.
    QByteArray body = "{\"version\": \"2.0.0\"}";
    return body + QByteArray(size - body.size(), ' ');
}

} // namespace

class TestUpdateController : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoopbackServer> _server;
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<QTemporaryDir> _temporary;
    std::unique_ptr<PlatformLog> _log;
    std::unique_ptr<FakeWindow> _window;
    std::unique_ptr<FakeDisplay> _display;
    std::unique_ptr<FakePreferences> _preferences;
    std::unique_ptr<ParametreController> _parametre;
    std::unique_ptr<ProcessRunner> _runner;
    std::unique_ptr<CodeSigningVerifier> _verifier;
    // The lines the controller wrote to the console, in order. Most check tests compare the whole
    // list, so an extra line fails them too.
    QStringList _console;
    // The codes passed to `exitProcess`. An empty list means that the flow never got to its end.
    QList<int> _exitCodes;
    // The platform calls made by the first sizing of the window. Only its length is used, to skip
    // them in `windowCalls()`.
    QStringList _callsAfterStart;

    // The manifest and the installer the server answers with.
    QByteArray _manifestResponse;
    // The raw HTTP answer, status line and headers included, so a test can also write one by hand
    // with a wrong or missing length.
    QByteArray _installerResponse;
    int _installerDelay = 0;

    // The platform of these tests: the loopback network, the test PKI, the
    // real program in place of the installer, the process kept alive.
    UpdatePlatform testPlatform(std::function<QString()> version = {},
                                InstallerRunner *runner = nullptr)
    {
        UpdatePlatform platform;
        // The manager is looked up at each call, not copied here, and stays owned by the test.
        platform.network = [this]() -> QNetworkAccessManager & { return *_network; };
        // An empty function means the constant version. A test passes its own to make the lookup
        // throw.
        platform.runningVersion = version ? version : [] { return runningVersion; };
        platform.console = [this](const QString &line) { _console << line; };
        platform.temporaryDirectory = _temporary->path();
        // The verifier and the runner are passed as plain pointers and must live as long as the
        // controller made with this platform.
        platform.verifier = _verifier.get();
        platform.installerRunner = runner ? runner : _runner.get();
        // Unlike a real exit, this returns, so the controller's code goes on after it. That is why
        // a test can still look at the state left behind.
        platform.exitProcess = [this](int code) { _exitCodes << code; };
        // This is a toggle and not a "make compact" call. The window is in its full size after
        // `init`, so a single call leads to compact and a second one would lead back.
        platform.switchWindowMode = [this] { return _parametre->toggleWindowSize(); };
        return platform;
    }

    std::unique_ptr<UpdateController> makeController(std::function<QString()> version = {},
                                                     InstallerRunner *runner = nullptr,
                                                     DownloadTimeouts timeouts = {})
    {
        // The server's address is read here, once, so `_server` must exist when this is called. A
        // test that removes the server first has to build its controller itself.
        return std::make_unique<UpdateController>(UpdateSettings{QUrl(_server->root()), timeouts},
                                                  testPlatform(std::move(version), runner));
    }

    QString installerUrl() const
    {
        // The path has to match the one the handler in `init` answers to; any other target gets a
        // 404.
        return _server->root() + QStringLiteral("/downloads/update_installer.exe");
    }

    static QByteArray installerBytes(const QString &fixture)
    {
        return readFile(signingFixture(fixture));
    }

    // What the window manager was asked since the controller was made.
    QStringList windowCalls() const { return _log->calls.mid(_callsAfterStart.size()); }

private Q_SLOTS:
    // Runs once before all the tests. If it fails, Qt Test runs none of them, so no test reports a
    // wrong signature result just because its files are absent.
    void initTestCase() { QVERIFY(ensureSigningFixtures()); }

    void init()
    {
        _console.clear();
        _exitCodes.clear();
        _manifestResponse = LoopbackServer::response(404, "");
        _installerResponse = LoopbackServer::response(404, "");
        _installerDelay = 0;
        _server = std::make_unique<LoopbackServer>([this](const LoopbackServer::Request &request) {
            if (request.target == "/latest.json")
                return LoopbackServer::Reply{_manifestResponse};
            if (request.target == "/downloads/update_installer.exe")
                return LoopbackServer::Reply{_installerResponse, _installerDelay};
            return LoopbackServer::Reply{LoopbackServer::response(404, "")};
        });
        _network = std::make_unique<QNetworkAccessManager>();
        _temporary = std::make_unique<QTemporaryDir>();
        _log = std::make_unique<PlatformLog>();
        _window = std::make_unique<FakeWindow>(*_log);
        _display = std::make_unique<FakeDisplay>(*_log, QSizeF(1920, 1080), 1.0);
        _preferences = std::make_unique<FakePreferences>(*_log);
        _parametre = std::make_unique<ParametreController>(*_window, *_display, *_preferences);
        _parametre->onInit(); // the first sizing, as at start
        QTRY_VERIFY(!_parametre->isBusy());
        _callsAfterStart = _log->calls;
        _runner = std::make_unique<ProcessRunner>(
            *_parametre, _temporary->filePath(QStringLiteral("installer-ran")));
        if (signatureCaseNotJudgedHere(true, false))
            _verifier = std::make_unique<SignedFixtureVerifier>(installerBytes("signed.exe"));
        else
            _verifier = std::make_unique<PlatformCodeSigningVerifier>(
                publisherIdentity(), signingFixture(QStringLiteral("ca.pem")));
    }

    // --- the manifest ---------------------------------------------------

    void manifest_data()
    {
        // The values streamed into each row must follow the order of these columns, and `QFETCH`
        // finds them by name and type.
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("updateAvailable");
        QTest::addColumn<QString>("latestVersion");
        // Optional, so that "no address" stays different from an empty one.
        QTest::addColumn<std::optional<QString>>("downloadUrl");
        QTest::addColumn<QString>("consoleLine"); // empty: none

        const auto ok = [](const QByteArray &body,
                           const QByteArray &type = "application/json; charset=utf-8") {
            return LoopbackServer::response(200, body, type);
        };
        const std::optional<QString> url(QStringLiteral("https://maj.example.org/setup.exe"));
        const std::optional<QString> none;

        QTest::newRow("same version")
            << ok("{\"version\": \"1.0.0\", \"url\": \"https://maj.example.org/setup.exe\"}")
            << false << "1.0.0" << url << "";
        // The address is kept whether or not there is an update: the row above expects it for the
        // same version too.
        QTest::newRow("newer version")
            << ok("{\"version\": \"1.1.0\", \"url\": \"https://maj.example.org/setup.exe\"}")
            << true << "1.1.0" << url << "";
        // Any text other than the running version counts as an update, without ordering: 0.9.0 is
        // offered to 1.0.0. A change to "greater than" would break this row.
        QTest::newRow("lower version")
            << ok("{\"version\": \"0.9.0\", \"url\": \"https://maj.example.org/setup.exe\"}")
            << true << "0.9.0" << url << "";
        // The build number is part of the compared text, so 1.0.0+42 differs from 1.0.0.
        QTest::newRow("same version with a build number")
            << ok("{\"version\": \"1.0.0+42\"}") << true << "1.0.0+42" << none << "";
        QTest::newRow("no url") << ok("{\"version\": \"2.0.0\"}") << true << "2.0.0" << none << "";
        // The byte 0xE9 is "é" in Latin-1 and would be invalid alone in UTF-8. The content type
        // names no charset, and the text must then be read as Latin-1.
        QTest::newRow("Latin-1 without a charset")
            << ok("{\"version\": \"1.0.0-\xe9t\xe9\"}", "application/json") << true
            << QStringLiteral("1.0.0-été") << none << "";
        QTest::newRow("no version")
            << ok("{\"url\": \"https://maj.example.org/setup.exe\"}") << false << "" << none
            << checkPrefix + "le manifeste n’indique pas de « version » en texte";
        // The version is already published when the address is found to be wrong, hence 2.0.0
        // here. The update itself is still not offered.
        QTest::newRow("url of a wrong type")
            << ok("{\"version\": \"2.0.0\", \"url\": 5}") << false << "2.0.0" << none
            << checkPrefix + "l’« url » du manifeste n’est ni un texte ni null";
        QTest::newRow("not JSON") << ok("<html>") << false << "" << none
                                  << checkPrefix + "le manifeste n’est pas du JSON valide";
        // The body is a valid manifest with a newer version, so the row shows that the status is
        // looked at first. An error status is silent: no console line is expected.
        QTest::newRow("status 404") << LoopbackServer::response(404, "{\"version\": \"2.0.0\"}")
                                    << false << "" << none << "";
        QTest::newRow("status 500") << LoopbackServer::response(500, "{\"version\": \"2.0.0\"}")
                                    << false << "" << none << "";
    }

    void manifest()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, updateAvailable);
        QFETCH(QString, latestVersion);
        QFETCH(std::optional<QString>, downloadUrl);
        QFETCH(QString, consoleLine);

        _manifestResponse = response;
        const auto controller = makeController();
        QSignalSpy checking(controller.get(), &UpdateController::isCheckingChanged);
        QVERIFY(checking.isValid());
        QVERIFY(controller->isChecking()); // from creation: the gate waits

        awaitTask(controller->checkForUpdate());

        QCOMPARE(controller->isChecking(), false);
        // The controller starts out as checking, so the one change is the switch to false when the
        // check ends.
        QCOMPARE(checking.count(), 1);
        QCOMPARE(controller->updateAvailable(), updateAvailable);
        QCOMPARE(controller->latestVersion(), latestVersion);
        QCOMPARE(controller->downloadUrl(), downloadUrl);
        QCOMPARE(controller->hasDownloadUrl(), downloadUrl.has_value());
        // The whole list is compared: no line at all for a quiet result, exactly one for a
        // failure.
        QCOMPARE(_console, consoleLine.isEmpty() ? QStringList() : QStringList{consoleLine});

        // One plain GET of /latest.json.
        QCOMPARE(_server->requests().size(), 1);
        const LoopbackServer::Request &request = _server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/latest.json"));
        QVERIFY(!request.headers.contains("authorization"));
    }

    // What is read of a manifest is capped, before any decoding.
    void manifestSizeCap_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("updateAvailable");
        QTest::addColumn<QString>("consoleLine"); // empty: none

        // Both ways of going over the cap, announced or not, must lead to this same message.
        const QString tooLong =
            checkPrefix + QStringLiteral("le manifeste est trop long (plus de 64 Ko)");
        // The sizes come from `maxBytes`, so these rows follow the limit if it changes; only the
        // message above names it in Ko.
        const QByteArray atCap = manifestOfSize(UpdateManifest::maxBytes);
        const QByteArray overCap = manifestOfSize(UpdateManifest::maxBytes + 1);
        // The cap is inclusive: a manifest of exactly `maxBytes` is accepted, one byte more is
        // refused.
        QTest::newRow("exactly at the cap") << LoopbackServer::response(200, atCap) << true << "";
        QTest::newRow("one byte over, announced")
            << LoopbackServer::response(200, overCap) << false << tooLong;
        // Without a length, the body ends when the connection closes. Nothing tells its size in
        // advance, so the limit has to be found from the bytes received.
        QTest::newRow("one byte over, no length")
            << "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + overCap << false << tooLong;
        QTest::newRow("at the cap, no length")
            << "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + atCap << true << "";
        QTest::newRow("megabytes, announced")
            << LoopbackServer::response(200, manifestOfSize(8 * 1024 * 1024)) << false << tooLong;
        // One MiB is well over the cap, yet no "too long" line is expected, because a status other
        // than success ends the check before the size matters.
        QTest::newRow("a long error page is not read")
            << LoopbackServer::response(404, manifestOfSize(1024 * 1024)) << false << "";
    }

    void manifestSizeCap()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, updateAvailable);
        QFETCH(QString, consoleLine);
        _manifestResponse = response;
        const auto controller = makeController();

        awaitTask(controller->checkForUpdate());

        QCOMPARE(controller->isChecking(), false);
        QCOMPARE(controller->updateAvailable(), updateAvailable);
        QCOMPARE(_console, consoleLine.isEmpty() ? QStringList() : QStringList{consoleLine});
    }

    // A published version stays offered: a later check never withdraws it.
    void updateIsNeverWithdrawn()
    {
        _manifestResponse = LoopbackServer::response(200, "{\"version\": \"2.0.0\"}");
        const auto controller = makeController();
        awaitTask(controller->checkForUpdate());
        QVERIFY(controller->updateAvailable());
        // The handler picks up the new answer at the next request, so the same controller now sees
        // its own version published.
        _manifestResponse = LoopbackServer::response(200, "{\"version\": \"1.0.0\"}");
        awaitTask(controller->checkForUpdate());
        QVERIFY(controller->updateAvailable());
        // The two properties part here: the latest version follows the last manifest read, while
        // the offer stays.
        QCOMPARE(controller->latestVersion(), QStringLiteral("1.0.0"));
    }

    void checkFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("lineStart");
        QTest::newRow("version lookup fails")
            << "version" << checkPrefix + "la version du programme est introuvable";
        QTest::newRow("server unreachable")
            << "unreachable" << checkPrefix + "serveur de mise à jour injoignable";
        QTest::newRow("server too slow")
            << "slow" << checkPrefix + "le serveur de mise à jour n’a pas répondu en 0.2 s";
    }

    void checkFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, lineStart);
        _manifestResponse = LoopbackServer::response(200, "{\"version\": \"2.0.0\"}");
        std::function<QString()> version;
        DownloadTimeouts timeouts;
        // Copied before the branches below, since one of them destroys the server and its address
        // could not be asked for afterwards.
        const QUrl root(_server->root());
        if (failure == QLatin1String("version")) {
            // The check must catch what the lookup throws and report its text, not let it out of
            // the task.
            version = []() -> QString {
                throw std::runtime_error("la version du programme est introuvable");
            };
        } else if (failure == QLatin1String("unreachable")) {
            _server.reset(); // nobody listens on its port any more
        } else {
            // The reply is held back for 10 s against a limit of 200 ms, so the limit always comes
            // first. The message shows it in seconds, as 0.2 s.
            timeouts.manifest = 200ms;
            _server->setHandler([](const LoopbackServer::Request &) {
                return LoopbackServer::Reply{
                    LoopbackServer::response(200, "{\"version\": \"2.0.0\"}"), 10000};
            });
        }
        // Built directly because `makeController` reads the address from `_server`, which is null
        // in the unreachable case.
        UpdateController controller(UpdateSettings{root, timeouts}, testPlatform(version));

        awaitTask(controller.checkForUpdate());

        QCOMPARE(controller.isChecking(), false);
        QCOMPARE(controller.updateAvailable(), false);
        QCOMPARE(_console.size(), 1);
        // Only the start is compared, so any detail that follows it does not matter.
        QVERIFY2(_console.first().startsWith(lineStart), qPrintable(_console.first()));
    }

    // --- the download and the installer ------------------------------------

    // Each attempt makes a folder of its own in the temporary directory, new,
    // of a name nobody can guess, that only the user may enter; a cancelled
    // or failed attempt leaves nothing of it.
    void installerPathIsPrivate()
    {
        const auto controller = makeController();
        QVERIFY(controller->installerPath().isEmpty());
        QStringList folders;
        for (int attempt = 0; attempt < 2; ++attempt) {
            SlowServer server("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" +
                                  QByteArray(1000, 'M'),
                              {}, -1);
            QCoro::Task<> running = controller->downloadAndInstall(server.url());
            const QString path = controller->installerPath();
            QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("update_installer.exe"));
            const QString folder = QFileInfo(path).absolutePath();
            QCOMPARE(QFileInfo(folder).absolutePath(),
                     QFileInfo(_temporary->path()).absoluteFilePath());
            QVERIFY2(QFileInfo(folder).fileName().startsWith(QStringLiteral("orvet-update-")),
                     qPrintable(folder));
            QVERIFY(!folders.contains(folder));
            folders << folder;
#ifndef Q_OS_WIN
            QCOMPARE(QFileInfo(folder).permissions() &
                         ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
            QTRY_COMPARE(QFileInfo(path).size(), 1000);
            controller->cancelDownload();
            awaitTask(std::move(running));
            QVERIFY(!QFileInfo::exists(folder));
        }
    }

    // A folder planted beforehand where the installer once went, open to
    // others and holding a file of that name, is not used.
    void plantedFolderIsNotUsed()
    {
        const QString planted = _temporary->filePath(QStringLiteral("orvet-update-0"));
        QVERIFY(QDir().mkpath(planted));
        QVERIFY(QFile::setPermissions(planted, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::WriteOther | QFile::ExeOther));
        const QString plantedFile = planted + QStringLiteral("/update_installer.exe");
        {
            QFile file(plantedFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(40000, 'x'));
        }
        const QByteArray bytes = installerBytes(QStringLiteral("signed.exe"));
        _installerResponse = LoopbackServer::response(200, bytes, "application/octet-stream");
        const auto controller = makeController();

        awaitTask(controller->downloadAndInstall(installerUrl()));

        QCOMPARE(controller->downloadFailures(), 0);
        QVERIFY(QFileInfo(controller->installerPath()).absolutePath() != planted);
        QCOMPARE(readFile(_temporary->filePath(QStringLiteral("installer-ran"))), bytes);
        QCOMPARE(readFile(plantedFile), QByteArray(40000, 'x'));
    }

    void success_data()
    {
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<int>("installerExitCode");
        QTest::newRow("with a length") << true << 0;
        QTest::newRow("without a length") << false << 0;
        QTest::newRow("installer fails") << true << 3;
    }

    // Verified, the window switched to compact, the installer run and waited
    // for, then the process ends with 0 whatever the installer's code.
    void success()
    {
        QFETCH(bool, withLength);
        QFETCH(int, installerExitCode);
        const QByteArray bytes = installerBytes(QStringLiteral("signed.exe"));
        _installerResponse = withLength
                                 ? LoopbackServer::response(200, bytes, "application/octet-stream")
                                 : "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                   "Connection: close\r\n\r\n" +
                                       bytes;
        _runner->exitCode = installerExitCode;
        const auto controller = makeController();
        QSignalSpy progress(controller.get(), &UpdateController::downloadProgressChanged);
        QVERIFY(progress.isValid());
        QSignalSpy failed(controller.get(), &UpdateController::downloadFailed);
        QVERIFY(failed.isValid());

        awaitTask(controller->downloadAndInstall(installerUrl()));

        QCOMPARE(failed.count(), 0);
        QCOMPARE(controller->downloadProgress(), withLength ? 1.0 : 0.0);
        QCOMPARE(progress.isEmpty(), !withLength);
        QCOMPARE(_runner->runs, 1);
        QVERIFY(_runner->windowWasCompact); // switched before the run
        QCOMPARE(_runner->processExitCode, installerExitCode);
        QCOMPARE(readFile(_temporary->filePath(QStringLiteral("installer-ran"))), bytes);
        QCOMPARE(readFile(controller->installerPath()), bytes);
        QCOMPARE(_exitCodes, QList<int>{0});
        QVERIFY(controller->isDownloading()); // installing, until the process ends
    }

    // A new attempt never meets the file of an earlier one: the refused
    // file went with its folder, the new one is received afresh elsewhere.
    void earlierFileIsReplaced()
    {
        _installerResponse = LoopbackServer::response(200, installerBytes("tampered.exe"),
                                                      "application/octet-stream");
        const auto controller = makeController();
        awaitTask(controller->downloadAndInstall(installerUrl()));
        QCOMPARE(controller->downloadFailures(), 1);
        const QString earlier = controller->installerPath();
        QVERIFY(!QFileInfo::exists(QFileInfo(earlier).absolutePath()));

        const QByteArray bytes = installerBytes(QStringLiteral("signed.exe"));
        _installerResponse = LoopbackServer::response(200, bytes, "application/octet-stream");
        awaitTask(controller->downloadAndInstall(installerUrl()));

        QCOMPARE(_runner->runs, 1);
        QVERIFY(controller->installerPath() != earlier);
        QCOMPARE(readFile(controller->installerPath()), bytes);
    }

    void downloadFailures_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error");

        QTest::newRow("status 404") << LoopbackServer::response(404, "absent") << 0 << ""
                                    << "le serveur a répondu avec le statut 404";
        QTest::newRow("status 500") << LoopbackServer::response(500, "") << 0 << ""
                                    << "le serveur a répondu avec le statut 500";
        QTest::newRow("truncated body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 20000\r\nConnection: close\r\n\r\n") +
                   QByteArray(100, 'M')
            << 0 << ""
            << "";
        QTest::newRow("no data for a while") << LoopbackServer::response(200, "MZ") << 10000 << ""
                                             << "aucune donnée reçue pendant 0.2 s";
        QTest::newRow("over the overall deadline")
            << LoopbackServer::response(200, "MZ") << 10000 << ""
            << "le téléchargement n’a pas abouti en 0.3 s";
        QTest::newRow("not an http address")
            << QByteArray() << 0 << "file:///etc/passwd"
            << "l’adresse du programme d’installation est invalide";
        // Plain HTTP is for the machine's own loopback only, as for the
        // manifest's server (every other test here downloads from it).
        QTest::newRow("plain http to another machine")
            << QByteArray() << 0 << "http://maj.example.org/update_installer.exe"
            << "l’adresse du programme d’installation n’est pas en HTTPS : le téléchargement "
               "est refusé";
        QTest::newRow("announced over the cap")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 629145600\r\n"
                          "Connection: close\r\n\r\nMZ")
            << 0 << ""
            << "le programme d’installation annoncé est trop volumineux (600 Mo, au plus "
               "512 Mo)";
    }

    // The message, the button back, nothing run, the window unchanged, no
    // file left.
    void downloadFailures()
    {
        QFETCH(QByteArray, response);
        QFETCH(int, delayMs);
        QFETCH(QString, url);
        QFETCH(QString, error);
        _installerResponse = response;
        _installerDelay = delayMs;
        DownloadTimeouts timeouts;
        if (QByteArray(QTest::currentDataTag()) == "no data for a while")
            timeouts.stall = 200ms;
        else
            timeouts.installerFloor = 300ms;
        const auto controller = makeController({}, nullptr, timeouts);
        QSignalSpy failed(controller.get(), &UpdateController::downloadFailed);
        QVERIFY(failed.isValid());
        QSignalSpy downloading(controller.get(), &UpdateController::isDownloadingChanged);
        QVERIFY(downloading.isValid());

        awaitTask(controller->downloadAndInstall(url.isEmpty() ? installerUrl() : url));

        QCOMPARE(failed.count(), 1);
        QCOMPARE(controller->downloadFailures(), 1);
        if (!error.isEmpty())
            QCOMPARE(controller->downloadError(), error);
        else
            QVERIFY(!controller->downloadError().isEmpty());
        QCOMPARE(downloading.count(), 2); // true, then false last
        QCOMPARE(controller->isDownloading(), false);
        QCOMPARE(_runner->runs, 0);
        QCOMPARE(windowCalls(), QStringList());
        QVERIFY(!_parametre->isMinimized());
        QVERIFY(!QFile::exists(controller->installerPath()));
        QVERIFY(!QFileInfo::exists(QFileInfo(controller->installerPath()).absolutePath()));
        QVERIFY(_exitCodes.isEmpty());
    }

    void truncatedBodySaysSo()
    {
        _installerResponse =
            QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 20000\r\nConnection: close\r\n\r\n") +
            QByteArray(100, 'M');
        const auto controller = makeController();
        awaitTask(controller->downloadAndInstall(installerUrl()));
        // Either word passes, so the test does not depend on whether the loss shows as a broken
        // transfer or as a body that is too short.
        QVERIFY2(controller->downloadError().contains(QStringLiteral("incomplet")) ||
                     controller->downloadError().contains(QStringLiteral("interrompu")),
                 qPrintable(controller->downloadError()));
    }

    void hostileInstallers_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("chainDecides"); // see signatureCaseNotJudgedHere
        QTest::newRow("unsigned") << "unsigned.exe" << signing::reason::unsigned_ << false;
        QTest::newRow("tampered") << "tampered.exe" << signing::reason::tampered << false;
        QTest::newRow("data appended") << "appended.exe" << signing::reason::appended << false;
        QTest::newRow("another publisher carrying our certificate")
            << "other.exe" << signing::reason::otherPublisher << false;
        QTest::newRow("self-signed") << "selfsigned.exe" << signing::reason::untrusted << true;
        QTest::newRow("expired without a timestamp")
            << "expired.exe" << signing::reason::expired << true;
        QTest::newRow("truncated") << "truncated.exe" << signing::reason::truncated << false;
        QTest::newRow("another root") << "untrusted.exe" << signing::reason::untrusted << true;
    }

    // The real verifier's reasons reach the user (on real Windows the real
    // verifier is not used here, see SignedFixtureVerifier).
    void hostileInstallers()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, reason);
        QFETCH(bool, chainDecides);
        if (const char *why = signatureCaseNotJudgedHere(true, chainDecides))
            QSKIP(why);
        _installerResponse =
            LoopbackServer::response(200, installerBytes(fixture), "application/octet-stream");
        const auto controller = makeController();

        awaitTask(controller->downloadAndInstall(installerUrl()));

        QCOMPARE(controller->downloadError(),
                 QStringLiteral("le programme d’installation n’est pas authentique : ") + reason);
        QCOMPARE(controller->downloadFailures(), 1);
        QCOMPARE(controller->isDownloading(), false);
        QCOMPARE(_runner->runs, 0);
        QCOMPARE(windowCalls(), QStringList());
        QVERIFY(!_parametre->isMinimized());
        QVERIFY(!QFile::exists(controller->installerPath()));
        QVERIFY(!QFileInfo::exists(QFileInfo(controller->installerPath()).absolutePath()));
        QVERIFY(_exitCodes.isEmpty());
    }

    void changedBetweenCheckAndRun_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another file renamed over it") << "rename";
        QTest::newRow("deleted") << "delete";
        QTest::newRow("its folder renamed") << "folder";
#ifdef Q_OS_WIN
        // Elsewhere the user's own programs may write into the user's files
        // (the private folder keeps the other users out); Windows refuses it
        // while the installer is held.
        QTest::newRow("written in place") << "write";
#endif
    }

    // Another program of the user's tries to change the installer by its
    // name once it has been checked: on Windows the hold refuses it; elsewhere
    // the change may happen, and what runs is still the file checked.
    void changedBetweenCheckAndRun()
    {
        QFETCH(QString, change);
        const QByteArray bytes = installerBytes(QStringLiteral("signed.exe"));
        _installerResponse = LoopbackServer::response(200, bytes, "application/octet-stream");
        const QString decoy = _temporary->filePath(QStringLiteral("decoy.exe"));
        TamperingVerifier verifier(*_verifier, [&](const QString &path) {
            const QString folder = QFileInfo(path).absolutePath();
            std::error_code error;
            if (change == QLatin1String("rename")) {
                QFile file(decoy);
                if (!file.open(QIODevice::WriteOnly) ||
                    file.write(installerBytes(QStringLiteral("unsigned.exe"))) <= 0)
                    return false;
                file.close();
                std::filesystem::rename(decoy.toStdWString(), path.toStdWString(), error);
                return !error;
            }
            if (change == QLatin1String("delete"))
                return QFile::remove(path);
            if (change == QLatin1String("folder"))
                return QDir().rename(folder, folder + QStringLiteral("-moved"));
            QFile file(path);
            return file.open(QIODevice::ReadWrite) && file.write("MZ-changed") > 0;
        });
        UpdatePlatform platform = testPlatform();
        platform.verifier = &verifier;
#ifdef Q_OS_WIN
        PlatformInstallerRunner windowsRunner; // the installer itself, held as it starts
        platform.installerRunner = &windowsRunner;
#endif
        UpdateController controller(UpdateSettings{QUrl(_server->root())}, platform);

        awaitTask(controller.downloadAndInstall(installerUrl()));

        QVERIFY(verifier.changed.has_value());
#ifdef Q_OS_WIN
        QCOMPARE(*verifier.changed, false);
        QCOMPARE(verifier.bytesAfterChange, bytes);
        // Where the test signature is trusted, the installer then ran.
        if (verifier.verdict == std::nullopt)
            QCOMPARE(_exitCodes, QList<int>{0});
#else
        QCOMPARE(*verifier.changed, true);
        QCOMPARE(verifier.verdict, std::nullopt);
        QCOMPARE(readFile(_temporary->filePath(QStringLiteral("installer-ran"))), bytes);
        QCOMPARE(_exitCodes, QList<int>{0});
#endif
    }

#ifdef Q_OS_WIN
    // The production runner starts the verified installer (the test's stub,
    // which ends at once), waits for its end, and the process ends with 0.
    void platformRunnerRunsTheInstallerAndWaits()
    {
        _installerResponse =
            LoopbackServer::response(200, installerBytes("signed.exe"), "application/octet-stream");
        PlatformInstallerRunner platformRunner;
        const auto controller = makeController({}, &platformRunner);

        awaitTask(controller->downloadAndInstall(installerUrl()));

        QVERIFY2(controller->downloadError().isEmpty(), qPrintable(controller->downloadError()));
        QTRY_COMPARE(_exitCodes, QList<int>{0});
        QVERIFY(_parametre->isMinimized());
    }
#else
    // Off Windows the production runner cannot run a Windows installer: it
    // says so before the window is switched.
    void platformRunnerRefusesBeforeTheSwitch()
    {
        _installerResponse =
            LoopbackServer::response(200, installerBytes("signed.exe"), "application/octet-stream");
        PlatformInstallerRunner platformRunner;
        const auto controller = makeController({}, &platformRunner);

        awaitTask(controller->downloadAndInstall(installerUrl()));

        QVERIFY2(controller->downloadError().contains(QStringLiteral("ne peut pas être lancé")),
                 qPrintable(controller->downloadError()));
        QCOMPARE(windowCalls(), QStringList());
        QVERIFY(_exitCodes.isEmpty());
        QCOMPARE(controller->isDownloading(), false);
    }
#endif

    void windowSwitchFailure()
    {
        _installerResponse =
            LoopbackServer::response(200, installerBytes("signed.exe"), "application/octet-stream");
        // Set after `init` has finished, so the first sizing went through and the failure strikes
        // the switch made by the update.
        _log->failOn = QStringLiteral("setSize");
        const auto controller = makeController();

        awaitTask(controller->downloadAndInstall(installerUrl()));

        QVERIFY2(controller->downloadError().startsWith(QStringLiteral("platform call failed")),
                 qPrintable(controller->downloadError()));
        // The switch comes before the run, so a failed switch must stop the flow there.
        QCOMPARE(_runner->runs, 0);
        QVERIFY(_exitCodes.isEmpty());
        QCOMPARE(controller->isDownloading(), false);
    }

    // A second attempt starts afresh: progress back to 0, the message again.
    void retryAfterFailure()
    {
        _installerResponse = LoopbackServer::response(404, "");
        const auto controller = makeController();
        awaitTask(controller->downloadAndInstall(installerUrl()));
        awaitTask(controller->downloadAndInstall(installerUrl()));
        // The count adds up over the attempts of one controller. With the same message twice, it
        // is what tells the second failure from the first.
        QCOMPARE(controller->downloadFailures(), 2);
        // Each attempt sends its own request; the first 404 is not remembered.
        QCOMPARE(_server->requests().size(), 2);

        _installerResponse =
            LoopbackServer::response(200, installerBytes("signed.exe"), "application/octet-stream");
        awaitTask(controller->downloadAndInstall(installerUrl()));
        QCOMPARE(_exitCodes, QList<int>{0});
    }

    // --- the deadline and the cancel of a download -------------------------

    void installerDeadline_data()
    {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("deadlineMs");
        const qint64 floor = 600'000;
        QTest::newRow("no size announced") << qint64(-1) << floor;
        QTest::newRow("empty") << qint64(0) << floor;
        QTest::newRow("one byte") << qint64(1) << floor;
        QTest::newRow("small installer") << qint64(5'000'000) << floor;
        QTest::newRow("at the floor") << qint64(600 * 32 * 1024) << floor;
        QTest::newRow("one byte more") << qint64(600 * 32 * 1024 + 1) << floor + 1;
        const qint64 ceiling = 3'600'000;
        QTest::newRow("at the ceiling") << qint64(3600 * 32 * 1024) << ceiling;
        QTest::newRow("one byte more") << qint64(3600 * 32 * 1024 + 1) << ceiling;
        QTest::newRow("the largest installer") << DownloadService::kMaxInstallerBytes << ceiling;
        QTest::newRow("1 GiB") << qint64(1024) * 1024 * 1024 << ceiling;
        QTest::newRow("absurd size") << std::numeric_limits<qint64>::max() << ceiling;
    }

    // Proportional to the announced size, never under ten minutes, never
    // over an hour: the server cannot stretch it.
    void installerDeadline()
    {
        QFETCH(qint64, announced);
        QFETCH(qint64, deadlineMs);
        const DownloadTimeouts timeouts;
        QVERIFY(timeouts.manifest == 5s);
        // The full name is needed because the test method of the same name hides the function
        // inside this class.
        QCOMPARE(qint64(::orvet::installerDeadline(announced, timeouts).count()), deadlineMs);
    }

    void deadlineFollowsAnnouncedSize_data()
    {
        QTest::addColumn<bool>("sizeExtendsDeadline");
        QTest::newRow("announced size allows the time") << true;
        QTest::newRow("floor only") << false;
    }

    // The second half comes after the floor has passed: the download goes
    // on only when its announced size gives it longer.
    void deadlineFollowsAnnouncedSize()
    {
        QFETCH(bool, sizeExtendsDeadline);
        const QByteArray bytes = installerBytes(QStringLiteral("signed.exe"));
        const qsizetype half = bytes.size() / 2;
        SlowServer server("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(bytes.size()) +
                              "\r\nConnection: close\r\n\r\n" + bytes.left(half),
                          bytes.mid(half), 700);
        DownloadTimeouts timeouts;
        timeouts.installerFloor = 300ms;
        // Sized to take 10 s (room for a busy machine), or a few milliseconds.
        timeouts.slowestBytesPerSecond =
            sizeExtendsDeadline ? bytes.size() / 10 : bytes.size() * 100;
        const auto controller = makeController({}, nullptr, timeouts);

        awaitTask(controller->downloadAndInstall(server.url()));

        if (sizeExtendsDeadline) {
            QCOMPARE(controller->downloadFailures(), 0);
            QCOMPARE(_exitCodes, QList<int>{0});
        } else {
            QCOMPARE(controller->downloadError(),
                     QStringLiteral("le téléchargement n’a pas abouti en 0.3 s"));
            QVERIFY(!QFile::exists(controller->installerPath()));
            QCOMPARE(_runner->runs, 0);
        }
    }

    // Cancelled while bytes are coming: the transfer stopped, the partial
    // file gone, no message, the window untouched, and a new attempt works.
    void cancelDuringDownload()
    {
        // Announces 100000 bytes but sends only 1000 and then stays silent with the connection
        // open, so nothing but the cancel ends the transfer within the test.
        SlowServer server(
            "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(1000, 'M'), {}, -1);
        const auto controller = makeController();
        QSignalSpy failed(controller.get(), &UpdateController::downloadFailed);
        QVERIFY(failed.isValid());
        QSignalSpy cancellable(controller.get(), &UpdateController::canCancelChanged);
        QVERIFY(cancellable.isValid());
        QVERIFY(!controller->canCancel());

        // The task starts at once and runs up to its first wait. It is kept in a variable so that
        // the test can act while the download is under way.
        QCoro::Task<> attempt = controller->downloadAndInstall(server.url());
        const QString path = controller->installerPath();
        // Runs the event loop until the first bytes are on disk. Cancelling earlier would not show
        // that a partial file is removed.
        QTRY_COMPARE(QFileInfo(path).size(), 1000);
        QVERIFY(controller->isDownloading());
        QVERIFY(controller->canCancel());

        controller->cancelDownload();
        // The cancel only asks for the stop; the file is removed and the state reset inside the
        // task, so it must be awaited before anything is checked.
        awaitTask(std::move(attempt));

        QCOMPARE(controller->isDownloading(), false);
        QCOMPARE(controller->canCancel(), false);
        // Once to true when the download starts, once to false when it ends.
        QCOMPARE(cancellable.count(), 2);
        // A cancel is the user's choice, so it must not be reported as a failure.
        QCOMPARE(failed.count(), 0);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(_runner->runs, 0);
        QCOMPARE(windowCalls(), QStringList());
        QVERIFY(_exitCodes.isEmpty());

        _installerResponse =
            LoopbackServer::response(200, installerBytes("signed.exe"), "application/octet-stream");
        awaitTask(controller->downloadAndInstall(installerUrl()));
        QCOMPARE(controller->downloadProgress(), 1.0);
        QCOMPARE(_exitCodes, QList<int>{0});
    }

    // A download that the server sends elsewhere on the same origin (as a
    // mirror would): the redirect is followed, its body not taken for an
    // error page.
    void aRedirectIsFollowed()
    {
        const QByteArray bytes = installerBytes(QStringLiteral("signed.exe"));
        _server->setHandler([&](const LoopbackServer::Request &request) {
            if (request.target == "/downloads/update_installer.exe")
                return LoopbackServer::Reply{LoopbackServer::response(
                    302, "ailleurs", "text/plain",
                    {"Location: " + _server->root().toUtf8() + "/mirror/setup.exe"})};
            return LoopbackServer::Reply{
                LoopbackServer::response(200, bytes, "application/octet-stream")};
        });
        const auto controller = makeController();

        awaitTask(controller->downloadAndInstall(installerUrl()));

        QCOMPARE(controller->downloadFailures(), 0);
        QCOMPARE(_server->requests().size(), 2);
        QCOMPARE(_server->requests().last().target, QByteArray("/mirror/setup.exe"));
        QCOMPARE(_exitCodes, QList<int>{0});
    }

    // --- servers that send too much --------------------------------------

    void endlessAndLyingServers_data()
    {
        QTest::addColumn<QByteArray>("start"); // headers and the start of the body
        QTest::addColumn<QString>("error");    // empty: the download succeeds
        // The client closes the connection; otherwise it keeps it for its
        // next request and never reads what follows the announced length.
        QTest::addColumn<bool>("stopped");

        const QByteArray installer = installerBytes(QStringLiteral("signed.exe"));
        QTest::newRow("no length, without end")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")
            << "le programme d’installation dépasse la taille maximale de 1 Mo : le "
               "téléchargement a été arrêté"
            << true;
        QTest::newRow("announces over the cap, then sends without end")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1048577\r\n\r\n")
            << "le programme d’installation annoncé est trop volumineux (" +
                   QLocale(QLocale::French).toString(1048577) + " octets, au plus 1 Mo)"
            << true;
        // What comes past the announced length is not read: the file is the
        // announced bytes, checked as any other.
        QTest::newRow("announces the cap, then sends without end")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\n\r\n")
            << QStringLiteral("le programme d’installation n’est pas authentique : ") +
                   signing::reason::notPe
            << false;
        QTest::newRow("announces the installer, sends more after it")
            << "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(installer.size()) +
                   "\r\n\r\n" + installer
            << QString() << false;
    }

    // Stopped at the announced length or at the cap, whichever is smaller:
    // the connection closed, the message, no file left, nothing run.
    void endlessAndLyingServers()
    {
        QFETCH(QByteArray, start);
        QFETCH(QString, error);
        QFETCH(bool, stopped);
        EndlessServer server(start);
        UpdateSettings settings{QUrl(_server->root()), {}, 1024 * 1024};
        UpdateController controller(settings, testPlatform());
        QSignalSpy failed(&controller, &UpdateController::downloadFailed);
        QVERIFY(failed.isValid());

        awaitTask(controller.downloadAndInstall(server.url()));

        // Asked as sent: a body compressed on the way would escape the size checks.
        QVERIFY(server.received().toLower().contains("\r\naccept-encoding: identity\r\n"));
        if (error.isEmpty()) {
            QCOMPARE(failed.count(), 0);
            QCOMPARE(_runner->runs, 1);
            QCOMPARE(readFile(controller.installerPath()),
                     installerBytes(QStringLiteral("signed.exe")));
            QCOMPARE(_exitCodes, QList<int>{0});
            return;
        }
        QCOMPARE(failed.count(), 1);
        QCOMPARE(controller.downloadError(), error);
        QVERIFY(!QFile::exists(controller.installerPath()));
        QCOMPARE(_runner->runs, 0);
        QCOMPARE(controller.isDownloading(), false);
        if (stopped) // closed on the network layer's thread: room for a busy machine
            QTRY_VERIFY_WITH_TIMEOUT(server.clientLeft(), 20000);
    }

    // "Annuler" against a server that never stops: the download ends as
    // cancelled (not at the size cap), its file gone, its connection closed.
    void cancelStopsAnEndlessDownload()
    {
        EndlessServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        const auto controller = makeController();
        QSignalSpy failed(controller.get(), &UpdateController::downloadFailed);
        QVERIFY(failed.isValid());

        QCoro::Task<> attempt = controller->downloadAndInstall(server.url());
        const QString path = controller->installerPath();
        QTRY_VERIFY(QFileInfo(path).size() > 0);
        controller->cancelDownload();
        awaitTask(std::move(attempt));

        QCOMPARE(failed.count(), 0);
        QCOMPARE(controller->isDownloading(), false);
        QVERIFY(!QFile::exists(path));
        // The connection is closed on the network layer's own thread: room
        // for a busy machine (seen once under wine with every test running).
        QTRY_VERIFY_WITH_TIMEOUT(server.clientLeft(), 20000);
        QCOMPARE(_runner->runs, 0);
    }

    // Nothing to stop before the download or once it is over: verification
    // and the installer's run go on.
    void cancelOutsideTheDownloadDoesNothing()
    {
        const auto controller = makeController();
        // With no download under way this must have no effect, and it must not spoil the attempt
        // that follows.
        controller->cancelDownload();
        QVERIFY(!controller->isDownloading());

        _installerResponse =
            LoopbackServer::response(200, installerBytes("signed.exe"), "application/octet-stream");
        QObject::connect(controller.get(), &UpdateController::canCancelChanged, controller.get(),
                         [&controller] {
                             // The signal also fires when the download starts, so the condition
                             // picks out its end. The cancel then comes right at the border
                             // between the download and the verification.
                             if (!controller->canCancel())
                                 controller->cancelDownload(); // the download has just ended
                         });
        awaitTask(controller->downloadAndInstall(installerUrl()));
        // A late cancel that still took effect would leave this at 0.
        QCOMPARE(_runner->runs, 1);
        QCOMPARE(_exitCodes, QList<int>{0});
    }

    void buttonWithoutAddressDoesNothing()
    {
        _manifestResponse = LoopbackServer::response(200, "{\"version\": \"2.0.0\"}");
        const auto controller = makeController();
        awaitTask(controller->checkForUpdate());
        QVERIFY(controller->updateAvailable());
        QSignalSpy downloading(controller.get(), &UpdateController::isDownloadingChanged);
        QVERIFY(downloading.isValid());

        controller->startDownloadAndInstall();
        // `startDownloadAndInstall` gives no task to wait for, so the event loop runs for a moment
        // to let a wrongly started download show itself.
        QTest::qWait(50);

        QCOMPARE(downloading.count(), 0);
        QCOMPARE(_server->requests().size(), 1); // the manifest only
        QCOMPARE(controller->downloadFailures(), 0);
    }

    void buttonDownloadsTheManifestAddress()
    {
        // The address is put into the JSON text as it is, which works because a loopback URL has
        // no quote or backslash to escape.
        _manifestResponse =
            LoopbackServer::response(200, QByteArray("{\"version\": \"2.0.0\", \"url\": \"") +
                                              installerUrl().toUtf8() + "\"}");
        _installerResponse =
            LoopbackServer::response(200, installerBytes("signed.exe"), "application/octet-stream");
        const auto controller = makeController();
        awaitTask(controller->checkForUpdate());

        controller->startDownloadAndInstall();
        // The state changes before the call returns, so the button cannot start a second download
        // in between.
        QVERIFY(controller->isDownloading()); // at once
        // There is no task to await, so the test polls for the exit code, the last step of the
        // flow.
        QTRY_COMPARE(_exitCodes, QList<int>{0});
        QCOMPARE(_server->requests().last().target, QByteArray("/downloads/update_installer.exe"));
    }
};

// Makes a `main` with an application object but no GUI: the network and the processes need an
// event loop, not a display. The moc output is included below because the `Q_OBJECT` class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUpdateController)
#include "tst_update_controller.moc"
