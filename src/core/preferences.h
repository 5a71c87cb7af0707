#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace orvet {

// The user's preferences, read only.
class Preferences
{
public:
    virtual ~Preferences();

    // Must complete before anything is read; throws when the store cannot be
    // read.
    virtual QCoro::Task<> open() = 0;
    // Nothing when the key is absent.
    virtual QCoro::Task<std::optional<double>> getDouble(QString key) = 0;
};

// The user's own store, read and written at once: the registry key
// HKCU\Software\orvet\orvet on Windows, ~/.config/orvet/orvet.conf elsewhere.
// Every preference of the application is read and written through it.
std::unique_ptr<QSettings> openUserSettings();

// For tests: the stores opened from now on are the INI file at `path`
// instead of the user's own (QSettings::setPath cannot move the registry);
// an empty path gives the user's store back.
void useSettingsFile(const QString &path);

// The application's QSettings: the registry on Windows, an ini file
// elsewhere, under the name that the application identity gives.
class SettingsPreferences final : public Preferences
{
public:
    SettingsPreferences();
    ~SettingsPreferences() override;

    QCoro::Task<> open() override;
    // A value that is not a number counts as absent: a hand-edited store must
    // not keep the window from being sized.
    QCoro::Task<std::optional<double>> getDouble(QString key) override;

private:
    std::unique_ptr<QSettings> _settings;
};

} // namespace orvet
