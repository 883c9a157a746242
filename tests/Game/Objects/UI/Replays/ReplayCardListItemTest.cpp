/*
 * Pins down how match data becomes the texts, sprite names and positions on a replay card. The
 * first three tests call static helpers of CReplayCardListItem with literal tables, so no card is
 * built there. The last one builds cards with a null second argument, fills them first from a
 * CReplay object and then from loose fields, and reads the child texts and icons back. Many
 * expectations print their input or case name, so that a broken row can be found from the log.
 */
#include "Game/Objects/UI/Replays/ReplayCardListItem.h"

#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST(ReplayCardListItem, WhatTheCardShowsFromTheMatchAsATable)
{
    struct SLength
    {
        std::uint64_t ms;
        const char *text;
    };
    // Milliseconds are cut to whole seconds, not rounded: 59999 gives 59 s and so "0:59". Minutes
    // are not folded into hours, so 3600000 ms reads "60:00".
    for (const SLength &c : {SLength {125000, "2:05"}, SLength {59999, "0:59"}, SLength {0, "0:00"},
                             SLength {3600000, "60:00"}})
        EXPECT_EQ(CReplayCardListItem::FormatLength(c.ms), c.text) << c.ms;

    struct SCount
    {
        std::uint64_t count;
        const char *text;
    };
    // Counts are uint64: grouped beyond the range of 32 bits too.
    for (const SCount &c : {SCount {999, "999"}, SCount {1000, "1,000"}, SCount {0, "0"},
                            SCount {4294967296ull, "4,294,967,296"},
                            SCount {std::numeric_limits<std::uint64_t>::max(), "18,446,744,073,709,551,615"}})
        EXPECT_EQ(CReplayCardListItem::GroupCount(c.count), c.text) << c.count;

    struct SMode
    {
        const char *mode;
        const char *title;
    };
    // The lookup is exact in case: "Assault" has a title, while "assault" gives an empty string,
    // as the empty mode does. A title may differ from its key, as "Arena" shows.
    for (const SMode &c : {SMode {"Assault", "Assault"}, SMode {"Arena", "Battle Arena"},
                           SMode {"CardBattle", "Card Vorn"}, SMode {"assault", ""}, SMode {"", ""}})
        EXPECT_EQ(CReplayCardListItem::GameModeTitle(c.mode), c.title) << c.mode;

    // The search for "rules_" is case-sensitive.
    EXPECT_EQ(CReplayCardListItem::RoomIconSprite("Rules_Fast"), "rules_rules_fast");
    // A name that already starts with "rules_" gets no second prefix. "Rules_Fast" above fails to
    // match because of its capitals, so it is prefixed as well as lowered and the prefix appears
    // twice.
    EXPECT_EQ(CReplayCardListItem::RoomIconSprite("rules_fast"), "rules_fast");
    EXPECT_EQ(CReplayCardListItem::RoomIconSprite("Gold"), "rules_gold");
}

TEST(ReplayCardListItem, LoadoutsKeepTheirTowersAndCentreOnTheKeptCount)
{
    struct SCase
    {
        std::vector<std::string> loadout;
        std::vector<std::string> kept;
        // Each kept tower after the first moves the holder by -11.5: four towers give 3 * -11.5 =
        // -34.5, two give -11.5, and one or none give 0.
        float holderX;
    };
    // "TestTower" and "RoadSpikes" are dropped and the others keep their order. Being unknown is
    // no reason to drop a name: "NoSuchTower" stays.
    const SCase cases[] = {
        {{"RodaReraru", "ZadiDaviv", "SniperRaziri", "DiscThrower"}, {"RodaReraru", "ZadiDaviv", "SniperRaziri", "DiscThrower"}, -34.5f},
        {{"TestTower", "RoadSpikes"}, {}, 0.0f},
        {{"IceTower", "RoadSpikes", "GooSprayer"}, {"IceTower", "GooSprayer"}, -11.5f},
        {{"NoSuchTower"}, {"NoSuchTower"}, 0.0f},
    };
    for (const SCase &c : cases)
    {
        const std::vector<std::string> kept = CReplayCardListItem::KeptLoadout(c.loadout);
        EXPECT_EQ(kept, c.kept);
        EXPECT_FLOAT_EQ(CReplayCardListItem::TowerHolderX(kept.size()), c.holderX);
    }
}

