#pragma once

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickView>
#include <QSizeF>
#include <functional>

namespace orvet {

// How the one window of the application is prepared.
struct WindowOptions
{
    bool titleBarHidden = true;       // no system title bar: our own is drawn
    bool windowButtonVisible = false; // no system window buttons
    bool alwaysOnTop = true;
    bool fullScreen = false;
    QColor backgroundColor = QColor(0, 0, 0, 0);
    bool skipTaskbar = false; // keep the taskbar entry
};

// The application's own window as the rest of the program sees it. Every
// call is asynchronous, as on platforms where a window server answers them.
class WindowManager
{
public:
    virtual ~WindowManager();

    virtual QCoro::Task<> ensureInitialized() = 0;
    // Runs `onReady` once the window can be shown; does not wait for it.
    virtual void waitUntilReadyToShow(WindowOptions options,
                                      std::function<QCoro::Task<>()> onReady) = 0;
    virtual QCoro::Task<> show() = 0;
    virtual QCoro::Task<> focus() = 0;
    virtual QCoro::Task<QSizeF> getSize() = 0;
    virtual QCoro::Task<> setSize(QSizeF size) = 0;
    virtual QCoro::Task<> setPosition(QPointF topLeft) = 0;
    virtual QCoro::Task<> setHasShadow(bool shadow) = 0;
    virtual QCoro::Task<> destroy() = 0;
    // Hands the current mouse press, which began at `pressPosition` (screen
    // coordinates), to the window system, which moves the window with the
    // pointer until the button is released. A window that cannot be moved
    // ignores it.
    virtual void startSystemMove(QPointF pressPosition) { Q_UNUSED(pressPosition); }
    // Maximises the window, or restores it when it is maximised (ignored
    // where a window cannot be maximised).
    virtual void toggleMaximized() {}
};

// The production window manager: one frameless QQuickView. The application's
// root makes the one the program has and hands it to whatever moves or sizes
// the window.
class QuickWindowManager final : public QObject, public WindowManager
{
    Q_OBJECT

public:
    QuickWindowManager();
    ~QuickWindowManager() override;

    QCoro::Task<> ensureInitialized() override;
    void waitUntilReadyToShow(WindowOptions options,
                              std::function<QCoro::Task<>()> onReady) override;
    QCoro::Task<> show() override;
    QCoro::Task<> focus() override;
    QCoro::Task<QSizeF> getSize() override;
    QCoro::Task<> setSize(QSizeF size) override;
    QCoro::Task<> setPosition(QPointF topLeft) override;
    QCoro::Task<> setHasShadow(bool shadow) override;
    QCoro::Task<> destroy() override;
    void startSystemMove(QPointF pressPosition) override;
    void toggleMaximized() override;

    // The window, once ensureInitialized() has run; null after destroy().
    [[nodiscard]] QQuickView *view() const { return _view; }
    [[nodiscard]] bool hasShadow() const { return _shadow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applyOptions(const WindowOptions &options);
    void _runWhenReady();

    QPointer<QQuickView> _view;
    std::function<QCoro::Task<>()> _onReady;
    bool _shadow = false;
    // A move that the program follows itself, where no window manager
    // takes it (a bare X server): where the press and the window started.
    bool _followingPointer = false;
    QPoint _pointerOrigin;
    QPoint _windowOrigin;
};

} // namespace orvet
