#pragma once

// Authenticode verification with OpenSSL, for the platforms without
// WinVerifyTrust. Free of Qt.

#include "update/code_signing_common.h"

#include <optional>
#include <string>

namespace orvet::signing {

// Nothing when `path` is a PE file whose Authenticode signature is valid,
// matches the file's content, chains to a certificate of `trustedCaFile` at
// the current time, and was made by a certificate whose subject is
// `publisherIdentity`; otherwise why not, in French (UTF-8).
std::optional<std::string> verifyWithOpenSsl(const std::string &path,
                                             const std::string &publisherIdentity,
                                             const std::string &trustedCaFile);

// The same, for a file of `fileSize` bytes read through `read` alone.
std::optional<std::string> verifyWithOpenSsl(const FileReader &read, std::uint64_t fileSize,
                                             const std::string &publisherIdentity,
                                             const std::string &trustedCaFile);

} // namespace orvet::signing
