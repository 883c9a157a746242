/*
 * Tests the battle card list: reading cards and their tower, zorb and power sections from JSON,
 * sorting them into one list per unlock method, and applying later modifiers. A test builds the
 * list from an array or a folder, may merge a second array over it, and then reads cards, sections
 * and unlock lists back through the fixture's helpers. Spotlight events reach the list without
 * being passed to it and can reveal cards or replace win requirements. Deck validation changes a
 * deck in place and reports the change through a callback, which records it in a file-level list.
 */
#include "Game/Definitions/Factories/BattleCardDataList.h"

#include "Game/Definitions/Factories/BattleCardUnlocks.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Throws on text that does not parse, so an error in a test's own JSON stops the test and is not
// mistaken for something the list refused.
json_spirit::mValue CardJson(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value;
}

// Unlocks the cards it is told to.
class CCardUnlocks : public IBattleCardUnlocks
{
public:
    bool IsCardUnlocked(const std::string &card) override { return unlocked.count(card) != 0; }
    // Empty at first, so cards count as locked until a test names them here.
    std::set<std::string> unlocked;
};

// The arguments of one report: the deck as it was, the deck as validated, and its number.
struct SReportedDeck
{
    std::vector<std::string> before, after;
    std::uint32_t deck = 0;
};
// RecordDeck is a free function with no object to write into, so its reports are gathered here.
// The list outlives a single test and has to be emptied before each use.
std::vector<SReportedDeck> g_reportedDecks;

void RecordDeck(const std::vector<std::string> &before, const std::vector<std::string> &after, std::uint32_t deck,
                std::uint64_t)
{
    g_reportedDecks.push_back({before, after, deck});
}

// A spotlight event naming a card, with or without win requirements of its own.
struct SSpotlightEvent : public CSpecialEvents::SpecialEvent, public IBattleCardSpotlight
{
    // Sets the event type itself, so a test only gives the card and the start and end of the
    // window.
    SSpotlightEvent(const std::string &card, std::int64_t from, std::int64_t to) : cardID(card)
    {
        type = CBattleCardDataList::kSpotlightEventType;
        start = from;
        end = to;
    }
    const std::string &GetCardID() const override { return cardID; }
    // Lays this event's requirements over those passed in, so events applied one after another add
    // up. A spotlightCount of 4 from one event survives a later event that leaves its own at 0.
    void ApplyUnlockOverride(SBattleCardInfo::WinUnlockRequirements &requirements) const override
    {
        if (!hasOverride)
            return;
        // Zero or less means that the event gives no count; the value already there stays.
        if (requirements_.count > 0)
            requirements.count = requirements_.count;
        if (requirements_.spotlightCount > 0)
            requirements.spotlightCount = requirements_.spotlightCount;
        // Unlike the counts, these two are copied whatever they hold, so a gameType of 0 does
        // replace an earlier one.
        requirements.gameType = requirements_.gameType;
        requirements.typeName = requirements_.typeName;
    }

    std::string cardID;
    bool hasOverride = false;
    SBattleCardInfo::WinUnlockRequirements requirements_;
};

class CBattleCardDataListTest : public testing::Test
{
protected:
    CBattleCardDataListTest()
    {
        g_reportedDecks.clear();
        m_towers.Equip(nullptr, nullptr, m_fileIO.get());
        m_powers.Equip(nullptr, nullptr, m_fileIO.get());
    }

    SBattleCardListSide Side() { return {&m_towers, &m_zorbs, &m_powers, &m_unlocks, &RecordDeck}; }
    // Builds the list from the array as a settings pass does.
    void Build(const std::string &cards)
    {
        // RebuildCache returns false for an array equal to the last one, so building the same text
        // twice needs a Clear in between. A failure here leaves only this helper; the calling test
        // runs on.
        ASSERT_TRUE(m_list.RebuildCache(CardJson(cards).get_array(), false));
    }
    // Null when the card is missing or has no section of this type. The type serves directly as
    // index into the card's sections.
    const SBattleCardSection *Section(const std::string &card, std::int32_t type)
    {
        const SBattleCardInfo *info = m_list.GetInfo(card, true);
        return info == nullptr ? nullptr : info->sections[static_cast<std::size_t>(type)].get();
    }
    // Keeps the order of the unlock list, because several tests check where a card stands and not
    // only that it is listed.
    std::vector<std::string> Names(std::int32_t method) const
    {
        std::vector<std::string> names;
        for (const SBattleCardInfo *card : m_list.GetCardsForUnlockMethod(method))
            names.push_back(card->name);
        return names;
    }

