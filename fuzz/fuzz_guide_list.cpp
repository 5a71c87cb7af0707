// The guide list (category referential) as the portal serves it: its decoded
// text, then SocModel::fromJson.
#include "core/json_value.h"
#include "fuzz_input.h"
#include "guides/soc_model.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const orvet::SocModel model =
            orvet::SocModel::fromJson(QStringView(orvet::fuzz::text(data, size)));
        for (const QString &key : model.getKeys())
            (void)model.getCategory(key);
    } catch (const orvet::JsonSyntaxError &) {
    } catch (const orvet::ModelError &) { // not a referential: the app runs on without one
    }
    return 0;
}
