#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

class QQmlEngine;

namespace orvet {

// The network access of the QML engine (the guides' SVG logos): every manager
// shares one disk cache in the application's cache folder, so that logos
// already fetched are shown without the network, as long as the server's
// cache headers allow.
class CachedNetworkFactory final : public QQmlNetworkAccessManagerFactory
{
public:
    // `directory` empty: "<cache location>/network".
    explicit CachedNetworkFactory(QString directory = {});

    // Called by the engine, possibly from its image-loading threads.
    QNetworkAccessManager *create(QObject *parent) override;

    [[nodiscard]] const QString &directory() const { return _directory; }

    // Sets a factory on `engine`, owned by the engine's lifetime.
    static void install(QQmlEngine *engine, QString directory = {});

private:
    QString _directory;
};

} // namespace orvet
