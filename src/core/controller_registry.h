#pragma once

#include "core/controller.h"
#include "core/qml_instance.h"

#include <QJSEngine>
#include <concepts>
#include <map>
#include <memory>
#include <typeindex>

class QQmlEngine;

namespace orvet {

// App-wide registry: one controller per type, registered by the application's
// root, which also hands each its services. The QML singletons resolve to it.
class ControllerRegistry
{
public:
    static ControllerRegistry &instance();

    // Takes `controller` in unless one of its type is already registered, in
    // which case the new one is dropped and the first is returned. onInit()
    // runs only for a controller that is taken in.
    template<std::derived_from<Controller> T> T *put(std::unique_ptr<T> controller)
    {
        const std::type_index key(typeid(T));
        if (auto it = _controllers.find(key); it != _controllers.end())
            return static_cast<T *>(it->second.get());
        T *raw = controller.get();
        QJSEngine::setObjectOwnership(raw, QJSEngine::CppOwnership);
        _controllers.emplace(key, std::move(controller));
        raw->onInit();
        return raw;
    }

    template<std::derived_from<Controller> T> [[nodiscard]] T *find() const
    {
        auto it = _controllers.find(std::type_index(typeid(T)));
        return it == _controllers.end() ? nullptr : static_cast<T *>(it->second.get());
    }

    // The factory of a controller's QML singleton: the instance that the
    // application's root registered, refused (with a message, and null)
    // while there is none.
    template<std::derived_from<Controller> T> static T *qmlSingleton(QQmlEngine *, QJSEngine *)
    {
        return qmlInstance(instance().find<T>(), T::staticMetaObject.className());
    }

    // Drops every controller: the root before the services they were handed
    // go, tests between cases.
    void clear();

private:
    ControllerRegistry() = default;
    std::map<std::type_index, std::unique_ptr<Controller>> _controllers;
};

} // namespace orvet
