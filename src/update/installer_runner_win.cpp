#include "core/windows_platform.h"

// windows.h comes first: the other Windows headers rely on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace orvet::windows {

StartedProgram startProgram(const std::wstring &path)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // A process handle to wait on, no error dialog of the shell's own (the
    // program says what went wrong), and the start done before we return.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return {nullptr, GetLastError()};
    if (!info.hProcess)
        return {nullptr, ERROR_INVALID_HANDLE};
    return {info.hProcess, 0};
}

void closeProcess(void *process)
{
    if (process)
        CloseHandle(static_cast<HANDLE>(process));
}

std::string systemErrorText(unsigned long error)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        return "erreur " + std::to_string(error);
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

} // namespace orvet::windows
