#pragma once

#include "core/http_transfer.h"
#include "guides/soc_model.h"

#include <QCoroTask>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace orvet {

// Fetches the category referential from the portal's server.
class SocInfoApi
{
public:
    // The largest guide list read; the real one is a few kilobytes.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

    // `root` is scheme, host and port of the portal's server; `network` is
    // the program's network access, which must outlive this service;
    // `deadlines` bound each fetch.
    SocInfoApi(QNetworkAccessManager &network, QUrl root,
               http_transfer::Deadlines deadlines = http_transfer::Deadlines::standard());
    // A service used on its own, with a network access of its own.
    explicit SocInfoApi(QUrl root,
                        http_transfer::Deadlines deadlines = http_transfer::Deadlines::standard());
    ~SocInfoApi();

    // The build's portal server.
    static QUrl defaultRoot();

    // Completes with the referential, or with nothing on any failure (no
    // connection, a status other than 200, a body that is not JSON or not a
    // well-formed referential). Never throws.
    QCoro::Task<std::optional<SocModel>> fetchSocInfo() const;

    [[nodiscard]] QUrl requestUrl() const;

    [[nodiscard]] const http_transfer::Deadlines &deadlines() const { return _deadlines; }
    void setDeadlines(http_transfer::Deadlines deadlines) { _deadlines = deadlines; }

private:
    std::unique_ptr<QNetworkAccessManager> _ownNetwork; // only for a service used on its own
    QNetworkAccessManager *_network;
    QUrl _root;
    http_transfer::Deadlines _deadlines;
};

} // namespace orvet
