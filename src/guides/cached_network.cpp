#include "guides/cached_network.h"

#include "core/detached.h"
#include "core/http_text.h"

#include <QCache>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace orvet {

namespace {
constexpr qint64 kMaximumCacheSize = 20 * 1024 * 1024; // logos are a few kB each
// The largest picture fetched: a logo is a few kB, anything past this is not one.
constexpr qint64 kMaximumPictureBytes = 1024 * 1024;
// The fetched files kept for the run, to be decoded again without the network;
// past it the least recently used ones are dropped.
constexpr int kPictureFilesKiB = 4 * 1024;
// The pictures held alive in Qt Quick's own cache (decoded, at the window's
// pixel ratio); past it the least recently shown ones are let go.
constexpr qint64 kHeldPicturesKiB = 4 * 1024;
// Image.status values.
constexpr int kImageReady = 1;
constexpr int kImageLoading = 2;

QString pictureKey(const QUrl &url, const QSize &size)
{
    return url.toString(QUrl::FullyEncoded) + QLatin1Char('|') + QString::number(size.width()) +
           QLatin1Char('x') + QString::number(size.height());
}

// A file fetched for a picture, or why it could not be.
struct Fetched
{
    QByteArray bytes;
    QByteArray contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
};

// Where a fetched file goes: the reply, as long as Qt still holds it.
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
} // namespace

bool isRemotePicture(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Qt Quick keeps a decoded picture in its own cache only while an Image shows
// it, and drops unused ones within seconds under memory pressure: a view built
// again then waits for the picture (a frame or more of placeholders). Holding
// the remote pictures shown lately in hidden Images of the same window, with
// the same size and fill mode (autoTransform left to its default, as the views
// leave it: Qt's cache key holds all three), keeps Qt's entries alive, and a
// view built again gets its pictures at once, in its first frame. What is held
// is bounded (kHeldPicturesKiB): the least recently shown pictures go first.
class ShownPictureKeeper final : public QObject
{
public:
    ShownPictureKeeper()
    {
        _timer.setSingleShot(true);
        _timer.setInterval(250);
        connect(&_timer, &QTimer::timeout, this, &ShownPictureKeeper::_holdShownPictures);
    }
    ShownPictureKeeper(const ShownPictureKeeper &) = delete;
    ShownPictureKeeper &operator=(const ShownPictureKeeper &) = delete;

    // A picture has arrived: look for the Images that show it, a little later.
    void schedule()
    {
        _rounds = 20; // while some are still loading, a few more looks
        _timer.start();
    }

private:
    struct Held
    {
        QString key;
        QPointer<QQuickWindow> window;
        QPointer<QQuickItem> keeper;
        qint64 kib = 0;
    };

    void _holdShownPictures()
    {
        // A window closed takes its hidden Images with it.
        _held.removeIf([this](const Held &held) {
            const bool gone = !held.window || !held.keeper;
            if (gone)
                _heldKiB -= held.kib;
            return gone;
        });
        bool loading = false;
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (auto *quickWindow = qobject_cast<QQuickWindow *>(window))
                _holdIn(quickWindow->contentItem(), quickWindow, &loading);
        if (loading && --_rounds > 0)
            _timer.start();
    }

    void _holdIn(QQuickItem *item, QQuickWindow *window, bool *loading)
    {
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (child->inherits("QQuickImage") && !child->property(kHeldProperty).toBool())
                _hold(child, window, loading);
            _holdIn(child, window, loading);
        }
    }

    void _hold(QQuickItem *image, QQuickWindow *window, bool *loading)
    {
        const QUrl source = image->property("source").toUrl();
        if (!isRemotePicture(source))
            return;
        const int status = image->property("status").toInt();
        if (status != kImageReady) {
            // A broken picture (Error) or none (Null) is not waited for.
            if (status == kImageLoading)
                *loading = true;
            return;
        }
        const QSize size = image->property("sourceSize").toSize();
        const int fillMode = image->property("fillMode").toInt();
        const QString key = pictureKey(source, size) + QLatin1Char('|') + QString::number(fillMode);
        const auto found = std::find_if(_held.begin(), _held.end(), [&](const Held &held) {
            return held.key == key && held.window == window;
        });
        if (found != _held.end()) {
            // Shown again: the last to be let go.
            _held.move(found - _held.begin(), _held.size() - 1);
            return;
        }
        QQmlEngine *engine = qmlEngine(image);
        if (!engine)
            return;
        QQmlComponent component(engine);
        component.setData("import QtQuick\nImage { visible: false; asynchronous: true }\n", QUrl());
        QObject *object = component.beginCreate(engine->rootContext());
        auto *keeper = qobject_cast<QQuickItem *>(object);
        if (!keeper) {
            delete object;
            return;
        }
        keeper->setProperty(kHeldProperty, true);
        keeper->setParentItem(window->contentItem()); // same window, same pixel ratio
        keeper->setParent(window->contentItem());
        keeper->setProperty("sourceSize", size);
        keeper->setProperty("fillMode", fillMode);
        keeper->setProperty("source", source);
        component.completeCreate();

        const qreal ratio = window->effectiveDevicePixelRatio();
        const qint64 pixels =
            qint64(image->implicitWidth() * ratio) * qint64(image->implicitHeight() * ratio);
        _held.append({key, window, keeper, qMax<qint64>(1, pixels * 4 / 1024)});
        _heldKiB += _held.last().kib;
        while (_heldKiB > kHeldPicturesKiB && _held.size() > 1) {
            const Held oldest = _held.takeFirst();
            _heldKiB -= oldest.kib;
            delete oldest.keeper.data();
        }
    }

    static constexpr const char *kHeldProperty = "_orvetHeldPicture";
    QTimer _timer;
    int _rounds = 0;
    QList<Held> _held; // the least recently shown first
    qint64 _heldKiB = 0;
};

