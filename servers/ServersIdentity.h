#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CTestCertificateAuthority;

// What the local servers are to the games that know them: where they listen (the web API's, the clan chat's and
// the relay's ports on 127.0.0.1), the app secret and confirmation salt every request is signed with, and the
// certificate authority the games trust.
struct SServersIdentity
{
    uint16_t webPort = 0;
    uint16_t chatPort = 0;
    uint16_t relayPort = 0;
    std::string secret;
    std::string salt;
    std::shared_ptr<const CTestCertificateAuthority> authority;

    // A new identity made at the time given: a random secret and salt, a new authority, ports of the system's
    // choice.
    static SServersIdentity Make(int64_t now);
};

// The identity the servers keep in their data folder, so that they come back as the same servers after a
// restart: one JSON file the user alone may read, written through the atomic-write helper. It is safe to lose:
// missing, a new identity is made; damaged (it does not read, or holds what no servers made, or an authority
// about to end), it is moved aside by rename as "<file>.damaged" (".N" after it when that is taken) and a new one
// is made. Games that knew the old identity cannot reach servers with a new one; GetNotice says why it is new.
class CServersIdentityFile
{
public:
    // The file's path; its folder is made when missing.
    explicit CServersIdentityFile(std::string path);
    ~CServersIdentityFile();
    CServersIdentityFile(const CServersIdentityFile &) = delete;
    CServersIdentityFile &operator=(const CServersIdentityFile &) = delete;

    // The kept identity, or a new one; false with the reason when a damaged file could not be moved aside (it is
    // then left as it is and nothing is made).
    bool Load(int64_t now, SServersIdentity &identity, std::string &error);
    // Writes the identity unless the file holds it already; false with the reason when it could not be.
    bool Save(const SServersIdentity &identity, std::string &error);
    // "" when the identity was kept; else why a new one was made.
    const std::string &GetNotice() const { return m_notice; }
    // Replaces the file beside the identity file named so with the text (the user alone may read it), through the
    // atomic-write helper; false with the reason when it could not be.
    bool WriteBeside(const std::string &name, const std::string &text, std::string &error);

    // The largest file read: anything past it is damaged.
    static constexpr uint64_t kMaxFileBytes = 64 * 1024;

private:
    class CFolderFileIO;

    std::string m_folder;
    std::string m_name;
    std::unique_ptr<CFolderFileIO> m_files;
    std::string m_notice;
    std::string m_readText;
};

// Random text of the length drawn from the alphabet, from the system's random source.
std::string RandomServersText(const char *alphabet, size_t length);
