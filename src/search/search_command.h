#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvet {

class SolrApiClient;

// `orvet search "<query>" [--start N]`: prints the decoded answer as JSON and
// exits 0; exits 3 when the server gave no usable answer (deadlines included),
// 2 when the environment file is missing, empty, unreadable or invalid, 64 on
// a wrong command line.
int runSearchCommand(int &argc, char **argv);

// One search as the command runs it, once the environment is loaded.
struct SearchCommandResult
{
    int exitCode = 0;
    QByteArray output; // the page as JSON, on success
    QString error;     // the one-line reason, on failure
};
QCoro::Task<SearchCommandResult> runSearch(const SolrApiClient &client, QString query,
                                           std::optional<qint64> start);

} // namespace orvet
