#include "core/html_entities.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace orvet {

namespace {

struct NamedReference
{
    std::string_view name;
    std::string_view utf8;
    bool basic;
};

#include "core/html_entities_table.inc"

enum class ReferenceSet
{
    full,
    basic
};

constexpr char32_t kReplacementCharacter = 0xFFFD;

// What HTML makes of the numeric references 0x80 to 0x9F: the characters of
// windows-1252 at those bytes; the five bytes it leaves undefined stay as the
// C1 control of that number.
constexpr std::array<char16_t, 32> kWindows1252{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

int digitValue(char16_t c, bool hex)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (hex && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (hex && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

const NamedReference *findReference(std::string_view name)
{
    const auto it = std::lower_bound(
        kNamedReferences.begin(), kNamedReferences.end(), name,
        [](const NamedReference &entry, std::string_view key) { return entry.name < key; });
    if (it == kNamedReferences.end() || it->name != name)
        return nullptr;
    return &*it;
}

void appendCodePoint(QString &out, char32_t value)
{
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        out.append(QChar(char16_t(kReplacementCharacter)));
    } else if (value >= 0x80 && value <= 0x9F) {
        out.append(QChar(kWindows1252[value - 0x80]));
    } else if (value > 0xFFFF) {
        out.append(QChar(QChar::highSurrogate(value)));
        out.append(QChar(QChar::lowSurrogate(value)));
    } else {
        out.append(QChar(char16_t(value)));
    }
}

// Reads a numeric reference whose "&#" starts at `amp`. Returns the index just
// after it, or `amp` when the text there is no reference of the set.
qsizetype decodeNumeric(QStringView text, qsizetype amp, ReferenceSet set, QString &out)
{
    const qsizetype n = text.size();
    qsizetype i = amp + 2;
    bool hex = false;
    if (i < n && (text[i] == u'x' || (set == ReferenceSet::full && text[i] == u'X'))) {
        hex = true;
        ++i;
    }
    const qsizetype digitsStart = i;
    char32_t value = 0;
    bool tooLarge = false;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i].unicode(), hex);
        if (digit < 0)
            break;
        // Past the last code point the value no longer matters: it gives U+FFFD.
        if (!tooLarge) {
            value = value * (hex ? 16 : 10) + char32_t(digit);
            tooLarge = value > 0x10FFFF;
        }
    }
    if (i == digitsStart)
        return amp;
    const bool semicolon = i < n && text[i] == u';';
    if (semicolon)
        ++i;
    else if (set == ReferenceSet::basic)
        return amp;
    appendCodePoint(out, tooLarge ? kReplacementCharacter : value);
    return i;
}

// Reads a named reference whose '&' is at `amp`. Returns the index just after
// it, or `amp` when no name of the set starts there.
qsizetype decodeNamed(QStringView text, qsizetype amp, ReferenceSet set, QString &out)
{
    const qsizetype n = text.size();
    std::array<char, kMaxReferenceNameLength + 1> name{};
    qsizetype length = 0;
    // One more than the longest name tells a long run from a name of the table.
    while (amp + 1 + length < n && length <= qsizetype(kMaxReferenceNameLength) &&
           isAsciiAlnum(text[amp + 1 + length].unicode())) {
        if (length < qsizetype(kMaxReferenceNameLength))
            name[length] = char(text[amp + 1 + length].unicode());
        ++length;
    }
    if (length == 0)
        return amp;

    const auto accept = [&](const NamedReference *entry) {
        return entry && (set == ReferenceSet::full || entry->basic);
    };

    const qsizetype afterName = amp + 1 + length;
    if (length < qsizetype(kMaxReferenceNameLength) && afterName < n && text[afterName] == u';') {
        name[length] = ';';
        const NamedReference *entry = findReference({name.data(), std::size_t(length) + 1});
        if (accept(entry)) {
            out.append(QString::fromUtf8(entry->utf8.data(), qsizetype(entry->utf8.size())));
            return afterName + 1;
        }
    }
    // Without ';', only the legacy names, the longest one first ("&notit;" is
    // "&not" followed by "it;").
    for (qsizetype prefix = std::min(length, qsizetype(kMaxLegacyNameLength)); prefix > 0;
         --prefix) {
        const NamedReference *entry = findReference({name.data(), std::size_t(prefix)});
        if (accept(entry)) {
            out.append(QString::fromUtf8(entry->utf8.data(), qsizetype(entry->utf8.size())));
            return amp + 1 + prefix;
        }
    }
    return amp;
}

QString decode(QStringView text, ReferenceSet set)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype copied = 0;
    for (qsizetype i = text.indexOf(u'&'); i >= 0; i = text.indexOf(u'&', copied)) {
        out.append(text.mid(copied, i - copied));
        qsizetype next = i;
        if (i + 1 < n && text[i + 1] == u'#')
            next = decodeNumeric(text, i, set, out);
        else
            next = decodeNamed(text, i, set, out);
        if (next == i) {
            // Not a reference: the '&' stays as written.
            out.append(u'&');
            next = i + 1;
        }
        copied = next;
    }
    out.append(text.mid(copied));
    return out;
}

} // namespace

QString decodeHtmlEntities(QStringView text)
{
    return decode(text, ReferenceSet::full);
}

QString decodeBasicHtmlEntities(QStringView text)
{
    return decode(text, ReferenceSet::basic);
}

} // namespace orvet
