// The last group of the profile document, "QXGifts" to "DateTime": the golden document, the edge lists of
// each section and the damage a load survives.
#include "ProfileDocumentTestSupport.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Profile/CompressedText.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ProfileDocumentTailTests
{
using json_spirit::mArray;
using json_spirit::mObject;
using json_spirit::mValue;
using Doc = json_spirit::mObject;
using P = CPlayerProfileV1;
using ProfileDocumentTests::Case;
using ProfileDocumentTests::MakeProfile;
using ProfileDocumentTests::Parse;
using ProfileDocumentTests::RunCases;
using ProfileDocumentTests::SaveText;
using ProfileDocumentTests::Strings;
using ProfileDocumentTests::Write;

// The stored fixture has to be in exactly this layout, because the golden test compares texts byte
// for byte. Dropping either flag changes the line breaks of the output and fails that comparison
// with no value having changed.
constexpr unsigned kFixtureFormat = json_spirit::pretty_print | json_spirit::single_line_arrays;

// A file that can't be opened yields an empty text, which fails here with the fixture's name. The
// check is an EXPECT, as ASSERT can't be used in a function that returns a value, so the caller
// still runs on with the empty text.
std::string ReadProfileFixture(const std::string &name)
{
    // Binary mode keeps line endings as they are stored. With newline translation a platform could
    // hand back a text that differs from the writer's output.
    std::ifstream file(std::string(QF_SOURCE_DIR) + "/tests/Data/Profile/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

// Saves through WriteDocument instead of SaveText, so that the layout can be chosen here.
std::string WriteFixtureForm(CPlayerProfileV1 &profile)
{
    // json_spirit::Object is a list of pairs and keeps the order in which members were added. The
    // mObject used elsewhere in these tests is a map sorted by key, so a document parsed into it
    // can't show the written order.
    json_spirit::Object document;
    EXPECT_TRUE(profile.WriteDocument(document));
    return json_spirit::write(json_spirit::Value(document), kFixtureFormat);
}

// The analytics sample is process-wide: each test leaves it as it found it.
class CProfileDocumentTailTest : public testing::Test
{
protected:
    // The value is read before the test body runs, and the destructor puts it back even when an
    // ASSERT ends the body early. Without this a test that sets 0 or 61 would leak that value into
    // later tests of the process.
    CProfileDocumentTailTest() : m_sample(GetAnalyticsSampleValue()) {}
    ~CProfileDocumentTailTest() override { SetAnalyticsSampleValue(m_sample); }

    std::int32_t m_sample;
};

// Goes from fixture to profile to text and then through a second profile. The first comparison
// shows that nothing is lost or reordered, the second that the program's own output loads to the
// same state again.
TEST_F(CProfileDocumentTailTest, FullDocumentRoundTripsByteForByte)
{
    const std::string fixture = ReadProfileFixture("Full.json");
    // Starting from 0 makes sure that the 37 expected below was put there by the load and not left
    // by an earlier test.
    SetAnalyticsSampleValue(0);
    auto first = MakeProfile();
    ASSERT_TRUE(first->LoadDocumentText(fixture));
    EXPECT_EQ(GetAnalyticsSampleValue(), 37);
    const std::string once = WriteFixtureForm(*first);
    EXPECT_EQ(once, fixture);
    auto second = MakeProfile();
    ASSERT_TRUE(second->LoadDocumentText(once));
    EXPECT_EQ(WriteFixtureForm(*second), fixture);

    // The gifts of several kinds, one with a badge count past 32 bits.
    ASSERT_EQ(second->m_social.QXGifts.size(), 3u);
    // 1099511627776 is 2 to the power of 40. Its low 32 bits are all zero, so a count narrowed to
    // 32 bits anywhere on the way would come out as 0.
    EXPECT_EQ(second->m_social.QXGifts[2].badge.count, 1099511627776LL);
    EXPECT_EQ(second->m_social.LikedReplayMatchIDs, (std::vector<std::string>{"m-1001", "m-1002"}));
    EXPECT_EQ(second->m_powerTrees.GetUniversalXP(), 1234);
    // The document stores whole seconds, while the test clock constant is in milliseconds, hence
    // the division by 1000.
    EXPECT_EQ(second->m_dateTime, ProfileDocumentTests::kDocumentLocalMS / 1000);

    // The top-level order of the last group, from "QXGifts" on.
    const std::vector<std::string> tail = {
        "QXGifts", "PlayedOpponents", "CurrentPlayedInfo", "AdTrackingData", "ProviderLinkTries", "Badges",
        "BadgesList", "BadgeFeatured", "CurrentSeason", "PendingSeason", "AdTimer", "SpendConsumableInCents",
        "SpendNonConsumableInCents", "PurchaseCount", "RequiresStartingMedallions", "AnalyticsThrottle",
        "MatchIDAppend", "CurrentWeeklyRewardsArray", "PreviousWeeklyRewardsArray", "NewsContentHash",
        "AttemptedPurchases", "CompletedPurchases", "BattleCardDecksNew", "CurrentBattleCardDeckNew",
        "CardUnlockProgressNew", "NewCards", "SeenUnlockPopupCards", "UnlockedCards", "LastPromoPopupTime",
        "LastPromoPopupCard", "ChatPacks", "CannedChatEmoteUse", "HasSeenChatPackAd", "Guilds", "GuildTOC",
        "ChatEnabled", "ProcessedWarChest", "WarChestHeroSpend", "UnlockedGuildSymbolComponents", "Following",
        "HasSeenLinkNag", "HasReceivedLinkNagReward", "ProfileSkinUnlocks", "ProfileSkin", "ProjectileSkinUnlocks",
        "ProjectileSkin", "TowerSkinUnlocks", "ActiveTowerSkins", "LikedReplayMatchIDs", "ChallengeRewardsReceived",
        "ActiveTournamentID", "TournamentLastViewedTimestamp", "ActiveOpenTournamentID",
        "OpenTournamentLastViewedTimestamp", "TournamentInboxLastReadTimestamp", "MatchmakingWaitTime", "DAD", "Age",
        "XpInventory", "XpGames", "XpLastWatch", "XpLastRefresh", "XpDeclinedGames", "XpLastDecline", "power_trees",
        "DateTime"};
    // The order check needs the pair list itself, so the document is written once more instead of
    // being parsed from the text above.
    json_spirit::Object document;
    ASSERT_TRUE(second->WriteDocument(document));
    std::vector<std::string> keys;
    // Once "QXGifts" has been seen the flag stays true, so the members before it are passed over
    // and the ones after it are collected.
    bool inTail = false;
    for (const json_spirit::Pair &pair : document)
    {
        inTail = inTail || pair.name_ == "QXGifts";
        // "HigherVersionProfile" is written after "DateTime" but doesn't belong to this group, so
        // it is left out of the comparison.
        if (inTail && pair.name_ != "HigherVersionProfile")
            keys.push_back(pair.name_);
    }
    // Comparing two ordered lists catches a missing, an added and a moved member alike. A new
    // member of this group has to be entered in the list above at its exact place.
    EXPECT_EQ(keys, tail);
}

// A case holds, in this order, its name, a change to the profile before the load, a change to the
// document, whether the load is to succeed, and a check of the profile afterwards; nullptr stands
// for no change or no check. A missing "DateTime" or "AdTimer" refuses the load, whereas a missing
// "RequiresStartingMedallions" is accepted and turns the flag from true to false.
TEST_F(CProfileDocumentTailTest, RequiredKeys)
{
    RunCases({
        {"without DateTime", nullptr, [](Doc &d) { d.erase("DateTime"); }, false, nullptr},
        {"DateTime as a text", nullptr, [](Doc &d) { d["DateTime"] = "now"; }, false, nullptr},
        {"without AdTimer", nullptr, [](Doc &d) { d.erase("AdTimer"); }, false, nullptr},
        {"AdTimer without NextTime", nullptr, [](Doc &d) { d["AdTimer"] = mObject(); }, false, nullptr},
        {"without RequiresStartingMedallions the flag is false",
         [](P &p) { EXPECT_TRUE(p.m_social.RequiresStartingMedallions); },
         [](Doc &d) { d.erase("RequiresStartingMedallions"); }, true,
         [](const P &p) { EXPECT_FALSE(p.m_social.RequiresStartingMedallions); }},
    });
}

// Shows how absent, empty, oversized and mistyped input differ. Integers are narrowed by dropping
// high bits: an opponent hash of 4294967295 becomes -1 in a signed 32-bit field, and an append
// value of 300 becomes 300 - 256 = 44 in 8 bits.
TEST_F(CProfileDocumentTailTest, GiftsOpponentsAdsAndPurchases)
{
    // The profile holds this gift before the load, which is what lets the first two cases tell an
    // empty list, which clears the queue, from an absent one, which leaves it alone.
    SGiftData gift;
    gift.SetMedallions(5);
    mArray attempts;
    // Produces "item0" to "item24", five more than a load takes, so the last one kept has to be
    // "item19".
    for (int i = 0; i < 25; ++i)
        attempts.emplace_back("item" + std::to_string(i));
    // The throttle case below expects to find 61 again, which shows that a 0 in the document
    // doesn't overwrite the process-wide sample.
    SetAnalyticsSampleValue(61);
    RunCases({
        {"an empty gift list empties the queue", [gift](P &p) { p.m_social.QXGifts = {gift}; },
         [](Doc &d) { d["QXGifts"] = mArray(); }, true, [](const P &p) { EXPECT_TRUE(p.m_social.QXGifts.empty()); }},
        {"no gift list keeps the queue", [gift](P &p) { p.m_social.QXGifts = {gift}; },
         [](Doc &d) { d.erase("QXGifts"); }, true, [](const P &p) { EXPECT_EQ(p.m_social.QXGifts.size(), 1u); }},
        {"an opponent hash keeps its 32 bits", nullptr,
         [](Doc &d) { d["PlayedOpponents"] = mArray{mValue(-2023406815), mValue(std::uint64_t{4294967295u})}; }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.PlayedOpponents, (std::vector<std::int32_t>{-2023406815, -1})); }},
        {"an opponent without WinTotal", nullptr,
         [](Doc &d) { d["CurrentPlayedInfo"] = mArray{mObject{{"ID", "a"}, {"WinStreak", 1}}}; }, false, nullptr},
        {"the second of two entries of one opponent", nullptr,
         [](Doc &d)
         {
             // Entries are keyed by "ID", and the later one replaces the earlier as a whole. The
             // result is streak 0 and total 9; adding them up would give 1 and 11.
             d["CurrentPlayedInfo"] = mArray{mObject{{"ID", "a"}, {"WinStreak", 1}, {"WinTotal", 2}},
                                             mObject{{"ID", "a"}, {"WinStreak", 0}, {"WinTotal", 9}}};
         },
         true, [](const P &p) { EXPECT_EQ(p.m_social.CurrentPlayedInfo.at("a"), (SPlayedInfo{0, 9})); }},
        {"ad tracking with only an integer GameSpend",
         [](P &p) { p.m_social.AdTrackingData.NBoxPrompts = 6; },
         [](Doc &d) { d["AdTrackingData"] = mObject{{"GameSpend", 12}}; }, true,
         [](const P &p)
         {
             // The document holds the integer 12 for a real field, and it is accepted as 12.0.
             EXPECT_EQ(p.m_social.AdTrackingData.GameSpend, 12.0f);
             // "AdTrackingData" may be partial: the member is absent from the object, so the 6 set
             // before the load stays.
             EXPECT_EQ(p.m_social.AdTrackingData.NBoxPrompts, 6);
             EXPECT_EQ(p.m_social.AdTrackingData.TNPrompt, 9u);
         }},
        {"ad tracking with a real GameSpend", nullptr,
         [](Doc &d) { d["AdTrackingData"] = mObject{{"GameSpend", 12.5}}; }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.AdTrackingData.GameSpend, 12.5f); }},
        {"throttle 0 and append 0 keep the values", [](P &p) { p.m_social.MatchIDAppend = 9; },
         [](Doc &d)
         {
             // 0 counts as "no value" for both members, so the 61 and the 9 in place before the
             // load must survive it.
             d["AnalyticsThrottle"] = 0;
             d["MatchIDAppend"] = 0;
         },
         true,
         [](const P &p)
         {
             EXPECT_EQ(GetAnalyticsSampleValue(), 61);
             EXPECT_EQ(p.m_social.MatchIDAppend, 9u);
         }},
        {"append 300 keeps 8 bits", nullptr, [](Doc &d) { d["MatchIDAppend"] = 300; }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.MatchIDAppend, 44u); }},
        {"25 attempts load the first 20", nullptr, [attempts](Doc &d) { d["AttemptedPurchases"] = attempts; }, true,
         [](const P &p)
         {
             // An ASSERT, because back() on an empty list in the next line would be undefined. The
             // surplus is cut from the end, so the oldest positions in the array win.
             ASSERT_EQ(p.m_social.AttemptedPurchases.size(), 20u);
             EXPECT_EQ(p.m_social.AttemptedPurchases.back(), "item19");
         }},
        {"an attempt that is a number", nullptr,
         [attempts](Doc &d)
         {
             // A captured copy is const inside the lambda, so the edit needs a copy of its own.
             // Position 3 lies within the 20 entries a load takes, and one wrong type there
             // refuses the whole document instead of being skipped.
             mArray edited = attempts;
             edited[3] = 7;
             d["AttemptedPurchases"] = edited;
         },
         false, nullptr},
    });
}

