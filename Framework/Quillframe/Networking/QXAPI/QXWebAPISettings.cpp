/*
 * Fills the web-API settings in layers, each over the one before: the struct's defaults, the
 * config reader, then the environment. LoadWebAPISettings passes the fields through
 * CSettingSource, whose Read overloads handle text, numbers and per-environment arrays under one
 * naming scheme. Loading does not judge the secret or the salt; ValidateWebAPISettings does that
 * separately, and its caller decides what follows from the result.
 */
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/Config/ConfigReader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
constexpr size_t kAppSecretLength = 16;
constexpr size_t kConfirmationSaltLength = 22;
constexpr const char *kSection = "webapi.";
constexpr const char *kEnvironmentPrefix = "QF_WEBAPI_";

// Reads one setting: the file first, then the environment over it.
class CSettingSource
{
public:
    CSettingSource(const IConfigReader *reader, const tQXEnvironmentLookup &environment)
        : m_reader(reader), m_environment(environment)
    {
    }

    void Read(std::string &out, const std::string &name) const
    {
        if (m_reader != nullptr)
            m_reader->GetString(out, kSection + name);
        // Null means unset and keeps the value so far. A variable that is set but empty does
        // count, and clears the text.
        if (const char *value = Lookup(name))
            out = value;
    }

    void Read(int &out, const std::string &name) const
    {
        if (m_reader != nullptr)
        {
            // Read into a local, so out keeps its default when GetInt returns false.
            int32_t value = 0;
            if (m_reader->GetInt(value, kSection + name))
                out = value;
        }
        if (const char *value = Lookup(name))
        {
            char *end = nullptr;
            const long parsed = std::strtol(value, &end, 10);
            // The whole text must be a number above 0: "12" is taken, while "12x", "0", "-3" and
            // an empty text are logged and leave the earlier value in place.
            if (*value != '\0' && *end == '\0' && parsed > 0 && parsed <= INT32_MAX)
                out = static_cast<int>(parsed);
            else
                QX_PRINT("webapi setting '%s' in the environment is not a positive number; ignored", name.c_str());
        }
    }

    void Read(std::array<std::string, SQXWebAPISettings::kEnvironmentCount> &out, const std::string &name) const
    {
        // Each entry is a setting of its own, "base_url_0" to "base_url_3", so the environment can
        // replace one and leave the others to the file.
        for (size_t i = 0; i < out.size(); ++i)
            Read(out[i], name + "_" + std::to_string(i));
    }

private:
    const char *Lookup(const std::string &name) const
    {
        // Calling an empty std::function would throw, so having no lookup is treated as every
        // variable being unset.
        if (!m_environment)
            return nullptr;
        std::string variable = kEnvironmentPrefix + name;
        std::transform(variable.begin(), variable.end(), variable.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return m_environment(variable.c_str());
    }

    const IConfigReader *m_reader;
    // Held by reference: the lookup must outlive this object, as it does within
    // LoadWebAPISettings.
    const tQXEnvironmentLookup &m_environment;
};
}

SQXWebAPISettings LoadWebAPISettings(const IConfigReader *reader, const tQXEnvironmentLookup &environment)
{
    SQXWebAPISettings settings;
    const CSettingSource source(reader, environment);
    // The field's type picks the Read overload. A new setting needs a line here, or it stays at
    // its struct default.
    source.Read(settings.baseURL, "base_url");
    source.Read(settings.storageURL, "storage_url");
    source.Read(settings.priorityStorageURL, "priority_storage_url");
    source.Read(settings.replayURL, "replay_url");
    source.Read(settings.timeURL, "time_url");
    source.Read(settings.appID, "app_id");
    source.Read(settings.skuID, "sku_id");
    source.Read(settings.cacheKeyPrefix, "cache_key_prefix");
    source.Read(settings.appSecret, "app_secret");
    source.Read(settings.confirmationSalt, "confirmation_salt");
    source.Read(settings.extraCAFile, "extra_ca_file");
    source.Read(settings.chatHosts, "chat_hosts");
    source.Read(settings.hallOfFameID, "hall_of_fame_id");
    source.Read(settings.hallOfFameIDOther, "hall_of_fame_id_other");
    source.Read(settings.maxAnswerKiB, "max_answer_kib");
    source.Read(settings.maxFileKiB, "max_file_kib");
    return settings;
}

SQXWebAPISettings LoadWebAPISettings(const IConfigReader *reader)
{
    // The pointer from getenv belongs to the environment and a later change there may invalidate
    // it; Read copies or parses the text at once and does not keep it.
    return LoadWebAPISettings(reader, [](const char *name) -> const char * { return std::getenv(name); });
}

bool IsWellFormedAppSecret(const std::string &secret)
{
    // Explicit ranges instead of isxdigit, which would also accept lower-case letters.
    return secret.size() == kAppSecretLength && std::all_of(secret.begin(), secret.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

bool IsWellFormedConfirmationSalt(const std::string &salt)
{
    return salt.size() == kConfirmationSaltLength && std::all_of(salt.begin(), salt.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

bool ValidateWebAPISettings(const SQXWebAPISettings &settings)
{
    // Collected in a flag instead of returning early, so one run reports both values when both are
    // malformed.
    bool valid = true;
    if (!IsWellFormedAppSecret(settings.appSecret))
    {
        QX_PRINT("webapi setting 'app_secret' is missing or malformed: expected 16 upper-case hexadecimal characters");
        valid = false;
    }
    if (!IsWellFormedConfirmationSalt(settings.confirmationSalt))
    {
        QX_PRINT("webapi setting 'confirmation_salt' is missing or malformed: expected 22 letters and digits");
        valid = false;
    }
    return valid;
}
