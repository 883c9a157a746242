#pragma once

#include <cstddef>
#include <memory>

struct evp_md_ctx_st;

// One running message digest computed by libcrypto. The engine's MD5 and
// SHA-1 cores keep their published interfaces on top of it.
class CEvpDigest
{
public:
    enum class EAlgorithm
    {
        MD5,
        SHA1,
    };

    explicit CEvpDigest(EAlgorithm algorithm);
    ~CEvpDigest();
    CEvpDigest(const CEvpDigest &) = delete;
    CEvpDigest &operator=(const CEvpDigest &) = delete;

    // Starts a new message; false only when libcrypto fails.
    bool Restart();
    bool Update(const void *data, size_t length);
    // Writes Size() bytes and ends the message; Restart begins the next one.
    bool Finish(unsigned char *digest);
    size_t Size() const;

private:
    struct SContextDeleter
    {
        void operator()(evp_md_ctx_st *context) const;
    };

    EAlgorithm m_algorithm;
    std::unique_ptr<evp_md_ctx_st, SContextDeleter> m_context;
    bool m_running = false;
};
