#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvet {

// Runs a verified installer and waits for its end.
class InstallerRunner
{
public:
    virtual ~InstallerRunner();

    // Why no installer can run here, in French; nothing when it can.
    // Asked before the window is switched, so that a platform that cannot
    // run it says so in the full-size window.
    [[nodiscard]] virtual std::optional<QString> unsupportedReason() const { return std::nullopt; }

    // Runs the program with no arguments and completes once it has ended,
    // whatever its exit code. Throws (std::runtime_error, French text) when
    // it cannot be started.
    virtual QCoro::Task<> run(QString path) = 0;
};

// Windows: through the shell (so that an installer asking for elevation gets
// the consent prompt), waiting on its process handle. Elsewhere a Windows
// installer cannot run: unsupportedReason() says so.
class PlatformInstallerRunner final : public InstallerRunner
{
public:
    [[nodiscard]] std::optional<QString> unsupportedReason() const override;
    QCoro::Task<> run(QString path) override;
};

} // namespace orvet
