#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace orvet {

// Console text in any console: to a Windows console as UTF-16 through
// WriteConsoleW, which shows every character whatever the console's code
// page (a French cmd.exe is in OEM 850, not in the ANSI code page); to a
// file or a pipe, and everywhere else, as UTF-8 bytes, which whatever reads
// them (a log, a JSON parser, another program) can decode without knowing
// the code pages of the machine that wrote them.
void writeConsole(std::FILE *stream, const QString &text);

// Bytes that are already UTF-8 (the JSON of a search): written as they are
// to a file or a pipe, decoded for a Windows console.
void writeConsoleUtf8(std::FILE *stream, const QByteArray &utf8);

// Whether the stream is a Windows console (never elsewhere).
[[nodiscard]] bool isWindowsConsole(std::FILE *stream);

// The executable is a console program, so that `orvet search` prints and
// ends in the console that started it. Started from the Start menu or the
// Explorer, Windows makes it a console window of its own: the window app
// lets it go (nothing happens elsewhere, nor in a console shared with the
// program that started it).
void releaseOwnConsole();

} // namespace orvet
