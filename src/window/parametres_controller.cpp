/*
 * Runs the window's geometry as coroutines: the first one measures the display, reads the stored
 * sizes and places the window, and later ones switch between the two modes. The size being left is
 * recorded before each resize, so that coming back to a mode restores what the user had. The
 * measurements are optionals filled by the first sizing, and the resizing code reads them with
 * value(), so it must not run earlier. The first sizing and the mode switch share one busy flag,
 * which keeps their window calls from mixing.
 */
#include "window/parametres_controller.h"

#include "core/console_output.h"
#include "core/detached.h"
#include "core/preferences.h"
#include "window/display.h"
#include "window/window_manager.h"

#include <QtNumeric>
#include <charconv>
#include <cmath>

namespace orvet {

namespace {
// Raises _busy for the life of one geometry operation, however it ends.
class BusyScope
{
public:
    explicit BusyScope(bool &flag) : _flag(flag) { _flag = true; }
    ~BusyScope() { _flag = false; }
    // With a copy, the first of the two to be destroyed would lower the flag while the operation
    // still runs.
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &_flag;
};

// Plain == is false for NaN against itself, so setting NaN twice would announce a change that did
// not happen.
bool sameDouble(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

ParametreController::ParametreController(WindowManager &windowManager, Display &display,
                                         Preferences &preferences, QObject *parent)
    : Controller(parent), _windowManager(windowManager), _display(display),
      _preferences(preferences)
{
}

void ParametreController::onInit()
{
    Controller::onInit();
    startDetached(_initialize());
}

QCoro::Task<> ParametreController::_initialize()
{
    // Lives in the coroutine's frame, so the flag stays up across every co_await below and falls
    // on an exception too.
    const BusyScope busy(_busy);
    _screenSize = co_await _getScreenSize();

    const double scale = co_await _getScaleFactor();
    _scaleFactor = scale;
    writeConsole(stdout, formatScaleFactor(scale) + u'\n');

    // Set before the signal, so that a view reading on metricsChanged finds the scale and both
    // compact sizes together.
    _widthMinimizeSize = 120 / scale;
    _heightMinimizeSize = 120 / scale;
    Q_EMIT metricsChanged();

    co_await _preferences.open();
    const std::optional<double> width =
        co_await _preferences.getDouble(QStringLiteral("widthFullSize"));
    // Without a stored value the initial 1280 is divided: at a scale of 1.25 the width becomes
    // 1024.
    _setFullSizeWidth(width.value_or(_fullSizeWidth) / scale);
    const std::optional<double> height =
        co_await _preferences.getDouble(QStringLiteral("heightFullSize"));
    _setFullSizeHeight(height.value_or(_fullSizeHeight) / scale);

    co_await resizeAndPositionWindow(true, _fullSizeWidth, _fullSizeHeight);
}

QCoro::Task<QSizeF> ParametreController::_getScreenSize()
{
    co_return co_await _display.primaryScreenSize();
}

QCoro::Task<double> ParametreController::_getScaleFactor()
{
    const std::optional<double> scale = co_await _display.scaleFactor();
    co_return scale.value_or(1.0);
}

QCoro::Task<> ParametreController::toggleWindowSize()
{
    // Nothing is awaited between this test of _busy and raising it, so a second call cannot slip
    // in between.
    if (!_scaleFactor || !_widthMinimizeSize || !_heightMinimizeSize || _busy)
        co_return;
    const BusyScope busy(_busy);
    const double scale = *_scaleFactor;
    if (_isMinimized) {
        Q_EMIT aboutToGrow();
        const double width = _lastFullSize ? _lastFullSize->width() : _fullSizeWidth * scale;
        const double height = _lastFullSize ? _lastFullSize->height() : _fullSizeHeight * scale;
        co_await resizeAndPositionWindow(true, width, height);
    } else {
        // Until compact mode has been left once there is no recorded size, and the division by the
        // scale is undone: at 1.5, 120 / 1.5 = 80, and 80 * 1.5 = 120.
        const double width =
            _lastMinimizeSize ? _lastMinimizeSize->width() : *_widthMinimizeSize * scale;
        const double height =
            _lastMinimizeSize ? _lastMinimizeSize->height() : *_heightMinimizeSize * scale;
        co_await resizeAndPositionWindow(false, width, height);
    }
    // Flipped only now because resizeAndPositionWindow reads the old value to know which mode's
    // size it records.
    _isMinimized = !_isMinimized;
    refreshViews();
}

QCoro::Task<> ParametreController::resizeAndPositionWindow(bool shadow, double width, double height)
{
    // The mode being left, as it is before any wait.
    const bool leavingMinimized = _isMinimized;
    // Must be read before the resize below, or the new mode's size would be stored as the old
    // one's.
    const QSizeF current = co_await _windowManager.getSize();
    if (leavingMinimized)
        _lastMinimizeSize = current;
    else
        _lastFullSize = current;
    co_await _applyWindowSizeAndPosition(width, height);
    co_await _windowManager.setHasShadow(shadow);
}

QCoro::Task<> ParametreController::_applyWindowSizeAndPosition(double width, double height)
{
    // 120 / scale², below the compact size itself. NaN compares false and
    // passes unchanged; there is no upper bound.
    const double minWidth = _widthMinimizeSize.value() / _scaleFactor.value();
    const double minHeight = _heightMinimizeSize.value() / _scaleFactor.value();
    if (width < minWidth)
        width = minWidth;
    if (height < minHeight)
        height = minHeight;
    co_await _windowManager.setSize(QSizeF(width, height));
    // A window larger than the display gets a negative position, as it is.
    const QSizeF screen = _screenSize.value();
    // Uses the size after the lower limit was applied. A 1280 x 800 window on a 1920 x 1080 screen
    // goes to (630, 225), which leaves 10 free at the right and 55 at the bottom.
    co_await _windowManager.setPosition(
        QPointF(screen.width() - width - 10, screen.height() - height - 55));
}

void ParametreController::startToggleWindowSize()
{
    startDetached(toggleWindowSize());
}

QCoro::Task<> ParametreController::summon(bool windowHasFocus)
{
    if (_busy) // a press during a switch: the switch goes on, the press is dropped
        co_return;
    // No BusyScope is held in this method: toggleWindowSize raises the flag itself and would
    // return at once if it were already up.
    if (windowHasFocus && !_isMinimized) {
        co_await toggleWindowSize();
        co_return;
    }
    if (_isMinimized) {
        co_await toggleWindowSize();
        if (_isMinimized) // not switched: the window is still busy with a switch
            co_return;
    }
    co_await _windowManager.show();
    co_await _windowManager.focus();
    Q_EMIT summoned();
}

double ParametreController::widthMinimizeSize() const
{
    // The property is a plain double, so NaN stands for "not measured yet".
    return _widthMinimizeSize.value_or(qQNaN());
}

double ParametreController::heightMinimizeSize() const
{
    return _heightMinimizeSize.value_or(qQNaN());
}

double ParametreController::scaleFactor() const
{
    return _scaleFactor.value_or(qQNaN());
}

QString ParametreController::formatScaleFactor(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    // Whole values keep one decimal ("1.0"); others take the shortest text
    // that reads back as the same double ("1.25", "1.3333333333333333").
    const bool whole = value == std::trunc(value) && std::fabs(value) < 1e21;
    // The fixed format writes 2 as "2", and ".0" is added below. From 1e21 on the shortest form is
    // used with nothing added, as in "1e+21".
    const auto result =
        whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (whole)
        text += QStringLiteral(".0");
    return text;
}

void ParametreController::_setFullSizeWidth(double value)
{
    if (sameDouble(_fullSizeWidth, value))
        return;
    _fullSizeWidth = value;
    Q_EMIT fullSizeWidthChanged();
}

void ParametreController::_setFullSizeHeight(double value)
{
    if (sameDouble(_fullSizeHeight, value))
        return;
    _fullSizeHeight = value;
    Q_EMIT fullSizeHeightChanged();
}

} // namespace orvet