// Sets apart three ways of loading: replace the field, merge into it, or leave it. An absent
// "BadgeFeatured" resets the field, an absent "CurrentSeason" keeps it, and legacy "Badges" are
// merged, so {9: 1} in the profile and {7: 2} in the document give both entries.
TEST_F(CProfileDocumentTailTest, BadgesSeasonsAndWeeklyRewards)
{
    // Has to differ from a default SBadgeWinData, or the reset expected in the first case would
    // pass without anything being reset.
    SBadgeWinData featured;
    featured.id = "old";
    featured.rank = 2;
    // Put into the profile by a case whose document edit is empty: a fresh document carries no
    // season, so there is nothing to remove.
    const NLadder::SLadderSeason season{"S", "E", "s1", 1, 2, "b"};
    // Carries neither "Count" nor "Type", which a listed badge may omit. "Rank" is needed, as the
    // case that erases it expects a refused load.
    const mObject badge{{"Id", "b"}, {"CountryCode", "NZ"}, {"Rank", 3}, {"Score", 40}};
    RunCases({
        {"no featured badge empties the profile's", [featured](P &p) { p.m_social.BadgeFeatured = featured; },
         [](Doc &d) { d.erase("BadgeFeatured"); }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.BadgeFeatured, SBadgeWinData()); }},
        {"a listed badge without Count and Type", nullptr, [badge](Doc &d) { d["BadgesList"] = mArray{badge}; }, true,
         [](const P &p)
         {
             // Guards the [0] in the lines below against an empty list.
             ASSERT_EQ(p.m_social.BadgesList.size(), 1u);
             EXPECT_EQ(p.m_social.BadgesList[0].count, 0);
             EXPECT_EQ(p.m_social.BadgesList[0].type, "");
             EXPECT_EQ(p.m_social.BadgesList[0].rank, 3);
             // An absent lower bound reads as -1, not as 0 like the count, so the two defaults
             // can't be swapped for one another.
             EXPECT_EQ(p.m_social.BadgesList[0].minRank, -1);
         }},
        {"a listed badge without Rank", nullptr,
         [badge](Doc &d)
         {
             // Works on a copy, as the captured badge is const in the lambda.
             mObject edited = badge;
             edited.erase("Rank");
             d["BadgesList"] = mArray{edited};
         },
         false, nullptr},
        {"no current season keeps the profile's", [season](P &p) { p.m_social.CurrentSeason = season; }, [](Doc &) {},
         true, [season](const P &p) { EXPECT_EQ(p.m_social.CurrentSeason, season); }},
        {"a season without Banding", nullptr,
         [](Doc &d)
         {
             // The other five members are all there, so the missing "Banding" alone causes the
             // refusal. A season may be absent as a whole but not in part.
             d["PendingSeason"] = mObject{{"Id", "s"}, {"EventId", "e"}, {"Name", "n"}, {"StartTime", 1}, {"EndTime", 2}};
         },
         false, nullptr},
        {"two weekly rewards change two slots", [](P &p) { p.m_social.CurrentWeeklyRewards[2] = "keep"; },
         [](Doc &d) { d["CurrentWeeklyRewardsArray"] = Strings({"a", "b"}); }, true,
         [](const P &p)
         {
             // The array is written over the slots by position, without clearing them first. Two
             // entries therefore change slots 0 and 1, and slot 2 still holds what the profile
             // had.
             EXPECT_EQ(p.m_social.CurrentWeeklyRewards[0], "a");
             EXPECT_EQ(p.m_social.CurrentWeeklyRewards[1], "b");
             EXPECT_EQ(p.m_social.CurrentWeeklyRewards[2], "keep");
         }},
        {"a number leaves its weekly slot", [](P &p) { p.m_social.PreviousWeeklyRewards[1] = "keep"; },
         [](Doc &d) { d["PreviousWeeklyRewardsArray"] = mArray{mValue("a"), mValue(5), mValue("c")}; }, true,
         [](const P &p)
         {
             EXPECT_EQ(p.m_social.PreviousWeeklyRewards[0], "a");
             // A wrong type skips its own slot and doesn't shift the rest: "c" is the third entry
             // and still lands in slot 2, not in slot 1.
             EXPECT_EQ(p.m_social.PreviousWeeklyRewards[1], "keep");
             EXPECT_EQ(p.m_social.PreviousWeeklyRewards[2], "c");
         }},
        {"the older weekly text goes to slot 2", nullptr,
         [](Doc &d)
         {
             // Takes the array form out, so that the single text under the older key is the one
             // source for the slots.
             d.erase("CurrentWeeklyRewardsArray");
             d["CurrentWeeklyRewards"] = "x";
         },
         true,
         [](const P &p)
         {
             EXPECT_EQ(p.m_social.CurrentWeeklyRewards[2], "x");
             // A save stamps the time into the profile it writes, and p is const here, so the
             // rewards are carried over to a fresh profile. The save then shows that a value read
             // from the older key moves to index 2 of the newer array.
             auto copy = MakeProfile();
             copy->m_social.CurrentWeeklyRewards = p.m_social.CurrentWeeklyRewards;
             EXPECT_EQ(Parse(SaveText(*copy)).at("CurrentWeeklyRewardsArray").get_array()[2].get_str(), "x");
         }},
        {"legacy badges are added to", [](P &p) { p.m_social.Badges[9] = 1; },
         [](Doc &d) { d["Badges"] = mArray{mObject{{"Id", 7}, {"Num", 2}}}; }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.Badges, (std::map<std::uint64_t, std::uint64_t>{{7, 2}, {9, 1}})); }},
    });
}

