#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;

// The game's data archive "Assets/data.jet" (a zip whose entries are enciphered with the key number's
// 16 upper-case hexadecimal digits) and its expected digest in "Assets/data.qxz". tools/make_screens.py
// reads these three values from this file, so the archive it writes and the game agree.
namespace DataArchive
{
inline constexpr const char *kArchiveName = "Assets/data.jet";
inline constexpr const char *kDigestFileName = "Assets/data.qxz";
inline constexpr std::uint64_t kKeyNumber = 0x5A17C3E98B204D6FULL;
inline constexpr std::uint32_t kPrefixSalt = 0x3C9E17A5u;
inline constexpr std::uint32_t kSuffixSalt = 0xD2468B0Fu;
inline constexpr const char *kCannotOpen = "Couldn't open data file";

// "%016llX" of the key number.
std::string GetPassword();
// MD5 of prefix salt, key number, the archive's MD5 and suffix salt in lower-case hexadecimal (64
// characters); kCannotOpen when the archive cannot be opened through the "Asset" policy.
std::string ComputeDigest(CBaseFileIO &fileIO);
// The 32 characters that start 14 after the third line feed of the digest file; "" when the file cannot
// be opened or is too short to hold them.
std::string ReadExpectedDigest(CBaseFileIO &fileIO);
// 0 when the digests are equal; otherwise the value of the computed digest's last 8 hexadecimal digits.
std::uint64_t BundleErrorCode(const std::string &computed, const std::string &expected);
}
