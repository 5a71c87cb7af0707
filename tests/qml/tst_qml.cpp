// One Qt Quick Test runner for every QML test file: the application's QML
// module, its controllers registered over the test's loopback servers and
// platform fakes, French locale and the Material style as in the app.
#include "guides/cached_network.h"
#include "guides/soc_info_controller.h"
#include "test_support.h"

#include <QCoroQml>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QSettings>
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
        // The user's own preferences (the query history) stay untouched.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, _settingsDir.path());
    }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        orvet::CachedNetworkFactory::install(engine, _cacheDir.path());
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
    TestSupport *_support = nullptr;
    QTemporaryDir _settingsDir;
    QTemporaryDir _cacheDir; // the logo cache, fresh for each run
};

QUICK_TEST_MAIN_WITH_SETUP(orvet, Setup)

#include "tst_qml.moc"
