// Run-time set-up of the sanitizer build, linked into each executable:
// default options, read by the sanitizers before main(), and the QML
// engine's heap made visible to the leak check.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sanitizer/lsan_interface.h>

extern "C" {

// Stop at the first error with a failing exit code, so that CTest reports it.
// Qt is built without frame pointers: only the slow unwinder gives the whole
// allocation stack that a leak suppression needs to name Qt's own function
// (it makes the tests about four times slower, a minute in all).
const char *__asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
           ":fast_unwind_on_malloc=0:malloc_context_size=20";
}

const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

const char *__lsan_default_options()
{
    return "suppressions=" ORVET_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

} // extern "C"

namespace {

// The QML engine keeps its JavaScript objects in memory it maps itself
// ("JSGCHeap"), which the leak check does not scan: every string or block
// that only such an object points to would be reported as lost while the
// engine is alive (a window kept until the process ends). Scanning that
// memory as a root region tells the truth; an engine that is destroyed
// unmaps it, and its leaks, if any, are still reported.
void registerQmlHeapAsRoot()
{
    FILE *maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return;
    char line[1024];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &begin, &end, permissions) == 3 &&
            permissions[0] == 'r' && std::strstr(line, "JSGCHeap"))
            __lsan_register_root_region(reinterpret_cast<void *>(begin), end - begin);
    }
    std::fclose(maps);
}

// Registered after the sanitizers' own exit handler, so it runs before the
// leak check.
[[gnu::constructor]] void installQmlHeapRoot()
{
    std::atexit(registerQmlHeapAsRoot);
}

} // namespace
