#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace orvet {

using Json = nlohmann::ordered_json;

// Thrown by fromJson when a document does not have the shape it must have.
class ModelError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace json_fields {

// The member `key` of `object`, which must be present and not null.
const Json &require(const Json &object, const char *key);

// A JSON string, kept exactly as sent.
QString requireString(const Json &object, const char *key);

// A JSON integer (no fraction, no exponent) that fits in 64 signed bits.
std::int64_t requireInt64(const Json &object, const char *key);

inline Json fromQString(const QString &text)
{
    return text.toStdString();
}

} // namespace json_fields
} // namespace orvet
