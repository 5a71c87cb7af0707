#pragma once

#include "core/controller.h"

#include <QJSEngine>
#include <concepts>
#include <map>
#include <memory>
#include <typeindex>

namespace orvet {

// App-wide registry: one controller per type for the life of the process.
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

    // The registered instance, registering a default-constructed one first
    // when none is there yet. This is what QML singletons resolve to.
    template<std::derived_from<Controller> T> T *findOrPut()
    {
        if (T *existing = find<T>())
            return existing;
        return put(std::make_unique<T>());
    }

    // Drops every controller. Only tests use it, between cases.
    void clear();

private:
    ControllerRegistry() = default;
    std::map<std::type_index, std::unique_ptr<Controller>> _controllers;
};

} // namespace orvet
