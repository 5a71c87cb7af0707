// The update manifest (latest.json): its text, read by the manifest value type
// as the update check reads it.
#include "fuzz_input.h"
#include "update/update_manifest.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const orvet::UpdateManifest manifest =
            orvet::UpdateManifest::parse(orvet::fuzz::text(data, size));
        (void)manifest.version();
        (void)manifest.url();
    } catch (const orvet::UpdateManifest::Error &) { // refused: the check reports it
    }
    return 0;
}
