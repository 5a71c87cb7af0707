/*
 * Hands the fetched guide referential to QML. Each fetch runs as a detached coroutine that awaits
 * the service and passes the answer to setSocInfo, which swaps in a new SocModelObject and signals
 * the change. The controller's lookups forward to that object, or give neutral answers while there
 * is none. A counter of running fetches drives isFetching.
 */
#include "guides/soc_info_controller.h"

#include "core/detached.h"
#include "guides/color_utils.h"
#include "guides/soc_info_api.h"

#include <stdexcept>

namespace orvet {

SocModelObject::SocModelObject(SocModel model, QObject *parent)
    : QObject(parent), _model(std::move(model))
{
}

QStringList SocModelObject::keys() const
{
    return _model.getKeys();
}

bool SocModelObject::hasCategory(const QString &key) const
{
    return _model.getCategory(key).has_value();
}

QString SocModelObject::label(const QString &key) const
{
    const std::optional<SocCategory> category = _model.getCategory(key);
    return category ? category->lib() : QString();
}

QString SocModelObject::logo(const QString &key) const
{
    const std::optional<SocCategory> category = _model.getCategory(key);
    return category ? category->logo() : QString();
}

QColor SocModelObject::colorOf(const QString &key) const
{
    const std::optional<SocCategory> category = _model.getCategory(key);
    if (!category)
        return neutralColor();
    try {
        return HexColor::fromHex(category->color());
    } catch (const std::invalid_argument &) {
        return neutralColor(); // never throw into a view
    }
}

QColor SocModelObject::neutralColor()
{
    return QColor(0x9E, 0x9E, 0x9E);
}

SocInfoController::SocInfoController(SocInfoApi *api, QObject *parent)
    : Controller(parent), _api(api)
{
    // Ends the program here, since fetchSocInfo dereferences the pointer unchecked.
    if (!_api)
        qFatal("SocInfoController made without its SocInfoApi");
}

void SocInfoController::onInit()
{
    Controller::onInit();
    startDetached(fetchSocInfo());
}

QCoro::Task<> SocInfoController::fetchSocInfo()
{
    // Two fetches may overlap; the one that completes last decides.
    if (_fetching++ == 0)
        Q_EMIT isFetchingChanged();
    std::optional<SocModel> model = co_await _api->fetchSocInfo();
    setSocInfo(std::move(model));
    // Lowered only after the answer is stored, so a view that sees isFetching turn false already
    // finds the final socInfo. Two overlapping fetches count 0, 1, 2, 1, 0 and signal twice, not
    // four times.
    if (--_fetching == 0)
        Q_EMIT isFetchingChanged();
}

void SocInfoController::setSocInfo(std::optional<SocModel> model)
{
    // A failed fetch with nothing loaded changes nothing, so no binding is re-run.
    if (!model && !_socInfo)
        return;
    // The swap comes before the signal: bindings re-run by it must read the new object.
    SocModelObject *previous =
        std::exchange(_socInfo, model ? new SocModelObject(std::move(*model), this) : nullptr);
    Q_EMIT socInfoChanged();
    // Views may still hold the old one until their bindings re-run.
    if (previous)
        previous->deleteLater();
}

// The pointer is into the current SocModelObject, so don't keep it across a return to the event
// loop, where a replaced object is deleted.
const SocModel *SocInfoController::socInfo() const
{
    return _socInfo ? &_socInfo->model() : nullptr;
}

void SocInfoController::startFetchSocInfo()
{
    startDetached(fetchSocInfo());
}

bool SocInfoController::needsRefetch() const
{
    // An answer of "{}" loads successfully but has no keys, so it counts as worth refetching.
    return !_socInfo || _socInfo->model().getKeys().isEmpty();
}

QStringList SocInfoController::keys() const
{
    return _socInfo ? _socInfo->keys() : QStringList();
}

bool SocInfoController::hasCategory(const QString &key) const
{
    return _socInfo && _socInfo->hasCategory(key);
}

QString SocInfoController::label(const QString &key) const
{
    return _socInfo ? _socInfo->label(key) : QString();
}

QString SocInfoController::logo(const QString &key) const
{
    return _socInfo ? _socInfo->logo(key) : QString();
}

QColor SocInfoController::colorOf(const QString &key) const
{
    return _socInfo ? _socInfo->colorOf(key) : SocModelObject::neutralColor();
}

} // namespace orvet