TEST(ReplayCardListItem, OpenTournamentBandsAndExpiryAsATable)
{
    struct SBand
    {
        std::int32_t stage, index, group, position;
        const char *name;
        const char *text;
    };
    // The index, group and position count from zero and are shown from one. With index 6 and group
    // 4, stage 0 gives group 6 / 4 + 1 = 2 and number 6 % 4 + 1 = 3; stage 1 ignores the group and
    // shows 6 + 1 = 7. Stages 2 and 5 show just the name and the round.
    const SBand bands[] = {
        {0, 6, 4, 0, "Qualifier", "Group 2 - Qualifier 3 - Round 1"},
        {1, 6, 4, 2, "Knockout", "Knockout 7 - Round 3"},
        {2, 6, 4, 1, "Final", "Final - Round 2"},
        {5, 0, 0, 0, "Final", "Final - Round 1"},
        // A group size below 1 has no group number and no remainder: no division by zero.
        {0, 6, 0, 0, "Qualifier", "Group X - Qualifier 7 - Round 1"},
        {0, 6, -3, 0, "Qualifier", "Group X - Qualifier 7 - Round 1"},
    };
    for (const SBand &c : bands)
        EXPECT_EQ(CReplayCardListItem::StageBandText(c.stage, c.index, c.group, c.position, c.name), c.text)
            << c.stage << " " << c.group;

    // The boundary counts as expired: 6000 is exactly the sum of the first two arguments.
    EXPECT_EQ(CReplayCardListItem::ExpiryText(1000, 5000, 6000, nullptr), "Expired");
    EXPECT_EQ(CReplayCardListItem::ExpiryText(1000, 5000, 9000, nullptr), "Expired");
    EXPECT_EQ(CReplayCardListItem::ExpiryText(1000, 5000, 2500, nullptr), "Expires in: 3 s");
}

TEST(ReplayCardListItem, ACardWithoutAssetsFillsItsTextsFromTheReplay)
{
    struct SCase
    {
        const char *name;
        const char *state;
        bool showFrame;
        const char *views;
        bool viewsShown;
        const char *length;
    };
    const SCase cases[] = {
        {"finished", "finished", true, "Views: 1,000", true, "2:05"},
        {"running", "running", true, "Viewers: 7", false, "[LIVE]"},
        {"no frame", "finished", false, "Views: 1,000", true, "2:05"},
    };
    for (const SCase &c : cases)
    {
        // The third argument decides whether the expiry text shows: false here, true for the card
        // built after the loop. The fourth decides whether the info row shows.
        CReplayCardListItem card(CVec2(236.0f, 110.0f), nullptr, false, c.showFrame);
        auto replay = std::make_shared<Replays::CReplay>();
        replay->matchID = "M1";
        // A "running" replay counts viewers in place of views, hides that text and shows "[LIVE]"
        // for the length, although views and duration are filled in below.
        replay->state = c.state;
        replay->viewers = 7;
        replay->metadata.views = 1000;
        replay->metadata.likes = 12345;
        replay->metadata.duration = 125000;
        replay->metadata.match_game_mode_string = "Defense";
        replay->metadata.tournament_id = "T1";
        card.SetReplay(replay);
        EXPECT_EQ(card.GetViewsText()->GetText(), c.views) << c.name;
        EXPECT_EQ(card.GetViewsText()->IsShown(), c.viewsShown) << c.name;
        EXPECT_EQ(card.GetLengthText()->GetText(), c.length) << c.name;
        EXPECT_EQ(card.GetLikesText()->GetText(), "12,345") << c.name;
        EXPECT_EQ(card.GetModeText()->GetText(), "Defense") << c.name;
        EXPECT_TRUE(card.GetTournamentIcon()->IsShown()) << c.name;
        EXPECT_EQ(card.GetInfoRow()->IsShown(), c.showFrame) << c.name;
        EXPECT_FALSE(card.GetExpiryText()->IsShown()) << c.name;
    }
    // Missing metadata leaves the defaults; a second fill reports and refills.
    CReplayCardListItem card(CVec2(236.0f, 110.0f), nullptr, true, true);
    // "Unknown" has no title, so the mode text keeps the placeholder it was built with instead of
    // going blank.
    card.SetReplayFromFields("M2", "finished", "Nowhere", "", "Unknown", "", "A", "B", {}, {}, {}, {});
    EXPECT_EQ(card.GetModeText()->GetText(), "<GAME MODE>");
    EXPECT_FALSE(card.GetTournamentIcon()->IsShown());
    EXPECT_TRUE(card.GetExpiryText()->IsShown());
    card.SetReplayFromFields("M3", "running", "", "", "Assault", "", "A", "B", {}, {}, {}, {});
    EXPECT_EQ(card.GetReplay()->matchID, "M3");
    EXPECT_EQ(card.GetLengthText()->GetText(), "[LIVE]");
}
} // namespace
