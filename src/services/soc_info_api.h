#pragma once

#include "models/soc_model.h"

#include <QCoroTask>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

namespace orvet {

// Fetches the category referential from the portal's server.
class SocInfoApi
{
public:
    // `root` is scheme, host and port of the portal's server; `manager`
    // defaults to the process's network access.
    explicit SocInfoApi(QUrl root = defaultRoot(), QNetworkAccessManager *manager = nullptr);

    // The shared instance, created on first use.
    static SocInfoApi &instance();
    static QUrl defaultRoot();

    // Completes with the referential, or with nothing on any failure (no
    // connection, a status other than 200, a body that is not JSON or not a
    // well-formed referential). Never throws.
    QCoro::Task<std::optional<SocModel>> fetchSocInfo() const;

    [[nodiscard]] QUrl requestUrl() const;

private:
    static SocInfoApi *_instance;
    QUrl _root;
    QNetworkAccessManager *_manager;
};

} // namespace orvet
