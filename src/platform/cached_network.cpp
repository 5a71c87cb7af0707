#include "platform/cached_network.h"

#include "services/http_text.h"
#include "state/detached.h"

#include <QBuffer>
#include <QCache>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickItem>
#include <QQuickTextureFactory>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace orvet {

namespace {
constexpr qint64 kMaximumCacheSize = 20 * 1024 * 1024; // logos are a few kB each
// Decoded pictures kept for the run: a 50×50 logo is 10 kB, so this holds
// hundreds; past it the least recently used ones are dropped.
constexpr int kDecodedPicturesKiB = 8 * 1024;
// The largest picture fetched: a logo is a few kB, anything past this is not one.
constexpr qint64 kMaximumPictureBytes = 1024 * 1024;
// The fetched files kept to decode them at other sizes without the network.
constexpr int kPictureFilesKiB = 4 * 1024;
// The pictures held alive in Qt Quick's own cache (decoded, at the window's
// pixel ratio); past it the least recently shown ones are let go.
constexpr qint64 kHeldPicturesKiB = 4 * 1024;
// Image.status values.
constexpr int kImageReady = 1;
constexpr int kImageLoading = 2;
constexpr auto kProviderId = "remotepicture";

QString pictureKey(const QUrl &url, const QSize &size)
{
    return url.toString(QUrl::FullyEncoded) + QLatin1Char('|') + QString::number(size.width()) +
           QLatin1Char('x') + QString::number(size.height());
}

// Decodes as Qt Quick's Image would: within the requested size, keeping the
// aspect ratio; vector pictures are drawn at that size, bitmaps only shrink.
QImage decodePicture(const QByteArray &bytes, const QSize &requested, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const bool scalable = reader.format() == "svg" || reader.format() == "svgz";
    QSize size = reader.size();
    if (size.isValid() && (requested.width() > 0 || requested.height() > 0)) {
        QSize target = requested;
        if (target.width() <= 0)
            target.setWidth(size.width() * target.height() / size.height());
        if (target.height() <= 0)
            target.setHeight(size.height() * target.width() / size.width());
        const QSize fitted = size.scaled(target, Qt::KeepAspectRatio);
        if (scalable || fitted.width() < size.width())
            reader.setScaledSize(fitted);
    }
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

// Where a finished picture goes: the response, as long as Qt still holds it.
struct Delivery
{
    QMutex mutex;
    std::function<void(const QImage &, const QString &)> target;

    void deliver(const QImage &image, const QString &error)
    {
        const QMutexLocker lock(&mutex);
        if (target)
            target(image, error);
    }
};
} // namespace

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
        if (remotePictureUrl(source) == source)
            return; // not a remote picture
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

// The run-long store of pictures: fetched once on the UI thread (through the
// disk cache), decoded on the thread pool, kept decoded in memory.
class RemotePictures final : public QObject, public std::enable_shared_from_this<RemotePictures>
{
public:
    explicit RemotePictures(QString cacheDirectory) : _cacheDirectory(std::move(cacheDirectory))
    {
        _decoded.setMaxCost(kDecodedPicturesKiB);
        _files.setMaxCost(kPictureFilesKiB);
    }

    // Any thread.
    bool find(const QString &key, QImage *image)
    {
        const QMutexLocker lock(&_mutex);
        if (const QImage *found = _decoded.object(key)) {
            *image = *found;
            return true;
        }
        return false;
    }

    // Any thread: a picture was handed to Qt Quick; the Images showing it are
    // looked for a little later.
    void shown()
    {
        QMetaObject::invokeMethod(
            this, [this] { _keeper.schedule(); }, Qt::QueuedConnection);
    }

    // Any thread: fetches (or reuses the bytes of) `url`, decodes it at
    // `size`, keeps it, and hands it to `delivery`.
    void fetch(const QUrl &url, const QSize &size, std::shared_ptr<Delivery> delivery)
    {
        QMetaObject::invokeMethod(
            this, [this, url, size, delivery] { _fetch(url, size, delivery); },
            Qt::QueuedConnection);
    }

private:
    struct Waiter
    {
        QSize size;
        std::shared_ptr<Delivery> delivery;
    };

    void _fetch(const QUrl &url, const QSize &size, const std::shared_ptr<Delivery> &delivery)
    {
        if (const QByteArray *bytes = _files.object(url)) {
            _decode(url, *bytes, size, delivery);
            return;
        }
        std::vector<Waiter> &waiters = _waiting[url];
        waiters.push_back({size, delivery});
        if (waiters.size() == 1) // otherwise already on its way
            startDetached(_download(url));
    }

