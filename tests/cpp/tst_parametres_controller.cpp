/*
 * Runs the window controller over a fake window, display and preferences and checks the sizes,
 * positions, signals and platform calls that result. The fakes share one log, which records their
 * calls in order and can make them fail or finish late. A test usually builds a Fixture, lets
 * initialize() carry the first sizing to its end, then toggles between the full-size and compact
 * modes. Expected positions put the window 10 from the right edge of the screen and 55 from the
 * bottom.
 */
#include "support/fake_platform.h"
#include "window/parametres_controller.h"

#include <QCoroTask>
#include <QFile>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <unistd.h>

using orvet::ParametreController;

namespace {

// Sends the process's stdout to a file for as long as it lives.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        _file.open();
        std::fflush(stdout);
        // Keeps a second descriptor for the real stdout; once dup2 has replaced the first, this is
        // the way back.
        _saved = ::dup(STDOUT_FILENO);
        ::dup2(_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { restore(); }

    // Can be called more than once: _saved doubles as the flag, so a second call finds -1 and
    // returns. The captured text stays readable afterwards.
    void restore()
    {
        if (_saved < 0)
            return;
        // Flushed while stdout still points at the file, or the last buffered text would come out
        // on the real stdout.
        std::fflush(stdout);
        ::dup2(_saved, STDOUT_FILENO);
        ::close(_saved);
        _saved = -1;
    }

    // Everything written so far.
    QByteArray text()
    {
        std::fflush(stdout);
        // Reads through a descriptor of its own: the handle of _file shares its offset with
        // stdout, so reading there would move the next write.
        QFile reader(_file.fileName());
        if (!reader.open(QIODevice::ReadOnly))
            return {};
        return reader.readAll();
    }

private:
    QTemporaryFile _file;
    int _saved = -1;
};

constexpr double absent = std::numeric_limits<double>::quiet_NaN();

// Turns the tables' marker for "no value" into an empty optional. It takes isnan, because NaN
// compares unequal even to itself.
std::optional<double> given(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// The exception that ends `task`, or null when it completes. (QCoro's
// waitFor never returns from a task that throws.)
std::exception_ptr failureOf(QCoro::Task<> task)
{
    struct Outcome
    {
        std::exception_ptr error;
    };
    // The task is moved into a parameter, so the wrapping coroutine's frame owns it while it is
    // awaited. The exception is caught inside and returned as a value, so waitFor sees a task that
    // completes normally.
    return QCoro::waitFor([](QCoro::Task<> t) -> QCoro::Task<Outcome> {
               try {
                   co_await std::move(t);
               } catch (...) {
                   co_return Outcome{std::current_exception()};
               }
               co_return Outcome{};
           }(std::move(task)))
        .error;
}

// A controller over fakes, with nothing run yet.
struct Fixture
{
    explicit Fixture(QSizeF screen = {1920, 1080}, std::optional<double> scale = 1.0,
                     QHash<QString, double> preferences = {})
        : display(log, screen, scale), prefs(log, std::move(preferences)), window(log),
          controller(window, display, prefs)
    {
    }

    // Runs the first sizing to its end, as registration does, keeping what
    // it printed in `printed`.
    bool initialize()
    {
        StdoutCapture capture;
        // Refers to the local capture, so it is valid during this call alone and is reset before
        // returning.
        stdoutSoFar = [&capture] { return capture.text(); };
        controller.onInit();
        // Runs the event loop until the controller is idle; false means it was still busy at the
        // time limit. A sizing that failed also ends idle and gives true.
        const bool done = QTest::qWaitFor([this] { return !controller.isBusy(); });
        printed = capture.text();
        stdoutSoFar = nullptr;
        return done;
    }

    // Order matters: the fakes are built over the log and the controller over the fakes, and
    // destruction runs the other way round.
    PlatformLog log;
    FakeDisplay display;
    FakePreferences prefs;
    FakeWindow window;
    ParametreController controller;
    QByteArray printed;
    std::function<QByteArray()> stdoutSoFar; // while initialize() runs
};

} // namespace

class TestParametreController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A full size is the preferred one, or 1280 x 800, divided by the scale. At 1.25 on 1536 x 864
    // that is 1024 x 640, placed at x = 1536 - 1024 - 10 = 502 and y = 864 - 640 - 55 = 169. The
    // minimize size is 120 / 1.25 = 96.
    void sizesAndPlacesTheWindow_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("prefWidth");
        QTest::addColumn<double>("prefHeight");
        QTest::addColumn<QByteArray>("console");
        QTest::addColumn<QSizeF>("full");
        QTest::addColumn<QPointF>("fullAt");
        QTest::addColumn<QPointF>("compactAt");
        QTest::addColumn<double>("minimizeSize");

