/*
 * Checks how LoadGameServiceKeys combines built-in values, a settings reader and a sign-in key
 * passed by the caller. A map-backed reader supplies the settings, so no file is needed.
 */
#include "Game/App/ServiceKeys.h"

#include "Utilities/Config/ConfigReader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ServiceKeysTestDetail
{
class CKeysConfigReader : public IConfigReader
{
public:
    explicit CKeysConfigReader(std::map<std::string, std::string> values) : m_values(std::move(values)) {}
    bool GetFloat(float &, const std::string &) const override { return false; }
    bool GetInt(int32_t &, const std::string &) const override { return false; }
    bool GetString(std::string &out, const std::string &key) const override
    {
        // A missing key leaves out untouched and answers false, so a default already held by the
        // caller survives.
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return false;
        out = found->second;
        return true;
    }

private:
    std::map<std::string, std::string> m_values;
};

TEST(GameServiceKeys, DefaultsWithoutSettings)
{
    // A null reader and an empty sign-in key are both accepted and leave the defaults standing.
    const SGameServiceKeys keys = LoadGameServiceKeys(nullptr, "");
    EXPECT_EQ(keys.analyticsKey, "M7TR2KVN9QDZ");
    EXPECT_EQ(keys.adApplicationKey, "8d41b7e2-5c09-4f6a-9e13-2b7c6a0d95f4");
    EXPECT_EQ(keys.consentKey, "Tz5mQp9Lr2XbVs");
    EXPECT_EQ(keys.signInKey, "Wm8kHt3PqzRx6YnLcB2dVs");
    // rfind from position 0 can match only at the start, so this asks whether the address begins
    // with the scheme.
    EXPECT_EQ(keys.analyticsEndpoint.rfind("https://", 0), 0u);
}

TEST(GameServiceKeys, SettingsReplaceOnlyWhatTheyName)
{
    const CKeysConfigReader reader({{"keys.analytics_key", "TESTKEY00001"},
                                    {"keys.analytics_endpoint", "https://127.0.0.1:9/collect"}});
    // The sign-in key comes from the second argument and not from the reader.
    const SGameServiceKeys keys = LoadGameServiceKeys(&reader, "abcDEF0123456789ghiJKL");
    EXPECT_EQ(keys.analyticsKey, "TESTKEY00001");
    EXPECT_EQ(keys.signInKey, "abcDEF0123456789ghiJKL");
    EXPECT_EQ(keys.analyticsEndpoint, "https://127.0.0.1:9/collect");
    // Compared with a default-built struct, so these two checks hold even if the defaults change.
    EXPECT_EQ(keys.adApplicationKey, SGameServiceKeys().adApplicationKey);
    EXPECT_EQ(keys.consentKey, SGameServiceKeys().consentKey);
}
}
