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
constexpr size_t kVendorIdLength = 36;
// Longer files are damaged whatever they hold; they are never read whole.
constexpr size_t kVendorIdFileLimit = 4096;

std::string TrimVendorIdText(const std::string &text)
{
    size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(0, end);
}

void KeepDamagedVendorId(CBaseFileIO &fileIO)
{
    const CFilePolicy &policy = fileIO.m_documentPolicy;
    std::string aside = QXVendorIdentifier::kDamagedName;
    for (int number = 1; fileIO.FileExists(aside, policy) && number < 100; ++number)
        aside = std::string(QXVendorIdentifier::kDamagedName) + "." + std::to_string(number);
    if (!fileIO.FileRename(QXVendorIdentifier::kFileName, aside, policy))
        QX_PRINT("The damaged device id file could not be kept aside as '%s'", aside.c_str());
}
} // namespace

bool QXVendorIdentifier::IsWellFormed(const std::string &identifier)
{
    if (identifier.size() != kVendorIdLength)
        return false;
    for (size_t at = 0; at < identifier.size(); ++at)
    {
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

ResultOrError<std::string> QXVendorIdentifier::ReadOrCreate(CBaseFileIO &fileIO)
{
    const CFilePolicy &policy = fileIO.m_documentPolicy;
    if (fileIO.FileExists(kFileName, policy))
    {
        std::string text;
        {
            std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(kFileName, policy, Read));
            if (file && file->GetFileLength() <= kVendorIdFileLimit)
                file->ReadString(text);
        }
        std::string stored;
        if (ReadStored(text, stored))
            return ResultOrError<std::string>::Value(stored);
        QX_PRINT("The stored device id is damaged; it is kept aside and a new one made");
        KeepDamagedVendorId(fileIO);
    }
    const std::string made = MakeIdentifier();
    const SFileIOResult written = ReplaceFileContent(fileIO, kFileName, kTemporaryName, policy, made);
    if (written.code != 0)
        return ResultOrError<std::string>::Error("the device id could not be stored: " + written.message);
    return ResultOrError<std::string>::Value(made);
}
