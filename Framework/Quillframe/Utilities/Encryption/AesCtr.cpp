/*
 * Encrypts and decrypts by XORing data with a keystream made from encrypted counter blocks.
 * AesCtrInit must come first, as it stores the expanded key and starting counter in the context;
 * AesCtrXcrypt then advances that counter as it works through the data. AesCtrRandomCounter can
 * supply the starting block. Decryption needs the same key and starting counter as encryption did.
 */
#include "Utilities/Encryption/AesCtr.h"

#include "Platform/Shared/DebugStream.h"

#include <openssl/evp.h>

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
constexpr unsigned int kBlockSize = 16;
// Counter blocks encrypted per libcrypto call.
constexpr unsigned int kBlocksPerBatch = 64;

// Adds one from the last byte upwards, carrying on only while a byte wraps to zero: an ending of
// 00 FF becomes 01 00. A block of all FF becomes all zero.
void IncrementCounter(unsigned char counter[kBlockSize])
{
    for (int i = kBlockSize - 1; i >= 0; --i)
    {
        if (++counter[i] != 0)
            break;
    }
}
}

void AesCtrContext::SCipherDeleter::operator()(evp_cipher_ctx_st *handle) const
{
    EVP_CIPHER_CTX_free(handle);
}

void AesCtrInit(AesCtrContext &context, const unsigned char key[16], const unsigned char counter[16])
{
    std::memcpy(context.counter, counter, kBlockSize);
    context.cipher.reset(EVP_CIPHER_CTX_new());
    // Counter mode only ever encrypts single counter blocks: ECB without padding.
    if (!context.cipher || EVP_EncryptInit_ex(context.cipher.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.cipher.get(), 0) != 1)
    {
        QX_PRINT("Unable to set up the AES-128 key schedule");
        // Init returns nothing, so the null cipher is how AesCtrXcrypt learns that set-up failed.
        context.cipher.reset();
    }
}

void AesCtrXcrypt(AesCtrContext &context, unsigned char *data, unsigned int length)
{
    if (data == nullptr || length == 0)
        return;
    if (!context.cipher)
    {
        QX_PRINT("AES counter mode used without a key");
        return;
    }

    unsigned char counters[kBlocksPerBatch * kBlockSize];
    unsigned char keystream[kBlocksPerBatch * kBlockSize];
    unsigned int done = 0;
    while (done < length)
    {
        const unsigned int bytes = std::min(length - done, kBlocksPerBatch * kBlockSize);
        // Rounds up, so a partial block uses a whole counter value. For 1030 bytes, the first pass
        // takes 1024 bytes with 64 blocks and the second takes 6 bytes with one block, moving the
        // counter on by 65.
        const unsigned int blocks = (bytes + kBlockSize - 1) / kBlockSize;
        for (unsigned int b = 0; b < blocks; ++b)
        {
            std::memcpy(counters + b * kBlockSize, context.counter, kBlockSize);
            IncrementCounter(context.counter);
        }
        int produced = 0;
        // With padding off and whole blocks as input, all output arrives from this call and no
        // final call is needed.
        if (EVP_EncryptUpdate(context.cipher.get(), keystream, &produced, counters, static_cast<int>(blocks * kBlockSize)) != 1 ||
            produced != static_cast<int>(blocks * kBlockSize))
        {
            QX_PRINT("AES-128 block encryption failed");
            return;
        }
        for (unsigned int i = 0; i < bytes; ++i)
            data[done + i] ^= keystream[i];
        done += bytes;
    }
}

bool AesCtrRandomCounter(unsigned char counter[16])
{
    size_t filled = 0;
    while (filled < kBlockSize)
    {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from what is already filled.
        const ssize_t got = getrandom(counter + filled, kBlockSize - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            QX_PRINT("Unable to read the system random source: %s", std::strerror(errno));
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}
