#pragma once

#include "core/json_fields.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <string_view>

namespace orvet {

// Decodes a JSON document in time linear in its size, members kept in
// document order. Json::parse is quadratic in the members of one object (each
// new member is looked for among all earlier ones); this reader indexes the
// keys of large objects while it builds them, with a hash salted per process
// so that no document can be made to fill one of its buckets. Duplicate keys behave as with
// Json::parse: the last value wins, in the place of the first.
//
// Throws Json::parse_error (or Json::out_of_range for a number that does not
// fit) on malformed input, as Json::parse does, and on arrays and objects
// nested more than 1,000 deep, which no document of ours comes near. The one entry point for wire
// documents: search answers, the guide list, the update manifest.
[[nodiscard]] Json parseJson(std::string_view utf8);
[[nodiscard]] Json parseJson(const QString &text);

} // namespace orvet
