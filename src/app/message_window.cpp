/*
 * Loads a QML window in an engine of its own and blocks in a local event loop until it is hidden,
 * so it needs no running main loop.
 */
#include "app/message_window.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace orvet {

void showMessageWindow(const QString &heading, const QString &message)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties(
        {{QStringLiteral("heading"), heading}, {QStringLiteral("message"), message}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvet/MessageWindow.qml")));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // Null when loading failed or the root object is not a QQuickWindow.
    if (!window)
        return;
    QEventLoop loop;
    QObject::connect(window, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible)
            loop.quit();
    });
    // If the window is already hidden, no change to hidden would follow and exec() would not
    // return.
    if (window->isVisible()) {
        window->requestActivate();
        loop.exec();
    }
}

} // namespace orvet
