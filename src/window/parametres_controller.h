#pragma once

#include "core/controller.h"

#include <QCoroTask>
#include <QSizeF>
#include <QString>
#include <optional>

namespace orvet {

class Display;
class Preferences;
class WindowManager;

// Owns the geometry of the one window and its two modes: full size with the
// search screen, and compact (the mascot) in the bottom-right corner.
class ParametreController : public Controller
{
    Q_OBJECT
    Q_PROPERTY(double fullSizeWidth READ fullSizeWidth NOTIFY fullSizeWidthChanged)
    Q_PROPERTY(double fullSizeHeight READ fullSizeHeight NOTIFY fullSizeHeightChanged)
    // NaN until the first sizing has measured the display.
    Q_PROPERTY(double widthMinimizeSize READ widthMinimizeSize NOTIFY metricsChanged)
    Q_PROPERTY(double heightMinimizeSize READ heightMinimizeSize NOTIFY metricsChanged)
    Q_PROPERTY(double scaleFactor READ scaleFactor NOTIFY metricsChanged)
    // A plain field: views see it change when they are rebuilt, after the
    // window has been resized.
    Q_PROPERTY(bool isMinimized READ isMinimized NOTIFY viewsRefreshed)

public:
    // The window, the display and the preferences are the application
    // root's; they must outlive the controller.
    ParametreController(WindowManager &windowManager, Display &display, Preferences &preferences,
                        QObject *parent = nullptr);

    void onInit() override;

    // Switches mode: resizes and moves the window, then flips isMinimized and
    // rebuilds the views. Does nothing before the display was measured, and
    // nothing while another switch or the first sizing is still running (the
    // window calls would interleave and each mode could record the other's
    // size). A failing platform call escapes and leaves the mode unchanged.
    QCoro::Task<> toggleWindowSize();
    QCoro::Task<> resizeAndPositionWindow(bool shadow, double width, double height);

    Q_INVOKABLE void startToggleWindowSize();

    // The global shortcut: puts the window away (compact mode) when the user
    // is already in it, and otherwise brings the search screen to the user:
    // full size, shown and focused, then summoned() for the search field.
    // Ignored while a switch or the first sizing is still running.
    QCoro::Task<> summon(bool windowHasFocus);

    [[nodiscard]] double fullSizeWidth() const { return _fullSizeWidth; }
    [[nodiscard]] double fullSizeHeight() const { return _fullSizeHeight; }
    [[nodiscard]] double widthMinimizeSize() const;
    [[nodiscard]] double heightMinimizeSize() const;
    [[nodiscard]] double scaleFactor() const;
    [[nodiscard]] bool isMinimized() const { return _isMinimized; }
    [[nodiscard]] std::optional<QSizeF> screenSize() const { return _screenSize; }
    [[nodiscard]] std::optional<QSizeF> lastFullSize() const { return _lastFullSize; }
    [[nodiscard]] std::optional<QSizeF> lastMinimizeSize() const { return _lastMinimizeSize; }
    [[nodiscard]] bool isBusy() const { return _busy; }

    // A scale factor as the console shows it: "1.0", "1.25".
    static QString formatScaleFactor(double value);

Q_SIGNALS:
    void fullSizeWidthChanged();
    void fullSizeHeightChanged();
    void metricsChanged();
    // The search screen was brought to the user: its field takes the
    // keyboard focus with its text selected.
    void summoned();
    // The compact window is about to grow to the full size: its mascot must
    // go before the window grows, or the larger window shows it for a frame.
    void aboutToGrow();

private:
    QCoro::Task<> _initialize();
    QCoro::Task<QSizeF> _getScreenSize();
    QCoro::Task<double> _getScaleFactor();
    QCoro::Task<> _applyWindowSizeAndPosition(double width, double height);
    void _setFullSizeWidth(double value);
    void _setFullSizeHeight(double value);

    WindowManager &_windowManager;
    Display &_display;
    Preferences &_preferences;

    double _fullSizeWidth = 1280;
    double _fullSizeHeight = 800;
    std::optional<double> _widthMinimizeSize;
    std::optional<double> _heightMinimizeSize;
    std::optional<double> _scaleFactor;
    bool _isMinimized = false;
    std::optional<QSizeF> _screenSize;
    std::optional<QSizeF> _lastFullSize;
    std::optional<QSizeF> _lastMinimizeSize;
    bool _busy = false; // the first sizing or a switch is waiting on the window
};

} // namespace orvet
