/*
 * Reads JSON objects into the static profile settings and checks the stored fields, the changed
 * flag and the login timeout derived from them. A read writes over what is already there, so a
 * case starts from Reset() to get the defaults. The tests also end with Reset(), since the values
 * would otherwise reach later tests.
 */
#include "Game/Profile/Settings.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace ProfileSettingsTests
{
// The text must hold a JSON object: get_obj() throws on any other type.
json_spirit::mObject SettingsObject(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.get_obj();
}
} // namespace ProfileSettingsTests

TEST(ProfileSettings, ReadFromSKUTellsWhetherAValueChanged)
{
    using NProfile::SSettings;
    struct Case
    {
        const char *text;
        bool changed;
        bool attempt;
        bool block;
        int retries;
        bool help;
    };
    // Changed means different from the defaults that Reset() restores, so the fourth row, which
    // spells out default values, reports false. The last row depends on the order in which the
    // reader takes the keys, not on their order in the text, because mObject is a map.
    const Case cases[] = {
        {"{}", false, true, false, 0, false},
        {"{\"max_upload_retries\":-1}", true, true, false, -1, false},
        {"{\"max_upload_retries\":0,\"show_help_on_failure\":true}", true, true, false, 0, true},
        {"{\"attempt_create_account\":true,\"block_while_uploading\":false}", false, true, false, 0, false},
        {"{\"attempt_create_account\":false,\"block_while_uploading\":true}", true, false, true, 0, false},
        // A value of the wrong type ends the read: what came before it stays.
        {"{\"block_while_uploading\":true,\"max_upload_retries\":\"many\",\"show_help_on_failure\":true}", false, true,
         true, 0, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        SSettings::Reset();
        EXPECT_EQ(SSettings::ReadFromSKU(ProfileSettingsTests::SettingsObject(c.text), nullptr), c.changed);
        EXPECT_EQ(SSettings::attempt_create_account, c.attempt);
        EXPECT_EQ(SSettings::block_while_uploading, c.block);
        EXPECT_EQ(SSettings::max_upload_retries, c.retries);
        EXPECT_EQ(SSettings::show_help_on_failure, c.help);
    }
    // The same non-default object twice: changed the first time only.
    SSettings::Reset();
    // The second read finds true already stored by the first one. There must be no Reset() between
    // the two.
    const json_spirit::mObject once = ProfileSettingsTests::SettingsObject("{\"block_while_uploading\":true}");
    EXPECT_TRUE(SSettings::ReadFromSKU(once, nullptr));
    EXPECT_FALSE(SSettings::ReadFromSKU(once, nullptr));
    SSettings::Reset();
}

TEST(ProfileSettings, TheLoginBlockTimeOutIsReadAndNotAboveZeroMeansTheDefault)
{
    using NProfile::SSettings;
    struct Case
    {
        const char *text;
        bool changed;
        float timeout;
    };
    // The flag follows the stored number and the getter applies the fallback: 0 differs from the
    // default, so the read reports a change, yet LoginBlockTimeout() still gives 60. The text
    // "soon" is not stored at all.
    const Case cases[] = {
        {"{}", false, 60.0f},
        {"{\"login_block_timeout_seconds\":12.5}", true, 12.5f},
        {"{\"login_block_timeout_seconds\":0}", true, 60.0f},
        {"{\"login_block_timeout_seconds\":-3}", true, 60.0f},
        {"{\"login_block_timeout_seconds\":\"soon\"}", false, 60.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        SSettings::Reset();
        EXPECT_EQ(SSettings::ReadFromSKU(ProfileSettingsTests::SettingsObject(c.text), nullptr), c.changed);
        EXPECT_FLOAT_EQ(SSettings::LoginBlockTimeout(), c.timeout);
    }
    SSettings::Reset();
}
