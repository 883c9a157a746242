/*
 * Checks small game-wide values: latency averaging, intervals read from settings, server ids,
 * shader ids and a few stored numbers. The stored values are process-wide, so the tests that
 * change them also set them back. The interval tests share a fixture that loads JSON text into
 * QXSKUSettings, then call one getter and compare its result with a table row, including the
 * default for a missing or negative setting.
 */
#include "Game/Definitions/Data/GameValues.h"

#include "Networking/QXAPI/QXSKUSettings.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
TEST(GameValues, AverageLatencyKeepsTheLastFiveSamples)
{
    ResetLatencyData();
    EXPECT_EQ(GetAverageLatency(), 0.0);
    // Six samples go in and five count, so 0.1 drops out: (0.2 + 0.3 + 0.4 + 0.5 + 0.6) / 5 = 0.4.
    for (double sample : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6})
        AddLatencySample(sample);
    EXPECT_DOUBLE_EQ(GetAverageLatency(), 0.4);

    // ResetLatencyData clears the opponent tick delay along with the samples, so a delay set
    // before a reset is lost.
    SetOpponentTickDelay(0.25);
    ResetLatencyData();
    EXPECT_EQ(GetAverageLatency(), 0.0);
    EXPECT_EQ(GetOpponentTickDelay(), 0.0);
}

// The server settings stand-in is process-wide: every case leaves it as it started.
class CUploadInterval : public testing::Test
{
protected:
    ~CUploadInterval() override { QXSKUSettings::Instance().Reset(); }

    static void SetSettings(const std::string &text)
    {
        json_spirit::mValue value;
        // A failed ASSERT_TRUE returns from this helper only, which is why the helper must return
        // void. The calling test carries on.
        ASSERT_TRUE(json_spirit::read(text, value));
        QXSKUSettings::Instance().SetDocument(value.get_obj());
    }
};

TEST_F(CUploadInterval, ComesFromTheProfileSettingsWhenUsable)
{
    // Zero is a usable interval and comes back as 0, while a negative or missing one gives 300.
    struct Case
    {
        const char *settings;
        double interval;
    } cases[] = {
        {nullptr, 300},
        {R"({"settings": {"profile": {"upload_interval": -5}}})", 300},
        {R"({"settings": {"other": {}}})", 300},
        {R"({"settings": {"profile": {"upload_interval": 0}}})", 0},
        {R"({"settings": {"profile": {"upload_interval": 45.5}}})", 45.5},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.settings != nullptr ? c.settings : "no settings yet");
        // The row with null settings never calls SetSettings, so it relies on this reset to see no
        // document.
        QXSKUSettings::Instance().Reset();
        if (c.settings != nullptr)
            SetSettings(c.settings);
        EXPECT_EQ(get_profile_upload_interval(), c.interval);
    }
}

TEST_F(CUploadInterval, ReadingErrorIsLoggedAndGivesTheDefault)
{
    SetSettings(R"({"settings": {"profile": {"upload_interval": "soon"}}})");
    // The capture is created before the getter is called, so the message logged by that read lands
    // in it.
    CLogCapture log;
    EXPECT_EQ(get_profile_upload_interval(), 300);
    EXPECT_TRUE(log.Contains("Error loading profile config: "));
}

TEST_F(CUploadInterval, TheUploadBufferComesFromTheProfileSettings)
{
    // The last row has a profile object without buffer_interval_ms, which gives the same 900000 as
    // having no settings at all.
    struct Case
    {
        const char *settings;
        std::uint64_t duration;
    } cases[] = {
        {nullptr, 900000},
        {R"({"settings": {"profile": {"buffer_interval_ms": 60000}}})", 60000},
        {R"({"settings": {"profile": {"buffer_interval_ms": -1}}})", 900000},
        {R"({"settings": {"profile": {"upload_interval": 10}}})", 900000},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.settings != nullptr ? c.settings : "no settings yet");
        QXSKUSettings::Instance().Reset();
        if (c.settings != nullptr)
            SetSettings(c.settings);
        EXPECT_EQ(get_upload_buffer_duration(), c.duration);
    }
    SetSettings(R"({"settings": {"profile": {"buffer_interval_ms": "later"}}})");
    CLogCapture log;
    EXPECT_EQ(get_upload_buffer_duration(), 900000u);
    EXPECT_TRUE(log.Contains("get_upload_buffer_duration()")) << log.Text();
}

TEST_F(CUploadInterval, ManualTargetingSyncComesFromTheNetworkSettings)
{
    // This value is read from the network object, not from the profile one. Both -1 and a missing
    // key give 0.2.
    struct Case
    {
        const char *settings;
        double interval;
    } cases[] = {
        {nullptr, 0.2},
        {R"({"settings": {"network": {"manual_targeting_sync_interval": -1}}})", 0.2},
        {R"({"settings": {"network": {}}})", 0.2},
        {R"({"settings": {"network": {"manual_targeting_sync_interval": 0.5}}})", 0.5},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.settings != nullptr ? c.settings : "no settings yet");
        QXSKUSettings::Instance().Reset();
        if (c.settings != nullptr)
            SetSettings(c.settings);
        EXPECT_EQ(get_manual_targeting_sync_interval(), c.interval);
    }
}

TEST(GameValues, ServerIdIsTheShortFormOfTheAddress)
{
    // The numeric address keeps its last two numbers, and the long relay name gives the "-west-2"
    // in front of its dot. Names with one hyphen or none, and the empty address, give "1".
    struct Case
    {
        const char *address;
        const char *id;
    } cases[] = {
        {"10.20.30.40", "30.40"},
        {"relay-eu-west-2.example", "-west-2"},
        {"localhost", "1"},
        {"relay.example", "1"},
        {"relay-2.example", "1"},
        {"", "1"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(GetServerIdFromAddress(c.address), c.id);
    }
}

// FNV-1a over the name's bytes taken as signed chars, written out apart from the code under test.
std::uint32_t SignedByteFNV1a(const std::string &text)
{
    // The signed cast extends the sign: byte 0x80 becomes 0xffffff80 and so changes the upper bits
    // of the hash as well. ASCII bytes are not affected. The unsigned multiplication wraps modulo
    // 2^32.
    std::uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)))) * 16777619u;
    return hash;
}

TEST(GameValues, ShaderIdsAreTheFNVHashOfTheirNames)
{
    EXPECT_EQ(g_SaturationDefaultAlphaShaderId, SignedByteFNV1a("saturation_default_alpha"));
    EXPECT_EQ(g_DefaultShaderId, SignedByteFNV1a("default"));
    // The literals pin the ids themselves, which catches an error that the helper and the
    // constants might share.
    EXPECT_EQ(g_DefaultShaderId, 0x933b5bdeu);
    EXPECT_EQ(g_SaturationDefaultAlphaShaderId, 0x8d790944u);
}

TEST(GameValues, SmallValuesKeepWhatWasSet)
{
    // Writing zero back restores the state the first checks expect, so the test can run again in
    // the same process.
    EXPECT_EQ(GetBundleErrorCode(), 0u);
    SetBundleErrorCode(0x1234abcdu);
    EXPECT_EQ(GetBundleErrorCode(), 0x1234abcdu);
    SetBundleErrorCode(0);
    EXPECT_EQ(GetAnalyticsSampleValue(), 0);
    SetAnalyticsSampleValue(42);
    EXPECT_EQ(GetAnalyticsSampleValue(), 42);
    SetAnalyticsSampleValue(0);
    EXPECT_STREQ(g_LocalSettingsFileName, "local.settings");
}
} // namespace
