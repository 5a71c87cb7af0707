#include "guides/logo_images.h"

#include "core/detached.h"
#include "core/http_transfer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QQmlEngine>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace orvet {

namespace {
// The largest logo fetched: a logo is a few kB, anything past this is not one.
constexpr qint64 kMaximumPictureBytes = 1024 * 1024;
// The folder's bound: past it the files written longest ago go.
constexpr qint64 kMaximumFolderBytes = 20 * 1024 * 1024;

// The bytes of a logo, or why there are none.
struct Fetched
{
    QByteArray bytes;
    QString error; // empty when `bytes` is the logo
};

// Where a logo goes: its response, as long as Qt still holds it.
struct Delivery
{
    QMutex mutex;
    std::function<void(const Fetched &)> target;

    void deliver(const Fetched &fetched)
    {
        const QMutexLocker lock(&mutex);
        if (target)
            target(fetched);
    }
};

bool isReadablePicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead();
}

QString unreadable()
{
    return QStringLiteral("Logo illisible");
}
} // namespace

bool isRemotePicture(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The logos' files: one per address in the folder, written on the thread that
// made the store (the interface's), read from any.
class LogoStore final : public QObject, public std::enable_shared_from_this<LogoStore>
{
public:
    LogoStore(QNetworkAccessManager &network, QString directory)
        : _network(network), _directory(std::move(directory))
    {
    }

    // Any thread: the file of `url` when it was fetched (or found for want
    // of the network) in this run.
    std::optional<QByteArray> keptThisRun(const QUrl &url)
    {
        {
            const QMutexLocker lock(&_mutex);
            if (!_kept.contains(url))
                return std::nullopt;
        }
        return readFile(url);
    }

    // Any thread: hands the logo at `url` to `delivery`, fetched or kept.
    void fetch(const QUrl &url, std::shared_ptr<Delivery> delivery)
    {
        QMetaObject::invokeMethod(
            this, [this, url, delivery] { _fetch(url, delivery); }, Qt::QueuedConnection);
    }

private:
    QString filePath(const QUrl &url) const
    {
        const QByteArray name =
            QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex();
        return _directory + QLatin1Char('/') + QString::fromLatin1(name);
    }

    std::optional<QByteArray> readFile(const QUrl &url) const
    {
        QFile file(filePath(url));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    void _fetch(const QUrl &url, const std::shared_ptr<Delivery> &delivery)
    {
        if (const std::optional<QByteArray> kept = keptThisRun(url)) {
            delivery->deliver({*kept, {}});
            return;
        }
        std::vector<std::shared_ptr<Delivery>> &waiters = _waiting[url];
        waiters.push_back(delivery);
        if (waiters.size() == 1) // otherwise already on its way
            startDetached(_download(url));
    }

    QCoro::Task<> _download(QUrl url)
    {
        const std::shared_ptr<LogoStore> self = shared_from_this(); // alive until it ends
        // A named argument: g++ 12 destroys a braced temporary passed by
        // value to a coroutine twice.
        http_transfer::Limits limits{
            http_transfer::Deadlines::standard(), kMaximumPictureBytes, {}};
        const http_transfer::BytesReply answer =
            co_await http_transfer::getBytes(_network, QNetworkRequest(url), std::move(limits));
        const Fetched fetched = _result(url, answer);
        for (const std::shared_ptr<Delivery> &waiter : _waiting.take(url))
            waiter->deliver(fetched);
    }

    Fetched _result(const QUrl &url, const http_transfer::BytesReply &answer)
    {
        const http_transfer::TextReply &reply = answer.reply;
        if (reply.complete && reply.status >= 200 && reply.status < 300) {
            if (!isReadablePicture(answer.body))
                return {{}, unreadable()}; // neither kept nor shown
            _keep(url, answer.body);
            return {answer.body, {}};
        }
        if (reply.outcome == http_transfer::Outcome::TooLarge ||
            reply.outcome == http_transfer::Outcome::InflatedTooLarge)
            return {{},
                    QStringLiteral("Logo trop volumineux (plus de %1 Kio)")
                        .arg(kMaximumPictureBytes / 1024)};
        // No answer from the server (no network, a start offline): the file
        // as last fetched, for the rest of the run.
        if (reply.status == 0) {
            if (const std::optional<QByteArray> kept = readFile(url)) {
                const QMutexLocker lock(&_mutex);
                _kept.insert(url);
                return {*kept, {}};
            }
        }
        if (reply.timedOut)
            return {{}, QStringLiteral("Logo non reçu à temps")};
        return {{},
                reply.errorString.isEmpty() ? QStringLiteral("Logo non reçu") : reply.errorString};
    }

    void _keep(const QUrl &url, const QByteArray &bytes)
    {
        QDir().mkpath(_directory);
        QSaveFile file(filePath(url));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return; // shown this time, fetched again next time
        {
            const QMutexLocker lock(&_mutex);
            _kept.insert(url);
        }
        _bound();
    }

    // Past the bound, the files written longest ago go.
    void _bound()
    {
        const QFileInfoList files =
            QDir(_directory).entryInfoList(QDir::Files, QDir::Time); // newest first
        qint64 total = 0;
        for (const QFileInfo &file : files) {
            total += file.size();
            if (total > kMaximumFolderBytes)
                QFile::remove(file.absoluteFilePath());
        }
    }

    QNetworkAccessManager &_network;
    const QString _directory;
    QMutex _mutex;
    QSet<QUrl> _kept; // under _mutex: read from the folder in this run
    QHash<QUrl, std::vector<std::shared_ptr<Delivery>>> _waiting; // store's thread only
};

namespace {
// Decodes `bytes` within `requested` (a dimension 0 or less: free), its
// shape kept: the views draw logos with PreserveAspectFit.
QImage decode(const QByteArray &bytes, const QSize &requested)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty() && (requested.width() > 0 || requested.height() > 0)) {
        const QSize box(requested.width() > 0 ? requested.width() : std::numeric_limits<int>::max(),
                        requested.height() > 0 ? requested.height()
                                               : std::numeric_limits<int>::max());
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    return reader.read();
}

// The answer to one Image's request, on the engine's image-loading thread.
class LogoResponse final : public QQuickImageResponse
{
public:
    explicit LogoResponse(const QSize &requested)
        : _requested(requested), _delivery(std::make_shared<Delivery>())
    {
        // Queued: Qt connects to finished() once the response is returned.
        _delivery->target = [this](const Fetched &fetched) {
            QMetaObject::invokeMethod(
                this, [this, fetched] { _finish(fetched); }, Qt::QueuedConnection);
        };
    }
    ~LogoResponse() override
    {
        const QMutexLocker lock(&_delivery->mutex);
        _delivery->target = nullptr;
    }
    LogoResponse(const LogoResponse &) = delete;
    LogoResponse &operator=(const LogoResponse &) = delete;

    [[nodiscard]] const std::shared_ptr<Delivery> &delivery() const { return _delivery; }

    [[nodiscard]] QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(_image);
    }
    [[nodiscard]] QString errorString() const override { return _error; }

private:
    void _finish(const Fetched &fetched)
    {
        _error = fetched.error;
        if (_error.isEmpty()) {
            _image = decode(fetched.bytes, _requested);
            if (_image.isNull())
                _error = unreadable();
        }
        Q_EMIT finished();
    }

    const QSize _requested;
    std::shared_ptr<Delivery> _delivery;
    QImage _image;
    QString _error;
};
} // namespace

