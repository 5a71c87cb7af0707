// A guide's colour as the referential gives it: HexColor::fromHex.
#include "fuzz_input.h"
#include "guides/color_utils.h"

#include <stdexcept>

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        (void)orvet::HexColor::fromHex(orvet::fuzz::text(data, size));
    } catch (const std::invalid_argument &) { // not a colour: the caller's fallback
    }
    return 0;
}
