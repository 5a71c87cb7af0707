#include "controllers/update_controller.h"

#include "state/controller_registry.h"
#include "state/detached.h"

namespace orvet {

UpdateController::UpdateController(QObject *parent) : Controller(parent) {}

QCoro::Task<> UpdateController::checkForUpdate()
{
    // No update server is consulted yet: the running version is the latest.
    _setIsChecking(true);
    _setIsChecking(false);
    co_return;
}

void UpdateController::startCheckForUpdate()
{
    startDetached(checkForUpdate());
}

void UpdateController::startDownloadAndInstall()
{
    // Nothing to download until an update server is consulted.
}

void UpdateController::_setIsChecking(bool value)
{
    if (_isChecking == value)
        return;
    _isChecking = value;
    Q_EMIT isCheckingChanged();
}

} // namespace orvet
