/*
 * Opens the settings store, either the user's own or the file set through useSettingsFile(), and
 * reads numbers from it through coroutines that need open() first.
 */
#include "core/preferences.h"

#include <QSettings>
#include <stdexcept>

namespace orvet {

Preferences::~Preferences() = default;

namespace {
QString &settingsFile()
{
    // Shared by the whole process; empty means the user's own store.
    static QString path;
    return path;
}
} // namespace

std::unique_ptr<QSettings> openUserSettings()
{
    if (!settingsFile().isEmpty())
        return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("orvet"),
                                       QStringLiteral("orvet"));
}

void useSettingsFile(const QString &path)
{
    settingsFile() = path;
}

// Defined here, where QSettings is complete, as unique_ptr needs to destroy it.
SettingsPreferences::SettingsPreferences() = default;
SettingsPreferences::~SettingsPreferences() = default;

QCoro::Task<> SettingsPreferences::open()
{
    // A second open() keeps the store it has, even if useSettingsFile() was called in between.
    if (!_settings)
        // ~/.config/orvet/orvet.conf beside the .env file.
        _settings = openUserSettings();
    if (_settings->status() != QSettings::NoError)
        throw std::runtime_error("the preferences cannot be read");
    co_return;
}

QCoro::Task<std::optional<double>> SettingsPreferences::getDouble(QString key)
{
    if (!_settings)
        throw std::logic_error("preferences read before they were opened");
    const QVariant value = _settings->value(key);
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || !ok)
        co_return std::nullopt;
    co_return number;
}

} // namespace orvet