// Damage is handled per list. A bad deck, deck slot or progress entry costs just itself, while a
// number among "UnlockedCards" refuses the load. Pack 0 is appended when it is missing, so {3, 4}
// becomes {3, 4, 0} and {0, 3} stays as it is.
TEST_F(CProfileDocumentTailTest, BattleCardsAndChatPacks)
{
    // Must exist before the cases run, since it collects the messages of all of them for the count
    // at the end.
    CLogCapture log;
    mArray thirty;
    // Counts from 1 so that pack 0 is missing, which makes the load both cut the list and repair
    // it.
    for (int i = 1; i <= 30; ++i)
        thirty.emplace_back(i);
    // What a cleared deck looks like: the full number of slots, with an empty text in each. A deck
    // that loads keeps the length it has in the document, such as the three slots of the first
    // case.
    const tBattleCardDeck empty15(CPlayerProfileV1::kDeckSlots);
    RunCases({
        {"a deck that is not an array is cleared", nullptr,
         [](Doc &d) { d["BattleCardDecksNew"] = mArray{Strings({"a", "", ""}), mValue(5)}; }, true,
         [empty15](const P &p)
         {
             // The damaged deck keeps its place in the list. Dropping it would shift the decks
             // after it to other indices.
             ASSERT_EQ(p.m_social.BattleCardDecks.size(), 2u);
             EXPECT_EQ(p.m_social.BattleCardDecks[0], (tBattleCardDeck{"a", "", ""}));
             EXPECT_EQ(p.m_social.BattleCardDecks[1], empty15);
         }},
        {"a slot that is not a text is empty", nullptr,
         [](Doc &d) { d["BattleCardDecksNew"] = mArray{mValue(mArray{mValue("a"), mValue(7), mValue("b")})}; }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.BattleCardDecks, (std::vector<tBattleCardDeck>{{"a", "", "b"}})); }},
        {"no decks at all", [](P &p) { p.m_social.BattleCardDecks = {{"x"}}; },
         [](Doc &d) { d["BattleCardDecksNew"] = mArray(); }, true,
         [](const P &p) { EXPECT_TRUE(p.m_social.BattleCardDecks.empty()); }},
        {"progress that is not a number is skipped", nullptr,
         [](Doc &d) { d["CardUnlockProgressNew"] = mObject{{"c1", 3}, {"c2", "x"}}; }, true,
         [](const P &p)
         { EXPECT_EQ(p.m_social.CardUnlockProgress, (std::map<std::string, std::uint32_t>{{"c1", 3}})); }},
        {"an unlocked card that is a number", nullptr,
         [](Doc &d) { d["UnlockedCards"] = mArray{mValue("a"), mValue(1)}; }, false, nullptr},
        {"chat packs without 0 get it", nullptr, [](Doc &d) { d["ChatPacks"] = mArray{mValue(3), mValue(4)}; }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.ChatPacks, (std::vector<std::int32_t>{3, 4, 0})); }},
        {"chat packs with 0 stay", nullptr, [](Doc &d) { d["ChatPacks"] = mArray{mValue(0), mValue(3)}; }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.ChatPacks, (std::vector<std::int32_t>{0, 3})); }},
        {"no chat packs: 0 only when missing", [](P &p) { p.m_social.ChatPacks = {5}; },
         [](Doc &d) { d.erase("ChatPacks"); }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.ChatPacks, (std::vector<std::int32_t>{5, 0})); }},
        {"30 chat packs keep 20", nullptr, [thirty](Doc &d) { d["ChatPacks"] = thirty; }, true,
         [](const P &p)
         {
             // The list is cut to 20 first and repaired afterwards, so it ends with 21 entries:
             // packs 1 to 20 and then the added 0. In the other order the 0 would fall to the cut.
             ASSERT_EQ(p.m_social.ChatPacks.size(), 21u);
             EXPECT_EQ(p.m_social.ChatPacks[19], 20);
             EXPECT_EQ(p.m_social.ChatPacks[20], 0);
         }},
        {"emote use keeps its 32 bits", nullptr, [](Doc &d) { d["CannedChatEmoteUse"] = -1; }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.CannedChatEmoteUse, 4294967295u); }},
    });
    // One message for all cases together, from the deck that was the number 5. A single bad slot
    // and an empty deck list are not reported.
    EXPECT_EQ(log.Count("Failed to read battle card deck"), 1u) << log.Text();
}

