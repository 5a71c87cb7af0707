/*
 * Accepts a PE file only when three links hold together: the digest in the signed content matches
 * the file's bytes, the signature covers that content, and the signer's certificate chains to the
 * trusted file, allows code signing and has the expected subject. The path overload only wraps a
 * stream in a reader and passes it to the other overload, which does the checks in order and
 * returns at the first failure. Small DER helpers take apart the Authenticode content, which
 * OpenSSL's PKCS#7 type leaves undecoded. OpenSSL objects sit in owning pointers, so the early
 * returns release them.
 */
#include "update/code_signing_openssl.h"

#include "update/code_signing_common.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <vector>

namespace orvet::signing {

namespace {

// The free function is part of the type, so the deleter stores nothing and an Owned pointer is
// normally as small as a raw one.
template<typename T, void (*Free)(T *)> struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
template<typename T, void (*Free)(T *)> using Owned = std::unique_ptr<T, Deleter<T, Free>>;

// BIO_free returns an int, so it does not fit the deleter's void signature; this wrapper drops the
// result.
void freeBio(BIO *bio)
{
    BIO_free(bio);
}

void freeCertificateStack(STACK_OF(X509) * stack)
{
    sk_X509_free(stack); // the certificates belong to the signature
}

// Authenticode's OIDs (Microsoft arc).
constexpr const char *spcIndirectDataOid = "1.3.6.1.4.1.311.2.1.4";
constexpr const char *spcPeImageDataOid = "1.3.6.1.4.1.311.2.1.15";

std::string oidText(const ASN1_OBJECT *object)
{
    std::array<char, 128> buffer{};
    const int length = OBJ_obj2txt(buffer.data(), int(buffer.size()), object, 1);
    return length > 0 ? std::string(buffer.data()) : std::string();
}

// One DER element: its tag, where its content starts and how long it is.
struct Element
{
    int tag = -1;
    const unsigned char *content = nullptr;
    long length = 0;
    const unsigned char *end = nullptr; // just after the element
};

// Reads the header at `from` and checks that the content ends within `limit`. The bytes 04 20
// followed by 32 bytes give tag 4, length 32, content at from + 2 and end at from + 34. An empty
// range gives nothing, so callers can step from one element's end to the next without testing for
// the end themselves.
std::optional<Element> readElement(const unsigned char *from, const unsigned char *limit)
{
    if (from >= limit)
        return std::nullopt;
    const unsigned char *p = from;
    long length = 0;
    int tag = 0;
    int xclass = 0;
    const int flags = ASN1_get_object(&p, &length, &tag, &xclass, long(limit - from));
    if ((flags & 0x80) || ((flags & V_ASN1_CONSTRUCTED) && (flags & 0x01))) // error, indefinite
        return std::nullopt;
    // Compares with the room left instead of forming p + length, which could point outside the
    // buffer.
    if (length < 0 || length > limit - p)
        return std::nullopt;
    return Element{tag, p, length, p + length};
}

// `start` must be the first byte of the element's header, not its content: d2i_ASN1_OBJECT parses
// the tag and length again.
std::optional<std::string> readOid(const Element &element, const unsigned char *start)
{
    if (element.tag != V_ASN1_OBJECT)
        return std::nullopt;
    const unsigned char *p = start;
    Owned<ASN1_OBJECT, ASN1_OBJECT_free> object(
        d2i_ASN1_OBJECT(nullptr, &p, long(element.end - start)));
    if (!object)
        return std::nullopt;
    return oidText(object.get());
}

// What SpcIndirectDataContent says: the kind of data signed, and the digest
// of the PE image with its algorithm.
struct IndirectData
{
    std::string dataType;
    std::string digestAlgorithm;
    std::vector<unsigned char> digest;
};

// Walks the two inner sequences side by side, each search bounded by its parent's end. The value
// after the type OID and the algorithm's parameters are not looked at; stepping to the parent's
// `end` passes over them whatever their size. The result holds copies, so it does not depend on
// the input buffer.
std::optional<IndirectData> readIndirectData(const unsigned char *begin, const unsigned char *end)
{
    // SEQUENCE { SEQUENCE { type OID, value ANY }, SEQUENCE { SEQUENCE { OID, params }, OCTET
    // STRING } }
    IndirectData data;
    const auto attribute = readElement(begin, end);
    if (!attribute || attribute->tag != V_ASN1_SEQUENCE)
        return std::nullopt;
    const auto type = readElement(attribute->content, attribute->end);
    if (!type)
        return std::nullopt;
    const auto typeOid = readOid(*type, attribute->content);
    if (!typeOid)
        return std::nullopt;
    data.dataType = *typeOid;

    const auto digestInfo = readElement(attribute->end, end);
    if (!digestInfo || digestInfo->tag != V_ASN1_SEQUENCE)
        return std::nullopt;
    const auto algorithm = readElement(digestInfo->content, digestInfo->end);
    if (!algorithm || algorithm->tag != V_ASN1_SEQUENCE)
        return std::nullopt;
    const auto algorithmOid = readElement(algorithm->content, algorithm->end);
    if (!algorithmOid)
        return std::nullopt;
    const auto algorithmText = readOid(*algorithmOid, algorithm->content);
    if (!algorithmText)
        return std::nullopt;
    data.digestAlgorithm = *algorithmText;
    const auto digest = readElement(algorithm->end, digestInfo->end);
    if (!digest || digest->tag != V_ASN1_OCTET_STRING)
        return std::nullopt;
    data.digest.assign(digest->content, digest->end);
    return data;
}

std::vector<NameAttribute> subjectOf(X509 *certificate)
{
    std::vector<NameAttribute> attributes;
    const X509_NAME *name = X509_get_subject_name(certificate);
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY *entry = X509_NAME_get_entry(name, i);
        unsigned char *utf8 = nullptr;
        const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
        if (length < 0)
            continue;
        // The explicit length keeps a zero byte inside a value, so "Orvet" followed by a zero byte
        // and more text does not compare equal to "Orvet".
        attributes.emplace_back(oidText(X509_NAME_ENTRY_get_object(entry)),
                                std::string(reinterpret_cast<char *>(utf8), std::size_t(length)));
        OPENSSL_free(utf8);
    }
    return attributes;
}

// Gives the shared French text for the common chain errors; other errors keep the untrusted text
// and add OpenSSL's own description in brackets, so the cause is not lost.
std::string chainFailure(int error)
{
    switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return reason::expired;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return reason::untrusted;
    default:
        return std::string(reason::untrusted) + " (" + X509_verify_cert_error_string(error) + ")";
    }
}

} // namespace

