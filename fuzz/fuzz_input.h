#pragma once

// What every fuzz target shares: the input as the program would receive it,
// and silence for Qt's warnings (a warning per input would slow the run to a
// crawl and hide the report that matters).

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace orvet::fuzz {

inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Server text and files reach the parsers decoded from UTF-8.
inline QString text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace orvet::fuzz

#define ORVET_FUZZ_QUIET_QT                                                                        \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                           \
    {                                                                                              \
        orvet::fuzz::silenceQtMessages();                                                          \
        return 0;                                                                                  \
    }
