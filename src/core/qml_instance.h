#pragma once

#include <QJSEngine>
#include <QtGlobal>

namespace orvet {

// What the factory of a QML singleton gives the engine: `instance`, which
// the application's root made and keeps. Asked for before the root made it,
// the factory refuses and the engine gets nothing: building one here would
// run it on production services behind the root's back.
template<typename T> T *qmlInstance(T *instance, const char *typeName)
{
    if (!instance) {
        qCritical("The QML singleton %s was asked for before the application made it", typeName);
        return nullptr;
    }
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

} // namespace orvet
