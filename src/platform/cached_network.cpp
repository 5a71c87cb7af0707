#include "platform/cached_network.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QObject>
#include <QQmlEngine>
#include <QStandardPaths>

namespace orvet {

namespace {
constexpr qint64 kMaximumCacheSize = 20 * 1024 * 1024; // logos are a few kB each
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
    // The engine does not own its factory: delete it with the engine.
    auto *factory = new CachedNetworkFactory(std::move(directory));
    engine->setNetworkAccessManagerFactory(factory);
    QObject::connect(engine, &QObject::destroyed, [factory] { delete factory; });
}

} // namespace orvet
