/*
 * Pins the JSON form of a gift record: which members are written, in what order, and what is
 * accepted on the way back. Setters mark keys as set, GiftText writes the set ones, and GiftObject
 * turns text back into the object that FromJSON reads, so most checks compare strings. EdgeCases
 * runs a table of small lambdas, one rule each, and the later tests cover a full round trip, wide
 * badge counts and refused input. FromJSON returns an optional that is empty for a refused gift.
 */
#include "Game/Match/Managers/GiftData.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gift_data_test
{
std::string GiftText(const SGiftData &gift, bool withId = true)
{
    return json_spirit::write(json_spirit::Value(gift.ToJSON(withId)));
}

json_spirit::mObject GiftObject(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    // EXPECT_TRUE does not leave the function, so after a failed parse this still has to return
    // something: an empty object, rather than calling get_obj on a value of another type.
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject{};
}

// Every key set, with values that differ from the defaults.
SGiftData EveryKeyGift()
{
    SGiftData gift;
    gift.SetTitle("A title");
    gift.SetMsg("A message");
    gift.SetTimestamp(1700000000123ull);
    gift.SetMedallions(1);
    gift.SetLossRemoval(2);
    gift.SetEnergy(3);
    // Appears in the JSON as VornCore; the member name does not follow the setter's.
    gift.SetBattleScore(4);
    gift.SetWins(5);
    gift.SetLosses(6);
    gift.SetRemoveAds(1);
    SBadgeWinData badge;
    badge.id = "world_7";
    badge.type = "WORLD";
    badge.cc = "GB";
    badge.rank = 4;
    badge.score = 99;
    badge.count = 1;
    gift.SetBadge(badge);
    gift.SetClubAccess(1);
    gift.SetClubDailyAccess(7);
    gift.SetCard("card_1");
    gift.SetDeckSlot(2);
    gift.SetWinsCard(8);
    gift.SetLossesCard(9);
    gift.SetLossRemovalCard(10);
    gift.SetVORNSpin(11);
    gift.SetVORNSpinReset(true);
    gift.SetChatPack("pack");
    gift.SetTowerSkin("skin");
    gift.SetProjectileSkin("projectile");
    gift.SetZorbDecal("decal");
    gift.SetZorbDecalBundle("bundle");
    gift.SetKeys(12);
    // Has to be a whole number here: the multiplier is written as an integer, so 2.7 would come
    // back as 2 and the round trip would not compare equal.
    gift.SetWarchestMult(3.0f);
    gift.SetProfileSkin("profile");
    gift.SetGuildSymbol("symbol");
    gift.SetChatAccess(1);
    gift.SetPrestige(13);
    gift.SetClearActiveTournament(true);
    gift.SetClearActiveOpenTournament(true);
    gift.SetOpenTokens(14);
    gift.SetDavoZovere(15);
    gift.SetPowerXP_Track(16);
    gift.SetPowerXP_Tower(17);
    gift.SetPowerXP_Zorb(18);
    gift.SetPowerXP_Sabotage(19);
    gift.SetPowerXP_Economy(20);
    gift.SetPowerXP_Universal(21);
    gift.SetPowerXPMultiplier(1.5f, 3);
    // Comes after the other setters because MakeId works from the contents: setting the message
    // later, for one, would leave an id that MakeId no longer gives.
    gift.SetId(gift.MakeId());
    return gift;
}
} // namespace gift_data_test

using namespace gift_data_test;

