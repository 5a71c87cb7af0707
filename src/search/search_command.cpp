/*
 * Runs one search from the command line and turns its outcome into an exit code. The arguments are
 * checked first, then the environment is loaded, then a network access and a client are made on
 * the stack and the search coroutine is waited for. Results go to the standard output and messages
 * to the error output, so a pipe receives JSON alone.
 */
#include "search/search_command.h"

#include "core/app_version.h"
#include "core/console_output.h"
#include "core/env_file.h"
#include "core/network.h"
#include "search/controller_recherche.h"
#include "search/solr_api_client.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QNetworkAccessManager>

namespace orvet {

namespace {
void printError(const QString &text)
{
    writeConsole(stderr, text + u'\n');
}

constexpr int usageError = 64;
const char *usage = "Usage : orvet search \"<requête>\" [--start N]";
} // namespace

int runSearchCommand(int &argc, char **argv)
{
    QCoreApplication app(argc, argv);
    applyApplicationIdentity();

    // Drops the program name and the subcommand: `orvet search "budget" --start 20` leaves budget,
    // --start and 20.
    const QStringList args = app.arguments().mid(2);
    std::optional<QString> query;
    std::optional<qint64> start;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--start")) {
            bool ok = false;
            // When --start is the last word, ok stays false and it is refused like a text that is
            // no number; `--start 0` is accepted.
            const qint64 value = i + 1 < args.size() ? args[i + 1].toLongLong(&ok) : 0;
            if (!ok || value < 0) {
                printError(QStringLiteral("--start attend un nombre entier positif.\n") +
                           QString::fromUtf8(usage));
                return usageError;
            }
            start = value;
            ++i;
        } else if (!query) {
            query = args[i];
        } else {
            printError(QString::fromUtf8(usage));
            return usageError;
        }
    }
    if (!query) {
        printError(QString::fromUtf8(usage));
        return usageError;
    }

    Environment &environment = Environment::instance();
    // Must come before the search, which throws when it asks an environment never loaded for the
    // credentials.
    if (const std::optional<QString> failure = environment.loadInstalled()) {
        printError(*failure);
        return 2;
    }

    // This command is its own root: it makes the one service it needs.
    const std::unique_ptr<QNetworkAccessManager> network = makeNetworkAccess();
    const SolrApiClient client(*network, environment, SolrApiClient::defaultRoot());
    // Runs the event loop until the coroutine ends, so it needs the application object above; the
    // client and the network outlive the wait.
    const SearchCommandResult result = QCoro::waitFor(runSearch(client, *query, start));
    if (result.exitCode != 0) {
        printError(result.error);
        return result.exitCode;
    }
    // UTF-8 JSON to a file or a pipe, readable text in a console.
    writeConsoleUtf8(stdout, result.output);
    return 0;
}

QCoro::Task<SearchCommandResult> runSearch(const SolrApiClient &client, QString query,
                                           std::optional<qint64> start)
{
    SearchFailureInfo failure;
    const std::optional<SolrApiResponse> answer =
        co_await client.fetchSolrResponse(query, start, &failure);
    if (!answer)
        co_return SearchCommandResult{3, {}, RechercheController::describeFailure(failure)};
    const std::string json = answer->toJson().dump(2) + "\n";
    co_return SearchCommandResult{0, QByteArray::fromStdString(json), {}};
}

} // namespace orvet
