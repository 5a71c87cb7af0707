// The floor of the start-up benchmark: an empty frameless Qt Quick window,
// white, drawn by the software scene graph, at the geometry given.
//   bench_empty_window X Y W H
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const QStringList args = app.arguments();
    const QRect geometry =
        args.size() >= 5 ? QRect(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt())
                         : QRect(0, 0, 640, 400);

    QQuickView view;
    view.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(geometry);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nRectangle { color: \"white\" }\n", QUrl());
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root)
        return 1;
    view.setContent(QUrl(), &component, root);
    view.show();
    return app.exec();
}
