#pragma once

#include <string>

// A certificate and its private key, both PEM.
struct STestIdentity
{
    std::string certificatePem;
    std::string keyPem;
};

// A throwaway certificate authority made at run time, for loopback TLS servers.
class CTestCertificateAuthority
{
public:
    CTestCertificateAuthority();
    ~CTestCertificateAuthority();
    CTestCertificateAuthority(const CTestCertificateAuthority &) = delete;
    CTestCertificateAuthority &operator=(const CTestCertificateAuthority &) = delete;

    const std::string &GetCertificatePem() const { return m_identity.certificatePem; }
    // Writes the authority's certificate to a new file "/tmp/<prefix>XXXXXX" for a client to trust; its path,
    // or "" when it could not be written whole. The caller removes it.
    std::string WriteCertificateFile(const std::string &prefix) const;
    // A server certificate signed by this authority; subjectAltName as in "IP:127.0.0.1".
    STestIdentity Issue(const std::string &subjectAltName) const;
    // A server certificate that signs itself.
    static STestIdentity MakeSelfSigned(const std::string &subjectAltName);

private:
    STestIdentity m_identity;
};