    // The program's tower and power definitions give the sections' upgrade names and icons.
    const CDefinitionFolder m_scratch; // keeps the file access's own folders out of the home folder
    // Rooted in the source tree, so the factories read the program's real definitions. It has to
    // follow m_scratch, which must be in place before the file access is made.
    const std::unique_ptr<CDesktopFileIO> m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR);
    CTowerFactory m_towers;
    CZorbFactory m_zorbs;
    CPowerFactory m_powers;
    CCardUnlocks m_unlocks;
    // Has to stay the last member: Side() takes the addresses of the factories and the unlocks,
    // which must exist by then and must still exist when the list is destroyed.
    CBattleCardDataList m_list {Side()};
};

TEST_F(CBattleCardDataListTest, ZorbSectionTextsAndAvatarsAreComputed)
{
    struct Case
    {
        const char *zorb;
        const char *text;
        const char *avatar;
    };
    // A computed text is the features, the type in capitals and "x" with the count: Camo, Regen,
    // Red and 10 give "CAMO REGEN RED x10". Lead is not shown, a missing count reads as 0, and
    // VARO has an avatar name without the usual ending. A Text or AvatarSprite in the JSON
    // replaces the computed one.
    const Case cases[] = {
        {R"({"Type": "Red", "NumZorbs": 10, "Features": ["Camo", "Regen"]})", "CAMO REGEN RED x10", "red_zorb.json"},
        {R"({"Type": "VARO", "NumZorbs": 1})", "VARO x1", "varo"},
        {R"({"Type": "Red"})", "RED x0", "red_zorb.json"},
        {R"({"Type": "Blue", "NumZorbs": 3, "Features": ["Camo"]})", "CAMO BLUE x3", "blue_zorb.json"},
        {R"({"Type": "Ceramic", "NumZorbs": 2, "Features": ["Regen", "Lead"]})", "REGEN CERAMIC x2",
         "ceramic_zorb.json"},
        {R"({"Type": "Red", "NumZorbs": 4, "Text": "MINE", "AvatarSprite": "pic"})", "MINE", "pic"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.zorb);
        m_list.Clear();
        Build(std::string(R"([{"Name": "Z", "Zorb": )") + c.zorb + "}]");
        const SBattleCardSection *section = Section("Z", CBattleCardDataList::kSection_Zorb);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->text, c.text);
        EXPECT_EQ(section->avatarSprite, c.avatar);
        EXPECT_EQ(section->cost, 0);
        EXPECT_EQ(section->sectionType, CBattleCardDataList::kSection_Zorb);
    }
}

TEST_F(CBattleCardDataListTest, ZorbSectionReadsItsNumbers)
{
    Build(R"([{"Name": "Z", "Zorb": {"Type": "VARO", "NumZorbs": 1, "IncomeChange": 40, "Interval": 0.5,
        "UnlockRound": 10, "Cost": 1200, "BackgroundSprite": "bg", "Features": ["VARO", "Water"]}}])");
    // The cast relies on the zorb slot holding nothing but zorb sections. A null pointer stays
    // null through it, so the check can follow afterwards.
    const auto *zorbs =
        static_cast<const SBattleCardZorbSection *>(Section("Z", CBattleCardDataList::kSection_Zorb));
    ASSERT_NE(zorbs, nullptr);
    EXPECT_EQ(zorbs->type, FlagNames::ZorbType::kVARO);
    EXPECT_EQ(zorbs->incomeChange, 40);
    EXPECT_EQ(zorbs->interval, 0.5f);
    EXPECT_EQ(zorbs->unlockRound, 10);
    EXPECT_EQ(zorbs->cost, 1200);
    EXPECT_EQ(zorbs->backgroundSprite, "bg");
    // Each feature name stands for one bit, and the bits of the two listed features are combined.
    EXPECT_EQ(zorbs->features, 32u | 4096u);
}

