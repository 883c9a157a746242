#pragma once

#include "Utilities/Checksum/EvpDigest.h"

#include <cstdint>

// Result codes of the SHA-1 core, as in RFC 3174.
enum eShaResult
{
    shaSuccess = 0,
    shaNull = 1,          // a null context or buffer
    shaInputTooLong = 2,  // the message passed 2^64 bits
    shaStateError = 3,    // input after the result was taken
};

// The running state of one SHA-1 message.
struct SSha1Context
{
    CEvpDigest digest{CEvpDigest::EAlgorithm::SHA1};
    uint64_t lengthBits = 0;
    bool computed = false;
    int corrupted = shaSuccess;
    unsigned char result[20] = {};
};

// The SHA-1 core with the RFC 3174 reference behaviour: the result is taken
// once and then handed out again until the next Reset; input after that is a
// state error that sticks to the context.
class CSha1Core
{
public:
    static constexpr unsigned int kDigestSize = 20;

    int Reset(SSha1Context *context) const;
    int Input(SSha1Context *context, const unsigned char *data, unsigned int length) const;
    int Result(SSha1Context *context, unsigned char digest[kDigestSize]) const;
};
