#include "core/json_reader.h"

#include <QHashFunctions>
#include <QStringEncoder>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

namespace orvet::json {

void syntaxError(const char *what)
{
    throw JsonSyntaxError(what);
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmedToken(od::value &value)
{
    std::string_view token = value.raw_json_token();
    while (!token.empty() && isSpace(token.back()))
        token.remove_suffix(1);
    return token;
}

// The characters between the quotes of a string token, as written. Stage 1
// has checked the quotes, the UTF-8 and that no control character is left
// unescaped. With `consume`, the value is read past (a value left unread
// would be skipped by counting brackets, which checks nothing).
std::string_view stringContent(od::value &value, bool consume)
{
    const std::string_view token = trimmedToken(value);
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        syntaxError("a malformed text");
    if (consume)
        (void)value.get_raw_json_string().value();
    return token.substr(1, token.size() - 2);
}

bool hasEscape(std::string_view content)
{
    return std::memchr(content.data(), '\\', content.size()) != nullptr;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The parser, kept for the next document while its buffers stay small:
// allocating them again for every answer costs page faults, and keeping a big
// one would hold its memory for good.
constexpr std::size_t kKeptParserBytes = 2 * 1024 * 1024;

// The kept parser and the kept room for a copy, taken by one document at a
// time (another one read meanwhile, on another thread or from inside the
// first, gets its own). A static of the program, not a thread_local: on
// Windows libstdc++ destroys the main thread's thread_locals only as its own
// DLL unloads, after simdjson's, whose code the parser's destructor runs.
struct Kept
{
    std::unique_ptr<od::parser> parser;
    std::unique_ptr<char[]> buffer;
    std::size_t bufferBytes = 0;
    std::atomic_flag taken;
};

class KeptUse
{
public:
    KeptUse() : _kept(kept()), _mine(!_kept.taken.test_and_set(std::memory_order_acquire)) {}
    ~KeptUse()
    {
        if (_mine)
            _kept.taken.clear(std::memory_order_release);
    }
    KeptUse(const KeptUse &) = delete;
    KeptUse &operator=(const KeptUse &) = delete;

    // Room for `bytes`: the kept buffer while the text is small (grown for
    // the next one), else `own`.
    char *buffer(std::size_t bytes, std::unique_ptr<char[]> &own)
    {
        constexpr std::size_t kKeptBufferBytes = kKeptParserBytes + 2 + simdjson::SIMDJSON_PADDING;
        if (!_mine || bytes > kKeptBufferBytes) {
            own.reset(new char[bytes]);
            return own.get();
        }
        if (_kept.bufferBytes < bytes) {
            _kept.bufferBytes = std::min(std::max(bytes, 2 * _kept.bufferBytes), kKeptBufferBytes);
            _kept.buffer.reset(new char[_kept.bufferBytes]);
        }
        return _kept.buffer.get();
    }

    // A parser for a document of `bytes`: the kept one while it is small,
    // else `own`.
    od::parser *parser(std::size_t bytes, std::unique_ptr<od::parser> &own)
    {
        if (!_mine || bytes > kKeptParserBytes) {
            own = std::make_unique<od::parser>();
            return own.get();
        }
        if (!_kept.parser)
            _kept.parser = std::make_unique<od::parser>();
        return _kept.parser.get();
    }

private:
    static Kept &kept()
    {
        static Kept shared;
        return shared;
    }

    Kept &_kept;
    const bool _mine;
};

struct SeededKeyHash
{
    std::size_t seed = QHashSeed::globalSeed();
    std::size_t operator()(std::string_view key) const noexcept
    {
        return qHash(QByteArrayView(key.data(), qsizetype(key.size())), seed);
    }
};

} // namespace

Number readNumber(od::value &value)
{
    const std::string_view token = trimmedToken(value);
    const char *p = token.data();
    const char *const end = p + token.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    const char *const digits = p;
    if (p == end || !isDigit(*p))
        syntaxError("a malformed number");
    if (*p == '0')
        ++p;
    else {
        while (p != end && isDigit(*p))
            ++p;
    }
    const char *const digitsEnd = p;
    bool integer = true;
    if (p != end && *p == '.') {
        integer = false;
        ++p;
        if (p == end || !isDigit(*p))
            syntaxError("a malformed number");
        while (p != end && isDigit(*p))
            ++p;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        integer = false;
        ++p;
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end || !isDigit(*p))
            syntaxError("a malformed number");
        while (p != end && isDigit(*p))
            ++p;
    }
    if (p != end)
        syntaxError("a malformed number");

    Number number;
    bool exact = false; // an integer within 64 bits
    if (integer) {
        std::uint64_t magnitude = 0;
        bool fits = true;
        for (const char *d = digits; d != digitsEnd && fits; ++d) {
            const auto digit = std::uint64_t(*d - '0');
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                fits = false;
            else
                magnitude = magnitude * 10 + digit;
        }
        constexpr auto signedMax = std::uint64_t(std::numeric_limits<std::int64_t>::max());
        if (fits && !negative && magnitude <= signedMax) {
            number.i = std::int64_t(magnitude);
            exact = true;
        } else if (fits && !negative) {
            number.type = Number::Unsigned;
            number.u = magnitude;
            exact = true;
        } else if (fits && magnitude <= signedMax + 1) {
            number.i = magnitude == signedMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                                  : -std::int64_t(magnitude);
            exact = true;
        }
        // Beyond 64 bits: a double, as for any other number.
    }
    // Read past by simdjson. Its value is not the one kept: simdjson 3.0.1
    // misreads some numbers of more than 19 digits, and refuses exponents of
    // more than 19 digits, which the grammar allows; what it refuses is left
    // unread, and a number is skipped as the one token it is.
    (void)value.get_double();
    if (exact)
        return number;
    number.type = Number::Float;
    const auto [stop, error] = std::from_chars(token.data(), end, number.d);
    if (error == std::errc() && stop == end)
        return number;
    if (error != std::errc::result_out_of_range)
        syntaxError("a malformed number");
    // Beyond the doubles: zero when too small, refused when too large.
    bool zero = true;
    long long scale = 0; // the decimal exponent of the first significant digit
    for (const char *d = digits; d != end && *d != 'e' && *d != 'E'; ++d) {
        if (*d != '.' && *d != '0') {
            zero = false;
            scale = d < digitsEnd ? digitsEnd - d : -(d - digitsEnd - 1);
            break;
        }
    }
    const char *e = std::find_if(digitsEnd, end, [](char c) { return c == 'e' || c == 'E'; });
    long long exponent = 0;
    if (e != end) {
        const bool negativeExponent = e[1] == '-';
        for (const char *d = e + 1 + (e[1] == '+' || e[1] == '-'); d != end; ++d)
            exponent = std::min(exponent * 10 + (*d - '0'), 1'000'000'000'000LL);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (!zero && scale + exponent > 0)
        syntaxError("a number too large for a double");
    number.d = negative ? -0.0 : 0.0;
    return number;
}

QString textOf(std::string_view utf8)
{
    // QString::fromUtf8 drops a byte order mark at the start: a text that
    // begins with U+FEFF keeps it here, as sent.
    if (utf8.size() >= 3 && std::memcmp(utf8.data(), "\xEF\xBB\xBF", 3) == 0)
        return QChar(0xFEFF) + textOf(utf8.substr(3));
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString readString(od::value &value)
{
    const std::string_view content = stringContent(value, false);
    if (!hasEscape(content)) {
        (void)value.get_raw_json_string().value();
        return textOf(content);
    }
    return textOf(value.get_string());
}

std::string_view keyOf(od::field &field)
{
    return field.unescaped_key();
}

od::json_type typeOf(od::value &value)
{
    return value.type();
}

namespace {

void checkAtom(od::value &value, od::json_type type)
{
    switch (type) {
    case od::json_type::string: {
        if (hasEscape(stringContent(value, false)))
            (void)value.get_string().value();
        else
            (void)value.get_raw_json_string().value();
        return;
    }
    case od::json_type::number:
        (void)readNumber(value);
        return;
    case od::json_type::boolean:
        (void)value.get_bool().value();
        return;
    case od::json_type::null:
        if (!value.is_null())
            syntaxError("a malformed null");
        return;
    default:
        syntaxError("not a value");
    }
}

} // namespace

void check(od::value value, int depth)
{
    const od::json_type type = value.type();
    if (type == od::json_type::object || type == od::json_type::array) {
        if (depth >= kMaxDepth)
            syntaxError("nesting deeper than 1000 levels");
        if (type == od::json_type::object) {
            for (od::field field : value.get_object()) {
                (void)keyOf(field);
                check(field.value(), depth + 1);
            }
        } else {
            for (od::value item : value.get_array())
                check(item, depth + 1);
        }
        return;
    }
    checkAtom(value, type);
}

namespace {

JsonValue readAtom(od::value &value, od::json_type type)
{
    switch (type) {
    case od::json_type::string: {
        const std::string_view content = stringContent(value, false);
        if (!hasEscape(content)) {
            (void)value.get_raw_json_string().value();
            return JsonValue(std::string(content));
        }
        return JsonValue(std::string(std::string_view(value.get_string())));
    }
    case od::json_type::number: {
        const Number number = readNumber(value);
        switch (number.type) {
        case Number::Signed:
            return JsonValue(number.i);
        case Number::Unsigned:
            return JsonValue(number.u);
        case Number::Float:
            return JsonValue(number.d);
        }
        break;
    }
    case od::json_type::boolean:
        return JsonValue(bool(value.get_bool()));
    case od::json_type::null:
        checkAtom(value, type);
        return JsonValue();
    default:
        break;
    }
    syntaxError("not a value");
}

// Apart from readValue, and not inlined into it: the recursion through nested
// values then keeps only what a level needs on the stack (a thousand levels
// stay far below a thread's stack, a sanitizer's larger frames included).
[[gnu::noinline]] JsonValue readObject(od::value &value, int depth)
{
    if (depth >= kMaxDepth)
        syntaxError("nesting deeper than 1000 levels");
    JsonValue::Object members;
    // Key to member, made once an object grows: a repeated key replaces
    // the value of its first place, and no member is compared with all.
    // It holds the keys as the parser unescaped them, which stay where
    // they are while the document is read.
    constexpr std::size_t kIndexFrom = 16;
    std::vector<std::string_view> keys;
    std::unique_ptr<std::unordered_map<std::string_view, std::size_t, SeededKeyHash>> index;
    for (od::field field : value.get_object()) {
        const std::string_view key = keyOf(field);
        JsonValue item = readValue(field.value(), depth + 1);
        std::size_t at = keys.size();
        if (index) {
            const auto found = index->find(key);
            if (found != index->end())
                at = found->second;
        } else {
            at = std::size_t(std::find(keys.begin(), keys.end(), key) - keys.begin());
        }
        if (at < keys.size()) {
            members[at].second = std::move(item);
            continue;
        }
        keys.push_back(key);
        members.emplace_back(std::string(key), std::move(item));
        if (index) {
            index->emplace(key, at);
        } else if (keys.size() >= kIndexFrom) {
            index = std::make_unique<
                std::unordered_map<std::string_view, std::size_t, SeededKeyHash>>();
            index->reserve(keys.size() * 2);
            for (std::size_t i = 0; i < keys.size(); ++i)
                index->emplace(keys[i], i);
        }
    }
    return JsonValue(std::move(members));
}

[[gnu::noinline]] JsonValue readArray(od::value &value, int depth)
{
    if (depth >= kMaxDepth)
        syntaxError("nesting deeper than 1000 levels");
    JsonValue::Array items;
    for (od::value item : value.get_array())
        items.push_back(readValue(item, depth + 1));
    return JsonValue(std::move(items));
}

} // namespace

JsonValue readValue(od::value value, int depth)
{
    const od::json_type type = value.type();
    if (type == od::json_type::object)
        return readObject(value, depth);
    if (type == od::json_type::array)
        return readArray(value, depth);
    return readAtom(value, type);
}

namespace detail {

void readDocument(const char *data, std::size_t size, std::size_t capacity,
                  void (*read)(od::value &root, void *context), void *context)
{
    // A byte order mark is skipped, as a text editor writes one.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        size -= 3;
        capacity -= 3;
    }
    std::size_t first = 0;
    while (first < size && isSpace(data[first]))
        ++first;
    // A document that is not an array or an object is read as the one item
    // of an array, which gives it the same checks (and no text at all, an
    // empty array, is refused below).
    const bool container = first < size && (data[first] == '{' || data[first] == '[');
    KeptUse kept;
    std::unique_ptr<char[]> ownCopy;
    if (!container) {
        char *const copy = kept.buffer(size + 2 + simdjson::SIMDJSON_PADDING, ownCopy);
        copy[0] = '[';
        std::memcpy(copy + 1, data, size);
        copy[size + 1] = ']';
        std::memset(copy + size + 2, 0, simdjson::SIMDJSON_PADDING);
        data = copy;
        size += 2;
        capacity = size + simdjson::SIMDJSON_PADDING;
    } else if (capacity < size + simdjson::SIMDJSON_PADDING) {
        char *const copy = kept.buffer(size + simdjson::SIMDJSON_PADDING, ownCopy);
        std::memcpy(copy, data, size);
        std::memset(copy + size, 0, simdjson::SIMDJSON_PADDING);
        data = copy;
        capacity = size + simdjson::SIMDJSON_PADDING;
    }

    std::unique_ptr<od::parser> ownParser;
    od::parser *const parser = kept.parser(size, ownParser);
    try {
        od::document document = parser->iterate(simdjson::padded_string_view(data, size, capacity));
        if (container) {
            od::value root = document.get_value();
            read(root, context);
        } else {
            od::array wrapper = document.get_array();
            auto item = wrapper.begin();
            if (item == wrapper.end())
                syntaxError("no JSON value");
            od::value root = *item;
            read(root, context);
            ++item;
            if (item != wrapper.end())
                syntaxError("more than one JSON value");
        }
        if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
            syntaxError("more than one JSON value");
    } catch (const simdjson::simdjson_error &error) {
        throw JsonSyntaxError(error.what());
    }
}

} // namespace detail

JsonValue parseValue(const QByteArray &utf8)
{
    JsonValue value;
    readDocument(utf8, [&](od::value &root) { value = readValue(root, 0); });
    return value;
}

QByteArray paddedUtf8(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray utf8(qsizetype(encoder.requiredSpace(text.size())) +
                        qsizetype(simdjson::SIMDJSON_PADDING),
                    Qt::Uninitialized);
    char *const end = encoder.appendToBuffer(utf8.data(), text);
    utf8.truncate(end - utf8.data()); // keeps the allocation, and so the padding
    return utf8;
}

} // namespace orvet::json
