#include "core/console_output.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace orvet {

namespace {
#ifdef Q_OS_WIN
HANDLE consoleHandle(std::FILE *stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return INVALID_HANDLE_VALUE;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return INVALID_HANDLE_VALUE;
    return handle;
}

// False when not all of it could be written to the console.
bool writeWide(HANDLE console, const QString &text)
{
    const auto *data = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        // Console writes are limited in size: write in pieces.
        const DWORD piece = DWORD(std::min<qsizetype>(left, 8192));
        DWORD written = 0;
        if (!WriteConsoleW(console, data, piece, &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= qsizetype(written);
    }
    return true;
}
#endif

void writeBytes(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}
} // namespace

void releaseOwnConsole()
{
#ifdef Q_OS_WIN
    // A console that this process alone is attached to was made for it.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1)
        FreeConsole();
#endif
}

bool isWindowsConsole([[maybe_unused]] std::FILE *stream)
{
#ifdef Q_OS_WIN
    return consoleHandle(stream) != INVALID_HANDLE_VALUE;
#else
    return false;
#endif
}

void writeConsole(std::FILE *stream, const QString &text)
{
#ifdef Q_OS_WIN
    if (const HANDLE console = consoleHandle(stream); console != INVALID_HANDLE_VALUE) {
        // What the C library holds goes first, in order.
        std::fflush(stream);
        if (writeWide(console, text))
            return;
    }
#endif
    writeBytes(stream, text.toUtf8());
}

void writeConsoleUtf8(std::FILE *stream, const QByteArray &utf8)
{
    if (isWindowsConsole(stream)) {
        writeConsole(stream, QString::fromUtf8(utf8));
        return;
    }
    writeBytes(stream, utf8);
}

} // namespace orvet
