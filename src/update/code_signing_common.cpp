/*
 * Locates the signature inside a PE image and compares certificate subjects, using plain byte
 * arithmetic and strings. The layout step walks from the DOS header to the PE headers, then to the
 * security directory and the certificate table, and stops at the first inconsistency with its
 * reason. The offsets it returns tell the caller which bytes to hash and where the PKCS#7 data
 * starts. The identity step turns text into pairs of OID and value, the form in which subjects are
 * compared.
 */
#include "update/code_signing_common.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace orvet::signing {

namespace {

std::uint32_t le32(const unsigned char *p)
{
    // Each byte is widened to 32 unsigned bits before its shift, since shifting a promoted int by
    // 24 would overflow for a byte of 0x80 or more. The bytes 80 01 00 00 give 0x180, or 384.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const unsigned char *p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

LayoutResult fail(const char *why)
{
    return {std::nullopt, why};
}

std::string trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string upper(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // bytes above 0x7f would be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The attribute names a publisher identity may use, as Windows and OpenSSL
// print them.
const std::map<std::string, std::string> &attributeOids()
{
    static const std::map<std::string, std::string> oids = {
        {"CN", "2.5.4.3"},
        {"SERIALNUMBER", "2.5.4.5"},
        {"C", "2.5.4.6"},
        {"L", "2.5.4.7"},
        {"S", "2.5.4.8"},
        {"ST", "2.5.4.8"},
        {"STREET", "2.5.4.9"},
        {"O", "2.5.4.10"},
        {"OU", "2.5.4.11"},
        {"E", "1.2.840.113549.1.9.1"},
        {"EMAILADDRESS", "1.2.840.113549.1.9.1"},
        {"DC", "0.9.2342.19200300.100.1.25"},
    };
    return oids;
}

bool isNumericOid(const std::string &text)
{
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) &&
           text.find_first_not_of("0123456789.") == std::string::npos;
}

} // namespace

LayoutResult readPeLayout(const FileReader &read, std::uint64_t fileSize)
{
    unsigned char dos[64];
    if (fileSize < sizeof dos || !read(0, sizeof dos, dos) || dos[0] != 'M' || dos[1] != 'Z')
        return fail(reason::notPe);
    // Held in 64 bits, so adding to an offset near 4 GiB cannot wrap and slip past the size tests.
    const std::uint64_t peOffset = le32(dos + 0x3c);

    // PE signature, COFF header, and the optional header up to its data
    // directories (at most 112 + 16 * 8 bytes).
    unsigned char head[4 + 20 + 240] = {};
    if (peOffset + 24 > fileSize)
        return fail(reason::notPe);
    // A small file may end before the buffer does; the later tests compare with headSize so that
    // fields beyond the bytes read are not taken for real zeros.
    const std::size_t headSize =
        std::size_t(std::min<std::uint64_t>(sizeof head, fileSize - peOffset));
    if (!read(peOffset, headSize, head) || head[0] != 'P' || head[1] != 'E' || head[2] != 0 ||
        head[3] != 0)
        return fail(reason::notPe);
    const unsigned char *coff = head + 4;
    const std::uint64_t optionalSize = le16(coff + 16);
    const std::uint64_t optional = 24; // relative to `head`
    if (optional + 2 > headSize)
        return fail(reason::notPe);
    const std::uint16_t magic = le16(head + optional);
    std::uint64_t countOffset = 0;
    std::uint64_t directories = 0;
    if (magic == 0x10b) { // PE32
        countOffset = optional + 92;
        directories = optional + 96;
    } else if (magic == 0x20b) { // PE32+
        countOffset = optional + 108;
        directories = optional + 112;
    } else {
        return fail(reason::notPe);
    }
    // The security directory is the fifth entry, index 4, at 8 bytes per entry. For PE32+ it lies
    // at 24 + 112 + 32 = 168 from the PE signature, for PE32 at 152.
    const std::uint64_t securityEntry = directories + 4 * 8;
    // The entry must lie both within the bytes read and within the optional header size that the
    // file declares.
    if (countOffset + 4 > headSize || securityEntry + 8 > headSize ||
        securityEntry + 8 > optional + optionalSize)
        return fail(reason::notPe);
    if (le32(head + countOffset) < 5)
        return fail(reason::unsigned_);

    PeLayout layout;
    layout.checksumOffset = peOffset + optional + 64;
    layout.securityEntryOffset = peOffset + securityEntry;
    // Unlike the other directories, this one holds a file offset rather than a virtual address, so
    // it is used without any section mapping.
    layout.certificateTableOffset = le32(head + securityEntry);
    layout.certificateTableSize = le32(head + securityEntry + 4);
    if (layout.certificateTableOffset == 0 || layout.certificateTableSize == 0)
        return fail(reason::unsigned_);
    const std::uint64_t tableEnd = layout.certificateTableOffset + layout.certificateTableSize;
    if (tableEnd > fileSize)
        return fail(reason::truncated);
    // Nothing may follow the table: bytes there are outside the digest, and
    // Windows would run them unchecked in some installers.
    if (tableEnd < fileSize)
        return fail(reason::appended);
    // A table starting before the end of its own directory entry would overlap the headers and
    // make the last digest range run backwards.
    if (layout.certificateTableOffset < layout.securityEntryOffset + 8 ||
        layout.certificateTableOffset % 8 != 0 || layout.certificateTableSize < 8)
        return fail(reason::badTable);

    // One WIN_CERTIFICATE, revision 2, PKCS#7 SignedData, then at most 7 zero
    // bytes of padding.
    unsigned char entry[8];
    if (!read(layout.certificateTableOffset, sizeof entry, entry))
        return fail(reason::truncated);
    const std::uint64_t length = le32(entry);
    // The length includes the 8-byte entry header. With a table of 1032 bytes, a length of 1027
    // leaves 5 bytes of padding and is accepted; 1024 leaves 8, room for another entry header, and
    // is refused.
    if (length <= 8 || length > layout.certificateTableSize ||
        layout.certificateTableSize - length >= 8 || le16(entry + 4) != 0x0200 ||
        le16(entry + 6) != 0x0002)
        return fail(reason::badTable);
    const std::size_t padding = std::size_t(layout.certificateTableSize - length);
    if (padding > 0) {
        unsigned char tail[8];
        if (!read(layout.certificateTableOffset + length, padding, tail))
            return fail(reason::truncated);
        if (std::any_of(tail, tail + padding, [](unsigned char c) { return c != 0; }))
            return fail(reason::appended);
    }
    layout.signatureOffset = layout.certificateTableOffset + 8;
    layout.signatureSize = length - 8;
    return {layout, {}};
}

std::optional<std::vector<NameAttribute>> parseIdentity(const std::string &text)
{
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escaped character is copied without being examined, so "O=A\, B, C=FR" splits into
        // "O=A, B" and " C=FR". A lone backslash at the very end is kept as it is.
        if (c == '\\' && i + 1 < text.size()) {
            current += text[++i];
        } else if (c == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);

    std::vector<NameAttribute> attributes;
    for (const std::string &part : parts) {
        // The split is at the first equals sign, so a value may contain others.
        const auto eq = part.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        const std::string name = upper(trim(part.substr(0, eq)));
        const std::string value = trim(part.substr(eq + 1));
        if (value.empty())
            return std::nullopt;
        // A numeric name skips the table, which lets an identity use attributes that have no short
        // name there.
        if (isNumericOid(name)) {
            attributes.emplace_back(name, value);
            continue;
        }
        const auto known = attributeOids().find(name);
        if (known == attributeOids().end())
            return std::nullopt;
        attributes.emplace_back(known->second, value);
    }
    return attributes;
}

bool sameSubject(std::vector<NameAttribute> expected, std::vector<NameAttribute> actual)
{
    // Both lists are copies, so sorting leaves the caller's order alone. Repeated attributes stay
    // in the lists and must occur equally often on both sides. An empty expected list matches
    // nothing, not even an empty subject.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    return !expected.empty() && expected == actual;
}

} // namespace orvet::signing
