#include "servers/ServersIdentity.h"

#include "servers/HTTP/TestCertificateAuthority.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileReplacer.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
constexpr int kVersion = 1;
constexpr const char *kSecretAlphabet = "0123456789ABCDEF";
constexpr size_t kSecretLength = 16;
constexpr const char *kSaltAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr size_t kSaltLength = 22;
constexpr const char *kTemporaryPrefix = "Temp";

bool IsOf(const std::string &text, const char *alphabet, size_t length)
{
    return text.size() == length && text.find_first_not_of(alphabet) == std::string::npos;
}

// The text member, "" when it is not there or no text.
std::string TextOf(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str() : "";
}

// The port member, 0 when it is not a port.
uint16_t PortOf(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->second.type() != json_spirit::int_type)
        return 0;
    const int64_t port = found->second.get_int64();
    return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

// The identity the text holds; false with the reason when it is none the servers made.
bool ReadIdentity(const std::string &text, int64_t now, SServersIdentity &identity, std::string &reason)
{
    json_spirit::mValue document;
    if (!json_spirit::read(text, document) || document.type() != json_spirit::obj_type)
    {
        reason = "it holds no JSON object";
        return false;
    }
    const json_spirit::mObject &object = document.get_obj();
    const auto version = object.find("version");
    if (version == object.end() || version->second.type() != json_spirit::int_type ||
        version->second.get_int64() != kVersion)
    {
        reason = "it is of no version these servers read";
        return false;
    }
    identity.webPort = PortOf(object, "webPort");
    identity.chatPort = PortOf(object, "chatPort");
    identity.relayPort = PortOf(object, "relayPort");
    identity.secret = TextOf(object, "secret");
    identity.salt = TextOf(object, "salt");
    if (identity.webPort == 0 || identity.chatPort == 0 || identity.relayPort == 0)
    {
        reason = "a port is missing or out of range";
        return false;
    }
    if (!IsOf(identity.secret, kSecretAlphabet, kSecretLength) || !IsOf(identity.salt, kSaltAlphabet, kSaltLength))
    {
        reason = "the secret or the salt is malformed";
        return false;
    }
    std::string why;
    identity.authority = CTestCertificateAuthority::Read(
        {TextOf(object, "authorityCertificate"), TextOf(object, "authorityKey")}, now, why);
    if (!identity.authority)
    {
        reason = "its certificate authority: " + why;
        return false;
    }
    return true;
}

std::string WriteIdentity(const SServersIdentity &identity)
{
    json_spirit::mObject object;
    object["version"] = kVersion;
    object["webPort"] = static_cast<int>(identity.webPort);
    object["chatPort"] = static_cast<int>(identity.chatPort);
    object["relayPort"] = static_cast<int>(identity.relayPort);
    object["secret"] = identity.secret;
    object["salt"] = identity.salt;
    object["authorityCertificate"] = identity.authority->GetIdentity().certificatePem;
    object["authorityKey"] = identity.authority->GetIdentity().keyPem;
    return json_spirit::write(json_spirit::mValue(object), json_spirit::pretty_print);
}
} // namespace

std::string RandomServersText(const char *alphabet, size_t length)
{
    const size_t letters = std::strlen(alphabet);
    std::string text;
    while (text.size() < length)
    {
        unsigned char bytes[64];
        const ssize_t got = getrandom(bytes, sizeof(bytes), 0);
        // Each byte below the largest multiple of the alphabet's size picks a letter, so that all are as likely.
        for (ssize_t i = 0; i < got && text.size() < length; ++i)
            if (bytes[i] < 256 - 256 % letters)
                text += alphabet[bytes[i] % letters];
    }
    return text;
}

SServersIdentity SServersIdentity::Make(int64_t now)
{
    SServersIdentity identity;
    identity.secret = RandomServersText(kSecretAlphabet, kSecretLength);
    identity.salt = RandomServersText(kSaltAlphabet, kSaltLength);
    identity.authority = std::make_shared<const CTestCertificateAuthority>(now);
    return identity;
}

// The engine's file access over the identity's folder, as its Document location: files made there are the
// user's alone.
class CServersIdentityFile::CFolderFileIO : public CBaseFileIO
{
public:
    explicit CFolderFileIO(const std::string &folder) { SetRootPath(Document, folder); }

    uint64_t GetFreeDiskSpace(const std::string &path) const override
    {
        struct statvfs volume {};
        return ::statvfs(path.c_str(), &volume) == 0 ? static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize : 0;
    }
    SFileIOResult CreateEmptyFile(const std::string &, const CFilePolicy &, uint64_t) override
    {
        SFileIOResult result;
        result.message = "not made here";
        return result;
    }
    bool CreateDirectoryForPath(const std::string &path) override
    {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        return !error;
    }
};

CServersIdentityFile::CServersIdentityFile(std::string path)
{
    const std::filesystem::path file(path);
    m_folder = file.parent_path().string();
    m_name = file.filename().string();
    std::error_code error;
    std::filesystem::create_directories(m_folder.empty() ? "." : m_folder, error);
    m_files = std::make_unique<CFolderFileIO>(m_folder.empty() ? "." : m_folder);
}

CServersIdentityFile::~CServersIdentityFile() = default;

bool CServersIdentityFile::Load(int64_t now, SServersIdentity &identity, std::string &error)
{
    CFilePolicy &policy = m_files->m_documentPolicy;
    const CBaseFileIO::SEntry entry = m_files->DescribeEntry(m_name, policy);
    m_notice.clear();
    m_readText.clear();
    std::string reason;
    if (entry.kind == CBaseFileIO::SEntry::eKind::Missing)
    {
        m_notice = "there was none";
        identity = SServersIdentity::Make(now);
        return true;
    }
    std::string text;
    if (entry.kind != CBaseFileIO::SEntry::eKind::File)
        reason = "it is no file";
    else if (entry.length > kMaxFileBytes)
        reason = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    else if (ReadStoredFile(*m_files, m_name, policy, text) != eStoredFileRead::Read)
    {
        error = "the file " + m_name + " in " + m_folder + " cannot be read now";
        return false;
    }
    if (reason.empty() && ReadIdentity(text, now, identity, reason))
    {
        m_readText = text;
        return true;
    }
    // Kept aside before anything replaces it.
    const std::string aside = MoveFileAside(*m_files, m_name, m_name + ".damaged", policy);
    if (aside.empty())
    {
        error = "the damaged file " + m_name + " in " + m_folder + " (" + reason + ") could not be moved aside";
        return false;
    }
    m_notice = "the one kept was damaged (" + reason + ") and is moved aside as " + aside;
    identity = SServersIdentity::Make(now);
    return true;
}

bool CServersIdentityFile::Save(const SServersIdentity &identity, std::string &error)
{
    const std::string text = WriteIdentity(identity);
    if (text == m_readText)
        return true;
    if (!WriteBeside(m_name, text, error))
        return false;
    m_readText = text;
    return true;
}

bool CServersIdentityFile::WriteBeside(const std::string &name, const std::string &text, std::string &error)
{
    const SFileIOResult written =
        ReplaceFileContent(*m_files, name, kTemporaryPrefix + name, m_files->m_documentPolicy, text);
    if (written.code != 0)
    {
        error = "the file " + name + " in " + m_folder + " could not be written: " + written.message;
        return false;
    }
    return true;
}