// The path with the higher level names the card, and path 0 wins a tie. [2, 3] takes the third
// upgrade of path 1, [2, 2] the second of path 0. With both at 0 the tower's own name and icon are
// used. In [1, 0, 5] the third number is ignored.
TEST_F(CBattleCardDataListTest, TheHigherTowerPathChoosesTheText)
{
    struct Case
    {
        const char *upgrades;
        std::uint32_t path0, path1;
        const char *text;
        const char *avatar;
    };
    // Without a texture manager the upgrade avatars are not found.
    const Case cases[] = {{"[2, 3]", 2, 3, "BLADE SHOOTER", ""},
                          {"[2, 2]", 2, 2, "EVEN FASTER SHOOTING", ""},
                          {"[0, 0]", 0, 0, "ZADI DAVIV", "icon_zadi_daviv"},
                          {"[1, 0, 5]", 1, 0, "FASTER SHOOTING", ""},
                          {"[0, 1]", 0, 1, "EXTRA RANGE TACKS", ""}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.upgrades);
        m_list.Clear();
        Build(std::string(R"([{"Name": "T", "Tower": {"Type": "ZadiDaviv", "Upgrades": )") + c.upgrades + "}}]");
        const auto *tower =
            static_cast<const SBattleCardTowerSection *>(Section("T", CBattleCardDataList::kSection_Tower));
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(tower->type, FlagNames::TowerType::kZadiDaviv);
        EXPECT_EQ(tower->pathLevels[0], c.path0);
        EXPECT_EQ(tower->pathLevels[1], c.path1);
        EXPECT_EQ(tower->text, c.text);
        EXPECT_EQ(tower->avatarSprite, c.avatar);
    }
}

TEST_F(CBattleCardDataListTest, ATowerWithoutADefinitionHasNoUpgradeText)
{
    Build(R"([{"Name": "T", "Tower": {"Type": "MortarTower", "Upgrades": [1, 0]}},
        {"Name": "U", "Tower": {"Type": "MortarTower"}}])");
    // The upgrade name would come from the tower's definition, and without one the text stays
    // empty. The second card has no upgrades and needs only the name of the type, so it still gets
    // a text.
    EXPECT_EQ(Section("T", CBattleCardDataList::kSection_Tower)->text, "");
    EXPECT_EQ(Section("U", CBattleCardDataList::kSection_Tower)->text, "MORTAR TOWER");
    EXPECT_EQ(Section("U", CBattleCardDataList::kSection_Tower)->avatarSprite, "");
}

TEST_F(CBattleCardDataListTest, APowerSectionShowsThePowersDisplayName)
{
    Build(R"([{"Name": "P", "Power": {"Type": "TrackPower_RedHotSpikes", "Cost": 300}}])");
    const SBattleCardSection *power = Section("P", CBattleCardDataList::kSection_Power);
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->type, 10u);
    EXPECT_EQ(power->cost, 300);
    // The expected text is taken from the power factory, not written out, so the test follows a
    // changed display name. The 10 is the type checked above.
    EXPECT_EQ(power->text, StringHelper::ToUpper(m_powers.FlagToString(FlagNames::kPowerTable_PowerDisplayName, 10)));
    EXPECT_EQ(power->avatarSprite, "power_red_hot_spikes");
}

TEST_F(CBattleCardDataListTest, AnUnknownSectionTypeAssertsAndReadsZero)
{
    CLogCapture log;
    Build(R"([{"Name": "Z", "Zorb": {"Type": "Purple", "NumZorbs": 2}}])");
    // The section is kept with type 0 and the card stays in the list; the unknown name costs only
    // an assertion.
    EXPECT_EQ(Section("Z", CBattleCardDataList::kSection_Zorb)->type, 0u);
    EXPECT_TRUE(log.Contains("Failed to load BattleCard for type Purple")) << log.Text();
}