// The run-long store of the pictures' files: each fetched once on the UI
// thread (through the disk cache, within the standard deadlines and a size
// cap), then handed from memory, while it stays in the bounded cache.
class RemotePictures final : public QObject, public std::enable_shared_from_this<RemotePictures>
{
public:
    explicit RemotePictures(QString cacheDirectory) : _cacheDirectory(std::move(cacheDirectory))
    {
        _files.setMaxCost(kPictureFilesKiB);
    }

    // Any thread: hands the file at `url` to `delivery`, from memory or
    // fetched.
    void fetch(const QUrl &url, std::shared_ptr<Delivery> delivery)
    {
        QMetaObject::invokeMethod(
            this, [this, url, delivery] { _fetch(url, delivery); }, Qt::QueuedConnection);
    }

private:
    void _fetch(const QUrl &url, const std::shared_ptr<Delivery> &delivery)
    {
        _keeper.schedule(); // the picture is about to be shown
        if (const Fetched *file = _files.object(url)) {
            delivery->deliver(*file);
            return;
        }
        std::vector<std::shared_ptr<Delivery>> &waiters = _waiting[url];
        waiters.push_back(delivery);
        if (waiters.size() == 1) // otherwise already on its way
            startDetached(_download(url));
    }

    QCoro::Task<> _download(QUrl url)
    {
        const std::shared_ptr<RemotePictures> self = shared_from_this(); // alive until it ends
        if (!_network) // opened with the first picture, not at start
            _network = CachedNetworkFactory(_cacheDirectory).create(this);
        // A named argument: g++ 12 destroys a braced temporary passed by
        // value to a coroutine twice.
        http_text::Limits limits{http_text::Deadlines::standard(), kMaximumPictureBytes, {}};
        const http_text::BytesReply answer =
            co_await http_text::getBytes(*_network, QNetworkRequest(url), std::move(limits));
        const http_text::TextReply &reply = answer.reply;
        Fetched fetched;
        if (reply.complete) {
            fetched.bytes = answer.body;
            fetched.contentType = answer.contentType;
            _files.insert(url, new Fetched(fetched),
                          qMax<qsizetype>(1, fetched.bytes.size() / 1024));
        } else if (reply.outcome == http_text::Outcome::TooLarge ||
                   reply.outcome == http_text::Outcome::InflatedTooLarge) {
            fetched.error = QNetworkReply::UnknownContentError;
            fetched.errorString = QStringLiteral("Image trop volumineuse (plus de %1 Kio)")
                                      .arg(kMaximumPictureBytes / 1024);
        } else if (reply.timedOut) {
            fetched.error = QNetworkReply::TimeoutError;
            fetched.errorString = QStringLiteral("Image non reçue à temps");
        } else {
            fetched.error = reply.status != 0 ? QNetworkReply::ContentNotFoundError
                                              : QNetworkReply::UnknownNetworkError;
            fetched.errorString = reply.errorString;
        }
        for (const std::shared_ptr<Delivery> &waiter : _waiting.take(url))
            waiter->deliver(fetched);
    }

    const QString _cacheDirectory;
    QNetworkAccessManager *_network = nullptr;
    ShownPictureKeeper _keeper;
    QCache<QUrl, Fetched> _files;                                 // UI thread only
    QHash<QUrl, std::vector<std::shared_ptr<Delivery>>> _waiting; // UI thread only
};

