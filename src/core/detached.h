#pragma once

#include <QCoroTask>
#include <QDebug>
#include <exception>
#include <utility>

namespace orvet {

namespace detail {
void reportUnhandled(std::exception_ptr error);

template<typename T> QCoro::Task<> runDetached(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUnhandled(std::current_exception());
    }
}
} // namespace detail

// Starts `task` without waiting for it. An exception that escapes it is
// logged as an unhandled error instead of vanishing silently.
template<typename T> void startDetached(QCoro::Task<T> &&task)
{
    detail::runDetached(std::move(task));
}

} // namespace orvet
