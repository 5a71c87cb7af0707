// The object graph as the application's root builds it: the controllers made
// over the services they are handed and registered, and what the views get
// through the QML singletons, before, while and after the root holds them.
#include "app/my_app.h"
#include "core/browser.h"
#include "core/controller_registry.h"
#include "core/env_file.h"
#include "core/network.h"
#include "guides/soc_info_api.h"
#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "search/query_history.h"
#include "search/solr_api_client.h"
#include "support/fake_platform.h"
#include "support/loopback_server.h"
#include "update/code_signing.h"
#include "update/installer_runner.h"
#include "window/app_shell.h"
#include "window/parametres_controller.h"

#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <memory>

// Refers to the statically linked plugin by name, which keeps the linker from dropping it; without
// it, importing Orvet would find no types.
Q_IMPORT_QML_PLUGIN(OrvetPlugin)

using namespace orvet;

namespace {

// The graph follows no link.
class RefusingBrowser : public Browser
{
public:
    QCoro::Task<bool> openUrl(QUrl) override { co_return false; }
};

// What a root keeps: the services over a loopback portal (the guide list, no
// update published) and platform fakes, until the controllers are gone.
struct Root
{
    // Sharing lets the QML names QueryHistory and AppShell resolve to these two members, which are
    // already built when this body runs.
    Root()
    {
        QueryHistory::share(&history);
        AppShell::share(&shell);
    }
    // The controllers go before the services they were handed, once the
    // guide list asked for at registration has come: a request still on the
    // wire would outlive the network access it went through.
    ~Root()
    {
        // find gives null when the test registered nothing, and then there is nothing to wait for.
        // The wait has a time limit, so a guide list that does not come cannot hang the teardown.
        if (const SocInfoController *guides = registry.find<SocInfoController>())
            QTest::qWaitFor([guides] { return guides->socInfo() != nullptr; });
        // The registry is one for the process while each test makes its own Root. Clearing it here
        // removes the controllers ahead of the members they use and leaves nothing behind for the
        // next test.
        registry.clear();
    }

    // Where the application's controllers are registered.
    ControllerRegistry &registry = ControllerRegistry::instance();

    // What is handed out points back into this Root: the platform holds the addresses of the
    // verifier and the runner, and the network callback captures this. The result must not be used
    // once the Root is gone.
    ControllerServices services()
    {
        UpdatePlatform platform;
        platform.network = [this]() -> QNetworkAccessManager & { return *network; };
        platform.verifier = &verifier;
        platform.installerRunner = &installerRunner;
        platform.console = [](const QString &) {};
        return {window,
                display,
                preferences,
                socInfoApi,
                solrApiClient,
                browser,
                RechercheController::Addresses{server.root(), server.root()},
                UpdateSettings{QUrl(server.root()), {}},
                std::move(platform)};
    }

    // Declared first because the API clients below take server.root() in their initialisers;
    // members are built in this order and destroyed in reverse. Likewise the network precedes the
    // clients that use it, and the store directory precedes the history that writes into it.
    LoopbackServer server{[](const LoopbackServer::Request &request) {
        if (request.target == "/passeuragents/referentiel_socles.php")
            return LoopbackServer::Reply{
                LoopbackServer::response(200, R"({"PAIE":{"lib":"Paie","color":"#43A047"}})")};
        // The update check's request for /latest.json lands here too, and this 404 is what leaves
        // updateAvailable false.
        return LoopbackServer::Reply{LoopbackServer::response(404, "")};
    }};
    PlatformLog log;
    FakeWindow window{log};
    FakeDisplay display{log, QSizeF(1920, 1080), 1.0};
    FakePreferences preferences{log};
    RefusingBrowser browser;
    std::unique_ptr<QNetworkAccessManager> network = makeNetworkAccess();
    SolrApiClient solrApiClient{*network, Environment::instance(), QUrl(server.root())};
    SocInfoApi socInfoApi{*network, QUrl(server.root())};
    PlatformCodeSigningVerifier verifier;
    PlatformInstallerRunner installerRunner;
    QTemporaryDir storeDirectory;
    QueryHistory history{std::make_unique<QSettings>(
        storeDirectory.filePath(QStringLiteral("history.ini")), QSettings::IniFormat)};
    AppShell shell{window, [](int) {}};
};

// A view that reads every singleton of the module.
const QByteArray everySingleton = "import QtQml\n"
                                  "import Orvet\n"
                                  "QtObject {\n"
                                  "    property var update: UpdateController\n"
                                  "    property var parametre: ParametreController\n"
                                  "    property var guides: SocInfoController\n"
                                  "    property var recherche: RechercheController\n"
                                  "    property var expansion: ExpansionController\n"
                                  "    property var history: QueryHistory\n"
                                  "    property var shell: AppShell\n"
                                  "}\n";

// A var property comes back as a QVariant, and value gives null when it holds no QObject. A
// misspelt property name therefore also reads as null.
QObject *singleton(const QObject &view, const char *name)
{
    return view.property(name).value<QObject *>();
}

} // namespace

class TestPasseurAgent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersTheControllersOverTheServicesHandedIn()
    {
        Root root;
        ControllerRegistry &registry = root.registry;
        const Controllers controllers = MyApp::registerControllers(registry, root.services());

