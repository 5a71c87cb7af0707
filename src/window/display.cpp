/*
 * Answers size and scale queries from Qt's primary screen, looked up at each call; with no screen,
 * the exception reaches the caller at its co_await.
 */
#include "window/display.h"

#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>

namespace orvet {

namespace {
QScreen &primaryScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw std::runtime_error("no primary display");
    return *screen;
}
} // namespace

Display::~Display() = default;

QCoro::Task<QSizeF> ScreenDisplay::primaryScreenSize()
{
    co_return QSizeF(primaryScreen().size());
}

QCoro::Task<std::optional<double>> ScreenDisplay::scaleFactor()
{
    co_return primaryScreen().devicePixelRatio();
}

} // namespace orvet
