/*
 * Logs an exception that escaped a detached task, rethrowing it because only a catch clause can
 * tell its type.
 */
#include "core/detached.h"

#include <stdexcept>

namespace orvet::detail {

void reportUnhandled(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Unhandled error:" << e.what();
    } catch (...) {
        qWarning().noquote() << "Unhandled error of unknown type";
    }
}

} // namespace orvet::detail
