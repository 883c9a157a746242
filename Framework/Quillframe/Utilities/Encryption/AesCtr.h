#pragma once

#include <memory>

struct evp_cipher_ctx_st;

// AES-128 in counter mode (NIST SP 800-38A) for the save modules' records.
// The block cipher is libcrypto's; the counter handling is ours: the counter
// block is one 128-bit big-endian number whose carry past byte 0 is lost.
struct AesCtrContext
{
    struct SCipherDeleter
    {
        void operator()(evp_cipher_ctx_st *handle) const;
    };

    // The expanded key, ready to encrypt counter blocks.
    std::unique_ptr<evp_cipher_ctx_st, SCipherDeleter> cipher;
    unsigned char counter[16] = {};
};

// Expands the key and copies the counter block.
void AesCtrInit(AesCtrContext &context, const unsigned char key[16], const unsigned char counter[16]);

// Encrypts or decrypts (the same operation) length bytes in place. Every call
// starts a fresh keystream block; the counter keeps its advanced value, so a
// whole record must go through in one call.
void AesCtrXcrypt(AesCtrContext &context, unsigned char *data, unsigned int length);

// Fills a fresh random initial counter block from the system's random source.
bool AesCtrRandomCounter(unsigned char counter[16]);
