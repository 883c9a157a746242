/*
 * Computes a salted digest of the data archive, reads the expected one from its companion file and
 * reduces a mismatch to a number. Both files are opened through the same asset policy. The
 * functions do not call each other: a caller passes the results of ComputeDigest and
 * ReadExpectedDigest to BundleErrorCode.
 */
#include "Game/App/DataArchive.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Checksum/Md5Core.h"
#include "Utilities/Strings/StringHelper.h"

#include <memory>

namespace
{
constexpr std::size_t kReadChunk = 1024;
constexpr std::size_t kDigestLength = 32;
// The expected digest starts this many characters after the third line feed.
constexpr std::size_t kDigestOffset = 14;
}

namespace DataArchive
{
std::string GetPassword()
{
    // The cast makes the argument match "%llX" whatever type std::uint64_t is on the platform.
    return StringHelper::Format("%016llX", static_cast<unsigned long long>(kKeyNumber));
}

std::string ComputeDigest(CBaseFileIO &fileIO)
{
    CMd5Core md5;
    SMd5Context context;
    md5.Init(context);
    std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(kArchiveName, fileIO.m_assetPolicy, Read));
    if (!file)
        return kCannotOpen;
    unsigned char chunk[kReadChunk];
    // Reads in chunks, so memory use stays fixed whatever the archive's size; a read of 0 bytes
    // ends the loop.
    for (;;)
    {
        const uint64_t read = file->ReadBytes(chunk, sizeof(chunk));
        if (read == 0)
            break;
        md5.Update(context, chunk, static_cast<unsigned int>(read));
    }
    file.reset();
    unsigned char digest[CMd5Core::kDigestSize];
    md5.Final(digest, context);
    // The archive's MD5 goes in as hexadecimal text, not raw bytes, and zero padding fixes the
    // other widths: 8 + 16 + 32 + 8 characters.
    const std::string salted =
        StringHelper::Format("%08x%016llx%s%08x", static_cast<unsigned>(kPrefixSalt),
                             static_cast<unsigned long long>(kKeyNumber), BytesToHex(digest, sizeof(digest)).c_str(),
                             static_cast<unsigned>(kSuffixSalt));
    return Md5Hex(salted);
}

std::string ReadExpectedDigest(CBaseFileIO &fileIO)
{
    std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(kDigestFileName, fileIO.m_assetPolicy, Read));
    if (!file)
        return {};
    std::string text;
    if (!file->ReadString(text))
        return {};
    std::size_t position = std::string::npos;
    for (int lineFeed = 0; lineFeed < 3; ++lineFeed)
    {
        // Each search starts one past the previous hit. With line feeds at 1, 3 and 5, position
        // ends at 5, the value starts at 19 and the text needs at least 51 characters.
        position = text.find('\n', position == std::string::npos ? 0 : position + 1);
        if (position == std::string::npos)
            return {};
    }
    // A file that ends before the value holds no expected digest.
    if (text.size() < position + kDigestOffset + kDigestLength)
        return {};
    return text.substr(position + kDigestOffset, kDigestLength);
}

std::uint64_t BundleErrorCode(const std::string &computed, const std::string &expected)
{
    // The length test keeps substr below from throwing: kCannotOpen has 23 characters, and the
    // last 8 digits start at 24.
    if (computed == expected || computed.size() < kDigestLength)
        return 0;
    return HexToUInt64(computed.substr(kDigestLength - 8, 8));
}
}
