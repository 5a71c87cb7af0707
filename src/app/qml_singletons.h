#pragma once

#include "core/controller_registry.h"
#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "search/controller_recherche.h"
#include "update/update_controller.h"
#include "window/parametres_controller.h"

#include <QtQml/qqml.h>

// The controllers' QML singletons are the registry's instances. Qt 6.4 builds
// a default-constructible singleton type itself and never calls its create(),
// so each factory sits on a foreign declaration of the type instead.

namespace orvet {

struct ExpansionControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::ExpansionController)
    QML_NAMED_ELEMENT(ExpansionController)
    QML_SINGLETON

public:
    static ExpansionController *create(QQmlEngine *, QJSEngine *)
    {
        return ControllerRegistry::instance().findOrPut<ExpansionController>();
    }
};

struct ParametreControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::ParametreController)
    QML_NAMED_ELEMENT(ParametreController)
    QML_SINGLETON

public:
    static ParametreController *create(QQmlEngine *, QJSEngine *)
    {
        return ControllerRegistry::instance().findOrPut<ParametreController>();
    }
};

struct SocInfoControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::SocInfoController)
    QML_NAMED_ELEMENT(SocInfoController)
    QML_SINGLETON

public:
    static SocInfoController *create(QQmlEngine *, QJSEngine *)
    {
        return ControllerRegistry::instance().findOrPut<SocInfoController>();
    }
};

struct RechercheControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::RechercheController)
    QML_NAMED_ELEMENT(RechercheController)
    QML_SINGLETON

public:
    static RechercheController *create(QQmlEngine *, QJSEngine *)
    {
        return ControllerRegistry::instance().findOrPut<RechercheController>();
    }
};

struct UpdateControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::UpdateController)
    QML_NAMED_ELEMENT(UpdateController)
    QML_SINGLETON

public:
    static UpdateController *create(QQmlEngine *, QJSEngine *)
    {
        return ControllerRegistry::instance().findOrPut<UpdateController>();
    }
};

} // namespace orvet
