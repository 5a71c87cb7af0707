// Default run-time options of the sanitizers, read by their run-time before
// main(). Linked into each executable of a sanitizer build.

extern "C" {

// Stop at the first error with a failing exit code, so that CTest reports it.
const char *__asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1";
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
