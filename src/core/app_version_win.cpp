/*
 * Reads the product version from the running executable's version resource, and returns nothing as
 * soon as one step fails.
 */
#include "core/windows_platform.h"

// windows.h comes first: the other Windows headers rely on it.
// clang-format off
#include <windows.h>
#include <winver.h>
// clang-format on

#include <cwchar>
#include <vector>

namespace orvet::windows {

std::optional<std::wstring> executableProductVersion()
{
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    // A path that does not fit is cut and its length equals the buffer size, hence the >= test.
    if (length == 0 || length >= path.size())
        return std::nullopt;

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.data(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(path.data(), 0, size, info.data()))
        return std::nullopt;

    // The string table of the resource's first language and code page.
    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT translationsSize = 0;
    // The size test makes sure that at least one entry is there before translations[0] is read.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translations), &translationsSize) ||
        translationsSize < sizeof(Translation))
        return std::nullopt;
    wchar_t key[64];
    // The key needs four hexadecimal digits for each part: language 0x0409 with code page 0x04B0
    // gives 040904b0.
    std::swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\ProductVersion", translations[0].language,
                  translations[0].codePage);
    wchar_t *value = nullptr;
    UINT valueLength = 0;
    if (!VerQueryValueW(info.data(), key, reinterpret_cast<void **>(&value), &valueLength) ||
        !value || valueLength == 0)
        return std::nullopt;
    // The value points into info, so it is copied before that buffer goes.
    std::wstring version(value);
    return version;
}

} // namespace orvet::windows
