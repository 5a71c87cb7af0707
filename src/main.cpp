#include "app/setup.h"
#include "core/console_output.h"
#include "search/search_command.h"

#include <QtQml/qqmlextensionplugin.h>
#include <cstring>

Q_IMPORT_QML_PLUGIN(OrvetPlugin)

int main(int argc, char **argv)
{
    // `orvet search "<query>"`: the same client and models, no window.
    if (argc > 1 && std::strcmp(argv[1], "search") == 0)
        return orvet::runSearchCommand(argc, argv);
    orvet::releaseOwnConsole();
    return orvet::runApplication(argc, argv);
}