TEST_F(CBattleCardDataListTest, ACardReadsItsFields)
{
    Build(R"([{"Name": "C", "Description": "d", "ProductID": "prod", "CardSprite": "art", "StartingCard": true,
        "DiscardCost": 7, "CardSet": "Power", "UnlockMethod": "Unlocked"},
        {"Name": "D", "CardSet": "Unknown", "UnlockMethod": "Never"}])");
    const SBattleCardInfo *card = m_list.GetInfo("C", true);
    EXPECT_EQ(card->description, "d");
    EXPECT_EQ(card->productId, "prod");
    EXPECT_EQ(card->cardSprite, "art");
    EXPECT_TRUE(card->startingCard);
    EXPECT_EQ(card->discardCost, 7);
    EXPECT_EQ(card->cardSet, 2);
    EXPECT_EQ(card->unlockMethod, CBattleCardDataList::kUnlock_Always);
    // Names that are not known for the card set or the unlock method read as 0 and do not make the
    // card fail.
    EXPECT_EQ(m_list.GetInfo("D", true)->cardSet, 0);
    EXPECT_EQ(m_list.GetInfo("D", true)->unlockMethod, 0);
    EXPECT_EQ(m_list.GetCardByProductID("prod"), card);
    // Product IDs are compared with their case, so "Prod" does not find "prod".
    EXPECT_EQ(m_list.GetCardByProductID("Prod"), nullptr);
}

TEST_F(CBattleCardDataListTest, WinRequirementsAndTheirTexts)
{
    CLogCapture log;
    Build(R"([{"Name": "A", "UnlockMethod": "Win", "UnlockWin": {"Type": "Assault", "Count": 5, "SpotlightCount": 3}},
        {"Name": "B", "UnlockMethod": "Win", "UnlockWin": {"Type": "Yellow", "Count": 4}},
        {"Name": "C", "UnlockMethod": "Win"}])");
    const SBattleCardInfo *a = m_list.GetInfo("A", true);
    EXPECT_EQ(a->GetWinGameTypeName(), "Assault");
    EXPECT_EQ(a->GetWinsRequired(false), 5);
    EXPECT_EQ(a->GetWinsRequired(true), 3);
    // The bonus is the difference between the two counts, 5 - 3 = 2, and is given only for this
    // combination of arguments; the two calls below yield 0.
    EXPECT_EQ(a->GetClubWinBonus(false, true), 2);
    EXPECT_EQ(a->GetClubWinBonus(true, true), 0);
    EXPECT_EQ(a->GetClubWinBonus(false, false), 0);
    const SBattleCardInfo *b = m_list.GetInfo("B", true);
    // "Yellow" is not one of the fixed game types, so it is taken as the name of an arena and
    // shown with "Arena" behind it.
    EXPECT_EQ(b->unlockWin.gameType, SBattleCardInfo::kNamedArena);
    EXPECT_EQ(b->GetWinGameTypeName(), "Yellow Arena");
    // Card C asks for wins without saying which. It gets the default type name and one assertion,
    // and is still placed in the win list.
    EXPECT_EQ(m_list.GetInfo("C", true)->GetWinGameTypeName(), "Card Vorn");
    EXPECT_EQ(log.Count("card that requires 'win' unlock has no win parameters"), 1u) << log.Text();
    EXPECT_EQ(Names(CBattleCardDataList::kUnlock_Win), (std::vector<std::string> {"A", "B", "C"}));
    EXPECT_TRUE(m_list.GetCardsForUnlockMethod(7).empty());
}

TEST_F(CBattleCardDataListTest, BadWinParametersAssertAndKeepWhatWasRead)
{
    CLogCapture log;
    Build(R"([{"Name": "A", "UnlockMethod": "Win", "UnlockWin": {"Count": 6, "SpotlightCount": "x"}}])");
    // Count is read before the mistyped SpotlightCount and is not taken back, so the 6 remains
    // after the assertion.
    EXPECT_EQ(m_list.GetInfo("A", true)->unlockWin.count, 6);
    EXPECT_TRUE(log.Contains("card that requires 'win' unlock has bad win parameters")) << log.Text();
}

TEST_F(CBattleCardDataListTest, AModifierMovesACardToTheEndOfTheWinList)
{
    Build(R"([{"Name": "A", "UnlockMethod": "Win", "UnlockWin": {"Count": 1}},
        {"Name": "B", "Tower": {"Type": "RodaReraru"}}, {"Name": "C", "UnlockMethod": "Win", "UnlockWin": {"Count": 1}},
        {"Name": "D", "Tower": {"Type": "RodaReraru"}}])");
    // None of these two cards names an unlock method, and both land in the tower list. Card E
    // below does so too, without even having a tower section.
    ASSERT_EQ(Names(CBattleCardDataList::kUnlock_Tower), (std::vector<std::string> {"B", "D"}));

    m_list.MergeCache(
        CardJson(R"([{"Name": "B", "UnlockMethod": "Win", "UnlockWin": {"Count": 2}}, {"Name": "E"}])").get_array());

    EXPECT_EQ(Names(CBattleCardDataList::kUnlock_Tower), (std::vector<std::string> {"D", "E"}));
    // B leaves the tower list and is appended to the win list, behind C, although it stands before
    // C in the array. Its tower section is untouched, as the modifier does not mention it.
    EXPECT_EQ(Names(CBattleCardDataList::kUnlock_Win), (std::vector<std::string> {"A", "C", "B"}));
    EXPECT_NE(m_list.GetInfo("B", true)->sections[CBattleCardDataList::kSection_Tower], nullptr);
    EXPECT_EQ(m_list.GetCount(), 5u);
}

