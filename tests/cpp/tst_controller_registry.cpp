/*
 * Checks that the process-wide controller registry keeps one instance per type: the first one put
 * is initialised and later ones give way to it, for C++ callers and for the QML singleton alike.
 * It also checks the revision counter of the views, and that an exception leaving a detached
 * coroutine ends up in the log. The tests share the registry, so cleanup() empties it after each
 * one.
 */
#include "core/controller_registry.h"
#include "core/detached.h"

#include <QCoroTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

using orvet::Controller;
using orvet::ControllerRegistry;

namespace {
// The tag tells two instances apart, and initCount shows how often the registry ran onInit().
class CountingController : public Controller
{
    Q_OBJECT

public:
    explicit CountingController(int tag = 0) : tag(tag) {}
    void onInit() override { ++initCount; }
    int tag;
    int initCount = 0;
};

class OtherController : public Controller
{
    Q_OBJECT
};

QCoro::Task<> failLater()
{
    // The suspension makes the exception surface from the event loop, after startDetached() has
    // returned, where no caller could catch it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error("Could not launch http://127.0.0.1/x");
}
} // namespace

class TestControllerRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ControllerRegistry::instance().clear(); }

    void firstInstanceWinsAndIsInitialisedOnce()
    {
        ControllerRegistry &registry = ControllerRegistry::instance();
        QCOMPARE(registry.find<CountingController>(), nullptr);

        CountingController *first = registry.put(std::make_unique<CountingController>(1));
        QCOMPARE(first->initCount, 1);

        CountingController *again = registry.put(std::make_unique<CountingController>(2));
        QCOMPARE(again, first);
        QCOMPARE(again->tag, 1);
        QCOMPARE(first->initCount, 1);

        QCOMPARE(registry.find<CountingController>(), first);
        // Its QML singleton is that one, initialised no more.
        QCOMPARE(ControllerRegistry::qmlSingleton<CountingController>(nullptr, nullptr), first);
        QCOMPARE(QJSEngine::objectOwnership(first), QJSEngine::CppOwnership);
        QCOMPARE(first->initCount, 1);
        // Types are kept apart: the singleton of a type that nobody registered
        // is refused, and none is made for it.
        QCOMPARE(registry.find<OtherController>(), nullptr);
        // Must precede the call: the expected message is matched when it is logged, and the test
        // fails if it does not come.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("The QML singleton .*OtherController was asked for "
                                                "before the application made it"));
        QCOMPARE(ControllerRegistry::qmlSingleton<OtherController>(nullptr, nullptr), nullptr);
        QCOMPARE(registry.find<OtherController>(), nullptr);
    }

    void refreshViewsBumpsTheRevision()
    {
        CountingController controller;
        QSignalSpy spy(&controller, &Controller::viewsRefreshed);
        QVERIFY(spy.isValid());
        controller.refreshViews();
        controller.refreshViews();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(controller.revision(), 2);
    }

    void aDetachedTaskThatFailsIsLogged()
    {
        QTest::ignoreMessage(QtWarningMsg, "Unhandled error: Could not launch http://127.0.0.1/x");
        orvet::startDetached(failLater());
        // Runs the event loop so that the 1 ms timer can fire and resume the coroutine.
        QTest::qWait(50);
    }
};

QTEST_GUILESS_MAIN(TestControllerRegistry)
#include "tst_controller_registry.moc"