// The repair happens while the document is being read, but its analytics record has to wait until
// the whole load is known to have worked.
TEST_F(CProfileDocumentTailTest, AChatPackRepairIsReportedOnlyByALoadThatSucceeds)
{
    struct SChatCase
    {
        const char *name;
        mValue packs;
        // Tells whether the document is also damaged elsewhere, so that the load fails for a
        // reason that has nothing to do with the chat packs.
        bool refuse;
        std::size_t reports;
    };
    const SChatCase cases[] = {{"repaired", mArray{mValue(3)}, false, 1},
                               {"already holding 0", mArray{mValue(0)}, false, 0},
                               {"repaired, then refused", mArray{mValue(3)}, true, 0}};
    for (const SChatCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because a "DateTime" erased from a shared document would also
        // be missing from the cases after it.
        Doc document = ProfileDocumentTests::FreshDocument();
        document["ChatPacks"] = c.packs;
        // "DateTime" is a required member, so taking it out refuses the load and leaves the pack
        // list itself readable.
        if (c.refuse)
            document.erase("DateTime");
        // Recording has to start before the load, or the record sent on its success would be
        // missed.
        PlayerProfileTests::CAnalyticsRecords analytics;
        auto profile = MakeProfile();
        EXPECT_EQ(profile->LoadDocumentText(Write(document)), !c.refuse);
        // std::count returns a signed number, so the expected count is cast to the same type to
        // avoid a comparison of mixed signs.
        EXPECT_EQ(std::count(analytics.records.begin(), analytics.records.end(), "chatPackFixed@2"),
                  static_cast<std::ptrdiff_t>(c.reports));
    }
}

