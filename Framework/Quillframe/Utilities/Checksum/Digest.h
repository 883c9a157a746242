#pragma once

#include <cstdint>
#include <string>

// 32 lower-case hexadecimal digits of the MD5 of the text's bytes.
std::string Md5Hex(const std::string &text);

// HMAC-SHA1 (RFC 2104) with the given block size (64 for SHA-1 proper) as 40
// lower-case hexadecimal digits. A key longer than the block is hashed first.
std::string HmacSha1Hex(const std::string &key, const std::string &message, unsigned int blockSize);

// The digest stored with cached and transferred files: the MD5 of the text's
// MD5 between two fixed marker texts, so that only this program's own files
// match.
std::string SaltedFileDigest(const std::string &text);

// Two lower-case hexadecimal digits per byte.
std::string BytesToHex(const void *bytes, unsigned int length);

// Each pair of characters as one byte (a final odd character alone). Parsing a
// pair stops at its first non-hexadecimal character, so "zz" gives 0.
std::string HexToBytes(const std::string &hex);

// The text read as a hexadecimal number; 0 when nothing can be read.
uint64_t HexToUInt64(const std::string &text);
