#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvet {

// Thrown by the models' fromJson when a document is well-formed JSON but
// does not have the shape the model needs.
class ModelError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Thrown by the models' fromJson when the text is not JSON at all (syntax,
// UTF-8, an escape, a number out of range, nesting past the limit).
class JsonSyntaxError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A JSON value kept whole: for the parts of a document that a model keeps
// without reading them (a search answer's header) and for what the models
// write. Objects keep their members in document order, each key once.
// Integers stay integers: 64-bit signed, or unsigned above the signed range.
class JsonValue
{
public:
    using Array = std::vector<JsonValue>;
    using Member = std::pair<std::string, JsonValue>;
    using Object = std::vector<Member>;

    JsonValue() = default; // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : _value(value) {}
    template<typename Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) JsonValue(Integer value)
    {
        if constexpr (std::is_signed_v<Integer>)
            _value = std::int64_t(value);
        else
            _value = std::uint64_t(value);
    }
    JsonValue(double value) : _value(value) {}
    JsonValue(std::string text) : _value(std::move(text)) {}
    JsonValue(const char *text) : _value(std::string(text)) {}
    JsonValue(const QString &text) : _value(text.toStdString()) {}
    JsonValue(Array items) : _value(std::move(items)) {}
    JsonValue(Object members) : _value(std::move(members)) {}

    [[nodiscard]] static JsonValue object() { return JsonValue(Object()); }
    [[nodiscard]] static JsonValue array() { return JsonValue(Array()); }

    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::nullptr_t>(_value); }
    [[nodiscard]] bool isObject() const { return std::holds_alternative<Object>(_value); }
    [[nodiscard]] bool isArray() const { return std::holds_alternative<Array>(_value); }
    [[nodiscard]] bool isString() const { return std::holds_alternative<std::string>(_value); }

    // Null unless the value is of that kind.
    [[nodiscard]] const Object *members() const { return std::get_if<Object>(&_value); }
    [[nodiscard]] const Array *items() const { return std::get_if<Array>(&_value); }
    [[nodiscard]] const std::string *text() const { return std::get_if<std::string>(&_value); }

    // The member `key` of an object, or null when there is none.
    [[nodiscard]] const JsonValue *find(std::string_view key) const;

    // On an object: sets `key`, in the place of an earlier member of that key.
    void set(std::string key, JsonValue value);
    // On an array: appends.
    void append(JsonValue value);

    // As JSON text: on one line without spaces when `indent` is negative,
    // else one member or element per line, indented by `indent` spaces a
    // level. Texts are written as UTF-8, with only ", \ and the control
    // characters escaped; floating-point numbers in their shortest exact
    // form (with ".0" when integral), infinities and NaN as null.
    [[nodiscard]] std::string dump(int indent = -1) const;

    friend bool operator==(const JsonValue &, const JsonValue &) = default;

private:
    void _write(std::string &out, int indent, int level) const;

    std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array,
                 Object>
        _value;
};

} // namespace orvet
