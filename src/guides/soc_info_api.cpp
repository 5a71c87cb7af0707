#include "guides/soc_info_api.h"

#include "build_settings.h"
#include "core/http_transfer.h"
#include "core/json_value.h"
#include "core/network.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace orvet {

SocInfoApi::SocInfoApi(QNetworkAccessManager &network, QUrl root,
                       http_transfer::Deadlines deadlines)
    : _network(&network), _root(std::move(root)), _deadlines(deadlines)
{
}

SocInfoApi::SocInfoApi(QUrl root, http_transfer::Deadlines deadlines)
    : _ownNetwork(makeNetworkAccess()), _network(_ownNetwork.get()), _root(std::move(root)),
      _deadlines(deadlines)
{
}

SocInfoApi::~SocInfoApi() = default;

QUrl SocInfoApi::defaultRoot()
{
    return QUrl(QString::fromUtf8(build::portalBaseUrl));
}

QUrl SocInfoApi::requestUrl() const
{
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

        // A named argument: g++ 12 destroys a braced temporary passed by
        // value to a coroutine twice.
        http_transfer::Limits limits{_deadlines, kMaxAnswerBytes, {}};
        const http_transfer::TextReply reply =
            co_await http_transfer::getText(*_network, QNetworkRequest(url), std::move(limits));
        if (reply.status != 200 || !reply.complete || !reply.text)
            co_return std::nullopt;
        co_return SocModel::fromJson(QStringView(*reply.text));
    } catch (...) { // JSON syntax or the referential's shape
        co_return std::nullopt;
    }
}

} // namespace orvet