// A liked id counts once its closing ";" has been read, so "m1;;m2" gives "m1" and an empty id and
// drops the unclosed "m2". An empty or undecodable text leaves the profile's list as it was. Skins
// that are not texts are skipped one by one, but a number in "Following" or "Guilds" refuses the
// load.
TEST_F(CProfileDocumentTailTest, ClansSkinsAndReplays)
{
    const std::vector<std::string> liked = {"m1", "m2"};
    RunCases({
        {"a clan entry with only an id", nullptr, [](Doc &d) { d["Guilds"] = mArray{mObject{{"id", "g1"}}}; }, true,
         [](const P &p)
         {
             ASSERT_EQ(p.m_social.Guilds.size(), 1u);
             // "id" is enough for an entry; the remaining fields fall back to an empty text, zeros
             // and false.
             EXPECT_EQ(p.m_social.Guilds.front(), (SGuildMembership{"g1", "", 0, 0, false, false}));
         }},
        {"a clan entry that is not an object", nullptr, [](Doc &d) { d["Guilds"] = mArray{mValue(1)}; }, false,
         nullptr},
        {"an empty liked text keeps the list", [liked](P &p) { p.m_social.LikedReplayMatchIDs = liked; },
         [](Doc &d) { d["LikedReplayMatchIDs"] = EncodeCompressedText(""); }, true,
         [liked](const P &p) { EXPECT_EQ(p.m_social.LikedReplayMatchIDs, liked); }},
        {"liked ids without a closing separator", nullptr,
         [](Doc &d) { d["LikedReplayMatchIDs"] = EncodeCompressedText("m1;;m2"); }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.LikedReplayMatchIDs, (std::vector<std::string>{"m1", ""})); }},
        {"an undecodable liked text keeps the list", [liked](P &p) { p.m_social.LikedReplayMatchIDs = liked; },
         [](Doc &d) { d["LikedReplayMatchIDs"] = "not encoded"; }, true,
         [liked](const P &p) { EXPECT_EQ(p.m_social.LikedReplayMatchIDs, liked); }},
        {"skins that are not texts are skipped", nullptr,
         [](Doc &d) { d["TowerSkinUnlocks"] = mArray{mValue("a"), mValue(3), mValue("b")}; }, true,
         [](const P &p) { EXPECT_EQ(p.m_unlocks.TowerSkinUnlocks, (std::vector<std::string>{"a", "b"})); }},
        {"a followed player that is a number", nullptr,
         [](Doc &d) { d["Following"] = mArray{mValue("p1"), mValue(3)}; }, false, nullptr},
    });

    // The writing side of the same format, checked on the stored text.
    auto profile = MakeProfile();
    profile->m_social.LikedReplayMatchIDs = liked;
    const Doc written = Parse(SaveText(*profile));
    // The writer closes the last id too. A text of "m1;m2" would lose "m2" on the next load, as
    // the reader ignores an id without its separator.
    EXPECT_EQ(DecodeCompressedText(written.at("LikedReplayMatchIDs").get_str()), "m1;m2;");
    profile->m_social.LikedReplayMatchIDs.clear();
    // An empty list is still written, as the encoded form of an empty text, so the member itself
    // is present in the document.
    EXPECT_EQ(Parse(SaveText(*profile)).at("LikedReplayMatchIDs").get_str(), EncodeCompressedText(""));
}