    QCoro::Task<> _download(QUrl url)
    {
        const std::shared_ptr<RemotePictures> self = shared_from_this(); // alive until it ends
        if (!_network) // opened with the first picture, not at start
            _network = CachedNetworkFactory(_cacheDirectory).create(this);
        const http_text::BytesReply answer = co_await http_text::getBytes(
            *_network, QNetworkRequest(url),
            http_text::Limits{http_text::Deadlines::standard(), kMaximumPictureBytes, {}});
        const std::vector<Waiter> waiters = _waiting.take(url);
        const http_text::TextReply &reply = answer.reply;
        if (!reply.complete) {
            QString error = reply.errorString;
            if (reply.outcome == http_text::Outcome::TooLarge)
                error = QStringLiteral("Image trop volumineuse (plus de %1 Kio)")
                            .arg(kMaximumPictureBytes / 1024);
            else if (reply.timedOut)
                error = QStringLiteral("Image non reçue à temps");
            for (const Waiter &waiter : waiters)
                waiter.delivery->deliver({}, error);
            co_return;
        }
        const qsizetype kib = qMax<qsizetype>(1, answer.body.size() / 1024);
        _files.insert(url, new QByteArray(answer.body), kib);
        for (const Waiter &waiter : waiters)
            _decode(url, answer.body, waiter.size, waiter.delivery);
    }

    void _decode(const QUrl &url, const QByteArray &bytes, const QSize &size,
                 const std::shared_ptr<Delivery> &delivery)
    {
        QThreadPool::globalInstance()->start(
            [self = shared_from_this(), key = pictureKey(url, size), bytes, size, delivery] {
                QString error;
                const QImage image = decodePicture(bytes, size, &error);
                if (!image.isNull())
                    self->_keep(key, image);
                delivery->deliver(image, error);
                self->shown();
            });
    }

    void _keep(const QString &key, const QImage &image)
    {
        const QMutexLocker lock(&_mutex);
        _decoded.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    }

    const QString _cacheDirectory;
    QNetworkAccessManager *_network = nullptr;
    ShownPictureKeeper _keeper;
    QMutex _mutex; // guards _decoded, read from the image-loading threads
    QCache<QString, QImage> _decoded;
    QCache<QUrl, QByteArray> _files;           // UI thread only
    QHash<QUrl, std::vector<Waiter>> _waiting; // UI thread only
};

namespace {
class PictureResponse final : public QQuickImageResponse
{
public:
    PictureResponse() : _delivery(std::make_shared<Delivery>())
    {
        _delivery->target = [this](const QImage &image, const QString &error) {
            _image = image;
            _error = image.isNull() && error.isEmpty() ? QStringLiteral("Image illisible") : error;
            Q_EMIT finished();
        };
    }
    ~PictureResponse() override
    {
        const QMutexLocker lock(&_delivery->mutex);
        _delivery->target = nullptr;
    }

    [[nodiscard]] const std::shared_ptr<Delivery> &delivery() const { return _delivery; }

    QQuickTextureFactory *textureFactory() const override
    {
        return _image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(_image);
    }
    QString errorString() const override { return _image.isNull() ? _error : QString(); }

private:
    std::shared_ptr<Delivery> _delivery;
    QImage _image;
    QString _error;
};

class RemotePictureProvider final : public QQuickAsyncImageProvider
{
public:
    explicit RemotePictureProvider(std::shared_ptr<RemotePictures> pictures)
        : _pictures(std::move(pictures))
    {
    }

    // On an image-loading thread.
    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override
    {
        auto *response = new PictureResponse();
        const QUrl url = QUrl::fromEncoded(QByteArray::fromBase64(
            id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        QImage image;
        if (_pictures->find(pictureKey(url, requestedSize), &image)) {
            // Answered from memory; Qt listens once this returns.
            QMetaObject::invokeMethod(
                response,
                [delivery = response->delivery(), image] { delivery->deliver(image, {}); },
                Qt::QueuedConnection);
            _pictures->shown();
        } else {
            _pictures->fetch(url, requestedSize, response->delivery());
        }
        return response;
    }

private:
    std::shared_ptr<RemotePictures> _pictures;
};

class RemotePictureInterceptor final : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        return type == UrlString ? remotePictureUrl(url) : url;
    }
};
} // namespace

QUrl remotePictureUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return url;
    return QUrl(QStringLiteral("image://%1/").arg(QLatin1String(kProviderId)) +
                QString::fromLatin1(url.toEncoded().toBase64(QByteArray::Base64UrlEncoding |
                                                             QByteArray::OmitTrailingEquals)));
}

CachedNetworkFactory::CachedNetworkFactory(QString directory) : _directory(std::move(directory))
{
    if (_directory.isEmpty())
        _directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                     QStringLiteral("/network");
}

QNetworkAccessManager *CachedNetworkFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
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
    // The engine owns neither its factory nor its interceptor: delete them
    // with the engine. The picture store goes when its last user does.
    auto *factory = new CachedNetworkFactory(std::move(directory));
    engine->setNetworkAccessManagerFactory(factory);
    auto *interceptor = new RemotePictureInterceptor();
    engine->addUrlInterceptor(interceptor);
    QObject::connect(engine, &QObject::destroyed, [factory, interceptor] {
        delete factory;
        delete interceptor;
    });

    std::shared_ptr<RemotePictures> pictures(new RemotePictures(factory->directory()),
                                             [](RemotePictures *store) { store->deleteLater(); });
    engine->addImageProvider(QLatin1String(kProviderId), new RemotePictureProvider(pictures));
}

} // namespace orvet