TEST_F(CBattleCardDataListTest, AModifierReReadsSectionsOverTheCard)
{
    Build(R"([{"Name": "Z", "Zorb": {"Type": "Red", "NumZorbs": 2, "Text": "CUSTOM", "Features": ["Camo"]}}])");
    ASSERT_EQ(Section("Z", CBattleCardDataList::kSection_Zorb)->text, "CUSTOM");

    // The modifier is read over the existing section: the count of 2 stays, and Regen joins Camo.
    // It carries no Text, so the text is computed again and "CUSTOM" is lost.
    m_list.MergeCache(CardJson(R"([{"Name": "Z", "Zorb": {"Type": "Red", "Features": ["Regen"]}}])").get_array());

    const SBattleCardSection *zorbs = Section("Z", CBattleCardDataList::kSection_Zorb);
    EXPECT_EQ(zorbs->text, "CAMO REGEN RED x2");
    EXPECT_EQ(zorbs->features, 4u | 8u);
}

TEST_F(CBattleCardDataListTest, AMalformedModifierStopsTheMerge)
{
    Build(R"([{"Name": "A"}, {"Name": "B"}])");
    CLogCapture log;
    // The modifiers are applied one by one. A is changed before the bad name is met and keeps its
    // change; B comes after it and is not reached.
    m_list.MergeCache(CardJson(R"([{"Name": "A", "Description": "one"}, {"Name": 3}, {"Name": "B",
        "Description": "two"}])")
                          .get_array());
    EXPECT_EQ(m_list.GetInfo("A", true)->description, "one");
    EXPECT_EQ(m_list.GetInfo("B", true)->description, "");
    EXPECT_TRUE(log.Contains("Name")) << log.Text();
}

TEST_F(CBattleCardDataListTest, ASecondSettingsPassLeavesTheUnlockListsUnchanged)
{
    CDefinitionFolder folder;
    folder.Write(std::string(kBattleCardFolder) + "CacheList.json", R"({"Files": ["a.card", "b.card"]})");
    folder.Write(std::string(kBattleCardFolder) + "a.card", R"({"Name": "FromFile", "Tower": {"Type": "RodaReraru"}})");
    folder.Write(std::string(kBattleCardFolder) + "b.card", R"({"Name": "Won", "UnlockMethod": "Win", "Visible": true,
        "UnlockWin": {"Count": 3}})");
    const json_spirit::mArray settings = CardJson(R"([{"Name": "Server", "Tower": {"Type": "ZadiDaviv"}}])").get_array();
    const json_spirit::mArray modifiers = CardJson(R"([{"Name": "Server", "Description": "changed"}])").get_array();
    // The two steps belong together in this order: the modifiers need the cards that the rebuild
    // supplies.
    const auto settingsPass = [&] {
        m_list.RebuildWithFolderData(settings, kBattleCardFolder, folder.FileIO(), false);
        m_list.MergeCache(modifiers);
    };
    settingsPass();
    const std::vector<std::string> tower = Names(CBattleCardDataList::kUnlock_Tower);
    const std::vector<std::string> won = Names(CBattleCardDataList::kUnlock_Win);
    ASSERT_EQ(tower, (std::vector<std::string> {"FromFile", "Server"}));
    ASSERT_EQ(won, (std::vector<std::string> {"Won"}));

    // The rebuild meets an unchanged array this time, but the modifiers run again over the same
    // cards. If a card were listed again without leaving its old place, "Server" would now appear
    // twice.
    settingsPass();

    EXPECT_EQ(Names(CBattleCardDataList::kUnlock_Tower), tower);
    EXPECT_EQ(Names(CBattleCardDataList::kUnlock_Win), won);
    // One card from the settings and two from the folder.
    EXPECT_EQ(m_list.GetCount(), 3u);
    EXPECT_TRUE(m_list.IsSpotlightCard(m_list.GetInfo("Won", true)));
}

