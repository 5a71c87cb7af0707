// The update manifest (latest.json). Its reader is still part of the update
// check: this target reads it the same way (JSON text, then "version" as a
// text and "url" as a text or null); point it at the manifest value type's
// fromJson once there is one.
#include "fuzz_input.h"
#include "models/json_fields.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using orvet::Json;
    const Json manifest = Json::parse(orvet::fuzz::text(data, size).toStdString(), nullptr, false);
    if (!manifest.is_object())
        return 0;
    const auto version = manifest.find("version");
    if (version != manifest.end() && version->is_string())
        (void)QString::fromStdString(version->get<std::string>());
    const auto url = manifest.find("url");
    if (url != manifest.end() && url->is_string())
        (void)QString::fromStdString(url->get<std::string>());
    return 0;
}
