#include "app/setup.h"
#include "support/await_task.h"
#include "window/window_manager.h"

#include <QCoroTimer>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

using orvet::WindowOptions;

namespace {

// Records what start-up asks of the window; every call really waits, as a
// window server's answer would.
class RecordingWindow : public orvet::WindowManager
{
public:
    QStringList calls;
    std::optional<WindowOptions> options;
    std::function<QCoro::Task<>()> onReady;

    // Adds the name after the wait, not before, so a step that start-up forgot to await would be
    // missing from the list or out of order. The reference must outlive the suspension: the
    // temporaries passed below do, because they last until the whole co_await expression ends.
    QCoro::Task<> record(const QString &call)
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        calls << call;
    }

    QCoro::Task<> ensureInitialized() override { co_await record(QStringLiteral("init")); }
    // Not a coroutine, so it is recorded at once. It stores the callback without running it, which
    // leaves the window "not ready" until the test says otherwise.
    void waitUntilReadyToShow(WindowOptions given, std::function<QCoro::Task<>()> ready) override
    {
        calls << QStringLiteral("waitUntilReadyToShow");
        options = given;
        onReady = std::move(ready);
    }
    QCoro::Task<> show() override { co_await record(QStringLiteral("show")); }
    QCoro::Task<> focus() override { co_await record(QStringLiteral("focus")); }
    QCoro::Task<QSizeF> getSize() override
    {
        co_await record(QStringLiteral("getSize"));
        co_return QSizeF();
    }
    QCoro::Task<> setSize(QSizeF) override { co_await record(QStringLiteral("setSize")); }
    QCoro::Task<> setPosition(QPointF) override { co_await record(QStringLiteral("setPosition")); }
    QCoro::Task<> setHasShadow(bool shadow) override
    {
        // The flag goes into the recorded name, so the list shows which value was asked for.
        co_await record(shadow ? QStringLiteral("shadow on") : QStringLiteral("shadow off"));
    }
    QCoro::Task<> destroy() override { co_await record(QStringLiteral("destroy")); }
};

} // namespace

class TestSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preparesTheWindowAndShowsItWhenReady()
    {
        RecordingWindow window;
        // Returns although the window is not shown yet: the callback has only been stored.
        awaitTask(orvet::initWindowsManager(window));

        // Completes once the readiness request is made, without a size,
        // position or title of its own.
        QCOMPARE(window.calls, QStringList({"init", "waitUntilReadyToShow"}));
        QVERIFY(window.options.has_value());
        QVERIFY(window.options->titleBarHidden);
        QVERIFY(!window.options->windowButtonVisible);
        QVERIFY(window.options->alwaysOnTop);
        QVERIFY(!window.options->fullScreen);
        QCOMPARE(window.options->backgroundColor, QColor(0, 0, 0, 0));
        QCOMPARE(window.options->backgroundColor.alpha(), 0);
        QVERIFY(!window.options->skipTaskbar);

        // The callback outlives initWindowsManager and its own lambda.
        QVERIFY(window.onReady);
        // A QCoro task starts running when it is called, so it is already suspended in its first
        // recorded step here. Clearing onReady then destroys the lambda under it, and the task
        // must still finish without using what the lambda captured.
        QCoro::Task<> ready = window.onReady();
        window.onReady = nullptr;
        awaitTask(std::move(ready));
        QCOMPARE(window.calls,
                 QStringList({"init", "waitUntilReadyToShow", "shadow on", "show", "focus"}));
    }

    // Here the manager owns a real view, and its flags, colour and visibility are read from that
    // view.
    void theRealWindowIsFramelessOnTopAndShownOnceItsScreenIsLoaded()
    {
        orvet::QuickWindowManager manager;
        awaitTask(orvet::initWindowsManager(manager));
        QQuickView *view = manager.view();
        QVERIFY(view);
        QVERIFY(view->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(view->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!view->flags().testFlag(Qt::Tool)); // keeps its taskbar entry
        QCOMPARE(view->color().alpha(), 0);
        // No screen has been loaded, so finishing the initialisation must not have shown an empty
        // window.
        QVERIFY(!view->isVisible());

        QTemporaryDir dir;
        QFile screen(dir.filePath(QStringLiteral("Screen.qml")));
        QVERIFY(screen.open(QIODevice::WriteOnly));
        screen.write("import QtQuick\nItem { width: 200; height: 100 }\n");
        // Closing writes the buffered text to disk before the view reads the file.
        screen.close();
        view->setSource(QUrl::fromLocalFile(screen.fileName()));
        // Showing takes further turns of the event loop, which QTRY_VERIFY provides while it
        // waits.
        QTRY_VERIFY(view->isVisible());
        QVERIFY(manager.hasShadow());
    }
};

QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