TEST_F(CBattleCardDataListTest, StartingCardsStopAtFifteen)
{
    std::string cards = "[";
    for (int i = 0; i < 20; ++i)
        cards += (i == 0 ? "" : ",") + std::string(R"({"Name": ")") + std::to_string(i) + R"(", "StartingCard": true})";
    Build(cards + "]");
    const std::vector<std::string> starting = m_list.GetStartingCards();
    // Twenty cards are marked, but a deck has room for 15. The first ones in list order are taken,
    // "0" to "14".
    ASSERT_EQ(starting.size(), 15u);
    EXPECT_EQ(starting.front(), "0");
    EXPECT_EQ(starting.back(), "14");
}

// Adds three unlocked starting cards and one locked card to the list, which is enough to fill,
// refuse or empty a slot.
class CValidateDeckTest : public CBattleCardDataListTest
{
protected:
    CValidateDeckTest()
    {
        Build(R"([{"Name": "S1", "StartingCard": true, "UnlockMethod": "Unlocked"},
            {"Name": "S2", "StartingCard": true, "UnlockMethod": "Unlocked"},
            {"Name": "S3", "StartingCard": true, "UnlockMethod": "Unlocked"},
            {"Name": "Locked", "UnlockMethod": "Win", "UnlockWin": {"Count": 1}}])");
        m_unlocks.unlocked = {"S1", "S2", "S3"};
    }
    // 14 slots: S1, a locked card, a card the list lacks, then empty slots.
    static std::vector<std::string> FourteenSlots()
    {
        // One slot fewer than the 15 of a full deck, so the tests also see the deck being
        // lengthened.
        std::vector<std::string> deck(14);
        deck[0] = "S1";
        deck[1] = "Locked";
        deck[2] = "Gone";
        return deck;
    }
};

TEST_F(CValidateDeckTest, DeckZeroTakesStartingCardsOtherDecksEmptyTheirBadSlots)
{
    struct Case
    {
        std::uint32_t deckNumber;
        std::vector<std::string> expected;
    };
    // Deck 0 is repaired: S1 stays, and the locked and the missing card give way to S2 and S3, the
    // starting cards not yet in the deck. Slots that were empty stay so, and a fifteenth is added.
    std::vector<std::string> deck0(15);
    deck0[0] = "S1";
    deck0[1] = "S2";
    deck0[2] = "S3";
    // Another deck gets no replacements. The two bad slots are emptied and only S1 is left.
    std::vector<std::string> deck1(15);
    deck1[0] = "S1";
    const Case cases[] = {{0, deck0}, {1, deck1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.deckNumber);
        g_reportedDecks.clear();
        CLogCapture log;
        // A new deck for each case, because ValidateDeck changes the one it is given.
        std::vector<std::string> deck = FourteenSlots();

        m_list.ValidateDeck(m_unlocks, deck, c.deckNumber);

        EXPECT_EQ(deck, c.expected);
        ASSERT_EQ(g_reportedDecks.size(), 1u);
        EXPECT_EQ(g_reportedDecks[0].before, FourteenSlots());
        EXPECT_EQ(g_reportedDecks[0].after, c.expected);
        EXPECT_EQ(g_reportedDecks[0].deck, c.deckNumber);
        EXPECT_TRUE(log.Contains("CBaseDataList::GetInfo() could not find key Gone")) << log.Text();
    }
}

TEST_F(CValidateDeckTest, AGoodDeckIsNeitherChangedNorReported)
{
    // Already 15 slots long, with one unlocked card; empty slots alone are no reason to change or
    // report a deck.
    std::vector<std::string> deck(15);
    deck[3] = "S2";
    m_list.ValidateDeck(m_unlocks, deck, 2);
    EXPECT_EQ(deck[3], "S2");
    EXPECT_TRUE(g_reportedDecks.empty());
}

class CSpotlightTest : public CBattleCardDataListTest
{
protected:
    SSpotlightEvent &AddSpotlight(const std::string &card, std::int64_t start, std::int64_t end)
    {
        auto event = std::make_unique<SSpotlightEvent>(card, start, end);
        // The reference is taken before the pointer is moved away. The event stays at its address
        // and belongs to m_events, so the reference is good for as long as that lives.
        SSpotlightEvent &added = *event;
        m_events.AddEvent(std::move(event));
        return added;
    }

