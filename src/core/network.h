#pragma once

#include <memory>

class QNetworkAccessManager;

namespace orvet {

// A network access for our requests. The application's root makes the one
// the whole program shares and hands it to the services; a client used on
// its own (the command line, tests) may make its own.
std::unique_ptr<QNetworkAccessManager> makeNetworkAccess();

} // namespace orvet
