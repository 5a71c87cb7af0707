// Character references in server text: decodeHtmlEntities and
// decodeBasicHtmlEntities.
#include "core/html_entities.h"
#include "fuzz_input.h"

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = orvet::fuzz::text(data, size);
    const QString full = orvet::decodeHtmlEntities(text);
    const QString basic = orvet::decodeBasicHtmlEntities(text);
    // Without a reference there is nothing to decode.
    if (!text.contains(u'&') && (full != text || basic != text))
        __builtin_trap();
    return 0;
}
