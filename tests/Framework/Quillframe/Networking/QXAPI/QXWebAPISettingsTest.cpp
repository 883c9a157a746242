#include "Networking/QXAPI/QXWebAPISettings.h"

#include "Utilities/Config/ConfigReader.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
class CMapConfigReader : public IConfigReader
{
public:
    explicit CMapConfigReader(std::map<std::string, std::string> values) : m_values(std::move(values)) {}
    bool GetFloat(float &, const std::string &) const override { return false; }
    bool GetInt(int32_t &out, const std::string &key) const override
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return false;
        out = std::stoi(found->second);
        return true;
    }
    bool GetString(std::string &out, const std::string &key) const override
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return false;
        out = found->second;
        return true;
    }

private:
    std::map<std::string, std::string> m_values;
};

tQXEnvironmentLookup Environment(const std::map<std::string, std::string> &variables)
{
    return [variables](const char *name) -> const char * {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

// Made-up values of the right forms, for tests only.
const std::string kTestSecret = "A1B2C3D4E5F60718";
const std::string kTestSalt = "abcDEF0123456789ghiJKL";
}

TEST(QXWebAPISettings, DefaultsThenFileThenEnvironment)
{
    const SQXWebAPISettings defaults = LoadWebAPISettings(nullptr, Environment({}));
    EXPECT_EQ(defaults.appID, 2);
    EXPECT_EQ(defaults.skuID, 5);
    EXPECT_EQ(defaults.baseURL[3], "");
    EXPECT_EQ(defaults.extraCAFile, "");
    EXPECT_EQ(defaults.chatHosts, "");
    EXPECT_EQ(defaults.hallOfFameID, "");

    const CMapConfigReader file({{"webapi.base_url_3", "https://file.test"},
                                 {"webapi.base_url_2", "https://staging.test"},
                                 {"webapi.app_id", "7"},
                                 {"webapi.app_secret", "FFFFFFFFFFFFFFFF"},
                                 {"webapi.cache_key_prefix", "org.file.test/"},
                                 {"webapi.extra_ca_file", "/etc/file-ca.pem"},
                                 {"webapi.chat_hosts", "chat.file.test"},
                                 {"webapi.hall_of_fame_id", "0123456789abcdef01234567"},
                                 {"webapi.hall_of_fame_id_other", "fedcba9876543210fedcba98"}});
    const SQXWebAPISettings settings = LoadWebAPISettings(
        &file, Environment({{"QF_WEBAPI_BASE_URL_3", "https://env.test"},
                            {"QF_WEBAPI_APP_SECRET", kTestSecret},
                            {"QF_WEBAPI_CONFIRMATION_SALT", kTestSalt},
                            {"QF_WEBAPI_SKU_ID", "not a number"},
                            {"QF_WEBAPI_CHAT_HOSTS", "chat.env.test, chat2.env.test"},
                            {"QF_WEBAPI_HALL_OF_FAME_ID", "aaaaaaaaaaaaaaaaaaaaaaaa"}}));
    EXPECT_EQ(settings.baseURL[3], "https://env.test");
    EXPECT_EQ(settings.baseURL[2], "https://staging.test");
    EXPECT_EQ(settings.appID, 7);
    EXPECT_EQ(settings.skuID, 5);
    EXPECT_EQ(settings.appSecret, kTestSecret);
    EXPECT_EQ(settings.confirmationSalt, kTestSalt);
    EXPECT_EQ(settings.cacheKeyPrefix, "org.file.test/");
    EXPECT_EQ(settings.extraCAFile, "/etc/file-ca.pem");
    EXPECT_EQ(settings.chatHosts, "chat.env.test, chat2.env.test");
    EXPECT_EQ(settings.hallOfFameID, "aaaaaaaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(settings.hallOfFameIDOther, "fedcba9876543210fedcba98");
    const SQXWebAPISettings fromEnvironment =
        LoadWebAPISettings(nullptr, Environment({{"QF_WEBAPI_EXTRA_CA_FILE", "/tmp/env-ca.pem"}}));
    EXPECT_EQ(fromEnvironment.extraCAFile, "/tmp/env-ca.pem");
}

TEST(QXWebAPISettings, FormsOfSecretAndSalt)
{
    struct Case
    {
        std::string value;
        bool secret;
        bool salt;
    };
    const Case cases[] = {
        {kTestSecret, true, false},
        {"a1b2c3d4e5f60718", false, false},
        {"A1B2C3D4E5F6071", false, false},
        {"A1B2C3D4E5F60718G", false, false},
        {kTestSalt, false, true},
        {"abcDEF0123456789ghiJK-", false, false},
        {"abcDEF0123456789ghiJK", false, false},
        {"", false, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IsWellFormedAppSecret(c.value), c.secret);
        EXPECT_EQ(IsWellFormedConfirmationSalt(c.value), c.salt);
    }
}

TEST(QXWebAPISettings, MalformedValuesAreLoggedWithoutTheValue)
{
    SQXWebAPISettings settings;
    settings.appSecret = "a1b2c3d4e5f6071Z";
    settings.confirmationSalt = "short-salt-value";
    CLogCapture log;
    EXPECT_FALSE(ValidateWebAPISettings(settings));
    EXPECT_EQ(log.Count("'app_secret' is missing or malformed"), 1u);
    EXPECT_EQ(log.Count("'confirmation_salt' is missing or malformed"), 1u);
    EXPECT_EQ(log.Count(settings.appSecret), 0u);
    EXPECT_EQ(log.Count("short-salt"), 0u);

    settings.appSecret = kTestSecret;
    settings.confirmationSalt = kTestSalt;
    log.Clear();
    EXPECT_TRUE(ValidateWebAPISettings(settings));
    EXPECT_TRUE(log.Empty());
}
