/*
 * Runs SHA-1 over the bytes given to Update and returns the digest as hexadecimal text; Reset
 * comes before each further message.
 */
#include "Utilities/Checksum/sha1wrapper.h"

#include "Utilities/Checksum/Digest.h"

sha1wrapper::sha1wrapper()
{
    Reset();
}

std::string sha1wrapper::ComputeHash()
{
    // The zeros keep the text defined should Result leave the buffer unwritten.
    unsigned char digest[CSha1Core::kDigestSize] = {};
    m_sha1.Result(&m_context, digest);
    return ToHexText(digest);
}

std::string sha1wrapper::ToHexText(const unsigned char *digest)
{
    return BytesToHex(digest, CSha1Core::kDigestSize);
}

void sha1wrapper::Update(const unsigned char *data, unsigned int length)
{
    m_sha1.Input(&m_context, data, length);
}

void sha1wrapper::Reset()
{
    m_sha1.Reset(&m_context);
}

std::string sha1wrapper::ExpectedTestHash()
{
    return "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12";
}
