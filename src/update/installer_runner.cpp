#include "update/installer_runner.h"

#include <stdexcept>

#ifdef Q_OS_WIN
#include "core/windows_platform.h"

#include <QCoroSignal>
#include <QDir>
#include <QWinEventNotifier>
#endif

namespace orvet {

InstallerRunner::~InstallerRunner() = default;

namespace {
const char *const notWindows =
    "le programme d’installation est un programme Windows, il ne peut pas être lancé sur ce "
    "système";
}

std::optional<QString> PlatformInstallerRunner::unsupportedReason() const
{
#ifdef Q_OS_WIN
    return std::nullopt;
#else
    return QString::fromUtf8(notWindows);
#endif
}

QCoro::Task<> PlatformInstallerRunner::run(QString path)
{
#ifdef Q_OS_WIN
    const windows::StartedProgram started =
        windows::startProgram(QDir::toNativeSeparators(path).toStdWString());
    if (!started.process)
        throw std::runtime_error("le programme d’installation n’a pas pu être lancé (" +
                                 windows::systemErrorText(started.error) + ")");
    // A process handle is signalled when the process ends. The wait below
    // takes the signal through a queued connection, which drops a signal
    // whose argument type is unknown to it: without this, the wait would
    // never end and neither would the program.
    qRegisterMetaType<void *>("HANDLE");
    QWinEventNotifier ended(started.process);
    if (!ended.isEnabled())
        ended.setEnabled(true);
    co_await qCoro(&ended, &QWinEventNotifier::activated);
    windows::closeProcess(started.process);
#else
    Q_UNUSED(path);
    throw std::runtime_error(notWindows);
    co_return;
#endif
}

} // namespace orvet
