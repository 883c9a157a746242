/*
 * Feeds one MD5 run from Update to ComputeHash, which finishes it and returns the digest as
 * hexadecimal text.
 */
#include "Utilities/Checksum/md5wrapper.h"

#include "Utilities/Checksum/Digest.h"

md5wrapper::md5wrapper()
{
    Reset();
}

// The context is not reset here, so a further message needs Reset first; the constructor does it
// for the first.
std::string md5wrapper::ComputeHash()
{
    unsigned char digest[CMd5Core::kDigestSize];
    m_md5.Final(digest, m_context);
    return ToHexText(digest);
}

std::string md5wrapper::ToHexText(const unsigned char *digest)
{
    return BytesToHex(digest, CMd5Core::kDigestSize);
}

void md5wrapper::Update(const unsigned char *data, unsigned int length)
{
    m_md5.Update(m_context, data, length);
}

void md5wrapper::Reset()
{
    m_md5.Init(m_context);
}

std::string md5wrapper::ExpectedTestHash()
{
    return "9e107d9d372bb6826bd81d3542a419d6";
}
