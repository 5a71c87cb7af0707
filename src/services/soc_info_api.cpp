/*
 * Downloads the category referential from the portal and parses it into a SocModel. fetchSocInfo
 * builds the address, awaits the reply, checks status and transfer, then decodes and parses the
 * body; a failure at any step gives an empty result.
 */
#include "services/soc_info_api.h"

#include "build_settings.h"
#include "services/http_text.h"
#include "services/network.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace orvet {

SocInfoApi *SocInfoApi::_instance = nullptr;

SocInfoApi::SocInfoApi(QUrl root, QNetworkAccessManager *manager)
    : _root(std::move(root)), _manager(manager)
{
}

SocInfoApi &SocInfoApi::instance()
{
    if (!_instance)
        _instance = new SocInfoApi(); // lives until the process ends
    return *_instance;
}

QUrl SocInfoApi::defaultRoot()
{
    return QUrl(QString::fromUtf8(build::portalBaseUrl));
}

QUrl SocInfoApi::requestUrl() const
{
    // A root path of /app/ loses its last slash first, so the joined path has no double slash.
    return QUrl(_root.toString(QUrl::StripTrailingSlash) +
                QStringLiteral("/passeuragents/referentiel_socles.php"));
}

QCoro::Task<std::optional<SocModel>> SocInfoApi::fetchSocInfo() const
{
    // The referential is optional data: whatever goes wrong, the program
    // runs on without it, so every failure ends here as nothing.
    try {
        const QUrl url = requestUrl();
        if (!url.isValid())
            co_return std::nullopt;

        // Without a manager of its own the object asks for the shared one at each call.
        QNetworkAccessManager &manager = _manager ? *_manager : network();
        // Deletion is deferred because the coroutine may be resumed from within the reply's own
        // signal. The pointer covers every exit, exceptions included.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
            manager.get(QNetworkRequest(url)), [](QNetworkReply *r) { r->deleteLater(); });
        co_await reply.get();

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || status.toInt() != 200)
            co_return std::nullopt;
        // A transfer that breaks after the headers still shows status 200, so the error is tested
        // separately and a partial body is not parsed.
        if (reply->error() != QNetworkReply::NoError) // broken transfer
            co_return std::nullopt;

        const std::optional<QString> text =
            http_text::decodeBody(reply->readAll(), reply->rawHeader("Content-Type"));
        if (!text)
            co_return std::nullopt;
        // toStdString gives UTF-8 whatever character set the body came in.
        co_return SocModel::fromJson(Json::parse(text->toStdString()));
    } catch (...) { // JSON syntax or the referential's shape
        co_return std::nullopt;
    }
}

} // namespace orvet
