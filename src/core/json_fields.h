#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

namespace orvet {

// The models' headers name it only: the whole library is for the files that
// read and write it.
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

Json fromQString(const QString &text);

} // namespace json_fields
} // namespace orvet