        // Checked first, because two null pointers would pass the comparison that follows.
        QVERIFY(controllers.update);
        QCOMPARE(registry.find<UpdateController>(), controllers.update);
        QCOMPARE(registry.find<ParametreController>(), controllers.parametre);
        QCOMPARE(registry.find<SocInfoController>(), controllers.socInfo);
        QCOMPARE(registry.find<RechercheController>(), controllers.recherche);
        QCOMPARE(registry.find<ExpansionController>(), controllers.expansion);

        // Each ran its onInit when registered: the window sizing asked the
        // display handed in, the search is ready, the guide list comes from
        // the portal handed in.
        QCOMPARE(root.log.calls.value(0), QStringLiteral("screenSize"));
        QVERIFY(controllers.recherche->searchState() == RechercheState::success);
        // The list arrives over the loopback connection, so the event loop has to run first; the
        // checks above hold as soon as registration returns.
        QTRY_VERIFY(controllers.socInfo->socInfo());
        QCOMPARE(controllers.socInfo->keys(), QStringList({"PAIE"}));
        // The guide list is the one request made: neither the search nor the update controller has
        // contacted the server.
        QCOMPARE(root.server.requests().size(), 1);
        // Registration alone asks nothing of the update server.
        QVERIFY(controllers.update->isChecking());
    }

    void buildingAlsoChecksForAnUpdateFromTheEventLoop()
    {
        Root root;
        const Controllers controllers = MyApp::buildControllers(root.registry, root.services());
        // True after registration alone as well, so it does not prove that a check was started.
        // The flag falling and /latest.json among the requests do.
        QVERIFY(controllers.update->isChecking());
        QTRY_VERIFY(!controllers.update->isChecking());
        const QList<LoopbackServer::Request> &requests = root.server.requests();
        // Searches the whole list because the guide list request reaches the same server and may
        // come before or after.
        QVERIFY(std::any_of(requests.begin(), requests.end(),
                            [](const auto &request) { return request.target == "/latest.json"; }));
        QVERIFY(!controllers.update->updateAvailable());
    }

    void theQmlSingletonsAreWhatTheRootMade()
    {
        Root root;
        const Controllers controllers = MyApp::registerControllers(root.registry, root.services());
        // Built after root and so destroyed before it, with the view going first: neither outlives
        // the objects that QML refers to.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(everySingleton, QUrl());
        const std::unique_ptr<QObject> view(component.create());
        // create gives null on a QML error, and the lines below dereference the view.
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(singleton(*view, "update"), controllers.update);
        QCOMPARE(singleton(*view, "parametre"), controllers.parametre);
        QCOMPARE(singleton(*view, "guides"), controllers.socInfo);
        QCOMPARE(singleton(*view, "recherche"), controllers.recherche);
        QCOMPARE(singleton(*view, "expansion"), controllers.expansion);
        QCOMPARE(singleton(*view, "history"), &root.history);
        QCOMPARE(singleton(*view, "shell"), &root.shell);
    }

    void theQmlSingletonsAreRefusedWithoutTheRoot_data()
    {
        QTest::addColumn<bool>("rootCameAndWent");
        QTest::addColumn<QString>("type");
        // Two states times seven types make 14 rows, each asking for a single singleton in a new
        // engine.
        for (const bool cameAndWent : {false, true}) {
            for (const char *type :
                 {"UpdateController", "ParametreController", "SocInfoController",
                  "RechercheController", "ExpansionController", "QueryHistory", "AppShell"})
                QTest::addRow("%s, %s", type, cameAndWent ? "after the root" : "before the root")
                    << cameAndWent << QString::fromLatin1(type);
        }
    }

    void theQmlSingletonsAreRefusedWithoutTheRoot()
    {
        QFETCH(bool, rootCameAndWent);
        QFETCH(QString, type);
        // The block ends the Root before the engine exists, so the registry is empty and the
        // shared history and shell are destroyed by the time QML asks.
        if (rootCameAndWent) {
            Root root;
            MyApp::registerControllers(root.registry, root.services());
        }

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(
            QStringLiteral("import QtQml\nimport Orvet\nQtObject { property var it: %1 }\n")
                .arg(type)
                .toUtf8(),
            QUrl());
        // Asked for, it says so and gives nothing; none is made behind the
        // root's back.
        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression(
                QStringLiteral(
                    "The QML singleton (orvet::)?%1 was asked for before the application made it")
                    .arg(type)));
        // A second message, for the null that the singleton request yields. Both expectations are
        // set before create() runs, and the test fails if either is not met.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("null pointer"));
        // A refused singleton does not stop the view from being made: it is created, with null in
        // the property.
        const std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("it").value<QObject *>(), nullptr);
        const ControllerRegistry &registry = ControllerRegistry::instance();
        QVERIFY(!registry.find<UpdateController>() && !registry.find<ParametreController>() &&
                !registry.find<SocInfoController>() && !registry.find<RechercheController>() &&
                !registry.find<ExpansionController>());
    }
};

QTEST_MAIN(TestPasseurAgent)
#include "tst_passeur_agent.moc"
