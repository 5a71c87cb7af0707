#pragma once

// The parts of the installer signature check that do not depend on the
// platform's crypto: where the Authenticode signature sits in a PE file, and
// how a certificate subject is compared with the publisher identity. Kept
// free of Qt, since the Windows build of it is only cross-compiled here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvet::signing {

// Where the signature of a PE image lies, and what its digest covers: the
// whole file up to the certificate table, less the checksum field and the
// certificate table's directory entry.
struct PeLayout
{
    std::uint64_t checksumOffset = 0;      // 4 bytes left out of the digest
    std::uint64_t securityEntryOffset = 0; // 8 bytes left out of the digest
    std::uint64_t certificateTableOffset = 0;
    std::uint64_t certificateTableSize = 0;
    std::uint64_t signatureOffset = 0; // the PKCS#7 SignedData, DER
    std::uint64_t signatureSize = 0;
};

// Reads `size` bytes at `offset` into `out`; false when the file is shorter.
using FileReader = std::function<bool(std::uint64_t offset, std::size_t size, unsigned char *out)>;

// The layout of a signed PE file of `fileSize` bytes, or why the file cannot
// carry a signature that we accept (in French): not a PE image, unsigned,
// truncated, data after the signature, more than one certificate entry.
struct LayoutResult
{
    std::optional<PeLayout> layout;
    std::string error;
};
LayoutResult readPeLayout(const FileReader &read, std::uint64_t fileSize);

// One attribute of a distinguished name: numeric OID and UTF-8 value.
using NameAttribute = std::pair<std::string, std::string>;

// "CN=Orvet, O=Organisation, C=FR" as attributes; commas inside a value are
// written "\,". Nothing when the text is not of that form.
std::optional<std::vector<NameAttribute>> parseIdentity(const std::string &text);

// The same attributes with the same values, whatever their order (OpenSSL
// and Windows do not list a subject in the same order).
bool sameSubject(std::vector<NameAttribute> expected, std::vector<NameAttribute> actual);

// The texts of the refusals shared by both platforms.
namespace reason {
inline constexpr const char *unsigned_ = "le fichier n’est pas signé";
inline constexpr const char *notPe = "le fichier n’est pas un programme Windows";
inline constexpr const char *truncated = "le fichier est tronqué";
inline constexpr const char *appended = "des données suivent la signature du fichier";
inline constexpr const char *badTable = "la table des signatures du fichier est invalide";
inline constexpr const char *tampered = "le fichier a été modifié après sa signature";
inline constexpr const char *badSignature = "la signature du fichier est invalide";
inline constexpr const char *expired = "le certificat de signature a expiré";
inline constexpr const char *untrusted =
    "le certificat de signature n’est pas délivré par une autorité de confiance";
inline constexpr const char *otherPublisher = "le fichier n’est pas signé par l’éditeur attendu";
inline constexpr const char *badIdentity =
    "l’identité de l’éditeur attendu, fixée à la construction du programme, est illisible";
inline constexpr const char *unreadable = "le fichier est illisible";
} // namespace reason

} // namespace orvet::signing
