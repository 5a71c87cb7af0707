#pragma once

#include "core/controller_registry.h"
#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "search/controller_recherche.h"
#include "update/update_controller.h"
#include "window/parametres_controller.h"

#include <QtQml/qqml.h>

// The controllers' QML singletons are the instances that the application's
// root registered, and are refused before it did (ControllerRegistry::
// qmlSingleton). Qt 6.4 builds a default-constructible singleton type itself
// and never calls its create(), so each factory sits on a foreign declaration
// of the type instead; moc and the type registration need one declaration
// per type, all with the one factory.

namespace orvet {

struct ExpansionControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::ExpansionController)
    QML_NAMED_ELEMENT(ExpansionController)
    QML_SINGLETON

public:
    static constexpr auto create = &ControllerRegistry::qmlSingleton<ExpansionController>;
};

struct ParametreControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::ParametreController)
    QML_NAMED_ELEMENT(ParametreController)
    QML_SINGLETON

public:
    static constexpr auto create = &ControllerRegistry::qmlSingleton<ParametreController>;
};

struct SocInfoControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::SocInfoController)
    QML_NAMED_ELEMENT(SocInfoController)
    QML_SINGLETON

public:
    static constexpr auto create = &ControllerRegistry::qmlSingleton<SocInfoController>;
};

struct RechercheControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::RechercheController)
    QML_NAMED_ELEMENT(RechercheController)
    QML_SINGLETON

public:
    static constexpr auto create = &ControllerRegistry::qmlSingleton<RechercheController>;
};

struct UpdateControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(orvet::UpdateController)
    QML_NAMED_ELEMENT(UpdateController)
    QML_SINGLETON

public:
    static constexpr auto create = &ControllerRegistry::qmlSingleton<UpdateController>;
};

} // namespace orvet
