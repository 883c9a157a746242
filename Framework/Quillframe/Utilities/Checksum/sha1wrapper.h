/*
 * The constructor, Update, ComputeHash and Reset share the one SHA-1 context held here, so the
 * order of calls on an object decides the hash.
 */
#pragma once

#include "Utilities/Checksum/Sha1Core.h"
#include "Utilities/Checksum/hashwrapper.h"

// SHA-1 (RFC 3174) behind the hashwrapper interface.
class sha1wrapper : public hashwrapper
{
public:
    sha1wrapper();

    std::string ComputeHash() override;
    std::string ToHexText(const unsigned char *digest) override;
    void Update(const unsigned char *data, unsigned int length) override;
    void Reset() override;
    std::string ExpectedTestHash() override;

private:
    CSha1Core m_sha1;
    SSha1Context m_context;
};
