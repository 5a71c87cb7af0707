#include "app/my_app.h"

#include "app/passeur_agent.h"
#include "core/app_version.h"
#include "guides/cached_network.h"
#include "window/scene_graph_backend.h"
#include "window/window_manager.h"

#include <QCoroQml>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QTranslator>

namespace orvet {

namespace {
void installToolkitTranslations(const QLocale &locale)
{
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : {"qtbase", "qtdeclarative"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"),
                             directory))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}
} // namespace

MyApp::MyApp(QuickWindowManager &windowManager) : _windowManager(windowManager) {}

void MyApp::configureApplication()
{
    // Before the first window: without a GPU the software scene graph draws
    // only what changed, where OpenGL on a CPU rasteriser redraws everything.
    applySceneGraphBackend();
    applyApplicationIdentity();
    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    installToolkitTranslations(french);
    // Material, light, blue: the rest comes from qtquickcontrols2.conf.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
}

bool MyApp::start()
{
    QQuickView *view = _windowManager.view();
    QQmlEngine *engine = view->engine();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->setUiLanguage(QStringLiteral("fr_FR"));
    CachedNetworkFactory::install(engine); // the guides' logos, cached on disk
    view->setTitle(QString());
    // The icon only after the first frame: reading it loads the image plugins.
    QObject::connect(
        view, &QQuickWindow::afterRendering, view,
        [view] { view->setIcon(QIcon(QStringLiteral(":/qt/qml/Orvet/assets/orvet.png"))); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // The root view's own wiring: controllers registered in their order, the
    // update check scheduled for after this first build.
    PasseurAgent::build();
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Orvet/PasseurAgent.qml")));
    return view->status() != QQuickView::Error;
}

} // namespace orvet
