#pragma once

#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QQmlEngine;

namespace orvet {

class LogoStore;

// The guides' logos, shown by the views as "image://logo/<address>": the
// files already fetched are kept in a folder of the cache and read from
// there, the others fetched through the program's network access (within the
// standard deadlines, at most 1 MiB). Each address is fetched at most once a
// run; one that cannot be reached is shown from the folder as last fetched
// (a start without the network). Decoded pictures are then kept by Qt
// Quick's own picture cache.
class LogoImageProvider final : public QQuickAsyncImageProvider
{
public:
    // `network` must outlive the engine the provider is installed in.
    // `directory` empty: "<cache location>/logos".
    LogoImageProvider(QNetworkAccessManager &network, QString directory = {});
    ~LogoImageProvider() override;
    LogoImageProvider(const LogoImageProvider &) = delete;
    LogoImageProvider &operator=(const LogoImageProvider &) = delete;

    // Called by the engine on its image-loading thread.
    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

    // Adds a provider to `engine` under the name "logo" (the engine owns it).
    static void install(QQmlEngine *engine, QNetworkAccessManager &network, QString directory = {});

private:
    std::shared_ptr<LogoStore> _store;
};

// Whether a logo at `url` is fetched and kept: http(s) addresses. Any other
// is refused.
[[nodiscard]] bool isRemotePicture(const QUrl &url);

} // namespace orvet
