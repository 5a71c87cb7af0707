#pragma once

// Object keys built to collide in an unseeded string hash: what a hostile
// server can send to turn a hash index into a list. The hash is the standard
// library's std::hash<std::string> of libstdc++ on 64 bits (MurmurHash64A
// with a fixed seed); every key below has the same hash value there.
//
// Each key is 16 bytes: 8 printable bytes chosen freely, then 8 bytes that
// steer the hash back to one fixed value, kept only when all of them are
// ASCII (about one try in 256) so that the key is valid JSON text.

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstring>
#include <string>

namespace colliding_keys {

namespace detail {

constexpr std::uint64_t mul = (std::uint64_t(0xc6a4a793UL) << 32) + 0x5bd1e995UL;
constexpr std::uint64_t seed = 0xc70f6907UL;

constexpr std::uint64_t inverse(std::uint64_t odd)
{
    std::uint64_t x = odd; // Newton's iteration: each step doubles the correct low bits
    for (int i = 0; i < 6; ++i)
        x *= 2 - odd * x;
    return x;
}
constexpr std::uint64_t mulInverse = inverse(mul);
static_assert(mul * mulInverse == 1);

constexpr std::uint64_t shiftMix(std::uint64_t v)
{
    return v ^ (v >> 47); // its own inverse: the shift is more than half the width
}

// What one 8-byte block adds to the state, and back.
constexpr std::uint64_t mix(std::uint64_t block)
{
    return shiftMix(block * mul) * mul;
}
constexpr std::uint64_t unmix(std::uint64_t mixed)
{
    return shiftMix(mixed * mulInverse) * mulInverse;
}

} // namespace detail

// A key as a JSON string, quotes included.
inline QByteArray jsonString(const std::string &bytes)
{
    QByteArray text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            text += '\\' + QByteArray(1, c);
        else if (byte < 0x20 || byte == 0x7f)
            text += "\\u00" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            text += c;
    }
    return text + '"';
}

// `count` distinct 16-byte keys of one std::hash value, as raw bytes.
inline QList<std::string> keys(int count)
{
    using namespace detail;
    // The state after both blocks that every key reaches.
    constexpr std::uint64_t target = 0x0123456789abcdefULL;
    const std::uint64_t start = seed ^ (16 * mul);
    QList<std::string> result;
    result.reserve(count);
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (std::uint64_t n = 0; result.size() < count; ++n) {
        char first[8];
        std::uint64_t rest = n;
        for (char &digit : first) {
            digit = digits[rest % 62];
            rest /= 62;
        }
        std::uint64_t block = 0;
        std::memcpy(&block, first, 8); // little-endian, as the hash loads it
        const std::uint64_t state = (start ^ mix(block)) * mul;
        const std::uint64_t second = unmix(state ^ (target * mulInverse));
        if (second & 0x8080808080808080ULL)
            continue; // a byte past ASCII: not valid UTF-8 on its own
        std::string key(16, '\0');
        std::memcpy(key.data(), first, 8);
        std::memcpy(key.data() + 8, &second, 8);
        result.append(std::move(key));
    }
    return result;
}

// A JSON object of those keys, each member's value its number.
inline QByteArray object(int count)
{
    QByteArray text = "{";
    int i = 0;
    for (const std::string &key : keys(count)) {
        if (i > 0)
            text += ',';
        text += jsonString(key) + ':' + QByteArray::number(i++);
    }
    return text + '}';
}

// The same shape with keys that do not collide: 16 bytes each, same count.
inline QByteArray plainObject(int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += '"' + QByteArray::number(i).rightJustified(16, 'k') + "\":" + QByteArray::number(i);
    }
    return text + '}';
}

} // namespace colliding_keys
