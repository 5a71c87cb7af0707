# AddressSanitizer + UndefinedBehaviorSanitizer for every target defined after
# this file is included (the core and the program's library, the app, the unit and QML tests).
# Any report ends the program with a failure: nothing is merely printed.
#
#   cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVET_SANITIZE=ON
#   cmake --build build-asan -j2 && ctest --test-dir build-asan -L "unit|qml"
#
# The run-time options (halt on the first error, the leak suppressions) are
# compiled into every executable, so a test started by hand behaves as under
# CTest; ASAN_OPTIONS and friends still add to them.

set(ORVET_SANITIZER_FLAGS
    -fsanitize=address,undefined
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer
    # Quick enough to build and run on two cores, and the stacks stay exact.
    -O1)
add_compile_options(${ORVET_SANITIZER_FLAGS})
add_link_options(-fsanitize=address,undefined)

set(ORVET_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/sanitizers/lsan.supp)
add_library(orvet_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizers/sanitizer_options.cpp)
target_compile_definitions(orvet_sanitizer_options PRIVATE
    ORVET_LSAN_SUPPRESSIONS="${ORVET_LSAN_SUPPRESSIONS}")
