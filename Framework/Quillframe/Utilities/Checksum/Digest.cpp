/*
 * Turns text into hexadecimal MD5, HMAC-SHA1 and salted digests, and converts between raw bytes,
 * hexadecimal text and numbers. MD5 and plain SHA-1 run through the engine's cores with a context
 * on the stack, so calls share no state. HMAC takes one of two routes by block size, and both end
 * in BytesToHex.
 */
#include "Utilities/Checksum/Digest.h"

#include "Utilities/Checksum/Md5Core.h"
#include "Utilities/Checksum/Sha1Core.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>
#include <sstream>

namespace
{
// Fixed markers around the inner digest of SaltedFileDigest (15 and 14
// characters). Cached files on every device were stamped with these.
constexpr char kFileDigestLead[] = "qf-file-digest:";
constexpr char kFileDigestTrail[] = ":qf-file-check";
static_assert(sizeof(kFileDigestLead) - 1 == 15 && sizeof(kFileDigestTrail) - 1 == 14);

constexpr unsigned int kSha1BlockSize = 64;

// Returns the 20 raw digest bytes, not hexadecimal, because the HMAC steps feed them back in as
// data.
std::string Sha1Bytes(const std::string &data)
{
    CSha1Core sha1;
    SSha1Context context;
    sha1.Reset(&context);
    sha1.Input(&context, reinterpret_cast<const unsigned char *>(data.data()), static_cast<unsigned int>(data.size()));
    unsigned char digest[CSha1Core::kDigestSize] = {};
    sha1.Result(&context, digest);
    return std::string(reinterpret_cast<const char *>(digest), sizeof(digest));
}

// RFC 2104 spelled out, for block sizes libcrypto's HMAC does not take.
std::string HmacSha1WithBlock(std::string key, const std::string &message, unsigned int blockSize)
{
    // Hashing comes before padding: with block size 128, a 200-byte key shrinks to 20 bytes and
    // then gets 108 zeros, while a 128-byte key passes unchanged.
    if (key.size() > blockSize)
        key = Sha1Bytes(key);
    if (key.size() < blockSize)
        key.resize(blockSize, '\0');

    std::string inner = key;
    std::string outer = key;
    for (size_t i = 0; i < key.size(); ++i)
    {
        inner[i] = static_cast<char>(inner[i] ^ 0x36);
        outer[i] = static_cast<char>(outer[i] ^ 0x5C);
    }
    // The inner digest must be complete before the outer one can take it in; each message starts
    // with its own masked key block.
    return Sha1Bytes(outer + Sha1Bytes(inner + message));
}
}

std::string Md5Hex(const std::string &text)
{
    CMd5Core md5;
    SMd5Context context;
    md5.Init(context);
    md5.Update(context, reinterpret_cast<const unsigned char *>(text.data()), static_cast<unsigned int>(text.size()));
    unsigned char digest[CMd5Core::kDigestSize];
    md5.Final(digest, context);
    return BytesToHex(digest, sizeof(digest));
}

std::string HmacSha1Hex(const std::string &key, const std::string &message, unsigned int blockSize)
{
    if (blockSize != kSha1BlockSize)
    {
        const std::string mac = HmacSha1WithBlock(key, message, blockSize);
        return BytesToHex(mac.data(), static_cast<unsigned int>(mac.size()));
    }

    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    // A libcrypto failure reaches the caller as an empty string.
    if (HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char *>(message.data()),
             message.size(), mac, &macLength) == nullptr)
        return std::string();
    return BytesToHex(mac, macLength);
}

std::string SaltedFileDigest(const std::string &text)
{
    // The inner MD5 enters as its 32 hexadecimal digits, so the outer MD5 hashes 15 + 32 + 14 = 61
    // characters whatever the text's length.
    return Md5Hex(kFileDigestLead + Md5Hex(text) + kFileDigestTrail);
}

std::string BytesToHex(const void *bytes, unsigned int length)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto *in = static_cast<const unsigned char *>(bytes);
    std::string hex(static_cast<size_t>(length) * 2, '0');
    for (unsigned int i = 0; i < length; ++i)
    {
        // High half first: 0xAF becomes "af".
        hex[2 * i] = kDigits[in[i] >> 4];
        hex[2 * i + 1] = kDigits[in[i] & 0x0F];
    }
    return hex;
}

std::string HexToBytes(const std::string &hex)
{
    std::string bytes;
    bytes.reserve(hex.size() / 2 + 1);
    // "abc" gives 0xAB and then 0x0C, since substr shortens the last piece; empty text gives no
    // bytes.
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        const std::string pair = hex.substr(i, 2);
        bytes.push_back(static_cast<char>(std::strtoul(pair.c_str(), nullptr, 16)));
    }
    return bytes;
}

uint64_t HexToUInt64(const std::string &text)
{
    std::istringstream stream(text);
    uint64_t value = 0;
    // Reading stops at the first character that does not fit, so "1fz" gives 31; a number beyond
    // 64 bits fails and also gives 0.
    if (!(stream >> std::hex >> value))
        return 0;
    return value;
}
