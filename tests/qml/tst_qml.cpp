// One Qt Quick Test runner for every QML test file: the application's QML
// module, its controllers registered over the test's loopback servers and
// platform fakes, French locale and the Material style as in the app, and one
// sans-serif font on every platform.
#include "core/network.h"
#include "core/preferences.h"
#include "core/thread_end.h"
#include "guides/logo_images.h"
#include "guides/soc_info_controller.h"
#include "support/test_run_key.h"
#include "test_support.h"
#include "window/autostart.h"

#include <QCoroQml>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <utility>

Q_IMPORT_QML_PLUGIN(OrvetPlugin)

class Setup : public QObject
{
    Q_OBJECT

public:
    Setup()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // The user's own preferences (the query history) stay untouched: on
        // Windows too, where they are in the registry.
        orvet::useSettingsFile(_settingsDir.filePath(QStringLiteral("orvet.ini")));
#ifdef Q_OS_WIN
        // The autostart switch writes its Run value in a key of the test's
        // own, removed at the end (on Linux its entry goes to the folder that
        // CMakeLists.txt gives).
        orvet::Autostart::useRunKey(_runKey.path());
#endif
    }

    ~Setup()
    {
#ifdef Q_OS_WIN
        orvet::Autostart::useRunKey(QString());
#endif
        orvet::useSettingsFile(QString());
    }

    Setup(const Setup &) = delete;
    Setup &operator=(const Setup &) = delete;

    // Text is measured with one known font: layouts that fit on one machine
    // fit on another (wine's default is a serif of other metrics). DejaVu
    // Sans where it is installed (Debian, and wine's view of it), the
    // system's own sans-serif otherwise.
    static void useKnownFont()
    {
        for (const QString &path :
             {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
              QStringLiteral("Z:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
            if (!QFile::exists(path) || QFontDatabase::addApplicationFont(path) < 0)
                continue;
            QFontDatabase::addApplicationFont(QString(path).replace(
                QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-Bold.ttf")));
            QFont font(QStringLiteral("DejaVu Sans"));
            QGuiApplication::setFont(font);
            return;
        }
        QFont font = QGuiApplication::font();
        font.setStyleHint(QFont::SansSerif);
        QGuiApplication::setFont(font);
    }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        _logoNetwork = orvet::makeNetworkAccess();
        orvet::LogoImageProvider::install(engine, *_logoNetwork, _cacheDir.path());
        QCoro::Qml::registerTypes();
        _support = new TestSupport(this);
        _support->registerControllers();
        qmlRegisterSingletonInstance("OrvetTest", 1, 0, "TestSupport", _support);
    }

    // The guide list asked for at registration has arrived before the
    // graph goes: a short test file would otherwise end with its request
    // (a suspended coroutine) still in flight, which the leak check reports.
    // The graph then goes while the application is still there.
    void cleanupTestCase()
    {
        if (!_support)
            return;
        const auto *guides = _support->controllers().socInfo;
        if (guides)
            QTest::qWaitFor([guides] { return guides->socInfoObject() != nullptr; }, 5000);
        delete std::exchange(_support, nullptr);
    }

private:
#ifdef Q_OS_WIN
    const TestRunKey _runKey; // removed after the Setup's destructor body
#endif
    TestSupport *_support = nullptr;
    QTemporaryDir _settingsDir;
    QTemporaryDir _cacheDir;                             // the logo cache, fresh for each run
    std::unique_ptr<QNetworkAccessManager> _logoNetwork; // outlives the engine
};

// QUICK_TEST_MAIN_WITH_SETUP, with the application made here: the font is
// chosen once it exists, and the process ends as the application's does (the
// threads that the test's engines leave behind, Qt Quick's image reader, end
// before it).
int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    orvet::keepRegularExpressionsOffTheJit();
    orvet::keepRenderingOnTheInterfaceThread();
    Setup setup;
    int failures = 0;
    {
        QGuiApplication application(argc, argv);
        Setup::useKnownFont();
#ifdef QUICK_TEST_SOURCE_DIR
        failures = quick_test_main_with_setup(argc, argv, "orvet", QUICK_TEST_SOURCE_DIR, &setup);
#else
        failures = quick_test_main_with_setup(argc, argv, "orvet", nullptr, &setup);
#endif
        orvet::endWorkerThreads();
    }
    return failures;
}

#include "tst_qml.moc"
