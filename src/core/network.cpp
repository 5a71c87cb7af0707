#include "core/network.h"

#include <QNetworkAccessManager>

namespace orvet {

std::unique_ptr<QNetworkAccessManager> makeNetworkAccess()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    // Never forward a request to another origin: our requests may carry
    // credentials meant for one server only.
    manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return manager;
}

} // namespace orvet
