#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Whether this Windows program runs under wine (whose ntdll alone exports
// wine_get_version). Wine runs the program's flow, not every decision of
// Windows: its WinVerifyTrust checks no certificate chain and refuses every
// ECDSA signature, its Direct3D compiles none of Qt's shaders, its OpenGL is
// the host's through its own opengl32.
inline bool runningUnderWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
