/*
 * Checks the decisions behind the main menu's notices: when to prompt for push notes, how versions
 * and countdowns are written, which file paths and server values are accepted, and how errors
 * read. The tests are mostly tables of input and expected result. A refused input gives an empty
 * optional instead of a default value, and the two JSON readers also fill in a reason, which must
 * stay empty on success.
 */
#include "Game/UI/Screens/Menu/MainMenuNoticeRules.h"

#include "Networking/QXAPI/QXError.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

namespace MainMenuNoticeRulesTestDetail
{
using namespace MainMenuNoticeRules;

// Parses the text for the reader tests. A failure is recorded with EXPECT, since ASSERT cannot be
// used in a function that returns a value, and the caller then goes on with an empty object.
json_spirit::mObject ObjectOf(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    // The type is checked first because get_obj throws on a value that is not an object.
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

TEST(MainMenuNoticeRules, PushPromptStageFollowsPrivateMatchesAndPromptsShown)
{
    struct SCase
    {
        std::int64_t played;
        std::int64_t prompts;
        int stage;
    };
    // The matches played choose a stage: 1 to 5 give stage 1, 6 to 15 stage 2, 16 and more stage
    // 3. It is returned only while fewer prompts than that have been shown, so 6 played with 1
    // prompt gives 2, but with 2 prompts gives 0. A skipped stage is not made up for: 15 played
    // with 0 prompts gives 2.
    const SCase cases[] = {
        {5, 0, 1}, {1, 0, 1}, {6, 1, 2}, {15, 0, 2}, {16, 2, 3}, {400, 0, 3},
        {16, 3, 0}, {0, 0, 0}, {3, 1, 0}, {6, 2, 0}, {-1, 0, 0},
    };
    for (const SCase &entry : cases)
        EXPECT_EQ(PushPromptStage(entry.played, entry.prompts), entry.stage)
            << "played " << entry.played << ", prompts " << entry.prompts;
}

// The push prompt's answers (the desktop shows no prompt, so only here): NO declines the notes and leaves the
// count; YES turns them on and ends the prompts.
TEST(MainMenuNoticeRules, ThePushPromptsAnswersSetTheNotesAndEndThePromptsOnYes)
{
    // A setting of 1 is on and 2 is off. YES puts the count at 3 whatever it was, and
    // PushPromptStage returns 0 from three prompts on.
    const struct
    {
        bool yes;
        std::int32_t count;
        std::int32_t setting;
        std::int32_t countAfter;
    } cases[] = {{false, 1, 2, 1}, {false, 0, 2, 0}, {true, 1, 1, 3}, {true, 2, 1, 3}};
    for (const auto &entry : cases)
    {
        const SPushAnswer answer = PushPromptAnswer(entry.yes, entry.count);
        EXPECT_EQ(answer.setting, entry.setting) << entry.yes << " " << entry.count;
        EXPECT_EQ(answer.promptCount, entry.countAfter) << entry.yes << " " << entry.count;
    }
}

TEST(MainMenuNoticeRules, ClientVersionJoinsTextAndNumber)
{
    // The number is major × 10000 + minor × 100 + patch: 4.2.1 gives 40000 + 200 + 1. Minor and
    // patch have two digits each, so 99 is the highest that does not spill into the next part.
    EXPECT_EQ(ClientVersion(4, 2, 1), "4.2.1:40201");
    EXPECT_EQ(ClientVersion(1, 0, 0), "1.0.0:10000");
    EXPECT_EQ(ClientVersionNumber(255, 99, 99), 2559999);
}

TEST(MainMenuNoticeRules, ChallengeCountdownHidesUnderOneSecondAndNeverWraps)
{
    constexpr std::int64_t kNow = 1700000000000;
    constexpr std::int64_t kDayMS = 24LL * 3600 * 1000;
    struct SCase
    {
        std::int64_t end;
        std::optional<std::int64_t> seconds;
    };
    // Milliseconds are cut down to whole seconds: 999 ms left shows nothing and 1000 ms shows 1.
    // An end in the past gives no value, not a negative one.
    const SCase cases[] = {
        {kNow + 999, std::nullopt}, {kNow, std::nullopt}, {kNow - 5000, std::nullopt}, {kNow + 1000, 1},
        {kNow + 30 * kDayMS, 30 * 24 * 3600},
        // Past a 32-bit difference of milliseconds (24.8 days).
        {kNow + 2147483648LL, 2147483},
    };
    for (const SCase &entry : cases)
        EXPECT_EQ(ChallengeSecondsLeft(entry.end, kNow), entry.seconds) << entry.end - kNow;
}

TEST(MainMenuNoticeRules, OnlyAWholeDecimalNewVersionIsRead)
{
    struct SCase
    {
        const char *text;
        std::optional<std::int64_t> value;
    };
    // Digits alone are accepted, and leading zeros do not matter. The last text is all digits but
    // exceeds the 64-bit signed maximum, so it is refused, not clamped.
    const SCase cases[] = {
        {"0", 0},          {"40300", 40300}, {"007", 7},         {"x", std::nullopt},
        {"", std::nullopt}, {"12x", std::nullopt}, {"-5", std::nullopt}, {" 5", std::nullopt},
        {"1e9", std::nullopt}, {"9999999999999999999", std::nullopt},
    };
    for (const SCase &entry : cases)
        EXPECT_EQ(ParseNewVersion(entry.text), entry.value) << '"' << entry.text << '"';
}

TEST(MainMenuNoticeRules, ConflictCopyPathTakesOnlyPlainNames)
{
    struct SCase
    {
        const char *folder;
        const char *name;
        bool accepted;
    };
    // The folder may have several parts joined by single slashes, the name just one part. Empty
    // parts, dots that climb out, backslashes and a leading slash are refused in either place
    // where they are tried.
    const SCase cases[] = {
        {"user123", "profile.dat.theirs", true},
        // The file client's cache folder of the signed-in user.
        {"org.quillframe.webapi/user123", "Profile.save.theirs", true},
        {"org.quillframe.webapi/../x", "profile", false},
        {"a//b", "profile", false},
        {"a/", "profile", false},
        {"a\\b/c", "profile", false},
        {"user123", "../x", false},
        {"..", "profile", false},
        {"user123", "..", false},
        {"user123", ".", false},
        {"/etc", "passwd", false},
        {"user123", "a/b", false},
        {"user123", "a\\b", false},
        {"", "profile", false},
        {"user123", "", false},
    };
    for (const SCase &entry : cases)
    {
        const std::optional<std::string> path = ConflictCopyPath(entry.folder, entry.name);
        EXPECT_EQ(path.has_value(), entry.accepted) << entry.folder << " + " << entry.name;
        if (path)
        {
            EXPECT_EQ(*path, std::string(entry.folder) + "/" + entry.name);
        }
    }
    // The length is given because a plain literal would end at the zero byte and arrive as the
    // acceptable name "pro".
    EXPECT_FALSE(ConflictCopyPath("user", std::string("pro\0file", 8)).has_value());
}

TEST(MainMenuNoticeRules, MedallionCountsAreWholeNumbersWithinTheLimit)
{
    struct SCase
    {
        const char *json;
        std::optional<std::int64_t> value;
    };
    // A missing field counts as 0, and 1000000 is still allowed. 18446744073709551615 is the case
    // to watch: cast to a signed 64-bit number it would become -1.
    const SCase cases[] = {
        {R"({})", 0},
        {R"({"m":0})", 0},
        {R"({"m":500})", 500},
        {R"({"m":1000000})", 1000000},
        {R"({"m":1000001})", std::nullopt},
        {R"({"m":-1})", std::nullopt},
        {R"({"m":18446744073709551615})", std::nullopt},
        {R"({"m":"500"})", std::nullopt},
        {R"({"m":2.5})", std::nullopt},
    };
    for (const SCase &entry : cases)
    {
        std::string reason;
        const std::optional<std::int64_t> value = ReadMedallionCount(ObjectOf(entry.json), "m", reason);
        EXPECT_EQ(value, entry.value) << entry.json;
        // A reason is written exactly when the value is refused; the string is new for each case,
        // so no earlier text can stand in for it.
        EXPECT_EQ(reason.empty(), value.has_value()) << entry.json;
    }
}

TEST(MainMenuNoticeRules, GiftTextsAreStringsOfAtMostFiveHundredBytes)
{
    std::string reason;
    EXPECT_EQ(ReadGiftText(ObjectOf(R"({})"), "t", reason), std::string());
    // Format signs such as %s come through as plain text.
    EXPECT_EQ(ReadGiftText(ObjectOf(R"({"t":"Hi %s %n"})"), "t", reason), std::string("Hi %s %n"));
    const std::string limit(kMaxGiftTextBytes, 'a');
    EXPECT_EQ(ReadGiftText(ObjectOf("{\"t\":\"" + limit + "\"}"), "t", reason), limit);
    EXPECT_TRUE(reason.empty());
    EXPECT_FALSE(ReadGiftText(ObjectOf("{\"t\":\"" + limit + "a\"}"), "t", reason).has_value());
    EXPECT_FALSE(reason.empty());
    // Cleared so that the second refusal has to write a reason of its own.
    reason.clear();
    EXPECT_FALSE(ReadGiftText(ObjectOf(R"({"t":5})"), "t", reason).has_value());
    EXPECT_FALSE(reason.empty());
}

TEST(MainMenuNoticeRules, ErrorsAndStatesReadAsTheirNames)
{
    EXPECT_EQ(SessionStateName(7), "QXSessionStateClosedLoginFailed");
    EXPECT_EQ(SessionStateName(1), "QXSessionStateOpen");
    // 8 and -1 lie just outside the known states on either side, and a number outside them gets a
    // name instead of an out-of-range lookup.
    EXPECT_EQ(SessionStateName(8), "Unknown");
    EXPECT_EQ(SessionStateName(-1), "Unknown");
    EXPECT_TRUE(IsEmptyError(QXError()));
    const QXError error(2, "timed out", "transfer", "try later", 504);
    EXPECT_FALSE(IsEmptyError(error));
    // The text lists type before reason, unlike the constructor's order, and leaves out the last
    // argument, 504.
    EXPECT_EQ(DescribeError(error), "Code: 2\nType: transfer\nReason: timed out\nFix: try later");
}
} // namespace MainMenuNoticeRulesTestDetail