    // Creating this registry makes it the global one, which is how the list gets to its events. It
    // is destroyed before the base fixture's list.
    CSpecialEvents m_events;
};

TEST_F(CSpotlightTest, SpotlightEventsRevealAndFindTheirCards)
{
    AddSpotlight("Past", 0, 10);
    AddSpotlight("Now", 20, 30);
    AddSpotlight("Next", 40, 50);
    AddSpotlight("Unknown", 60, 70);
    Build(R"([{"Name": "Past"}, {"Name": "Now"}, {"Name": "Next"}, {"Name": "Hidden", "Visible": false}])");

    // At time 25 the events starting at 0 and 20 have begun, and the first of them is already
    // over; both cards are revealed. The one starting at 40 has not begun, so its card stays
    // hidden.
    m_list.RevealStartedSpotlightCards(25);

    EXPECT_TRUE(m_list.IsSpotlightCard(m_list.GetInfo("Past", true)));
    EXPECT_TRUE(m_list.IsSpotlightCard(m_list.GetInfo("Now", true)));
    EXPECT_FALSE(m_list.IsSpotlightCard(m_list.GetInfo("Next", true)));
    EXPECT_FALSE(m_list.IsSpotlightCard(m_list.GetInfo("Hidden", true)));
    EXPECT_EQ(m_list.GetSpotlightCard(25), m_list.GetInfo("Now", true));
    // Time 35 lies in the gap between 30 and 40, where no event is running.
    EXPECT_EQ(m_list.GetSpotlightCard(35), nullptr);
    EXPECT_EQ(m_list.GetUpcomingSpotlightCard(25), m_list.GetInfo("Next", true));
    EXPECT_EQ(m_list.GetPreviousSpotlightCard(25), m_list.GetInfo("Past", true));
    EXPECT_FALSE(m_list.IsUpcomingSpotlightCardUnknown(25));
    // After 55 the next event starts at 60, and its card is not in the list. At 25 the next one is
    // "Next", which is.
    EXPECT_TRUE(m_list.IsUpcomingSpotlightCardUnknown(55));
}

TEST_F(CSpotlightTest, TheEarliestMatchingEventSetsTheRequirementsLast)
{
    SSpotlightEvent &first = AddSpotlight("W", 0, 10);
    first.hasOverride = true;
    first.requirements_.count = 8;
    first.requirements_.gameType = 2;
    SSpotlightEvent &second = AddSpotlight("W", 20, 30);
    second.hasOverride = true;
    second.requirements_.count = 9;
    second.requirements_.spotlightCount = 4;
    second.requirements_.gameType = 0;

    // The events are complete before the build, because the build applies their requirements to
    // the card. The later event goes first and gives 9, 4 and 0; the earlier one then sets count 8
    // and gameType 2. Its spotlightCount is 0, so the 4 remains.
    Build(R"([{"Name": "W", "UnlockMethod": "Win", "UnlockWin": {"Count": 1}}])");

    const SBattleCardInfo::WinUnlockRequirements &requirements = m_list.GetInfo("W", true)->unlockWin;
    EXPECT_EQ(requirements.count, 8);
    EXPECT_EQ(requirements.spotlightCount, 4);
    EXPECT_EQ(requirements.gameType, 2);
}

TEST_F(CBattleCardDataListTest, CardsUnlockedByATowerTier)
{
    Build(R"([{"Name": "A", "Visible": true, "Tower": {"Type": "ZadiDaviv", "Upgrades": [2, 0]}},
        {"Name": "B", "Visible": true, "Tower": {"Type": "ZadiDaviv", "Upgrades": [0, 3]}},
        {"Name": "C", "Tower": {"Type": "ZadiDaviv"}},
        {"Name": "D", "Visible": true, "Tower": {"Type": "ZadiDaviv"}},
        {"Name": "E", "Visible": true, "Tower": {"Type": "RodaReraru"}}, {"Name": "F", "Visible": true}])");
    m_unlocks.unlocked = {"D"};

    // A card qualifies when it is visible, still locked, has this tower and needs no tier above
    // the one asked for. B needs 3 on its second path and joins only in the next call. C is not
    // visible, D is already unlocked, E has another tower and F has none.
    EXPECT_EQ(m_list.GetCardsUnlockedByTower(FlagNames::TowerType::kZadiDaviv, 2),
              (std::vector<std::string> {"A"}));
    EXPECT_EQ(m_list.GetCardsUnlockedByTower(FlagNames::TowerType::kZadiDaviv, 3),
              (std::vector<std::string> {"A", "B"}));
}

