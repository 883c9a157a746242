/*
 * Forwards the MD5 steps to the context's digest, which carries all state between calls.
 */
#include "Utilities/Checksum/Md5Core.h"

#include <cstring>

void CMd5Core::Init(SMd5Context &context) const
{
    context.digest.Restart();
}

void CMd5Core::Update(SMd5Context &context, const unsigned char *data, unsigned int length) const
{
    if (data != nullptr)
        context.digest.Update(data, length);
}

void CMd5Core::Final(unsigned char digest[kDigestSize], SMd5Context &context) const
{
    // On failure the caller gets sixteen zero bytes, not leftover buffer contents.
    if (!context.digest.Finish(digest))
        std::memset(digest, 0, kDigestSize);
    context.digest.Restart();
}
