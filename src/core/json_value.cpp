/*
 * Serialises JsonValue trees to text and looks up or changes their members. dump() hands one
 * output string to _write(), which visits the variant and calls itself for nested arrays and
 * objects, so text is only ever appended. The helpers write what the standard library does not
 * give in JSON form: escaped strings, floating-point numbers and indented line breaks. Lookups and
 * changes scan the member vector in order, which keeps document order at linear cost.
 */
#include "core/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace orvet {

namespace {

void writeText(std::string &out, const std::string &text)
{
    out += '"';
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Through a signed char, UTF-8 bytes from 0x80 up would compare as negative, fall below
        // 0x20 and be escaped one by one.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // Copies the pending run of plain bytes in one go; `from` then moves past the byte being
        // escaped.
        out.append(text, from, i - from);
        from = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            // Backslash, u, four digits and the terminator fill the seven bytes exactly.
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        }
        }
    }
    out.append(text, from, std::string::npos);
    out += '"';
}

// The shortest digits that read back as `value`, laid out in fixed notation
// for decimal exponents from -4 to 15 and in scientific notation (at least
// two exponent digits) outside them.
void writeDouble(std::string &out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Zero needs its own case: -0.0 < 0 is false, so the branch below would lose its sign.
    if (value == 0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view written(buffer, std::size_t(result.ptr - buffer));
    const std::size_t e = written.find('e');
    std::string digits(1, written[0]);
    if (e > 1)
        digits.append(written.substr(2, e - 2));
    int exponent = 0;
    // from_chars accepts a minus but no leading plus, so a plus is stepped over.
    std::from_chars(written.data() + e + 1 + (written[e + 1] == '+'),
                    written.data() + written.size(), exponent);
    const int k = int(digits.size());
    // 1500 is written 1.5e+03: digits "15", k = 2, n = 4, so two zeros and ".0" follow. 12.5 has n
    // = 2 and is split after "12"; 0.00125 has n = -2 and gets two zeros after "0."; 1e15 has n =
    // 16 and becomes 1e+15.
    const int n = exponent + 1; // the decimal point after n digits
    if (k <= n && n <= 15) {
        out += digits;
        out.append(std::size_t(n - k), '0');
        // Without the fraction the number would read back as an integer, not a double.
        out += ".0";
    } else if (0 < n && n <= 15) {
        out.append(digits, 0, std::size_t(n));
        out += '.';
        out.append(digits, std::size_t(n), std::string::npos);
    } else if (-4 < n && n <= 0) {
        out += "0.";
        out.append(std::size_t(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", n - 1 < 0 ? '-' : '+', std::abs(n - 1));
        out += tail;
    }
}

// `indent` must not be negative, since the cast would make it huge; callers test it first. Zero
// gives bare line breaks.
void newline(std::string &out, int indent, int level)
{
    out += '\n';
    out.append(std::size_t(indent) * std::size_t(level), ' ');
}

} // namespace

// Gives null for a value that is not an object, too. The pointer leads into the member vector, so
// adding a member can invalidate it.
const JsonValue *JsonValue::find(std::string_view key) const
{
    if (const Object *object = members()) {
        for (const Member &member : *object) {
            if (member.first == key)
                return &member.second;
        }
    }
    return nullptr;
}

void JsonValue::set(std::string key, JsonValue value)
{
    // Throws std::bad_variant_access on anything but an object, a default-constructed null
    // included: start from object().
    Object &object = std::get<Object>(_value);
    for (Member &member : object) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    object.emplace_back(std::move(key), std::move(value));
}

void JsonValue::append(JsonValue value)
{
    std::get<Array>(_value).push_back(std::move(value));
}

std::string JsonValue::dump(int indent) const
{
    std::string out;
    _write(out, indent, 0);
    return out;
}

void JsonValue::_write(std::string &out, int indent, int level) const
{
    // Being local to a member function, the visitor may call the private _write(). `level` is the
    // depth of the value itself: its children are indented one level deeper, its closing bracket
    // at `level`.
    struct Writer
    {
        std::string &out;
        int indent;
        int level;

        void operator()(std::nullptr_t) const { out += "null"; }
        void operator()(bool value) const { out += value ? "true" : "false"; }
        void operator()(std::int64_t value) const { out += std::to_string(value); }
        void operator()(std::uint64_t value) const { out += std::to_string(value); }
        void operator()(double value) const { writeDouble(out, value); }
        void operator()(const std::string &text) const { writeText(out, text); }
        void operator()(const Array &items) const
        {
            if (items.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0)
                    out += ',';
                if (indent >= 0)
                    newline(out, indent, level + 1);
                items[i]._write(out, indent, level + 1);
            }
            if (indent >= 0)
                newline(out, indent, level);
            out += ']';
        }
        void operator()(const Object &object) const
        {
            if (object.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            for (std::size_t i = 0; i < object.size(); ++i) {
                if (i > 0)
                    out += ',';
                if (indent >= 0)
                    newline(out, indent, level + 1);
                writeText(out, object[i].first);
                out += indent >= 0 ? ": " : ":";
                object[i].second._write(out, indent, level + 1);
            }
            if (indent >= 0)
                newline(out, indent, level);
            out += '}';
        }
    };
    std::visit(Writer{out, indent, level}, _value);
}

} // namespace orvet
