#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>
#include <memory>

class QQmlEngine;

namespace orvet {

class RemotePictures;

// The network access of the QML engine (the guides' SVG logos): every manager
// shares one disk cache in the application's cache folder, so that logos
// already fetched are shown without the network, as long as the server's
// cache headers allow.
class CachedNetworkFactory final : public QQmlNetworkAccessManagerFactory
{
public:
    // `directory` empty: "<cache location>/network".
    explicit CachedNetworkFactory(QString directory = {});
    ~CachedNetworkFactory() override;

    // Called by the engine, possibly from its image-loading threads. The disk
    // cache is opened by the manager's first request, not here.
    QNetworkAccessManager *create(QObject *parent) override;

    [[nodiscard]] const QString &directory() const { return _directory; }

    // Sets a factory on `engine`, owned by the engine's lifetime, whose
    // managers answer the pictures that views load over HTTP from a store in
    // memory: each file is fetched once (within the standard deadlines, at
    // most 1 MiB) and kept, within a bound, for the run, and the pictures
    // shown lately come back in the first frame of a view built again.
    // Nothing else the views hold (a link to open) is touched.
    static void install(QQmlEngine *engine, QString directory = {});

private:
    QString _directory;
    std::shared_ptr<RemotePictures> _pictures; // set by install()
};

// Whether a picture at `url` is fetched through the store: http(s) addresses.
[[nodiscard]] bool isRemotePicture(const QUrl &url);

} // namespace orvet
