#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A certificate and its private key, both PEM.
struct STestIdentity
{
    std::string certificatePem;
    std::string keyPem;
};

// A certificate authority made at run time (or read back from what one made), for loopback TLS servers. Times are
// seconds since 1970: the authority holds for kAuthorityLifetimeSeconds, a server certificate for
// kLifetimeSeconds, both from kBackdateSeconds before they are made (a client whose clock is behind still takes
// them), and a server renews its certificate kRenewBeforeSeconds before it ends.
class CTestCertificateAuthority
{
public:
    static constexpr int64_t kDaySeconds = 24 * 3600;
    static constexpr int64_t kBackdateSeconds = 2 * kDaySeconds;
    static constexpr int64_t kLifetimeSeconds = 30 * kDaySeconds;
    static constexpr int64_t kRenewBeforeSeconds = 15 * kDaySeconds;
    static constexpr int64_t kAuthorityLifetimeSeconds = 10 * 365 * kDaySeconds;

    // A new authority, made now (the system's clock) or at the time given.
    CTestCertificateAuthority();
    explicit CTestCertificateAuthority(int64_t now);
    ~CTestCertificateAuthority();
    CTestCertificateAuthority(const CTestCertificateAuthority &) = delete;
    CTestCertificateAuthority &operator=(const CTestCertificateAuthority &) = delete;

    // The authority an earlier one wrote out (GetIdentity), null with the reason when it does not read, its key is
    // not its certificate's, it is no authority, or it holds for less than a year from now on.
    static std::unique_ptr<CTestCertificateAuthority> Read(const STestIdentity &identity, int64_t now,
                                                           std::string &error);
    static constexpr int64_t kLeastAuthorityRemainSeconds = 365 * kDaySeconds;

    const std::string &GetCertificatePem() const { return m_identity.certificatePem; }
    // The certificate and its key, to be kept where only the user may read.
    const STestIdentity &GetIdentity() const { return m_identity; }
    // Writes the authority's certificate to a new file "/tmp/<prefix>XXXXXX" for a client to trust; its path,
    // or "" when it could not be written whole. The caller removes it.
    std::string WriteCertificateFile(const std::string &prefix) const;
    // A server certificate signed by this authority; subjectAltName as in "IP:127.0.0.1". Made now, or at the
    // time given.
    STestIdentity Issue(const std::string &subjectAltName) const;
    STestIdentity Issue(const std::string &subjectAltName, int64_t now) const;
    // A server certificate that signs itself.
    static STestIdentity MakeSelfSigned(const std::string &subjectAltName);
    // When the PEM certificate ends (seconds since 1970); 0 when it does not read.
    static int64_t EndOf(const std::string &certificatePem);

private:
    explicit CTestCertificateAuthority(STestIdentity identity) : m_identity(std::move(identity)) {}

    STestIdentity m_identity;
};
