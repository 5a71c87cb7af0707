/*
 * Drives the window manager on a real QQuickView, first by itself and then through the geometry
 * controller. One manager serves the whole run: initTestCase initializes and shows it, and the
 * later tests reuse that window, so each sets the size and position it compares. Window changes
 * are awaited, then polled with QTRY_COMPARE.
 */
#include "support/fake_platform.h"
#include "window/parametres_controller.h"
#include "window/window_manager.h"

#include <QCoroTask>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

using orvet::ParametreController;
using orvet::QuickWindowManager;

// The production window manager on a real (offscreen) window.
class TestQuickWindowManager : public QObject
{
    Q_OBJECT

    QuickWindowManager _manager;

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the first window is created, because Qt fixes the graphics API at that
        // point.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QCoro::waitFor(_manager.ensureInitialized());
        QVERIFY(_manager.view());
        QCoro::waitFor(_manager.show());
        QVERIFY(QTest::qWaitForWindowExposed(_manager.view()));
    }

    void windowTakesTheSizeAndPositionAsked()
    {
        QuickWindowManager &manager = _manager;
        QCoro::waitFor(manager.setSize(QSizeF(300, 200)));
        QCoro::waitFor(manager.setPosition(QPointF(40, 50)));
        QQuickView *view = manager.view();
        QTRY_COMPARE(view->size(), QSize(300, 200));
        QTRY_COMPARE(view->position(), QPoint(40, 50));
        QCOMPARE(QCoro::waitFor(manager.getSize()), QSizeF(300, 200));
    }

    void geometryControllerDrivesTheWindow()
    {
        QuickWindowManager &manager = _manager;
        PlatformLog log;
        FakeDisplay display(log, QSizeF(1920, 1080), 1.0);
        FakePreferences preferences(log);
        ParametreController controller(manager, display, preferences);

        controller.onInit();
        QVERIFY(QTest::qWaitFor([&] { return !controller.isBusy(); }));
        QQuickView *view = manager.view();
        QTRY_COMPARE(view->size(), QSize(1280, 800));
        // The window sits 10 from the right edge and 55 from the bottom: 1920 - 1280 - 10 = 630
        // and 1080 - 800 - 55 = 225. Minimized to 120, the same margins give 1790 and 905.
        QTRY_COMPARE(view->position(), QPoint(630, 225));
        QVERIFY(manager.hasShadow());

        QCoro::waitFor(controller.toggleWindowSize());
        QTRY_COMPARE(view->size(), QSize(120, 120));
        QTRY_COMPARE(view->position(), QPoint(1790, 905));
        QVERIFY(!manager.hasShadow());
        QVERIFY(controller.isMinimized());

        QCoro::waitFor(controller.toggleWindowSize());
        QTRY_COMPARE(view->size(), QSize(1280, 800));
        QTRY_COMPARE(view->position(), QPoint(630, 225));
    }
};

QTEST_MAIN(TestQuickWindowManager)
#include "tst_quick_window_manager.moc"
