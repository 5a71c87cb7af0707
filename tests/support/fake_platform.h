#pragma once

#include "core/preferences.h"
#include "window/display.h"
#include "window/window_manager.h"

#include <QCoroTimer>
#include <QHash>
#include <QStringList>
#include <chrono>
#include <functional>
#include <stdexcept>

// Fakes of the platform, for the controllers that take it as parameters.
// They share one log of the calls in the order they were made; a call named
// in `failOn` throws; with `delayed` set each call first waits a little, as a
// real window server would make it.
struct PlatformLog
{
    QStringList calls;
    QString failOn;
    bool delayed = false;

    QCoro::Task<> enter(const QString &call)
    {
        if (delayed)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        calls << call;
        if (!failOn.isEmpty() && call.startsWith(failOn))
            throw std::runtime_error(("platform call failed: " + call).toStdString());
    }
};

inline QString number(double value)
{
    return QString::number(value, 'g', 10);
}

class FakeDisplay : public orvet::Display
{
public:
    FakeDisplay(PlatformLog &log, QSizeF size, std::optional<double> scale)
        : _log(log), _size(size), _scale(scale)
    {
    }
    QCoro::Task<QSizeF> primaryScreenSize() override
    {
        co_await _log.enter(QStringLiteral("screenSize"));
        co_return _size;
    }
    QCoro::Task<std::optional<double>> scaleFactor() override
    {
        co_await _log.enter(QStringLiteral("scaleFactor"));
        co_return _scale;
    }

private:
    PlatformLog &_log;
    QSizeF _size;
    std::optional<double> _scale;
};

class FakePreferences : public orvet::Preferences
{
public:
    FakePreferences(PlatformLog &log, QHash<QString, double> values = {})
        : _log(log), _values(std::move(values))
    {
    }
    QCoro::Task<> open() override { co_await _log.enter(QStringLiteral("open")); }
    QCoro::Task<std::optional<double>> getDouble(QString key) override
    {
        co_await _log.enter(QStringLiteral("get ") + key);
        if (!_values.contains(key))
            co_return std::nullopt;
        co_return _values.value(key);
    }

private:
    PlatformLog &_log;
    QHash<QString, double> _values;
};

// A window whose size the "user" can change between calls.
class FakeWindow : public orvet::WindowManager
{
public:
    explicit FakeWindow(PlatformLog &log) : _log(log) {}

    QSizeF size{800, 600}; // what the platform gave the window
    QPointF position;
    bool shadow = false;
    std::function<void()> beforeSetSize;

    QCoro::Task<> ensureInitialized() override { co_await _log.enter(QStringLiteral("init")); }
    void waitUntilReadyToShow(orvet::WindowOptions, std::function<QCoro::Task<>()>) override {}
    QCoro::Task<> show() override { co_await _log.enter(QStringLiteral("show")); }
    QCoro::Task<> focus() override { co_await _log.enter(QStringLiteral("focus")); }
    QCoro::Task<QSizeF> getSize() override
    {
        co_await _log.enter(QStringLiteral("getSize"));
        co_return size;
    }
    QCoro::Task<> setSize(QSizeF value) override
    {
        if (beforeSetSize)
            beforeSetSize();
        co_await _log.enter(
            QStringLiteral("setSize %1x%2").arg(number(value.width()), number(value.height())));
        size = value;
    }
    QCoro::Task<> setPosition(QPointF topLeft) override
    {
        co_await _log.enter(
            QStringLiteral("setPosition %1,%2").arg(number(topLeft.x()), number(topLeft.y())));
        position = topLeft;
    }
    QCoro::Task<> setHasShadow(bool value) override
    {
        co_await _log.enter(value ? QStringLiteral("setHasShadow true")
                                  : QStringLiteral("setHasShadow false"));
        shadow = value;
    }
    QCoro::Task<> destroy() override { co_await _log.enter(QStringLiteral("destroy")); }
    // Synchronous, as the window system's own calls are.
    void startSystemMove(QPointF) override { _log.calls << QStringLiteral("startSystemMove"); }
    void toggleMaximized() override { _log.calls << QStringLiteral("toggleMaximized"); }

private:
    PlatformLog &_log;
};
