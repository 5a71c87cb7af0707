# A Windows build made on Linux runs its tests under wine: CTest starts each
# test program through tests/windows/wine-run, which judges it by its result
# file. The prefix and the DLL folders it needs are written to wine-test.env.
find_program(ORVET_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ORVET_WINE NAMES wine64 wine)
if(NOT ORVET_WINE)
    message(STATUS "wine not found: the Windows test programs are built, not run")
    return()
endif()

set(ORVET_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "wine prefix of the Windows tests")
# wine finds DLLs on its PATH: the SDK's, then mingw-w64's own (zlib1.dll).
set(dll_dirs "${QT_MINGW_PREFIX}/bin" "/usr/${TOOLCHAIN_PREFIX}/lib")
set(wine_path "")
foreach(dir IN LISTS dll_dirs)
    string(REPLACE "/" "\\" dir_windows "Z:${dir}")
    if(wine_path)
        string(APPEND wine_path ";")
    endif()
    string(APPEND wine_path "${dir_windows}")
endforeach()
file(WRITE "${CMAKE_BINARY_DIR}/wine-test.env"
    "WINE='${ORVET_WINE}'\nWINEPREFIX='${ORVET_WINEPREFIX}'\nWINEPATH='${wine_path}'\n")

set(ORVET_WINE_ENV "${CMAKE_BINARY_DIR}/wine-test.env")
set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/windows/wine-run;${ORVET_WINE_ENV}")
