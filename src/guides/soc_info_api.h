#pragma once

#include "core/http_text.h"
#include "guides/soc_model.h"

#include <QCoroTask>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

namespace orvet {

// Fetches the category referential from the portal's server.
class SocInfoApi
{
public:
    // The largest guide list read; the real one is a few kilobytes.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

    // `root` is scheme, host and port of the portal's server; `manager`
    // defaults to the process's network access; `deadlines` bound each fetch.
    explicit SocInfoApi(QUrl root = defaultRoot(), QNetworkAccessManager *manager = nullptr,
                        http_text::Deadlines deadlines = http_text::Deadlines::standard());

    // The shared instance, created on first use.
    static SocInfoApi &instance();
    static QUrl defaultRoot();

    // Completes with the referential, or with nothing on any failure (no
    // connection, a status other than 200, a body that is not JSON or not a
    // well-formed referential). Never throws.
    QCoro::Task<std::optional<SocModel>> fetchSocInfo() const;

    [[nodiscard]] QUrl requestUrl() const;

    [[nodiscard]] const http_text::Deadlines &deadlines() const { return _deadlines; }
    void setDeadlines(http_text::Deadlines deadlines) { _deadlines = deadlines; }

private:
    static SocInfoApi *_instance;
    QUrl _root;
    QNetworkAccessManager *_manager;
    http_text::Deadlines _deadlines;
};

} // namespace orvet
