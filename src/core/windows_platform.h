#pragma once

// The Windows services behind the platform layer, free of Qt so that the
// cross-compiler checks them in the test run on any machine.

#include <optional>
#include <string>

namespace orvet::windows {

// Nothing when WinVerifyTrust accepts the Authenticode signature of `path`
// (no UI) and the certificate that made it, as the trust provider reports
// it, has the subject `publisherIdentity`; otherwise why not, in French
// (UTF-8). Files with data after the signature are refused as well.
std::optional<std::string> verifyWithWinVerifyTrust(const std::wstring &path,
                                                    const std::string &publisherIdentity);

// The ProductVersion of the running executable's version resource.
std::optional<std::wstring> executableProductVersion();

// Starts a program without arguments, through the shell so that an installer
// that requires elevation gets the consent prompt. On success `process` is
// a handle to wait on and to close with closeProcess.
struct StartedProgram
{
    void *process = nullptr;
    unsigned long error = 0;
};
StartedProgram startProgram(const std::wstring &path);
void closeProcess(void *process);

// The system's text for an error code, in the user's language.
std::string systemErrorText(unsigned long error);

} // namespace orvet::windows
