/*
 * Runs one MD5 or SHA-1 message at a time on a libcrypto context that the object owns and frees.
 * The constructor starts the first message; while m_running is false, Update and Finish fail
 * without touching the context until a Restart succeeds.
 */
#include "Utilities/Checksum/EvpDigest.h"

#include "Platform/Shared/DebugStream.h"

#include <openssl/evp.h>

void CEvpDigest::SContextDeleter::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

CEvpDigest::CEvpDigest(EAlgorithm algorithm)
    : m_algorithm(algorithm)
    , m_context(EVP_MD_CTX_new())
{
    Restart();
}

CEvpDigest::~CEvpDigest() = default;

bool CEvpDigest::Restart()
{
    const EVP_MD *type = m_algorithm == EAlgorithm::MD5 ? EVP_md5() : EVP_sha1();
    m_running = m_context && EVP_DigestInit_ex(m_context.get(), type, nullptr) == 1;
    if (!m_running)
        QX_PRINT("Unable to start a message digest");
    return m_running;
}

bool CEvpDigest::Update(const void *data, size_t length)
{
    if (!m_running)
        return false;
    // Empty input succeeds here, so data may be null when length is 0.
    if (length == 0)
        return true;
    return EVP_DigestUpdate(m_context.get(), data, length) == 1;
}

bool CEvpDigest::Finish(unsigned char *digest)
{
    if (!m_running)
        return false;
    // Cleared first, so the message is over even when finalising fails.
    m_running = false;
    return EVP_DigestFinal_ex(m_context.get(), digest, nullptr) == 1;
}

size_t CEvpDigest::Size() const
{
    return m_algorithm == EAlgorithm::MD5 ? 16 : 20;
}