// An absent member doesn't mean the same for all fields: "MatchmakingWaitTime" and "DAD" go back
// to 0 and false, "XpLastRefresh" keeps the 55 of the profile. An integer is accepted for the real
// wait time.
TEST_F(CProfileDocumentTailTest, TournamentsWaitAgeAndSaveTime)
{
    RunCases({
        {"no wait time loads 0", nullptr, [](Doc &d) { d.erase("MatchmakingWaitTime"); }, true,
         [](const P &p) { EXPECT_EQ(p.m_matchmakingWaitTime, 0.0f); }},
        {"an integer wait time", nullptr, [](Doc &d) { d["MatchmakingWaitTime"] = 3; }, true,
         [](const P &p) { EXPECT_EQ(p.m_matchmakingWaitTime, 3.0f); }},
        {"no DAD loads false", [](P &p) { p.m_social.DAD = true; }, [](Doc &d) { d.erase("DAD"); }, true,
         [](const P &p) { EXPECT_FALSE(p.m_social.DAD); }},
        {"no refill time keeps the profile's", [](P &p) { p.m_social.XpLastRefresh = 55; },
         [](Doc &d) { d.erase("XpLastRefresh"); }, true,
         [](const P &p) { EXPECT_EQ(p.m_social.XpLastRefresh, 55u); }},
        {"a saved time loads", nullptr, [](Doc &d) { d["DateTime"] = 1700000000; }, true,
         [](const P &p) { EXPECT_EQ(p.m_dateTime, 1700000000); }},
    });

    auto profile = MakeProfile();
    // Cleared so that the time found after the save can only come from the save.
    profile->m_dateTime = 0;
    // Far above 4294967295, the largest unsigned 32-bit value, so a narrower type on the way to
    // the text would change it.
    profile->m_social.XpLastWatch = 1797563000000;
    const Doc written = Parse(SaveText(*profile));
    EXPECT_EQ(written.at("DateTime").get_int64(), ProfileDocumentTests::kDocumentLocalMS / 1000);
    // Saving also changes the profile: the time written to the document is stored back in
    // m_dateTime.
    EXPECT_EQ(profile->m_dateTime, ProfileDocumentTests::kDocumentLocalMS / 1000);
    EXPECT_EQ(written.at("XpLastWatch").get_uint64(), 1797563000000u);
}

