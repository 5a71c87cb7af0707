// The .env file, as its bytes are read from disk: Environment::parse.
#include "core/env_file.h"
#include "fuzz_input.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QHash<QString, QString> values =
        orvet::Environment::parse(orvet::fuzz::bytes(data, size));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().isEmpty())
            __builtin_trap(); // a value must have a name
    }
    return 0;
}
