/*
 * Checks the rules behind the room select deck: which rooms are shown and in what order, which one
 * is centred, how the scroll dots follow, and what the player figure and entry label say.
 * SelectDeckRooms and SortForDeck produce the deck, and ChooseCentredRoom picks an index in it.
 * The centring depends on memory kept between calls, which RememberCentredRoom updates and
 * ResetRoomMemory clears. The fixture therefore resets it around each test, and a table that wants
 * a first visit resets it per case.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomSelectRules.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace RoomSelectRulesTests
{
constexpr std::int32_t kDefenseMode = 1;

class RoomSelectRulesTest : public testing::Test
{
protected:
    void SetUp() override { NRoomSelect::ResetRoomMemory(); }
    void TearDown() override { NRoomSelect::ResetRoomMemory(); }

    // Returns a plain pointer to a room owned by m_rooms. The vector holds unique_ptrs, so the
    // rooms stay where they are when it grows, and pointers from earlier calls remain valid until
    // the fixture goes.
    RoomInfo *Room(const std::string &name, std::int32_t order, bool club)
    {
        m_rooms.push_back(std::make_unique<RoomInfo>());
        RoomInfo *room = m_rooms.back().get();
        room->name = name;
        room->order = order;
        if (club)
            room->roomTypes = {"Club"};
        return room;
    }

    std::vector<std::unique_ptr<RoomInfo>> m_rooms;
};

TEST_F(RoomSelectRulesTest, TheDeckGoesByOrderWithTheNonClubRoomFirstAtEqualOrder)
{
    // Order counts before the club type, so the club room "first" with order 0 leads. Among the
    // three rooms of order 1 the club room moves behind the plain ones although it was given
    // first, and "plain" stays ahead of "second plain", so equal rooms keep the order they came
    // in.
    std::vector<RoomInfo *> rooms = {Room("club", 1, true), Room("late", 2, false), Room("plain", 1, false),
                                     Room("first", 0, true), Room("second plain", 1, false)};
    NRoomSelect::SortForDeck(rooms);
    std::vector<std::string> names;
    for (const RoomInfo *room : rooms)
        names.push_back(room->name);
    EXPECT_EQ(names, (std::vector<std::string> {"first", "plain", "second plain", "club", "late"}));
}

TEST_F(RoomSelectRulesTest, TheFirstVisitCentresByTheTable)
{
    // With six rooms, Assault centres 1 even when the last affordable room is 5. Defense follows
    // the last affordable room: 3 gives 3, 5 is held back to 4, and -1, meaning none, gives 1.
    // Three rooms centre the middle one in both modes, two rooms differ by mode, and a single room
    // can only be 0.
    const struct
    {
        std::int32_t mode;
        std::int32_t count;
        std::int32_t affordable;
        std::int32_t centred;
    } cases[] = {
        {kDefenseMode, 3, 2, 1},  {NRoomSelect::kAssaultMode, 3, 0, 1}, {NRoomSelect::kAssaultMode, 2, 1, 0},
        {kDefenseMode, 2, -1, 1}, {NRoomSelect::kAssaultMode, 6, 5, 1}, {kDefenseMode, 6, 3, 3},
        {kDefenseMode, 6, 5, 4},  {kDefenseMode, 6, -1, 1},             {kDefenseMode, 1, 0, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.count << " " << c.affordable);
        // Without the reset, a second case in the same mode would count as a return and take the
        // remembered room instead of choosing by the table.
        NRoomSelect::ResetRoomMemory();
        NRoomSelect::SCentringInputs inputs;
        inputs.gameMode = c.mode;
        inputs.count = c.count;
        inputs.lastAffordable = c.affordable;
        EXPECT_EQ(NRoomSelect::ChooseCentredRoom(inputs), c.centred);
    }
}

TEST_F(RoomSelectRulesTest, AnAffordableClubRoomComesFirstAndANamedRoomAlwaysWins)
{
    NRoomSelect::SCentringInputs inputs;
    inputs.gameMode = kDefenseMode;
    inputs.count = 6;
    inputs.lastAffordable = 4;
    inputs.lastAffordableClub = 2;
    EXPECT_EQ(NRoomSelect::ChooseCentredRoom(inputs), 2);
    // This is the second choice in the same mode, so the named room also wins over coming back to
    // an earlier one.
    inputs.preselected = 5;
    EXPECT_EQ(NRoomSelect::ChooseCentredRoom(inputs), 5);
}

TEST_F(RoomSelectRulesTest, TheSameModeComesBackToTheRoomLeftAndAnotherModeChoosesAgain)
{
    NRoomSelect::SCentringInputs defense;
    defense.gameMode = kDefenseMode;
    defense.count = 6;
    defense.lastAffordable = 3;
    EXPECT_EQ(NRoomSelect::ChooseCentredRoom(defense), 3);
    // Stands for the player scrolling to room 5 before leaving. The next choice in the same mode
    // returns 5 although the last affordable room is still 3.
    NRoomSelect::RememberCentredRoom(5);
    EXPECT_EQ(NRoomSelect::ChooseCentredRoom(defense), 5);

    NRoomSelect::SCentringInputs assault;
    assault.gameMode = NRoomSelect::kAssaultMode;
    assault.count = 6;
    EXPECT_EQ(NRoomSelect::ChooseCentredRoom(assault), 1);
    // The visit to Assault replaced the memory of Defense, so this is a first visit again: it
    // gives 3 by the table, not the 5 remembered before.
    EXPECT_EQ(NRoomSelect::ChooseCentredRoom(defense), 3);
}

TEST_F(RoomSelectRulesTest, SevenRoomsGiveFourDotsLitByPairs)
{
    // One dot stands for two rooms, rounded up, so 7 rooms need 4 dots and none need 0. The lit
    // dot is the room's index halved: index 6, the last of seven, lights dot 3, the last of four.
    EXPECT_EQ(NRoomSelect::ScrollDotCount(7), 4);
    EXPECT_EQ(NRoomSelect::ScrollDotCount(6), 3);
    EXPECT_EQ(NRoomSelect::ScrollDotCount(1), 1);
    EXPECT_EQ(NRoomSelect::ScrollDotCount(0), 0);
    EXPECT_EQ(NRoomSelect::LitScrollDot(0), 0);
    EXPECT_EQ(NRoomSelect::LitScrollDot(1), 0);
    EXPECT_EQ(NRoomSelect::LitScrollDot(6), 3);
}

TEST_F(RoomSelectRulesTest, TheActivePlayerFigureScalesRaisesAndRoundsDown)
{
    // 40 players doubled are 80, which is above the minimum of 50 and already a multiple of 5, so
    // the figure is shown without a draw from the lower range.
    CRoomDataList settings;
    settings.m_activePlayerMult = 2.0f;
    settings.m_activePlayerMin = 50;
    settings.m_activePlayerMinLowerRange = 20;
    settings.m_activePlayerMinUpperRange = 30;
    settings.m_activePlayerPrecision = 5;
    std::uint32_t next = 0;
    // Captures next by reference, so the test decides each draw by setting that variable before
    // the call.
    const auto random = [&next] { return next; };
    EXPECT_EQ(NRoomSelect::ActivePlayersText(40, settings, random), "80");
    // A count of 10 is 20 doubled, below the minimum: 20 to 30 drawn, lowered to a multiple of 5.
    std::set<std::string> seen;
    // The loop counter is the random source itself. A drawn 27 is lowered to 25, and "30" can come
    // from a drawn 30 alone, so its presence shows that the upper end belongs to the range.
    for (next = 0; next < 40; ++next)
        seen.insert(NRoomSelect::ActivePlayersText(10, settings, random));
    EXPECT_EQ(seen, (std::set<std::string> {"20", "25", "30"}));

    // A range whose upper end is below its lower end takes the lower end.
    settings.m_activePlayerMinUpperRange = 10;
    // A draw other than zero, so that "20" shows nothing was added to the lower end. The range
    // runs from 20 to 10 here, and an unsigned width would wrap.
    next = 7;
    EXPECT_EQ(NRoomSelect::ActivePlayersText(0, settings, random), "20");
    // A precision of zero must not be divided by. The text is then "0", although the scaled count
    // is 80.
    settings.m_activePlayerPrecision = 0;
    EXPECT_EQ(NRoomSelect::ActivePlayersText(40, settings, random), "0");

    // The default settings leave the count as it is, so what shows here is the grouping by
    // thousands.
    CRoomDataList defaults;
    EXPECT_EQ(NRoomSelect::ActivePlayersText(1234567, defaults, random), "1,234,567");
    EXPECT_EQ(NRoomSelect::GroupDigits(999), "999");
    EXPECT_EQ(NRoomSelect::GroupDigits(1000), "1,000");
}

TEST_F(RoomSelectRulesTest, TheEntryLabelFollowsTheTable)
{
    using NRoomSelect::eEntryLabel;
    // A ticket comes before the price, and 99 medallions against 100 turn the label to "Get More"
    // with the cost in red. A club room asks a non-member to join even with 500 medallions. With a
    // free club entry the same room shows its cost like a plain one.
    const struct
    {
        bool club;
        bool ownsClub;
        bool freeClub;
        std::int32_t cost;
        std::uint64_t medallions;
        std::uint64_t tickets;
        eEntryLabel kind;
        const char *text;
        bool cost_shown;
        bool red;
        bool token;
    } cases[] = {
        {false, false, false, 0, 0, 0, eEntryLabel::EnterBattle, "Enter Battle!", false, false, false},
        {false, false, false, 100, 0, 1, eEntryLabel::UseFreeEntry, "Use Free\nEntry!", false, false, true},
        {false, false, false, 100, 99, 0, eEntryLabel::GetMore, "Get More", true, true, false},
        {false, false, false, 100, 100, 0, eEntryLabel::EntryCost, "Entry Cost", true, false, false},
        {true, false, false, 100, 500, 0, eEntryLabel::JoinClub, "Join Club", false, false, false},
        {true, true, false, 0, 0, 0, eEntryLabel::EnterBattle, "Enter Battle!", false, false, false},
        {true, false, true, 100, 500, 0, eEntryLabel::EntryCost, "Entry Cost", true, false, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.text);
        NRoomSelect::SEntryLabelInputs inputs;
        inputs.clubRoom = c.club;
        inputs.ownsClubEntry = c.ownsClub;
        inputs.hasFreeClubEntry = c.freeClub;
        inputs.entryCost = c.cost;
        inputs.medallions = c.medallions;
        inputs.freeEntries = c.tickets;
        // Set for all cases on purpose: the time to the next club entry may appear as a second
        // line on the "Join Club" label and must stay out of the others.
        inputs.millisecondsToNextClubEntry = 7200000;
        const NRoomSelect::SEntryLabel label = NRoomSelect::ChooseEntryLabel(inputs, nullptr);
        EXPECT_EQ(label.kind, c.kind);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.showsCost, c.cost_shown);
        EXPECT_EQ(label.costInRed, c.red);
        EXPECT_EQ(label.showsToken, c.token);
        EXPECT_EQ(label.secondLine.empty(), c.kind != eEntryLabel::JoinClub);
    }
    NRoomSelect::SEntryLabelInputs club;
    club.clubRoom = true;
    club.millisecondsToNextClubEntry = 7200000;
    // The time is written in seconds, 7200000 / 1000 = 7200.
    EXPECT_EQ(NRoomSelect::ChooseEntryLabel(club, nullptr).secondLine, "1 entry in 7200");
}
TEST_F(RoomSelectRulesTest, TheDeckShowsTheModesRoomsInOrderAndHiddenOnesOnlyWithACountdown)
{
    // Each room differs from the shown ones in one respect that matters. "Late" is listed before
    // "Early" to prove the sorting, "Other mode" belongs to Defense, and "Private only" is kept
    // out of quick match. The rooms without a gameMode are the ones found under kAssaultMode.
    json_spirit::mValue rooms;
    ASSERT_TRUE(json_spirit::read(
        R"([{"name":"Late","entryCost":0,"payout":0,"enabled":true,"hidden":false,"RuleSet":"Default","Order":2},)"
        R"({"name":"Early","entryCost":0,"payout":0,"enabled":true,"hidden":false,"RuleSet":"Default","Order":1},)"
        R"({"name":"Gone","entryCost":0,"payout":0,"enabled":true,"hidden":true,"RuleSet":"Default","Order":0},)"
        R"({"name":"Soon","entryCost":0,"payout":0,"enabled":true,"hidden":true,"RuleSet":"Default","Order":0,)"
        R"("ShowTimeUntilAvailable":true},)"
        R"({"name":"Waiting","entryCost":0,"payout":0,"enabled":true,"hidden":false,"RuleSet":"Default","Order":3,)"
        R"("ShowTimeUntilAvailable":true},)"
        R"({"name":"Other mode","entryCost":0,"payout":0,"enabled":true,"hidden":false,"RuleSet":"Default",)"
        R"("gameMode":"Defense"},)"
        R"({"name":"Private only","entryCost":0,"payout":0,"enabled":true,"hidden":false,"RuleSet":"Default",)"
        R"("ShowInQuickMatch":false}])",
        rooms));
    CRoomDataList list;
    ASSERT_TRUE(list.RebuildCache(rooms.get_array(), true));
    std::vector<std::string> names;
    for (const NRoomSelect::SDeckRoom &card : NRoomSelect::SelectDeckRooms(list, NRoomSelect::kAssaultMode, false,
                                                                          false, 5000))
    {
        // A card carries both the room in the list and the room it displays. They are the same
        // object here, as no other room takes its place.
        EXPECT_EQ(card.listed, card.shown) << "no limited-time room is upcoming";
        names.push_back(card.listed->name);
    }
    // A hidden room counting down to nothing is left out; a shown one outside its window stays as it is.
    EXPECT_EQ(names, (std::vector<std::string> {"Early", "Late", "Waiting"}));
}
} // namespace RoomSelectRulesTests
