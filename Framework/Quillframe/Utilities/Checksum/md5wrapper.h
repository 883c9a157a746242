/*
 * Each object keeps a single running MD5 context, so it hashes one message at a time and
 * interleaved messages need separate objects.
 */
#pragma once

#include "Utilities/Checksum/Md5Core.h"
#include "Utilities/Checksum/hashwrapper.h"

// MD5 (RFC 1321) behind the hashwrapper interface.
class md5wrapper : public hashwrapper
{
public:
    md5wrapper();

    std::string ComputeHash() override;
    std::string ToHexText(const unsigned char *digest) override;
    void Update(const unsigned char *data, unsigned int length) override;
    void Reset() override;
    std::string ExpectedTestHash() override;

private:
    CMd5Core m_md5;
    SMd5Context m_context;
};
