/*
 * Keeps a random UUID in a small text file and gives back the same one on later calls.
 * ReadOrCreate accepts the stored text only if it trims to a well-formed identifier; otherwise it
 * moves the file aside, makes a new identifier and returns it once it has been written. The
 * callers supply the file names, so the same path serves each kind of identifier.
 */
#include "Networking/Services/attribution/VendorIdentifier.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "IO/File/FileReplacer.h"
#include "Platform/Shared/DebugStream.h"

#include <cctype>
#include <cstdint>
#include <memory>
#include <random>

namespace
{
// 32 hexadecimal digits and 4 dashes.
constexpr size_t kVendorIdLength = 36;
// Longer files are damaged whatever they hold; they are never read whole.
constexpr size_t kVendorIdFileLimit = 4096;

std::string TrimVendorIdText(const std::string &text)
{
    // Only the end is trimmed, such as a line feed left by an editor; leading white space stays
    // and makes the text malformed. The cast is needed because isspace is undefined for negative
    // char values.
    size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(0, end);
}

void KeepDamagedVendorId(CBaseFileIO &fileIO, const QXVendorIdentifier::SFiles &files)
{
    const CFilePolicy &policy = fileIO.m_documentPolicy;
    // Tries the plain damaged name, then the same name with ".1", ".2" and so on up to ".99". A
    // failed rename is only logged, and the caller goes on to store a new identifier either way.
    std::string aside = files.damagedName;
    for (int number = 1; fileIO.FileExists(aside, policy) && number < 100; ++number)
        aside = std::string(files.damagedName) + "." + std::to_string(number);
    if (!fileIO.FileRename(files.fileName, aside, policy))
        QX_PRINT("The damaged %s file could not be kept aside as '%s'", files.what, aside.c_str());
}
} // namespace

bool QXVendorIdentifier::IsWellFormed(const std::string &identifier)
{
    if (identifier.size() != kVendorIdLength)
        return false;
    for (size_t at = 0; at < identifier.size(); ++at)
    {
        // The dashes follow from the 8-4-4-4-12 grouping: 8, then 8+1+4 = 13, 18 and 23.
        // Upper-case digits pass too, although MakeIdentifier writes lower case.
        const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
        if (dash ? identifier[at] != '-' : !std::isxdigit(static_cast<unsigned char>(identifier[at])))
            return false;
    }
    return true;
}

bool QXVendorIdentifier::ReadStored(const std::string &text, std::string &out)
{
    out.clear();
    const std::string trimmed = TrimVendorIdText(text);
    if (!IsWellFormed(trimmed))
        return false;
    out = trimmed;
    return true;
}

std::string QXVendorIdentifier::MakeIdentifier()
{
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    uint8_t bytes[16];
    for (int at = 0; at < 16; at += 8)
    {
        const uint64_t value = generator();
        for (int bit = 0; bit < 8; ++bit)
            bytes[at + bit] = static_cast<uint8_t>(value >> (bit * 8));
    }
    // Sets the version (4) and variant bits that mark a random UUID and leaves the other bits
    // random: 0x5A in byte 6 becomes 0x4A, 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static const char *const kDigits = "0123456789abcdef";
    std::string text;
    for (int at = 0; at < 16; ++at)
    {
        if (at == 4 || at == 6 || at == 8 || at == 10)
            text += '-';
        text += kDigits[bytes[at] >> 4];
        text += kDigits[bytes[at] & 0x0F];
    }
    return text;
}

ResultOrError<std::string> QXVendorIdentifier::ReadOrCreate(CBaseFileIO &fileIO, const SFiles &files)
{
    const CFilePolicy &policy = fileIO.m_documentPolicy;
    if (fileIO.FileExists(files.fileName, policy))
    {
        std::string text;
        {
            // When the file cannot be opened or is over the limit, text stays empty and takes the
            // damaged path below. The inner block releases the file before it may be renamed.
            std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(files.fileName, policy, Read));
            if (file && file->GetFileLength() <= kVendorIdFileLimit)
                file->ReadString(text);
        }
        std::string stored;
        if (ReadStored(text, stored))
            return ResultOrError<std::string>::Value(stored);
        QX_PRINT("The stored %s is damaged; it is kept aside and a new one made", files.what);
        KeepDamagedVendorId(fileIO, files);
    }
    const std::string made = MakeIdentifier();
    // An identifier that could not be stored is not returned, since the next call would make a
    // different one.
    const SFileIOResult written = ReplaceFileContent(fileIO, files.fileName, files.temporaryName, policy, made);
    if (written.code != 0)
        return ResultOrError<std::string>::Error(std::string("the ") + files.what + " could not be stored: " +
                                                 written.message);
    return ResultOrError<std::string>::Value(made);
}
