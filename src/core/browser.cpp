/*
 * Passes an address to the desktop and completes without suspending.
 */
#include "core/browser.h"

#include <QDesktopServices>

namespace orvet {

Browser::~Browser() = default;

QCoro::Task<bool> Browser::openUrl(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}

} // namespace orvet
