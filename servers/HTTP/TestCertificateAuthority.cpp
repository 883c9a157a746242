/*
 * Makes P-256 keys and X.509 certificates with OpenSSL: an authority, server certificates it
 * signs, and ones that sign themselves. All three go through MakeCertificate, where a null issuer
 * means self-signed. The object keeps its identity only as PEM text, which Issue parses again on
 * each call, so no OpenSSL object outlives a method. The helpers report failure by throwing from
 * Require; Read turns that into its error text, while the constructors, Issue and MakeSelfSigned
 * let it reach the caller.
 */
#include "servers/HTTP/TestCertificateAuthority.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/rand.h>

#include <unistd.h>

#include <ctime>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
// As a unique_ptr deleter it also frees the key when a later Require throws.
struct SFreeKey
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct SFreeCertificate
{
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
using tKey = std::unique_ptr<EVP_PKEY, SFreeKey>;
using tCertificate = std::unique_ptr<X509, SFreeCertificate>;

// The text names the step that failed and ends up in Read's reason, as in "it does not read
// (PEM_read_bio_X509)".
void Require(bool condition, const char *what)
{
    if (!condition)
        throw std::runtime_error(what);
}

tKey MakeKey()
{
    tKey key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "EVP_EC_gen");
    return key;
}

// The value is in OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. X509_add_ext stores a copy, so the extension made here is still ours to free.
void AddExtension(X509 *certificate, X509V3_CTX *context, int nid, const std::string &value)
{
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, context, nid, value.c_str());
    Require(extension != nullptr, "X509V3_EXT_conf_nid");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A random positive serial: certificates of one authority made by runs of different processes differ.
void SetRandomSerial(X509 *certificate)
{
    unsigned char bytes[16];
    Require(RAND_bytes(bytes, sizeof(bytes)) == 1, "RAND_bytes");
    // The bytes are read as a big-endian number. Clearing the top bit keeps its encoding at 16
    // bytes, and setting the lowest bit keeps the first byte from being zero: 0x80 becomes 0x01,
    // 0xff becomes 0x7f.
    bytes[0] &= 0x7f;
    bytes[0] |= 0x01;
    BIGNUM *number = BN_bin2bn(bytes, sizeof(bytes), nullptr);
    Require(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr,
            "serial number");
    BN_free(number);
}

// Signed by issuer, or by the subject itself when issuer is null; valid from backdate before now for lifetime.
tCertificate MakeCertificate(EVP_PKEY *subjectKey, const char *commonName, bool isAuthority,
                             const std::string &subjectAltName, X509 *issuer, EVP_PKEY *issuerKey, int64_t now,
                             int64_t lifetime)
{
    tCertificate certificate(X509_new());
    X509 *raw = certificate.get();
    // Versions count from zero, so 2 means X.509 v3, the one that allows extensions.
    X509_set_version(raw, 2);
    SetRandomSerial(raw);
    // Both ends are measured from now: a lifetime of 30 days splits into 30 days and 0 seconds
    // after it, and with the two days of backdating the certificate spans 32 days.
    time_t start = static_cast<time_t>(now);
    Require(X509_time_adj_ex(X509_getm_notBefore(raw), 0, -static_cast<long>(CTestCertificateAuthority::kBackdateSeconds),
                             &start) != nullptr &&
                X509_time_adj_ex(X509_getm_notAfter(raw), static_cast<int>(lifetime / CTestCertificateAuthority::kDaySeconds),
                                 static_cast<long>(lifetime % CTestCertificateAuthority::kDaySeconds), &start) != nullptr,
            "X509_time_adj_ex");
    // The key must be set before the extensions, as the subject key identifier is a hash of it.
    X509_set_pubkey(raw, subjectKey);
    X509_NAME *name = X509_get_subject_name(raw);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1,
                               -1, 0);
    // When self-signed, name is the subject just filled in, so the common name has to be added
    // before this copy.
    X509_set_issuer_name(raw, issuer != nullptr ? X509_get_subject_name(issuer) : name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Tells the extension code whose key identifier to use as the authority's; a self-signed
    // certificate is its own issuer.
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : raw, raw, nullptr, nullptr, 0);
    AddExtension(raw, &context, NID_basic_constraints, isAuthority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExtension(raw, &context, NID_key_usage,
                 isAuthority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    // Must come before the authority key identifier: a self-signed certificate takes that one from
    // the identifier added here.
    AddExtension(raw, &context, NID_subject_key_identifier, "hash");
    AddExtension(raw, &context, NID_authority_key_identifier, "keyid:always");
    if (!isAuthority)
    {
        // Clients check the address they connect to against the alternative name. An authority
        // skips this branch, so the empty name its constructor passes is never parsed.
        AddExtension(raw, &context, NID_ext_key_usage, "serverAuth");
        AddExtension(raw, &context, NID_subject_alt_name, subjectAltName);
    }
    // Signing comes last because the signature covers every field and extension set above.
    // X509_sign returns the signature's size, hence the test for more than zero.
    Require(X509_sign(raw, issuerKey != nullptr ? issuerKey : subjectKey, EVP_sha256()) > 0, "X509_sign");
    return certificate;
}

std::string ToPem(X509 *certificate)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char *data = nullptr;
    // The data pointer leads into the BIO's own memory, so the string has to be copied out before
    // BIO_free.
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    return pem;
}

