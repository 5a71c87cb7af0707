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

    // Called by the engine, possibly from its image-loading threads. The disk
    // cache is opened by the manager's first request, not here.
    QNetworkAccessManager *create(QObject *parent) override;

    [[nodiscard]] const QString &directory() const { return _directory; }

    // Sets a factory on `engine`, owned by the engine's lifetime, and routes
    // the pictures that views load over HTTP through a store that keeps them
    // decoded in memory for the run (see remotePictureUrl).
    static void install(QQmlEngine *engine, QString directory = {});

private:
    QString _directory;
};

// The engine's name of a picture that a view asks for at `url`: an http(s)
// address becomes an address of the in-memory picture store, which fetches it
// once (through the disk cache) and then answers from memory, so that a view
// built again shows its pictures at once. Anything else is returned as is.
// Views must therefore not hand remote addresses to anything but pictures
// (addresses opened in the browser go through the controllers).
[[nodiscard]] QUrl remotePictureUrl(const QUrl &url);

} // namespace orvet
