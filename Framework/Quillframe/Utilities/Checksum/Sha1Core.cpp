/*
 * Keeps a bit count, a finished flag, an error code and the digest in the context around the
 * running SHA-1. State and length errors stay there until Reset and make Result return them
 * instead of a digest; null arguments are reported without being stored.
 */
#include "Utilities/Checksum/Sha1Core.h"

#include <cstring>

int CSha1Core::Reset(SSha1Context *context) const
{
    if (context == nullptr)
        return shaNull;
    context->lengthBits = 0;
    context->computed = false;
    context->corrupted = shaSuccess;
    std::memset(context->result, 0, sizeof(context->result));
    context->digest.Restart();
    return shaSuccess;
}

int CSha1Core::Input(SSha1Context *context, const unsigned char *data, unsigned int length) const
{
    // Comes before the other checks, so an empty input succeeds even with null pointers or after
    // the result was taken.
    if (length == 0)
        return shaSuccess;
    if (context == nullptr || data == nullptr)
        return shaNull;
    if (context->computed)
    {
        context->corrupted = shaStateError;
        return shaStateError;
    }
    if (context->corrupted != shaSuccess)
        return context->corrupted;

    const uint64_t addedBits = static_cast<uint64_t>(length) * 8;
    // Compared by subtraction because the sum itself could wrap round unseen.
    if (context->lengthBits > UINT64_MAX - addedBits)
    {
        context->corrupted = shaInputTooLong;
        return shaSuccess;
    }
    context->lengthBits += addedBits;
    context->digest.Update(data, length);
    return shaSuccess;
}

int CSha1Core::Result(SSha1Context *context, unsigned char digest[kDigestSize]) const
{
    if (context == nullptr || digest == nullptr)
        return shaNull;
    if (context->corrupted != shaSuccess)
        return context->corrupted;
    // Finishing ends the running digest, so it happens once; repeat calls copy the stored bytes.
    if (!context->computed)
    {
        if (!context->digest.Finish(context->result))
            std::memset(context->result, 0, sizeof(context->result));
        context->computed = true;
    }
    std::memcpy(digest, context->result, kDigestSize);
    return shaSuccess;
}
