#pragma once

class QNetworkAccessManager;

namespace orvet {

// The process's one QNetworkAccessManager, created on first use on the
// user-interface thread and owned by the application object.
QNetworkAccessManager &network();

} // namespace orvet