TEST_F(CBattleCardDataListTest, AVisibleFalseLeavesAVisibleCardVisible)
{
    Build(R"([{"Name": "A", "Visible": true}])");
    // "Visible" can only switch a card on: a false in a modifier does not hide a card that is
    // already shown.
    m_list.MergeCache(CardJson(R"([{"Name": "A", "Visible": false}])").get_array());
    EXPECT_TRUE(m_list.IsSpotlightCard(m_list.GetInfo("A", true)));
}

TEST_F(CBattleCardDataListTest, TheProgramsCardsLoadFromTheirFolder)
{
    CLogCapture log;
    // Reads the card files in the source tree, so the counts, names and order below have to be
    // updated together with those files.
    ASSERT_TRUE(m_list.BuildFromFolderData(kBattleCardFolder, m_fileIO.get()));
    EXPECT_EQ(m_list.GetCount(), 8u);
    EXPECT_EQ(m_list.GetStartingCards(), (std::vector<std::string> {"0", "1", "2", "3", "5", "9"}));
    EXPECT_EQ(Section("2", CBattleCardDataList::kSection_Zorb)->text, "CAMO REGEN RED x10");
    EXPECT_EQ(Section("2", CBattleCardDataList::kSection_Zorb)->avatarSprite, "red_zorb.json");
    EXPECT_EQ(Section("4", CBattleCardDataList::kSection_Zorb)->text, "VARO x1");
    EXPECT_EQ(Section("4", CBattleCardDataList::kSection_Zorb)->avatarSprite, "varo");
    EXPECT_EQ(Section("0", CBattleCardDataList::kSection_Tower)->text, "RODA RERARU");
    EXPECT_EQ(Section("0", CBattleCardDataList::kSection_Tower)->avatarSprite, "icon_roda_reraru");
    EXPECT_EQ(Section("1", CBattleCardDataList::kSection_Tower)->text, "EVEN FASTER SHOOTING");
    EXPECT_EQ(Section("3", CBattleCardDataList::kSection_Power)->avatarSprite, "power_art_red_hot_spikes.json");
    EXPECT_EQ(Names(CBattleCardDataList::kUnlock_Always), (std::vector<std::string> {"0", "2", "3", "5", "6", "9"}));
    EXPECT_EQ(Names(CBattleCardDataList::kUnlock_Tower), (std::vector<std::string> {"1"}));
    EXPECT_EQ(Names(CBattleCardDataList::kUnlock_Win), (std::vector<std::string> {"4"}));
    EXPECT_EQ(m_list.GetInfo("4", true)->GetWinsRequired(true), 3);
    // An empty log shows that each listed card was read without an assertion or an unknown name.
    EXPECT_TRUE(log.Empty()) << log.Text();
}
}

namespace
{
// The bad Cost stops the read before anything else is stored: even the valid Zorb section is
// missing, and "Win" is not taken over. The card remains under its key "A" with default values, so
// it stands in the tower list, and with an empty name.
TEST_F(CBattleCardDataListTest, AJsonErrorKeepsTheCardAsReadAndListsIt)
{
    CLogCapture log;
    Build(R"([{"Name": "A", "Description": 5, "UnlockMethod": "Win",
        "Zorb": {"Type": "Red", "NumZorbs": 2}, "Tower": {"Type": "RodaReraru", "Cost": "x"}}])");
    const SBattleCardInfo *card = m_list.GetInfo("A", true);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->sections[CBattleCardDataList::kSection_Tower], nullptr);
    EXPECT_EQ(card->sections[CBattleCardDataList::kSection_Zorb], nullptr);
    EXPECT_EQ(card->unlockMethod, CBattleCardDataList::kUnlock_Tower);
    EXPECT_EQ(Names(CBattleCardDataList::kUnlock_Tower), (std::vector<std::string> {""}));
    EXPECT_TRUE(log.Contains("Cost")) << log.Text();
}
}
