// The guide list (category referential) as the portal serves it: JSON text,
// then SocModel::fromJson.
#include "core/json_parse.h"
#include "fuzz_input.h"
#include "guides/soc_model.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using orvet::Json;
    Json document;
    try {
        document = orvet::parseJson(orvet::fuzz::text(data, size));
    } catch (const Json::exception &) {
        return 0;
    }
    try {
        const orvet::SocModel model = orvet::SocModel::fromJson(document);
        for (const QString &key : model.getKeys())
            (void)model.getCategory(key);
    } catch (const std::exception &) { // not a referential: the app runs on without one
    }
    return 0;
}