        QTest::newRow("scale 1.0, 1920 x 1080")
            << QSizeF(1920, 1080) << 1.0 << absent << absent << QByteArray("1.0\n")
            << QSizeF(1280, 800) << QPointF(630, 225) << QPointF(1790, 905) << 120.0;
        QTest::newRow("scale 1.25, 1536 x 864")
            << QSizeF(1536, 864) << 1.25 << absent << absent << QByteArray("1.25\n")
            << QSizeF(1024, 640) << QPointF(502, 169) << QPointF(1406, 689) << 96.0;
        QTest::newRow("no scale reported counts as 1.0")
            << QSizeF(1920, 1080) << absent << absent << absent << QByteArray("1.0\n")
            << QSizeF(1280, 800) << QPointF(630, 225) << QPointF(1790, 905) << 120.0;
        QTest::newRow("scale 2.0, 2560 x 1440")
            << QSizeF(2560, 1440) << 2.0 << absent << absent << QByteArray("2.0\n")
            << QSizeF(640, 400) << QPointF(1910, 985) << QPointF(2430, 1265) << 60.0;
        QTest::newRow("preferences 1600 x 900")
            << QSizeF(1920, 1080) << 1.0 << 1600.0 << 900.0 << QByteArray("1.0\n")
            << QSizeF(1600, 900) << QPointF(310, 125) << QPointF(1790, 905) << 120.0;
        QTest::newRow("preferences are scaled too")
            << QSizeF(1536, 864) << 1.25 << 1600.0 << 900.0 << QByteArray("1.25\n")
            << QSizeF(1280, 720) << QPointF(246, 89) << QPointF(1406, 689) << 96.0;
        QTest::newRow("only the width preferred")
            << QSizeF(1920, 1080) << 1.0 << 1000.0 << absent << QByteArray("1.0\n")
            << QSizeF(1000, 800) << QPointF(910, 225) << QPointF(1790, 905) << 120.0;
        // x = 1920 - 2400 - 10 = -490 and y = 1080 - 1400 - 55 = -375: the window keeps its right
        // and bottom margins and runs off the other two edges.
        QTest::newRow("larger than the display: negative position kept")
            << QSizeF(1920, 1080) << 1.0 << 2400.0 << 1400.0 << QByteArray("1.0\n")
            << QSizeF(2400, 1400) << QPointF(-490, -375) << QPointF(1790, 905) << 120.0;
    }

    void sizesAndPlacesTheWindow()
    {
        QFETCH(QSizeF, screen);
        QFETCH(double, scale);
        QFETCH(double, prefWidth);
        QFETCH(double, prefHeight);
        QFETCH(QByteArray, console);
        QFETCH(QSizeF, full);
        QFETCH(QPointF, fullAt);
        QFETCH(QPointF, compactAt);
        QFETCH(double, minimizeSize);

        QHash<QString, double> preferences;
        // Tests whether a preference is present, not its value; an absent one gets no entry in the
        // fake store.
        if (given(prefWidth))
            preferences.insert(QStringLiteral("widthFullSize"), prefWidth);
        if (given(prefHeight))
            preferences.insert(QStringLiteral("heightFullSize"), prefHeight);
        Fixture f(screen, given(scale), preferences);

        QVERIFY(f.initialize());
        QCOMPARE(f.printed, console);

        QCOMPARE(f.window.size, full);
        QCOMPARE(f.window.position, fullAt);
        QVERIFY(f.window.shadow);
        QCOMPARE(f.controller.fullSizeWidth(), full.width());
        QCOMPARE(f.controller.fullSizeHeight(), full.height());
        QCOMPARE(f.controller.widthMinimizeSize(), minimizeSize);
        QCOMPARE(f.controller.heightMinimizeSize(), minimizeSize);
        QCOMPARE(f.controller.scaleFactor(), given(scale).value_or(1.0));
        QCOMPARE(f.controller.screenSize(), std::optional<QSizeF>(screen));
        QVERIFY(!f.controller.isMinimized());

        QSignalSpy refreshed(&f.controller, &ParametreController::viewsRefreshed);
        QVERIFY(refreshed.isValid());
        QCoro::waitFor(f.controller.toggleWindowSize());
        // The compact window is 120 x 120 in each row, also where the minimize size is 96 or 60.
        QCOMPARE(f.window.size, QSizeF(120, 120));
        QCOMPARE(f.window.position, compactAt);
        QVERIFY(!f.window.shadow);
        QVERIFY(f.controller.isMinimized());
        QCOMPARE(refreshed.count(), 1);

        QCoro::waitFor(f.controller.toggleWindowSize());
        QCOMPARE(f.window.size, full);
        QCOMPARE(f.window.position, fullAt);
        QVERIFY(f.window.shadow);
        QVERIFY(!f.controller.isMinimized());
        QCOMPARE(refreshed.count(), 2);
    }

    void stepsRunInOrder()
    {
        Fixture f({1536, 864}, 1.25);
        // Differs from the 1024 x 640 that the sizing sets, so the lastFullSize check can tell
        // which of the two was kept.
        f.window.size = QSizeF(640, 480);
        QByteArray printedBeforeSizing;
        // Should the hook run again in the later toggle, the isEmpty test keeps it from calling
        // stdoutSoFar, which is null once initialize() has returned and would throw.
        f.window.beforeSetSize = [&] {
            if (printedBeforeSizing.isEmpty())
                printedBeforeSizing = f.stdoutSoFar();
        };
        QVERIFY(f.initialize());
        QCOMPARE(printedBeforeSizing, QByteArray("1.25\n"));
        QCOMPARE(f.printed, QByteArray("1.25\n")); // once
        // The display is measured before the preferences are opened, and getSize comes before
        // setSize, since afterwards it would give back the new size.
        QCOMPARE(f.log.calls, QStringList({"screenSize", "scaleFactor", "open", "get widthFullSize",
                                           "get heightFullSize", "getSize", "setSize 1024x640",
                                           "setPosition 502,169", "setHasShadow true"}));
        // The size the platform gave is kept for the full-size mode.
        QCOMPARE(f.controller.lastFullSize(), std::optional<QSizeF>(QSizeF(640, 480)));

        f.log.calls.clear();
        QCoro::waitFor(f.controller.toggleWindowSize());
        // A toggle works from the metrics of the first sizing: it neither measures the display nor
        // reads the preferences again.
        QCOMPARE(f.log.calls, QStringList({"getSize", "setSize 120x120", "setPosition 1406,689",
                                           "setHasShadow false"}));
        QCOMPARE(f.controller.lastFullSize(), std::optional<QSizeF>(QSizeF(1024, 640)));
    }

    void minimumIsTheCompactSizeOverTheScale()
    {
        Fixture f({1536, 864}, 1.25);
        QVERIFY(f.initialize());
        // 120 / 1.25² = 76.8, smaller than the compact size itself (96).
        QCoro::waitFor(f.controller.resizeAndPositionWindow(true, 10, 500));
        // The width 10 is raised to 76.8 and the height is left alone. The position comes from the
        // raised size: x = 1536 - 76.8 - 10 = 1449.2.
        QCOMPARE(f.window.size, QSizeF(76.8, 500));
        QCOMPARE(f.window.position, QPointF(1536 - 76.8 - 10, 864 - 500 - 55));
        QCoro::waitFor(f.controller.resizeAndPositionWindow(true, 100, 76));
        QCOMPARE(f.window.size, QSizeF(100, 76.8));
        // No upper bound.
        QCoro::waitFor(f.controller.resizeAndPositionWindow(true, 5000, 4000));
        QCOMPARE(f.window.size, QSizeF(5000, 4000));
        QCOMPARE(f.window.position, QPointF(1536 - 5000 - 10, 864 - 4000 - 55));
        // Not a number passes unchanged.
        QCoro::waitFor(f.controller.resizeAndPositionWindow(true, absent, 10));
        QVERIFY(std::isnan(f.window.size.width()));
        QCOMPARE(f.window.size.height(), 76.8);
    }

    void eachModeGetsBackItsSize()
    {
        Fixture f;
        QVERIFY(f.initialize());
        // Set on the fake directly, so the controller learns of it when the toggle calls getSize.
        f.window.size = QSizeF(1000, 700); // the user resizes the full-size window
        QCoro::waitFor(f.controller.toggleWindowSize());
        QCOMPARE(f.window.size, QSizeF(120, 120));

        f.window.size = QSizeF(150, 140); // and then the compact one
        // Leaving the compact mode stores its 150 x 140, which the third toggle restores instead
        // of 120 x 120.
        QCoro::waitFor(f.controller.toggleWindowSize());
        QCOMPARE(f.window.size, QSizeF(1000, 700));
        QCOMPARE(f.window.position, QPointF(910, 325));

        QCoro::waitFor(f.controller.toggleWindowSize());
        QCOMPARE(f.window.size, QSizeF(150, 140));
        QCOMPARE(f.window.position, QPointF(1760, 885));
        QVERIFY(f.controller.isMinimized());
        // The preferences were read once, at start.
        QCOMPARE(f.log.calls.filter(QStringLiteral("get ")).size(), 2);
        // The user's 1000 goes into the remembered size alone; the full-size metric stays at its
        // default.
        QCOMPARE(f.controller.fullSizeWidth(), 1280.0);
    }

    // With no sizing begun, the toggle returns without a platform call or a signal. The minimize
    // size is NaN until the display is measured.
    void toggleBeforeInitializationDoesNothing()
    {
        Fixture f;
        QSignalSpy refreshed(&f.controller, &ParametreController::viewsRefreshed);
        QVERIFY(refreshed.isValid());
        QCoro::waitFor(f.controller.toggleWindowSize());
        QVERIFY(f.log.calls.isEmpty());
        QVERIFY(!f.controller.isMinimized());
        QCOMPARE(refreshed.count(), 0);
        QVERIFY(std::isnan(f.controller.widthMinimizeSize()));
    }

    void failingWindowCallStopsTheToggle_data()
    {
        QTest::addColumn<QString>("failOn");
        QTest::newRow("getSize") << "getSize";
        QTest::newRow("setSize") << "setSize";
        QTest::newRow("setPosition") << "setPosition";
        QTest::newRow("setHasShadow") << "setHasShadow";
    }

    // The mode and the signal change after the last platform call: even in the setHasShadow row,
    // with size and position already set, isMinimized stays false and viewsRefreshed is not
    // emitted.
    void failingWindowCallStopsTheToggle()
    {
        QFETCH(QString, failOn);
        Fixture f;
        QVERIFY(f.initialize());
        QSignalSpy refreshed(&f.controller, &ParametreController::viewsRefreshed);
        QVERIFY(refreshed.isValid());

        f.log.calls.clear();
        f.log.failOn = failOn;
        const std::exception_ptr failure = failureOf(f.controller.toggleWindowSize());
        QVERIFY(failure);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(failure));
        QVERIFY(f.log.calls.last().startsWith(failOn)); // nothing after the failing call
        QVERIFY(!f.controller.isMinimized());
        QCOMPARE(refreshed.count(), 0);

        // The next request is served.
        f.log.failOn.clear();
        // As the mode did not change, this toggle heads for the compact window again. It also
        // shows that the failure did not leave the controller busy.
        QCoro::waitFor(f.controller.toggleWindowSize());
        QVERIFY(f.controller.isMinimized());
        QCOMPARE(refreshed.count(), 1);
    }

    void failureStopsTheFirstSizing()
    {
        Fixture f;
        f.log.failOn = QStringLiteral("open");
        // Set before the sizing runs; the test fails if the warning does not come. The error is
        // logged because the work started by onInit is not awaited here.
        QTest::ignoreMessage(QtWarningMsg, "Unhandled error: platform call failed: open");
        QVERIFY(f.initialize());
        QCOMPARE(f.log.calls, QStringList({"screenSize", "scaleFactor", "open"}));
        // The default is in place before the preferences are read, while lastFullSize stays empty
        // because getSize was not reached.
        QCOMPARE(f.controller.fullSizeWidth(), 1280.0);
        QVERIFY(!f.controller.lastFullSize());
    }

    void toggleIsIgnoredWhileTheWindowIsBusy()
    {
        Fixture f;
        f.log.delayed = true;
        QSignalSpy refreshed(&f.controller, &ParametreController::viewsRefreshed);
        QVERIFY(refreshed.isValid());

        // During the first sizing, once the display is measured.
        StdoutCapture capture;
        // Connected before onInit so that the signal cannot be missed. initialize() would not do
        // here, as it waits for the whole sizing to end.
        QSignalSpy measured(&f.controller, &ParametreController::metricsChanged);
        QVERIFY(measured.isValid());
        f.controller.onInit();
        QVERIFY(measured.wait());
        QVERIFY(f.controller.isBusy());
        QCoro::waitFor(f.controller.toggleWindowSize());
        QTRY_VERIFY(!f.controller.isBusy());
        capture.restore();
        QVERIFY(!f.controller.isMinimized());
        QCOMPARE(f.log.calls.filter(QStringLiteral("setSize")), QStringList({"setSize 1280x800"}));

        // During another toggle.
        f.controller.startToggleWindowSize();
        QVERIFY(f.controller.isBusy());
        // Arrives while the first toggle is under way; had it been served, the window would end up
        // full size again.
        f.controller.startToggleWindowSize();
        QTRY_VERIFY(!f.controller.isBusy());
        // Leaves time for the second toggle to show itself, had it been put off instead of
        // dropped.
        QTest::qWait(30);
        QVERIFY(f.controller.isMinimized());
        // The spy has listened since before onInit, so a count of 1 also says that the first
        // sizing and the ignored toggles emit nothing.
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(f.log.calls.filter(QStringLiteral("setSize")),
                 QStringList({"setSize 1280x800", "setSize 120x120"}));
    }

    void fullSizeNotifiesWhenItChanges()
    {
        Fixture f({1536, 864}, 1.25);
        QSignalSpy width(&f.controller, &ParametreController::fullSizeWidthChanged);
        QSignalSpy height(&f.controller, &ParametreController::fullSizeHeightChanged);
        QSignalSpy metrics(&f.controller, &ParametreController::metricsChanged);
        QVERIFY(width.isValid() && height.isValid() && metrics.isValid());
        QVERIFY(f.initialize());
        QCOMPARE(width.count(), 1);
        QCOMPARE(height.count(), 1);
        QCOMPARE(metrics.count(), 1);

        // isMinimized is seen by the views when they are rebuilt.
        const QMetaObject &meta = ParametreController::staticMetaObject;
        const QMetaProperty isMinimized = meta.property(meta.indexOfProperty("isMinimized"));
        // Bindings on isMinimized are evaluated again when its notify signal fires, so that must
        // be the signal a toggle emits at its end.
        QCOMPARE(isMinimized.notifySignal().name(), QByteArray("viewsRefreshed"));
    }

    // The text is the shortest that reads back as the same double, with at least one decimal: 2.0
    // gives 2.0 and not 2, 1.1 does not become 1.1000000000000001, and 0.1 + 0.2 needs 17 digits
    // to differ from 0.3.
    void scaleFactorText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1.0 << "1.0";
        QTest::newRow("1.25") << 1.25 << "1.25";
        QTest::newRow("1.5") << 1.5 << "1.5";
        QTest::newRow("2") << 2.0 << "2.0";
        QTest::newRow("1.1") << 1.1 << "1.1";
        QTest::newRow("1.75") << 1.75 << "1.75";
        QTest::newRow("4/3") << 4.0 / 3.0 << "1.3333333333333333";
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.30000000000000004";
    }

    void scaleFactorText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ParametreController::formatScaleFactor(value), text);
    }
};

QTEST_GUILESS_MAIN(TestParametreController)
#include "tst_parametres_controller.moc"
