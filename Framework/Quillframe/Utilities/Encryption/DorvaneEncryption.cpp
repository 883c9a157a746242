#include "Utilities/Encryption/DorvaneEncryption.h"

#include <cstdint>

// Each byte is XORed with a keystream byte from a fixed linear congruential
// sequence, rotated left by three bits and added to the previous output byte,
// so equal plain bytes do not show as equal scrambled bytes.
namespace
{
constexpr uint32_t kSeed = 0x5A17C0DEu;
constexpr uint32_t kMultiplier = 1664525u;
constexpr uint32_t kIncrement = 1013904223u;
constexpr uint8_t kFirstChain = 0xA5u;

uint8_t NextKey(uint32_t &state)
{
    state = state * kMultiplier + kIncrement;
    return static_cast<uint8_t>(state >> 24);
}

uint8_t RotateLeft3(uint8_t value)
{
    return static_cast<uint8_t>((value << 3) | (value >> 5));
}

uint8_t RotateRight3(uint8_t value)
{
    return static_cast<uint8_t>((value >> 3) | (value << 5));
}
}

CDorvaneEncryption::CDorvaneEncryption()
    : IEncryption("DorvaneEncryption", kType)
{
}

void CDorvaneEncryption::Encrypt(void *data, size_t length)
{
    auto *bytes = static_cast<uint8_t *>(data);
    uint32_t state = kSeed;
    uint8_t chain = kFirstChain;
    for (size_t i = 0; i < length; ++i)
    {
        chain = static_cast<uint8_t>(RotateLeft3(bytes[i] ^ NextKey(state)) + chain);
        bytes[i] = chain;
    }
}

void CDorvaneEncryption::Decrypt(void *data, size_t length)
{
    auto *bytes = static_cast<uint8_t *>(data);
    uint32_t state = kSeed;
    uint8_t chain = kFirstChain;
    for (size_t i = 0; i < length; ++i)
    {
        const uint8_t scrambled = bytes[i];
        bytes[i] = static_cast<uint8_t>(RotateRight3(static_cast<uint8_t>(scrambled - chain)) ^ NextKey(state));
        chain = scrambled;
    }
}