LogoImageProvider::LogoImageProvider(QNetworkAccessManager &network, QString directory)
{
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                    QStringLiteral("/logos");
    // Deleted at once on its own thread (the engine's end may be the
    // program's, with no event loop left to run a deleteLater), else later
    // there.
    _store.reset(new LogoStore(network, std::move(directory)), [](LogoStore *store) {
        if (store->thread() == QThread::currentThread())
            delete store;
        else
            store->deleteLater();
    });
}

LogoImageProvider::~LogoImageProvider() = default;

QQuickImageResponse *LogoImageProvider::requestImageResponse(const QString &id,
                                                             const QSize &requestedSize)
{
    auto *response = new LogoResponse(requestedSize);
    const QUrl url(id);
    if (!isRemotePicture(url))
        response->delivery()->deliver({{}, QStringLiteral("Adresse de logo non prise en charge")});
    else if (const std::optional<QByteArray> kept = _store->keptThisRun(url))
        response->delivery()->deliver({*kept, {}});
    else
        _store->fetch(url, response->delivery());
    return response;
}

void LogoImageProvider::install(QQmlEngine *engine, QNetworkAccessManager &network,
                                QString directory)
{
    engine->addImageProvider(QStringLiteral("logo"),
                             new LogoImageProvider(network, std::move(directory)));
}

} // namespace orvet