TEST(GiftDataTest, EdgeCases)
{
    struct Case
    {
        const char *name;
        std::function<std::string()> run;
        std::string expected;
    };
    const Case cases[] = {
        {"new record",
         []
         {
             const SGiftData gift;
             return std::to_string(gift.IsEmpty()) + GiftText(gift) + std::to_string(gift.IsSet("title")) +
                    std::to_string(gift.IsSet("anything"));
         },
         "1{}00"},
        {"zero medallions",
         []
         {
             SGiftData gift;
             // Setting a zero still marks the key, so it is written, yet the gift counts as empty:
             // IsEmpty goes by the amounts and not by the set keys.
             gift.SetMedallions(0);
             return std::to_string(gift.IsEmpty()) + GiftText(gift);
         },
         R"(1{"Medallions":0})"},
        {"negative medallions",
         []
         {
             SGiftData gift;
             gift.SetMedallions(-5);
             return std::to_string(gift.IsEmpty());
         },
         "0"},
        {"badge without a count",
         []
         {
             SGiftData gift;
             SBadgeWinData badge;
             badge.id = "friends_1";
             badge.type = "FRIENDS";
             // SetBadge marks all six badge keys together, which is why the unset cc, rank and
             // score are written with their defaults. With a count of 0 the gift stays empty
             // despite the badge id.
             gift.SetBadge(badge);
             return std::to_string(gift.IsEmpty()) + GiftText(gift);
         },
         R"(1{"BadgeID":"friends_1","BadgeType":"FRIENDS","BadgeCC":"","BadgeRank":-1,"BadgeScore":0,"BadgeNUM":0})"},
        {"id only with withId, after the timestamp",
         []
         {
             SGiftData gift;
             gift.SetMedallions(3);
             gift.SetId("abc");
             gift.SetTimestamp(9);
             gift.SetTitle("T");
             // The setters run in the order medallions, id, timestamp, title, but the text has
             // title, timestamp, id, medallions: the writer's order is fixed.
             return GiftText(gift, false) + " " + GiftText(gift, true);
         },
         R"({"title":"T","timestamp":9,"Medallions":3} {"title":"T","timestamp":9,"id":"abc","Medallions":3})"},
        {"war chest multiplier truncated",
         []
         {
             SGiftData gift;
             gift.SetWarchestMult(2.7f);
             const std::string text = GiftText(gift);
             const std::optional<SGiftData> read = SGiftData::FromJSON(GiftObject(text));
             return text + " " + std::to_string(read->warchestMult);
         },
         R"({"WarchestMult":2} 2.000000)"},
        {"multiplier value without wins",
         []
         {
             // The value is stored in the field, but without a wins member the key is not marked
             // as set, so writing the gift again gives {}.
             const std::optional<SGiftData> read =
                 SGiftData::FromJSON(GiftObject(R"({"PowerXP_MultiplierValue":1.5})"));
             return std::to_string(read->powerXPMultiplierValue) + " " +
                    std::to_string(read->IsSet("PowerXP_Multiplier")) + " " + GiftText(*read);
         },
         "1.500000 0 {}"},
        {"multiplier written wins first",
         []
         {
             SGiftData gift;
             gift.SetPowerXPMultiplier(2.0f, 4);
             return GiftText(gift);
         },
         R"({"PowerXP_MultiplierWins":4,"PowerXP_MultiplierValue":2.0})"},
        {"defaults of a read record",
         []
         {
             // A gift without title and msg gets the default texts, but the title key stays unset.
             const std::optional<SGiftData> read = SGiftData::FromJSON(GiftObject(R"({"Energy":2})"));
             return read->title + "|" + read->msg + "|" + std::to_string(read->IsSet("title"));
         },
         "YOU HAVE BEEN SENT A GIFT!|You have received a gift!|0"},
        {"ids differ by message",
         []
         {
             SGiftData first;
             first.SetMedallions(10);
             first.SetMsg("one");
             SGiftData second = first;
             second.SetMsg("two");
             return std::to_string(first.MakeId() != second.MakeId()) + std::to_string(first.MakeId().size());
         },
         "132"},
        {"id stable over SetId",
         []
         {
             SGiftData gift;
             gift.SetMedallions(10);
             const std::string id = gift.MakeId();
             gift.SetId(id);
             // Equal ids mean that MakeId leaves the stored id out of its input; npos means that
             // the id holds lower-case hex digits and nothing else.
             return std::to_string(gift.MakeId() == id) +
                    std::to_string(id.find_first_not_of("0123456789abcdef") == std::string::npos);
         },
         "11"},
        {"deck slot alone",
         []
         {
             SGiftData gift;
             gift.SetDeckSlot(2);
             return std::to_string(gift.keys.size()) + GiftText(gift);
         },
         R"(1{"DeckSlot":2})"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.run(), entry.expected);
    }
}