std::string ToPem(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase are given, so the key is written unencrypted.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    return pem;
}

tCertificate CertificateFromPem(const std::string &pem)
{
    // The BIO reads straight from pem without copying it, so pem must outlive it. It is freed
    // before Require, which may throw.
    BIO *bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    tCertificate certificate(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    Require(certificate != nullptr, "PEM_read_bio_X509");
    return certificate;
}

tKey KeyFromPem(const std::string &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    tKey key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    Require(key != nullptr, "PEM_read_bio_PrivateKey");
    return key;
}

int64_t SystemNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}
} // namespace

CTestCertificateAuthority::CTestCertificateAuthority() : CTestCertificateAuthority(SystemNow()) {}

CTestCertificateAuthority::CTestCertificateAuthority(int64_t now)
{
    tKey key = MakeKey();
    tCertificate certificate = MakeCertificate(key.get(), "Loopback Test Authority", true, "", nullptr, nullptr, now,
                                               kAuthorityLifetimeSeconds);
    m_identity = {ToPem(certificate.get()), ToPem(key.get())};
}

CTestCertificateAuthority::~CTestCertificateAuthority() = default;

std::unique_ptr<CTestCertificateAuthority> CTestCertificateAuthority::Read(const STestIdentity &identity, int64_t now,
                                                                           std::string &error)
{
    try
    {
        const tCertificate certificate = CertificateFromPem(identity.certificatePem);
        const tKey key = KeyFromPem(identity.keyPem);
        // X509_check_ca has several non-zero answers for kinds of authority, so only 0 refuses. By
        // the last test an authority made for 3650 days can be read back until 3285 days after it
        // was made, when 365 are left.
        if (X509_check_private_key(certificate.get(), key.get()) != 1)
            error = "its key is not its certificate's";
        else if (X509_check_ca(certificate.get()) == 0)
            error = "it is no certificate authority";
        else if (EndOf(identity.certificatePem) < now + kLeastAuthorityRemainSeconds)
            error = "it ends within a year";
        else
            return std::unique_ptr<CTestCertificateAuthority>(
                new CTestCertificateAuthority(STestIdentity {ToPem(certificate.get()), ToPem(key.get())}));
    }
    catch (const std::exception &failure)
    {
        error = std::string("it does not read (") + failure.what() + ")";
    }
    // Drops what the failed attempt left in the thread's OpenSSL error queue, where a later TLS
    // call could take it for its own error.
    ERR_clear_error();
    return nullptr;
}

int64_t CTestCertificateAuthority::EndOf(const std::string &certificatePem)
{
    BIO *bio = BIO_new_mem_buf(certificatePem.data(), static_cast<int>(certificatePem.size()));
    tCertificate certificate(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    ERR_clear_error();
    struct tm end {};
    if (certificate == nullptr || ASN1_TIME_to_tm(X509_get0_notAfter(certificate.get()), &end) != 1)
        return 0;
    // timegm takes the fields as UTC, which certificate times are in; mktime would shift them by
    // the local time zone.
    return static_cast<int64_t>(timegm(&end));
}

STestIdentity CTestCertificateAuthority::Issue(const std::string &subjectAltName) const
{
    return Issue(subjectAltName, SystemNow());
}

STestIdentity CTestCertificateAuthority::Issue(const std::string &subjectAltName, int64_t now) const
{
    const tCertificate authority = CertificateFromPem(m_identity.certificatePem);
    const tKey authorityKey = KeyFromPem(m_identity.keyPem);
    // Each call makes a fresh key, so two certificates for the same name never share one.
    tKey key = MakeKey();
    tCertificate certificate = MakeCertificate(key.get(), "loopback server", false, subjectAltName, authority.get(),
                                               authorityKey.get(), now, kLifetimeSeconds);
    return {ToPem(certificate.get()), ToPem(key.get())};
}

STestIdentity CTestCertificateAuthority::MakeSelfSigned(const std::string &subjectAltName)
{
    tKey key = MakeKey();
    tCertificate certificate = MakeCertificate(key.get(), "loopback server", false, subjectAltName, nullptr, nullptr,
                                               SystemNow(), kLifetimeSeconds);
    return {ToPem(certificate.get()), ToPem(key.get())};
}

std::string CTestCertificateAuthority::WriteCertificateFile(const std::string &prefix) const
{
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    // mkstemp writes the chosen name over the XXXXXX, so it needs a writable buffer that ends in a
    // null byte.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0)
        return std::string();
    const std::string &pem = m_identity.certificatePem;
    const ssize_t written = write(descriptor, pem.data(), pem.size());
    close(descriptor);
    // A short write counts as a failure too, and the partial file is removed so that no client
    // loads half a certificate.
    if (written != static_cast<ssize_t>(pem.size()))
    {
        unlink(path.data());
        return std::string();
    }
    return path.data();
}
