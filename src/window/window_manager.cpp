#include "window/window_manager.h"

#include "core/detached.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

namespace orvet {

WindowManager::~WindowManager() = default;

QuickWindowManager::QuickWindowManager() = default;

QuickWindowManager::~QuickWindowManager()
{
    // The window goes with its manager, unless destroy() has taken it already.
    // Released first: the window, while it is being destroyed, still passes
    // events to this filter, which must no longer take it for a QQuickView.
    QQuickView *view = _view.data();
    _view = nullptr;
    if (view) {
        view->removeEventFilter(this);
        delete view;
    }
}

QCoro::Task<> QuickWindowManager::ensureInitialized()
{
    if (!_view) {
        _view = new QQuickView();
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        // Follows the pointer, when a move has to be done here.
        _view->installEventFilter(this);
    }
    co_return;
}

void QuickWindowManager::waitUntilReadyToShow(WindowOptions options,
                                              std::function<QCoro::Task<>()> onReady)
{
    _applyOptions(options);
    _onReady = std::move(onReady);
    // Ready once the first screen is loaded into the window, so that it is
    // never shown empty and never shown when start-up stops before that.
    if (_view->status() == QQuickView::Ready) {
        QTimer::singleShot(0, this, [this] { _runWhenReady(); });
        return;
    }
    connect(_view, &QQuickView::statusChanged, this, [this](QQuickView::Status status) {
        if (status == QQuickView::Ready)
            _runWhenReady();
    });
}

void QuickWindowManager::_runWhenReady()
{
    if (!_onReady)
        return;
    auto onReady = std::exchange(_onReady, nullptr);
    startDetached(onReady());
}

void QuickWindowManager::_applyOptions(const WindowOptions &options)
{
    Qt::WindowFlags flags = Qt::Window;
    if (options.titleBarHidden || !options.windowButtonVisible)
        flags |= Qt::FramelessWindowHint;
    if (options.alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (options.skipTaskbar)
        flags |= Qt::Tool;
    _view->setFlags(flags);

    if (options.backgroundColor.alpha() < 255) {
        QSurfaceFormat format = _view->format();
        format.setAlphaBufferSize(8);
        _view->setFormat(format);
    }
    _view->setColor(options.backgroundColor);
    if (options.fullScreen)
        _view->setWindowStates(Qt::WindowFullScreen);
}

QCoro::Task<> QuickWindowManager::show()
{
    if (_view)
        _view->show();
    co_return;
}

QCoro::Task<> QuickWindowManager::focus()
{
    if (_view)
        _view->requestActivate();
    co_return;
}

QCoro::Task<QSizeF> QuickWindowManager::getSize()
{
    co_return _view ? QSizeF(_view->size()) : QSizeF();
}

QCoro::Task<> QuickWindowManager::setSize(QSizeF size)
{
    if (!_view)
        co_return;
    _view->resize(size.toSize());
    // The window server confirms the new size later; until then the next
    // frame would lay the scene out at the old size in the grown window,
    // leaving the rest unpainted (black). The scene takes the size at once.
    if (QQuickItem *root = _view->rootObject())
        root->setSize(size);
    co_return;
}

QCoro::Task<> QuickWindowManager::setPosition(QPointF topLeft)
{
    if (_view)
        _view->setPosition(topLeft.toPoint());
    co_return;
}

QCoro::Task<> QuickWindowManager::setHasShadow(bool shadow)
{
    // Only Windows draws a shadow under a frameless window; elsewhere the
    // setting is kept and nothing is drawn.
    _shadow = shadow;
    co_return;
}

QCoro::Task<> QuickWindowManager::destroy()
{
    if (_view) {
        _view->close();
        _view->deleteLater();
    }
    co_return;
}

void QuickWindowManager::startSystemMove(QPointF pressPosition)
{
    if (!_view || _view->startSystemMove())
        return;
    // Nobody to hand the move to: the window follows the pointer from the
    // press until the button is released.
    _followingPointer = true;
    _pointerOrigin = pressPosition.toPoint();
    _windowOrigin = _view->position();
}

bool QuickWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _view || !_followingPointer)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        _view->setPosition(_windowOrigin + (mouse->globalPosition().toPoint() - _pointerOrigin));
    } else if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::FocusOut) {
        _followingPointer = false;
    }
    return QObject::eventFilter(watched, event);
}

void QuickWindowManager::toggleMaximized()
{
    if (!_view)
        return;
    if (_view->visibility() == QWindow::Maximized)
        _view->showNormal();
    else
        _view->showMaximized();
}

} // namespace orvet