TEST(GiftDataTest, EveryKey_RoundTripsWithAStableId)
{
    const SGiftData gift = EveryKeyGift();
    const std::string text = GiftText(gift);
    // Member order is part of the check, and the id is spliced in from the gift, since it depends
    // on the contents.
    EXPECT_EQ(text,
              R"({"title":"A title","msg":"A message","timestamp":1700000000123,"id":")" + gift.id +
                  R"(","Medallions":1,"LossRemoval":2,"Energy":3,"VornCore":4,"Wins":5,"Losses":6,"RemoveAds":1,)"
                  R"("BadgeID":"world_7","BadgeType":"WORLD","BadgeCC":"GB","BadgeRank":4,"BadgeScore":99,)"
                  R"("BadgeNUM":1,"ClubAccess":1,"ClubDailyAccess":7,"Card":"card_1","DeckSlot":2,"WinsCard":8,)"
                  R"("LossesCard":9,"LossRemovalCard":10,"VORNSpin":11,"VORNSpinReset":1,"ChatPack":"pack",)"
                  R"("TowerSkin":"skin","ProjectileSkin":"projectile","ZorbDecal":"decal","ZorbDecalBundle":"bundle",)"
                  R"("Keys":12,"WarchestMult":3,"ProfileSkin":"profile","GuildSymbol":"symbol","ChatAccess":1,)"
                  R"("Prestige":13,"ClearActiveTournament":true,"ClearActiveOpenTournament":true,"OpenTokens":14,)"
                  R"("DavoZovere":15,"PowerXP_Track":16,"PowerXP_Tower":17,"PowerXP_Zorb":18,"PowerXP_Sabotage":19,)"
                  R"("PowerXP_Economy":20,"PowerXP_Universal":21,"PowerXP_MultiplierWins":3,)"
                  R"("PowerXP_MultiplierValue":1.5})");

    const std::optional<SGiftData> read = SGiftData::FromJSON(GiftObject(text));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, gift);
    // The id can be worked out again from the read gift, so no input of MakeId is lost in the
    // JSON.
    EXPECT_EQ(read->MakeId(), gift.id);
    EXPECT_EQ(GiftText(*read), text);
    EXPECT_FALSE(read->IsEmpty());
}

TEST(GiftDataTest, BadgeCountKeepsSixtyFourBits)
{
    SGiftData gift;
    SBadgeWinData badge;
    // 1LL << 40 is 1099511627776, which a 32-bit count could not hold.
    badge.count = 1LL << 40;
    badge.minRank = 2;
    gift.SetBadge(badge);
    const std::optional<SGiftData> read = SGiftData::FromJSON(GiftObject(GiftText(gift)));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->badge.count, 1LL << 40);
    // minRank has no JSON member: the 2 set above is not written, and the read badge has the
    // default -1.
    EXPECT_EQ(read->badge.minRank, -1);
}

TEST(GiftDataTest, MistypedMembers_RefuseTheGiftWithALogLine)
{
    // Numbers are refused by range as well as by type: 2147483648 is one above the largest 32-bit
    // int, 18446744073709551615 is above the largest signed 64-bit value, and 1e300 does not fit a
    // float. A bool is no timestamp and a 1 is no flag.
    const char *texts[] = {
        R"({"Medallions":"5"})",
        R"({"Medallions":1.5})",
        R"({"Medallions":2147483648})",
        R"({"PowerXP_Track":-1})",
        R"({"timestamp":true})",
        R"({"BadgeNUM":18446744073709551615})",
        R"({"title":7})",
        R"({"ClearActiveTournament":1})",
        R"({"WarchestMult":"2"})",
        R"({"PowerXP_MultiplierValue":1e300})",
    };
    for (const char *text : texts)
    {
        SCOPED_TRACE(text);
        CLogCapture log;
        EXPECT_FALSE(SGiftData::FromJSON(GiftObject(text)).has_value());
        EXPECT_TRUE(log.Contains("Gift refused")) << log.Text();
    }
    // A null member counts as absent: the key stays unset and the rest of the gift is still read.
    const std::optional<SGiftData> nulls = SGiftData::FromJSON(GiftObject(R"({"Medallions":null,"Energy":1})"));
    ASSERT_TRUE(nulls.has_value());
    EXPECT_FALSE(nulls->IsSet("Medallions"));
    EXPECT_EQ(nulls->energy, 1);
}
