// The JSON reader against the one it replaced (tests/cpp/reference): the
// same model or the same message for any bytes, read as a search answer, a
// guide list and a manifest. A difference aborts with both outcomes.
#include "fuzz_input.h"
#include "reference/json_reference.h"

#include <cstdio>
#include <cstdlib>

ORVET_FUZZ_QUIET_QT

namespace {

void compare(const char *what, const orvet::reference::Outcome &before,
             const orvet::reference::Outcome &now, const QByteArray &input)
{
    if (before == now)
        return;
    // The one difference on purpose: the reader before stopped at a NUL byte.
    if (input.contains('\0') && now.kind == orvet::reference::Outcome::SyntaxFault)
        return;
    std::fprintf(stderr, "as %s: before %d %s\nnow %d %s\n", what, int(before.kind),
                 before.text.c_str(), int(now.kind), now.text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace orvet;
    const QByteArray input = fuzz::bytes(data, size);
    compare("answer", reference::readAnswer(input), current::readAnswer(input), input);
    compare("guide list", reference::readGuides(input), current::readGuides(input), input);
    compare("manifest", reference::readManifest(input), current::readManifest(input), input);
    return 0;
}
