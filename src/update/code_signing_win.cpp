/*
 * Checks an Authenticode signature with the Windows trust provider, then adds two checks of its
 * own: the file's layout before the provider runs, and the signer's subject after it. The path
 * entry point opens the file, supplies a positional reader and hands both to the entry point for a
 * held handle, which does the work. The provider's state must stay open between the verification
 * and the reading of the signer, and is closed on the way out. An empty optional means the file
 * passed; other results are the refusal in UTF-8.
 */
#include "update/code_signing_win.h"

#include "core/windows_platform.h"
#include "update/code_signing_common.h"

// windows.h comes first: the other Windows headers rely on it.
// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>
// clang-format on

#include <cstdio>
#include <vector>

namespace orvet::windows {

namespace {

// The first call only measures, the second writes. With length -1 the measured size includes the
// terminating zero, which is then removed: "é" measures 3 bytes and gives a string of 2. Empty or
// unconvertible text gives an empty string.
std::string toUtf8(const wchar_t *text, int length = -1)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

// A status without a text of its own keeps its code, so the refusal can still be diagnosed:
// CERT_E_REVOCATION_FAILURE ends in "(0x800b010e)".
std::string trustFailure(LONG status)
{
    switch (status) {
    case LONG(TRUST_E_NOSIGNATURE):
    case LONG(TRUST_E_SUBJECT_FORM_UNKNOWN):
    case LONG(TRUST_E_PROVIDER_UNKNOWN):
        return signing::reason::unsigned_;
    case LONG(TRUST_E_BAD_DIGEST):
        return signing::reason::tampered;
    case LONG(CERT_E_EXPIRED):
        return signing::reason::expired;
    case LONG(CERT_E_UNTRUSTEDROOT):
    case LONG(CERT_E_CHAINING):
    case LONG(TRUST_E_EXPLICIT_DISTRUST):
    case LONG(CERT_E_UNTRUSTEDTESTROOT):
        return signing::reason::untrusted;
    case LONG(CERT_E_REVOKED):
        return "le certificat de signature a été révoqué";
    default: {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
        return std::string(signing::reason::badSignature) + " (" + code + ")";
    }
    }
}

// Flattens the subject into numeric OID and UTF-8 value pairs. One relative name may hold several
// attributes, hence the inner loop. A subject that cannot be decoded gives an empty list.
std::vector<signing::NameAttribute> subjectOf(PCCERT_CONTEXT certificate)
{
    std::vector<signing::NameAttribute> attributes;
    CERT_NAME_INFO *name = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, X509_NAME,
                             certificate->pCertInfo->Subject.pbData,
                             certificate->pCertInfo->Subject.cbData, CRYPT_DECODE_ALLOC_FLAG,
                             nullptr, &name, &size))
        return attributes;
    for (DWORD i = 0; i < name->cRDN; ++i) {
        const CERT_RDN &rdn = name->rgRDN[i];
        for (DWORD j = 0; j < rdn.cRDNAttr; ++j) {
            CERT_RDN_ATTR &attribute = rdn.rgRDNAttr[j];
            // The length counts the terminating zero, so "Orvet" needs 6; passing c_str() below
            // leaves that zero out of the result.
            const DWORD length =
                CertRDNValueToStrW(attribute.dwValueType, &attribute.Value, nullptr, 0);
            std::wstring value(length, L'\0');
            CertRDNValueToStrW(attribute.dwValueType, &attribute.Value, value.data(), length);
            attributes.emplace_back(attribute.pszObjId ? attribute.pszObjId : "",
                                    toUtf8(value.c_str()));
        }
    }
    // CRYPT_DECODE_ALLOC_FLAG made the decoder allocate this block, names and values included; it
    // can go now that the attributes are copied.
    LocalFree(name);
    return attributes;
}

// Closes the trust provider's state whatever the way out.
struct TrustState
{
    // References, because closing needs the same structure that received the state handle; both
    // objects must outlive this one.
    WINTRUST_DATA &data;
    GUID &action;
    ~TrustState()
    {
        data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    }
};

} // namespace

std::optional<std::string> verifyWithWinVerifyTrust(const std::wstring &path,
                                                    const std::string &publisherIdentity)
{
    // Sharing for reading only keeps others from opening the file for writing or deletion while it
    // is checked; the open fails if someone already has it open for writing.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return signing::reason::unreadable;
    const auto read = [file](std::uint64_t offset, std::size_t size, unsigned char *out) {
        // Gives each read its own position, independent of the handle's file pointer. The 64-bit
        // offset is split in two: 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
        OVERLAPPED at{};
        at.Offset = DWORD(offset & 0xffffffffu);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD done = 0;
        return ReadFile(file, out, DWORD(size), &done, &at) && done == size;
    };
    LARGE_INTEGER size{};
    const std::optional<std::string> failure =
        GetFileSizeEx(file, &size)
            ? verifyHeldWithWinVerifyTrust(file, path, read, std::uint64_t(size.QuadPart),
                                           publisherIdentity)
            : std::optional<std::string>(signing::reason::unreadable);
    CloseHandle(file);
    return failure;
}

std::optional<std::string> verifyHeldWithWinVerifyTrust(void *handle, const std::wstring &path,
                                                        const signing::FileReader &read,
                                                        std::uint64_t fileSize,
                                                        const std::string &publisherIdentity)
{
    const auto expected = signing::parseIdentity(publisherIdentity);
    if (!expected)
        return signing::reason::badIdentity;
    // The handle stays the caller's: it is used here but not closed.
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return signing::reason::unreadable;

    // WinVerifyTrust does not look past the signature unless the machine
    // opted in (EnableCertPaddingCheck): check the layout ourselves.
    const signing::LayoutResult layout = signing::readPeLayout(
        [&read, fileSize](std::uint64_t offset, std::size_t size, unsigned char *out) {
            return offset <= fileSize && size <= fileSize - offset && read(offset, size, out);
        },
        fileSize);
    if (!layout.layout)
        return layout.error;

    // The held handle, not the name: the trust provider reads the very file
    // that is run.
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = path.c_str();
    fileInfo.hFile = static_cast<HANDLE>(handle);

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    // Revocation is checked for the whole chain; the provider flag below leaves out the root.
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // Built before the status is tested, so a refused file has its state closed too. Declared
    // after `data` and `action`, it is destroyed before them.
    const TrustState closeState{data, action};
    if (status != ERROR_SUCCESS)
        return trustFailure(status);

    // The signer as the trust provider verified it: the first certificate of
    // the first signer's chain is the one that made the signature.
    CRYPT_PROVIDER_DATA *provider = WTHelperProvDataFromStateData(data.hWVTStateData);
    CRYPT_PROVIDER_SGNR *signer =
        provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT *certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (!certificate || !certificate->pCert)
        return signing::reason::badSignature;
    // The certificate belongs to the provider's state, which `closeState` releases on return;
    // subjectOf copies what it needs while that state is still open.
    if (!signing::sameSubject(*expected, subjectOf(certificate->pCert)))
        return signing::reason::otherPublisher;
    return std::nullopt;
}

} // namespace orvet::windows
