/*
 * Reads required members out of a JSON object: the typed readers fetch the member through require,
 * then check its type, so a wrong shape surfaces as a ModelError that names the key.
 */
#include "core/json_fields.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace orvet::json_fields {

const Json &require(const Json &object, const char *key)
{
    // Checked first because find on a non-object just gives end(), which would be reported as a
    // missing member.
    if (!object.is_object())
        throw ModelError(std::string("not an object where \"") + key + "\" was expected");
    auto it = object.find(key);
    if (it == object.end())
        throw ModelError(std::string("member \"") + key + "\" is missing");
    if (it->is_null())
        throw ModelError(std::string("member \"") + key + "\" is null");
    // Refers into `object`, so it must not outlive it.
    return *it;
}

QString requireString(const Json &object, const char *key)
{
    const Json &value = require(object, key);
    if (!value.is_string())
        throw ModelError(std::string("member \"") + key + "\" is not a text");
    return QString::fromStdString(value.get_ref<const std::string &>());
}

std::int64_t requireInt64(const Json &object, const char *key)
{
    const Json &value = require(object, key);
    // The parser keeps integers written without fraction or exponent as
    // integers; 12.0 and 1e3 come out as floating point and are refused.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // 9223372036854775807 passes; one more is refused, as the cast below would make it
        // negative.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw ModelError(std::string("member \"") + key + "\" does not fit in 64 bits");
        return static_cast<std::int64_t>(u);
    }
    // Also true of unsigned values, hence their range check comes first; only signed ones get
    // here.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    throw ModelError(std::string("member \"") + key + "\" is not an integer");
}

Json fromQString(const QString &text)
{
    // Converts implicitly to a JSON string holding the text as UTF-8.
    return text.toStdString();
}

} // namespace orvet::json_fields
