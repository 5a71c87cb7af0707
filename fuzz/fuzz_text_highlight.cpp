// Cleaning and highlighting of server text against a typed query:
// shownText, cleanText, highlightMatches and toStyledText. The input holds the query,
// then the text (FuzzedDataProvider's "\ " ends the query).
#include "fuzz_input.h"
#include "reader/text_highlight.h"

#include <fuzzer/FuzzedDataProvider.h>

ORVET_FUZZ_QUIET_QT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString query = QString::fromStdString(input.ConsumeRandomLengthString(1024));
    const QString text = QString::fromStdString(input.ConsumeRemainingBytesAsString());

    const QList<orvet::StyledRun> runs = orvet::highlightMatches(text, query);
    (void)orvet::toStyledText(runs);
    // The runs are the shown text cut into pieces: nothing lost, nothing added.
    QString joined;
    for (const orvet::StyledRun &run : runs)
        joined += run.text;
    if (joined != orvet::shownText(text))
        __builtin_trap();
    return 0;
}
