#pragma once

#include <QString>
#include <stdexcept>

namespace orvet {

// A failure of the self-update flow, with the French text shown after the
// fixed prefix of its message.
class UpdateError : public std::runtime_error
{
public:
    explicit UpdateError(const QString &text) : std::runtime_error(text.toStdString()) {}

    [[nodiscard]] QString text() const { return QString::fromUtf8(what()); }
};

} // namespace orvet
