// The guide list (category referential) as the portal serves it: JSON text,
// then SocModel::fromJson.
#include "fuzz_input.h"
#include "models/soc_model.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using orvet::Json;
    const Json document = Json::parse(orvet::fuzz::text(data, size).toStdString(), nullptr, false);
    if (document.is_discarded())
        return 0;
    try {
        const orvet::SocModel model = orvet::SocModel::fromJson(document);
        for (const QString &key : model.getKeys())
            (void)model.getCategory(key);
    } catch (const std::exception &) { // not a referential: the app runs on without one
    }
    return 0;
}