// Gifts are more forgiving than the other object lists here: one unreadable entry is logged and
// left out, and the load still succeeds.
TEST_F(CProfileDocumentTailTest, ABadGiftIsDroppedAlone)
{
    Doc document = ProfileDocumentTests::FreshDocument();
    // The third of the four gifts has a text where a number belongs. Good gifts stand on both
    // sides of it, so the test notices if reading stops at the damage.
    document["QXGifts"] = mArray{mObject{{"Medallions", 5}}, mObject{{"BadgeID", "b"}, {"BadgeNUM", 1099511627776LL}},
                                 mObject{{"Energy", "x"}}, mObject{{"Wins", 2}}};
    CLogCapture log;
    auto profile = MakeProfile();
    ASSERT_TRUE(profile->LoadDocumentText(Write(document)));
    const std::vector<SGiftData> &gifts = profile->m_social.QXGifts;
    // Guards the indexed checks below.
    ASSERT_EQ(gifts.size(), 3u);
    EXPECT_EQ(gifts[0].medallions, 5);
    EXPECT_EQ(gifts[1].badge.count, 1099511627776LL);
    // The fourth gift of the document is now the third in the queue: the order is kept and the gap
    // is closed.
    EXPECT_EQ(gifts[2].wins, 2);
    // The message gives the position in the document, counted from 0, not the position in the
    // loaded list.
    EXPECT_TRUE(log.Contains("Profile gift 2 dropped")) << log.Text();
    // Writes the queue out again, to show that the writer keeps all 64 bits of the count as well
    // as the reader does.
    const Doc written = Parse(SaveText(*profile));
    EXPECT_EQ(written.at("QXGifts").get_array()[1].get_obj().at("BadgeNUM").get_int64(), 1099511627776LL);
}

TEST_F(CProfileDocumentTailTest, AnUnreadablePowerTreesRecordIsWrittenBackUnchanged)
{
    // Has the outer shape of a record, but its "internal" text can't be read, so the failure lies
    // in the content and not in a missing member.
    const mValue record = mObject{{"version", 1},
                                  {"data", mArray(17, mValue(5))},
                                  {"internal", "this is no cipher text of a power-trees record"}};
    Doc document = ProfileDocumentTests::FreshDocument();
    document["power_trees"] = record;
    auto profile = MakeProfile();
    // Gives the profile a state of its own, so that the check after the load can show that the
    // failed record changed nothing.
    profile->m_powerTrees.AddXP(77);
    // An unreadable record doesn't refuse the document. The profile keeps the record aside and
    // goes on with the trees it has.
    ASSERT_TRUE(profile->LoadDocumentText(Write(document)));
    EXPECT_EQ(profile->m_powerTrees.GetUniversalXP(), 77);
    // The save writes the record it kept, not the current 77 XP, so data this program can't read
    // isn't overwritten.
    EXPECT_EQ(Parse(SaveText(*profile)).at("power_trees"), record);
    // Repeated on purpose: writing the kept record must not use it up, or the second save would
    // replace it.
    EXPECT_EQ(Parse(SaveText(*profile)).at("power_trees"), record);

    // A record that loads takes over again.
    auto source = MakeProfile();
    source->m_powerTrees.AddXP(500);
    // Taken from a real save, as this gives a record that the reader is sure to understand.
    const mValue readable = Parse(SaveText(*source)).at("power_trees");
    document["power_trees"] = readable;
    // The same profile is used again, so this load also has to let go of the unreadable record
    // kept before.
    ASSERT_TRUE(profile->LoadDocumentText(Write(document)));
    // The loaded value replaces the old one; adding it to the 77 would give 577.
    EXPECT_EQ(profile->m_powerTrees.GetUniversalXP(), 500);
    EXPECT_EQ(Parse(SaveText(*profile)).at("power_trees"), readable);
}

