#pragma once

#include "core/network.h"
#include "guides/logo_images.h"

#include <QCoroQml>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSize>
#include <cstdio>

// The real results page alone in `view`, on the screen's frame colour, as
// the benchmarks measure it: the module's import path, the logos cached in
// `cacheDirectory`, the page named "page". Null (the reason printed) when it
// cannot be built.
inline QQuickItem *showResultsPage(QQuickView &view, const QString &cacheDirectory, QSize size)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Gone with the view, after its engine (made first, deleted first).
    QNetworkAccessManager *network = orvet::makeNetworkAccess().release();
    network->setParent(&view);
    orvet::LogoImageProvider::install(view.engine(), *network, cacheDirectory);
    QCoro::Qml::registerTypes();
    view.resize(size);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    auto *component = new QQmlComponent(view.engine(), &view);
    component->setData("import QtQuick\nimport Orvet\n"
                       "Rectangle { color: Theme.frame; WidgetReponsesTrouves { objectName: "
                       "\"page\"; anchors.fill: parent; search: RechercheController; "
                       "guides: SocInfoController; fullSizeWidth: width } }",
                       QUrl(QStringLiteral("qrc:/bench/Root.qml")));
    auto *root = qobject_cast<QQuickItem *>(component->create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component->errorString()));
        return nullptr;
    }
    view.setContent(QUrl(), component, root);
    view.show();
    return root;
}