std::optional<std::string> verifyWithOpenSsl(const std::string &path,
                                             const std::string &publisherIdentity,
                                             const std::string &trustedCaFile)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return reason::unreadable;
    const std::uint64_t fileSize = std::uint64_t(file.tellg());
    const FileReader read = [&file, fileSize](std::uint64_t offset, std::size_t size,
                                              unsigned char *out) {
        // Subtracting avoids a sum that could wrap around. With a file of 100 bytes, offset 90 and
        // size 20, the test is 20 > 10 and the read is refused.
        if (offset > fileSize || size > fileSize - offset)
            return false;
        // A read that failed earlier leaves error bits set, and seekg would then fail too.
        file.clear();
        file.seekg(std::streamoff(offset));
        file.read(reinterpret_cast<char *>(out), std::streamsize(size));
        return bool(file);
    };
    return verifyWithOpenSsl(read, fileSize, publisherIdentity, trustedCaFile);
}

std::optional<std::string> verifyWithOpenSsl(const FileReader &readAt, std::uint64_t fileSize,
                                             const std::string &publisherIdentity,
                                             const std::string &trustedCaFile)
{
    const auto expected = parseIdentity(publisherIdentity);
    if (!expected)
        return reason::badIdentity;

    // Never past the size read at the start.
    const FileReader read = [&readAt, fileSize](std::uint64_t offset, std::size_t size,
                                                unsigned char *out) {
        return offset <= fileSize && size <= fileSize - offset && readAt(offset, size, out);
    };
    const LayoutResult layout = readPeLayout(read, fileSize);
    if (!layout.layout)
        return layout.error;
    const PeLayout &pe = *layout.layout;

    // The signature: one PKCS#7 SignedData over an SpcIndirectDataContent.
    std::vector<unsigned char> blob(std::size_t(pe.signatureSize));
    if (!read(pe.signatureOffset, blob.size(), blob.data()))
        return reason::truncated;
    // d2i_PKCS7 moves `cursor` to just after the DER it parsed, so what lies between it and the
    // end of the blob is the remainder tested below.
    const unsigned char *cursor = blob.data();
    Owned<PKCS7, PKCS7_free> p7(d2i_PKCS7(nullptr, &cursor, long(blob.size())));
    if (!p7 || !PKCS7_type_is_signed(p7.get()) || !p7->d.sign || !p7->d.sign->contents)
        return reason::badSignature;
    // Only the padding of the entry may follow the DER.
    if (std::any_of(cursor, static_cast<const unsigned char *>(blob.data() + blob.size()),
                    [](unsigned char c) { return c != 0; }))
        return reason::appended;
    PKCS7 *contents = p7->d.sign->contents;
    if (oidText(contents->type) != spcIndirectDataOid || !contents->d.other ||
        contents->d.other->type != V_ASN1_SEQUENCE || !contents->d.other->value.sequence)
        return reason::badSignature;
    // OpenSSL keeps such a sequence with its header. readElement separates the two, since the
    // signature check further down needs the content octets alone.
    const ASN1_STRING *sequence = contents->d.other->value.sequence;
    const auto whole = readElement(sequence->data, sequence->data + sequence->length);
    if (!whole || whole->tag != V_ASN1_SEQUENCE)
        return reason::badSignature;
    const auto indirect = readIndirectData(whole->content, whole->end);
    if (!indirect || indirect->dataType != spcPeImageDataOid)
        return reason::badSignature;

    // The image digest, computed again over the file as it is now. SHA-1 and
    // older digests are refused.
    const int digestNid = OBJ_txt2nid(indirect->digestAlgorithm.c_str());
    if (digestNid != NID_sha256 && digestNid != NID_sha384 && digestNid != NID_sha512)
        return reason::badSignature;
    const EVP_MD *md = EVP_get_digestbynid(digestNid);
    Owned<EVP_MD_CTX, EVP_MD_CTX_free> hash(EVP_MD_CTX_new());
    if (!md || !hash || EVP_DigestInit_ex(hash.get(), md, nullptr) != 1)
        return reason::badSignature;
    // Half-open ranges that step over the two excluded fields. With offsets 216, 280 and 4096 they
    // cover 0 to 216, 220 to 280 and 288 to 4096.
    const std::pair<std::uint64_t, std::uint64_t> ranges[] = {
        {0, pe.checksumOffset},
        {pe.checksumOffset + 4, pe.securityEntryOffset},
        {pe.securityEntryOffset + 8, pe.certificateTableOffset},
    };
    std::vector<unsigned char> chunk(1 << 16);
    for (const auto &[begin, end] : ranges) {
        for (std::uint64_t at = begin; at < end;) {
            // The last piece of a range is shorter: 100000 bytes are read as 65536, then 34464.
            const std::size_t size = std::size_t(std::min<std::uint64_t>(chunk.size(), end - at));
            if (!read(at, size, chunk.data()))
                return reason::truncated;
            EVP_DigestUpdate(hash.get(), chunk.data(), size);
            at += size;
        }
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestSize = 0;
    EVP_DigestFinal_ex(hash.get(), digest.data(), &digestSize);
    // The sizes are compared first because the recorded digest comes from the file and may be
    // longer than the computed one; std::equal would then read past it.
    if (indirect->digest.size() != digestSize ||
        !std::equal(indirect->digest.begin(), indirect->digest.end(), digest.begin()))
        return reason::tampered;

    // The signature over SpcIndirectDataContent (its content octets, without
    // the SEQUENCE header, as Authenticode signs them), by exactly one signer.
    STACK_OF(PKCS7_SIGNER_INFO) *signerInfos = PKCS7_get_signer_info(p7.get());
    if (!signerInfos || sk_PKCS7_SIGNER_INFO_num(signerInfos) != 1)
        return reason::badSignature;
    Owned<X509_STORE, X509_STORE_free> store(X509_STORE_new());
    if (!store || X509_STORE_load_file(store.get(), trustedCaFile.c_str()) != 1) {
        // OpenSSL's error queue belongs to the thread and outlives this call, so leftovers could
        // be taken for the failure of a later, unrelated operation.
        ERR_clear_error();
        return "le fichier des autorités de confiance " + trustedCaFile + " est illisible";
    }
    // The BIO reads the octets in place without copying them. They belong to `p7`, which is
    // declared earlier and therefore destroyed later.
    Owned<BIO, freeBio> signedContent(
        BIO_new_mem_buf(whole->content, int(whole->end - whole->content)));
    // PKCS7_NOVERIFY leaves out only the certificate chain, which is checked separately below so
    // that its failure gets its own text. PKCS7_BINARY stops any line-ending translation, which
    // would change the signed bytes.
    if (!signedContent || PKCS7_verify(p7.get(), nullptr, store.get(), signedContent.get(), nullptr,
                                       PKCS7_NOVERIFY | PKCS7_BINARY) != 1) {
        ERR_clear_error();
        return reason::badSignature;
    }

    // The certificate that made that signature, found by the signer info's
    // issuer and serial number, not any other certificate the signature
    // carries.
    Owned<STACK_OF(X509), freeCertificateStack> signers(PKCS7_get0_signers(p7.get(), nullptr, 0));
    if (!signers || sk_X509_num(signers.get()) != 1) {
        ERR_clear_error();
        return reason::badSignature;
    }
    // Borrowed from `p7`, so it must not be freed here.
    X509 *signer = sk_X509_value(signers.get(), 0);

    // Its chain, now, up to a trusted root; the certificate must be meant for
    // code signing.
    Owned<X509_STORE_CTX, X509_STORE_CTX_free> context(X509_STORE_CTX_new());
    // The certificates carried in the signature only help to build the path to a root; trust comes
    // from `store` alone.
    if (!context || X509_STORE_CTX_init(context.get(), store.get(), signer, p7->d.sign->cert) != 1)
        return reason::badSignature;
    if (X509_verify_cert(context.get()) != 1) {
        const int error = X509_STORE_CTX_get_error(context.get());
        ERR_clear_error();
        return chainFailure(error);
    }
    // The flag must be tested as well: for a certificate without an extended key usage, OpenSSL
    // reports all usage bits set, and the second test alone would let it through.
    if (!(X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) ||
        !(X509_get_extended_key_usage(signer) & XKU_CODE_SIGN))
        return "le certificat de signature n’est pas destiné à la signature de programmes";

    // Without this test, any code-signing certificate under a trusted root would be enough.
    if (!sameSubject(*expected, subjectOf(signer)))
        return reason::otherPublisher;
    return std::nullopt;
}

} // namespace orvet::signing