TEST_F(CProfileDocumentTailTest, PendingBundlesAndGrantedTransactionsAreWrittenOnlyWhenHeld)
{
    auto profile = MakeProfile();
    // Both members are left out when there is nothing to hold, which keeps the document of an
    // ordinary profile unchanged.
    const Doc plain = Parse(SaveText(*profile));
    EXPECT_EQ(plain.count("PendingDecalBundles"), 0u);
    EXPECT_EQ(plain.count("GrantedPurchaseTransactions"), 0u);

    profile->SetPendingDecalBundle("Stars", {"StarA", "StarB"});
    profile->SetPendingDecalBundle("Waves", {"WaveA"});
    // The result tells whether the transaction is new. A second call with the same id returns
    // false, so a caller can avoid granting a purchase twice.
    EXPECT_TRUE(profile->RecordGrantedPurchaseTransaction("tx-1"));
    EXPECT_FALSE(profile->RecordGrantedPurchaseTransaction("tx-1"));
    // Written as a pair list, because the positions checked below would be lost in a map sorted by
    // key.
    json_spirit::Object document;
    ASSERT_TRUE(profile->WriteDocument(document));
    std::vector<std::string> keys;
    for (const json_spirit::Pair &pair : document)
        keys.push_back(pair.name_);
    // A key that isn't found gives the size of the list, which can't satisfy the sums below, so a
    // missing member fails the test too.
    const auto at = [&keys](const char *key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    EXPECT_EQ(at("PendingDecalBundles"), at("XpLastDecline") + 1);
    EXPECT_EQ(at("GrantedPurchaseTransactions"), at("XpLastDecline") + 2);
    // Shows that the two optional members sit between "XpLastDecline" and "power_trees" with
    // nothing else in between.
    EXPECT_EQ(at("power_trees"), at("XpLastDecline") + 3);

    auto loaded = MakeProfile();
    ASSERT_TRUE(loaded->LoadDocumentText(json_spirit::write(json_spirit::Value(document))));
    EXPECT_TRUE(loaded->IsPurchaseTransactionGranted("tx-1"));
    // One call takes in all pending bundles and reports true. The second finds none left and
    // reports false, and the bundles and their decals are then held by the unlocks.
    EXPECT_TRUE(loaded->UnlockPendingDecalBundle());
    EXPECT_FALSE(loaded->UnlockPendingDecalBundle());
    EXPECT_EQ(loaded->m_unlocks.DecalBundles, (std::set<std::string>{"Stars", "Waves"}));
    EXPECT_EQ(loaded->m_unlocks.Decals, (std::set<std::string>{"StarA", "StarB", "WaveA"}));
}

// The list of settled matches is bounded: a new id goes to the end, and the oldest falls out when
// the limit is passed.
TEST_F(CProfileDocumentTailTest, SettledLobbyEndsAreKeptOnceNewestLastAndReadBack)
{
    auto profile = MakeProfile();
    EXPECT_EQ(Parse(SaveText(*profile)).count("SettledLobbyEnds"), 0u);
    const std::size_t kept = CPlayerProfileV1::kMaxSettledLobbyEnds;
    // Records two ids more than fit, "M0" to "M(kept + 1)". "M0" and "M1" are pushed out, and "M2"
    // becomes the oldest one held.
    for (std::size_t match = 0; match < kept + 2; ++match)
        EXPECT_TRUE(profile->RecordSettledLobbyEnd("M" + std::to_string(match)));
    // "M5" is still in the list, so recording it again is refused.
    EXPECT_FALSE(profile->RecordSettledLobbyEnd("M5"));
    EXPECT_FALSE(profile->IsLobbyEndSettled("M1")) << "the oldest make room";
    const Doc document = Parse(SaveText(*profile));
    ASSERT_EQ(document.at("SettledLobbyEnds").get_array().size(), kept);
    // The newest id is still last, so the refused repeat of "M5" neither added an entry nor moved
    // one to the end.
    EXPECT_EQ(document.at("SettledLobbyEnds").get_array().back().get_str(), "M" + std::to_string(kept + 1));

    auto loaded = MakeProfile();
    ASSERT_TRUE(loaded->LoadDocumentText(SaveText(*profile)));
    // "M2" and "M1" lie on the two sides of the cut, so these checks would notice a limit that is
    // off by one after the load.
    EXPECT_TRUE(loaded->IsLobbyEndSettled("M2"));
    EXPECT_TRUE(loaded->IsLobbyEndSettled("M" + std::to_string(kept + 1)));
    EXPECT_FALSE(loaded->IsLobbyEndSettled("M1"));
}

// A card earned by the document's progress is unlocked by the load; its event waits for the load's success.
TEST_F(CProfileDocumentTailTest, ProgressThatEarnsACardUnlocksItDuringTheLoad)
{
    json_spirit::mValue cards;
    // Describes one card that is unlocked by winning, with a count of 5 as its goal.
    ASSERT_TRUE(json_spirit::read(
        std::string(R"([{"Name": "W1", "UnlockMethod": "Win", "UnlockWin": {"Type": "Assault", "Count": 5}}])"),
        cards));
    struct SLoadCase
    {
        const char *name;
        bool refuse;
    };
    // The same progress is loaded twice, once in a document that is accepted and once in one that
    // is refused; the two runs should differ in whether the event is sent.
    for (const SLoadCase c : {SLoadCase{"loaded", false}, SLoadCase{"refused", true}})
    {
        SCOPED_TRACE(c.name);
        CEventManager events;
        CTowerFactory towers;
        auto profile = MakeProfile();
        // The list needs the profile and the profile needs the list, so the list is built with the
        // profile's pointer first and is handed to the profile below.
        CBattleCardDataList list{SBattleCardListSide{&towers, nullptr, nullptr, profile.get(), nullptr}};
        list.RebuildCache(cards.get_array(), false);
        // Starts from the systems the profile already has and exchanges two of them, so the others
        // stay in place.
        SPlayerProfileSystems systems = profile->GetSystems();
        systems.eventManager = &events;
        systems.battleCards = &list;
        profile->SetSystemPointers(nullptr, systems);
        // Has to be listening before the load, since the event is sent as part of it.
        PlayerProfileTests::CEventCount<CCardUnlocked> unlocked(&events);

        Doc document = ProfileDocumentTests::FreshDocument();
        // The progress equals the goal of 5, which is just enough to earn the card.
        document["CardUnlockProgressNew"] = mObject{{"W1", 5}};
        // A number in "Following" refuses the load although the card progress itself is fine.
        if (c.refuse)
            document["Following"] = mArray{mValue(1)};
        EXPECT_EQ(profile->LoadDocumentText(Write(document)), !c.refuse);
        // No event may go out for a document that is refused in the end, even though the progress
        // in it would have earned the card.
        EXPECT_EQ(unlocked.count, c.refuse ? 0 : 1);
        if (!c.refuse)
        {
            EXPECT_EQ(profile->m_social.UnlockedCards, (std::vector<std::string>{"W1"}));
            EXPECT_EQ(profile->m_social.NewCards, (std::vector<std::string>{"W1"}));
            // The progress entry is removed once the card is unlocked, so a later save doesn't
            // carry it along.
            EXPECT_EQ(profile->m_social.CardUnlockProgress.count("W1"), 0u);
        }
    }
}
} // namespace ProfileDocumentTailTests
