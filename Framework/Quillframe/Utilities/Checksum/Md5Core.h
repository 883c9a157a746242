#pragma once

#include "Utilities/Checksum/EvpDigest.h"

// The running state of one MD5 message (RFC 1321).
struct SMd5Context
{
    CEvpDigest digest{CEvpDigest::EAlgorithm::MD5};
};

// The MD5 core: init, update and final steps over a context. It holds no data
// of its own; every message lives in its context.
class CMd5Core
{
public:
    static constexpr unsigned int kDigestSize = 16;

    void Init(SMd5Context &context) const;
    void Update(SMd5Context &context, const unsigned char *data, unsigned int length) const;
    // Writes the 16-byte digest and wipes the context, which then holds a
    // fresh empty message.
    void Final(unsigned char digest[kDigestSize], SMd5Context &context) const;
};
