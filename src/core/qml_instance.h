#pragma once

#include <QJSEngine>
#include <QQmlEngine>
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

// The QML singleton of a type that the application's root makes and shares
// (`class T : public QObject, public SharedQmlInstance<T>`, with QML_SINGLETON):
// share() hands the views the root's object (null withdraws it), create() is
// the engine's factory, refused while none is shared, and an object shared
// withdraws itself when it goes.
template<typename T> class SharedQmlInstance
{
public:
    static void share(T *instance) { _shared = instance; }
    static T *create(QQmlEngine *, QJSEngine *)
    {
        return qmlInstance(_shared, T::staticMetaObject.className());
    }

protected:
    SharedQmlInstance() = default;
    ~SharedQmlInstance()
    {
        if (_shared && static_cast<SharedQmlInstance *>(_shared) == this)
            _shared = nullptr;
    }
    SharedQmlInstance(const SharedQmlInstance &) = delete;
    SharedQmlInstance &operator=(const SharedQmlInstance &) = delete;

    // The object shared, or null.
    [[nodiscard]] static T *shared() { return _shared; }

private:
    static inline T *_shared = nullptr;
};

} // namespace orvet
