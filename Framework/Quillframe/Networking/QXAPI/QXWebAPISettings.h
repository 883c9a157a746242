#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class IConfigReader;

// Where the web API lives and the identity the program signs with: the "webapi" settings section.
// The secret and the salt are never logged, sent in a URL or handed to a page.
struct SQXWebAPISettings
{
    static constexpr int kEnvironmentCount = 4;

    // Per environment (0, 1 developer servers, 2 staging, 3 live); empty where not configured.
    std::array<std::string, kEnvironmentCount> baseURL;
    std::array<std::string, kEnvironmentCount> storageURL;
    std::array<std::string, kEnvironmentCount> priorityStorageURL;
    std::array<std::string, kEnvironmentCount> replayURL;
    // Full URL of the time service.
    std::string timeURL;
    int appID = 2;
    int skuID = 5;
    // Folder in reverse-domain form, ending in "/".
    std::string cacheKeyPrefix = "org.quillframe.webapi/";
    // Sixteen upper-case hexadecimal characters.
    std::string appSecret;
    // Twenty-two letters and digits.
    std::string confirmationSalt;
    // A PEM file of one more certificate authority the HTTP manager trusts, beside the system's; verification
    // stays on. Empty: the system's authorities only.
    std::string extraCAFile;
    // Hosts the chat service may live on, separated by commas; empty: the hosts of the base URLs above. The
    // chat client sends the session id only to an https URL on one of them.
    std::string chatHosts;
    // Storage ids (24 hexadecimal digits) of the game's public files in the static storage: the live
    // environment's (3) and every other environment's. Empty: none.
    std::string hallOfFameID;
    std::string hallOfFameIDOther;
    // Largest answer body taken, in KiB: of a web-API call, and of a downloaded file. A value below 1 counts
    // as the default.
    static constexpr int kDefaultMaxAnswerKiB = 4 * 1024;
    static constexpr int kDefaultMaxFileKiB = 64 * 1024;
    int maxAnswerKiB = kDefaultMaxAnswerKiB;
    int maxFileKiB = kDefaultMaxFileKiB;

    uint64_t GetMaxAnswerBytes() const { return KiB(maxAnswerKiB, kDefaultMaxAnswerKiB); }
    uint64_t GetMaxFileBytes() const { return KiB(maxFileKiB, kDefaultMaxFileKiB); }

private:
    static uint64_t KiB(int value, int fallback) { return static_cast<uint64_t>(value > 0 ? value : fallback) * 1024; }
};

// Looks up an environment variable; null when unset.
using tQXEnvironmentLookup = std::function<const char *(const char *name)>;

// The defaults, then the [webapi] section of the reader (keys such as "webapi.base_url_3", "webapi.app_secret";
// a null reader adds nothing), then the environment (QF_WEBAPI_BASE_URL_3, QF_WEBAPI_APP_SECRET, ...).
SQXWebAPISettings LoadWebAPISettings(const IConfigReader *reader, const tQXEnvironmentLookup &environment);
// The same over the process environment.
SQXWebAPISettings LoadWebAPISettings(const IConfigReader *reader);

// Checks the forms of the secret and the salt; logs one error per malformed value, naming the setting only.
bool ValidateWebAPISettings(const SQXWebAPISettings &settings);
bool IsWellFormedAppSecret(const std::string &secret);
bool IsWellFormedConfirmationSalt(const std::string &salt);
