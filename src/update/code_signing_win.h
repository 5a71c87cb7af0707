#pragma once

// Authenticode verification through WinVerifyTrust, of a file held open by
// the caller. Free of Qt.

#include "update/code_signing_common.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvet::windows {

// As verifyWithWinVerifyTrust, for the file open as `handle` (a HANDLE,
// readable): WinVerifyTrust is given the handle, and the layout is read
// through `read` (`fileSize` bytes), so that nothing opens `path` again.
std::optional<std::string> verifyHeldWithWinVerifyTrust(void *handle, const std::wstring &path,
                                                        const signing::FileReader &read,
                                                        std::uint64_t fileSize,
                                                        const std::string &publisherIdentity);

} // namespace orvet::windows