namespace {
// The answer to an image's GET, from the store: lives on the thread that
// loads the image, like the manager that made it.
class StoredPictureReply final : public QNetworkReply
{
public:
    StoredPictureReply(const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent), _delivery(std::make_shared<Delivery>())
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        _delivery->target = [this](const Fetched &fetched) {
            QMetaObject::invokeMethod(
                this, [this, fetched] { _finish(fetched); }, Qt::QueuedConnection);
        };
    }
    ~StoredPictureReply() override
    {
        const QMutexLocker lock(&_delivery->mutex);
        _delivery->target = nullptr;
    }
    StoredPictureReply(const StoredPictureReply &) = delete;
    StoredPictureReply &operator=(const StoredPictureReply &) = delete;

    [[nodiscard]] const std::shared_ptr<Delivery> &delivery() const { return _delivery; }

    void abort() override
    {
        _finish({{}, {}, OperationCanceledError, QStringLiteral("Operation canceled")});
    }
    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override
    {
        return _body.size() - _read + QNetworkReply::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>(maxSize, _body.size() - _read);
        if (count <= 0)
            return isFinished() ? -1 : 0;
        std::memcpy(data, _body.constData() + _read, size_t(count));
        _read += count;
        return count;
    }

private:
    void _finish(const Fetched &fetched)
    {
        if (isFinished())
            return;
        if (fetched.error != NoError) {
            setError(fetched.error, fetched.errorString);
            setFinished(true);
            Q_EMIT errorOccurred(fetched.error);
            Q_EMIT finished();
            return;
        }
        _body = fetched.bytes;
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QByteArray("OK"));
        if (!fetched.contentType.isEmpty())
            setHeader(QNetworkRequest::ContentTypeHeader, fetched.contentType);
        setHeader(QNetworkRequest::ContentLengthHeader, _body.size());
        Q_EMIT metaDataChanged();
        Q_EMIT downloadProgress(_body.size(), _body.size());
        Q_EMIT readyRead();
        setFinished(true);
        Q_EMIT finished();
    }

    std::shared_ptr<Delivery> _delivery;
    QByteArray _body;
    qint64 _read = 0;
};

// The engine's manager: its GETs over HTTP (the pictures the views load) are
// answered by the store; anything else goes to the network as usual.
class PictureNetworkManager final : public QNetworkAccessManager
{
public:
    PictureNetworkManager(std::shared_ptr<RemotePictures> pictures, QObject *parent)
        : QNetworkAccessManager(parent), _pictures(std::move(pictures))
    {
    }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        if (operation != GetOperation || !isRemotePicture(request.url()))
            return QNetworkAccessManager::createRequest(operation, request, outgoingData);
        auto *reply = new StoredPictureReply(request, this);
        _pictures->fetch(request.url(), reply->delivery());
        return reply;
    }

private:
    std::shared_ptr<RemotePictures> _pictures;
};
} // namespace

CachedNetworkFactory::CachedNetworkFactory(QString directory) : _directory(std::move(directory))
{
    if (_directory.isEmpty())
        _directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                     QStringLiteral("/network");
}

CachedNetworkFactory::~CachedNetworkFactory() = default;

QNetworkAccessManager *CachedNetworkFactory::create(QObject *parent)
{
    QNetworkAccessManager *manager = _pictures ? new PictureNetworkManager(_pictures, parent)
                                               : new QNetworkAccessManager(parent);
    // One cache object per manager (they live on different threads), all on
    // the same folder: QNetworkDiskCache writes each entry atomically.
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(_directory);
    cache->setMaximumCacheSize(kMaximumCacheSize);
    manager->setCache(cache);
    return manager;
}

void CachedNetworkFactory::install(QQmlEngine *engine, QString directory)
{
    // The engine does not own its factory: delete it with the engine. The
    // picture store goes when its last user does.
    auto *factory = new CachedNetworkFactory(std::move(directory));
    // Deleted at once on its own thread (the engine's end may be the
    // program's, with no event loop left to run a deleteLater), else later
    // there.
    factory->_pictures.reset(new RemotePictures(factory->directory()), [](RemotePictures *store) {
        if (store->thread() == QThread::currentThread())
            delete store;
        else
            store->deleteLater();
    });
    engine->setNetworkAccessManagerFactory(factory);
    QObject::connect(engine, &QObject::destroyed, [factory] { delete factory; });
}

} // namespace orvet
