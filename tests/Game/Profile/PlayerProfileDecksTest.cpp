/*
 * Checks a profile's decks and how its cards become unlocked, against a small card list parsed
 * from JSON. The profile and the card list point at each other: the profile reads card
 * requirements from the list, and the list is built with the profile's address. Cards are granted
 * directly, earned through win progress followed by UnlockEarnedCards(), or tied to a tower that
 * must be unlocked too. An observer collects the unlock events, and a log capture catches the
 * messages for indexes out of range.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Networking/Services/SpecialEvents.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Events/Observer.h"
#include "PlayerProfileTestSupport.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace PlayerProfileDecksTests
{
namespace TowerType = FlagNames::TowerType;

// Three starting cards, two cards earned by wins and a Cobra tower card needing tier 3.
const char *const kDeckTestCards = R"([
    {"Name": "S1", "StartingCard": true, "UnlockMethod": "Unlocked"},
    {"Name": "S2", "StartingCard": true, "UnlockMethod": "Unlocked"},
    {"Name": "S3", "StartingCard": true, "UnlockMethod": "Unlocked"},
    {"Name": "W1", "UnlockMethod": "Win", "UnlockWin": {"Type": "Assault", "Count": 5, "SpotlightCount": 3}},
    {"Name": "W2", "UnlockMethod": "Win", "UnlockWin": {"Type": "Assault", "Count": 7}},
    {"Name": "T1", "UnlockMethod": "Tower", "Tower": {"Type": "CobraRaziri", "Upgrades": [3, 1]}},
    {"Name": "T0", "UnlockMethod": "Tower", "Tower": {"Type": "CobraRaziri", "Upgrades": [0, 0]}}])";

// Records the cards of CCardUnlocked.
class CCardUnlockRecords : public CObserver<CCardUnlocked>
{
public:
    explicit CCardUnlockRecords(CEventManager *manager) { Subscribe(manager); }
    void HandleEvent(CCardUnlocked *event, bool &) override { cards.push_back(event->GetCard()); }
    // Repeats are kept, so a test can tell one event from two.
    std::vector<std::string> cards;
};

class CPlayerProfileDecksTest : public testing::Test
{
protected:
    CPlayerProfileDecksTest()
    {
        // The fatal ASSERT macros of GoogleTest cannot be used in a constructor, so a table that
        // does not parse is thrown instead.
        json_spirit::mValue cards;
        if (!json_spirit::read(std::string(kDeckTestCards), cards))
            throw std::invalid_argument("cards");
        m_list.RebuildCache(cards.get_array(), false);
        SPlayerProfileSystems systems;
        systems.eventManager = &m_events;
        systems.battleCards = &m_list;
        m_profile.SetSystemPointers(nullptr, systems);
        m_profile.SetClocks(PlayerProfileTests::FixedProfileClocks(0, 1000));
        // Comes after the cards and the systems are in place, because the reset fills deck 0 with
        // the starting cards S1 to S3 from the list.
        m_profile.Reset();
    }

    CEventManager m_events;
    CTowerFactory m_towers;
    CPlayerProfileV1 m_profile;
    // Takes the addresses of m_towers and m_profile, so it stands after them. The profile gets its
    // pointer back in the constructor body, when both objects exist.
    CBattleCardDataList m_list{SBattleCardListSide{&m_towers, nullptr, nullptr, &m_profile, nullptr}};
};

TEST_F(CPlayerProfileDecksTest, DeckOperationsAnswerAsTheTableSays)
{
    // Three slots, not 15, so the valid positions in this deck are 0 to 2 and writing to position
    // 3 is refused.
    const tBattleCardDeck defaultDeck{"S1", "S2", "S3"};
    struct Case
    {
        const char *name;
        std::function<void(CPlayerProfileV1 &)> act;
        std::function<void(CPlayerProfileV1 &)> check;
        const char *assertion; // expected once; nullptr: none
    };
    // A deck index out of range, 3 or -1, logs an assertion and answers with deck 0. A card
    // position out of range gives an empty name, or a refused write that leaves the deck as it
    // was.
    const Case cases[] = {
        {"a new profile has three decks", [](CPlayerProfileV1 &) {},
         [&](CPlayerProfileV1 &p) {
             ASSERT_EQ(p.GetNumDecks(), 3u);
             EXPECT_EQ(p.GetDeck(0), defaultDeck);
             EXPECT_EQ(p.GetDeck(1), tBattleCardDeck(3));
             EXPECT_EQ(p.GetDeck(2), tBattleCardDeck(3));
         },
         nullptr},
        // Two decks fit beside the three; the third call is the one refused.
        {"added decks stop at five",
         [](CPlayerProfileV1 &p) {
             for (int i = 0; i < 3; ++i)
                 p.AddDeck();
         },
         [](CPlayerProfileV1 &p) {
             ASSERT_EQ(p.GetNumDecks(), 5u);
             // A deck made by AddDeck() has 15 empty slots, while the empty decks of a new profile
             // have three.
             EXPECT_EQ(p.GetDeck(4), tBattleCardDeck(15));
         },
         "already have max decks"},
        {"deck 3 is out of range", [](CPlayerProfileV1 &) {},
         [&](CPlayerProfileV1 &p) { EXPECT_EQ(p.GetDeck(3), defaultDeck); }, "GetDeck() - _iDeck out of bounds"},
        {"deck -1 is out of range", [](CPlayerProfileV1 &) {},
         [&](CPlayerProfileV1 &p) { EXPECT_EQ(p.GetDeck(-1), defaultDeck); }, "GetDeck() - _iDeck out of bounds"},
        {"slot 15 is out of range", [](CPlayerProfileV1 &p) { p.ClearDeck(1); },
         [](CPlayerProfileV1 &p) { EXPECT_EQ(p.GetCard(1, 15), ""); }, "GetCard() - _iPos out of bounds"},
        {"a deck of 20 slots is cleared to 15", [](CPlayerProfileV1 &p) { p.ReplaceDeck(1, tBattleCardDeck(20, "S1")); },
         [](CPlayerProfileV1 &p) {
             // Clearing also sets the size, so a deck of 20 shrinks to 15 instead of keeping 20
             // empty slots.
             p.ClearDeck(1);
             EXPECT_EQ(p.GetDeck(1), tBattleCardDeck(15));
         },
         nullptr},
        {"empty slots are not counted",
         [](CPlayerProfileV1 &p) {
             tBattleCardDeck cards(15, "S1");
             cards[2] = cards[7] = cards[14] = "";
             p.ReplaceDeck(2, cards);
         },
         [](CPlayerProfileV1 &p) {
             // 15 slots less the 3 emptied ones give 12. Searching for the empty name finds one of
             // those, so an empty slot counts as a match.
             EXPECT_EQ(p.GetNumCardsInDeck(2), 12);
             EXPECT_TRUE(p.IsCardInDeck(2, ""));
             EXPECT_FALSE(p.IsCardInDeck(2, "S2"));
         },
         nullptr},
        {"a card may stand in two slots",
         [](CPlayerProfileV1 &p) {
             // Deck 1 starts with three slots; clearing it gives the 15 that make position 14
             // valid.
             p.ClearDeck(1);
             EXPECT_TRUE(p.AddCardToDeck(1, "S2", 0));
             EXPECT_TRUE(p.AddCardToDeck(1, "S2", 14));
         },
         [](CPlayerProfileV1 &p) {
             EXPECT_EQ(p.GetNumCardsInDeck(1), 2);
             EXPECT_EQ(p.GetCard(1, 14), "S2");
         },
         nullptr},
        {"a slot out of range is not written", [](CPlayerProfileV1 &p) { EXPECT_FALSE(p.AddCardToDeck(0, "S2", 3)); },
         [&](CPlayerProfileV1 &p) { EXPECT_EQ(p.GetDeck(0), defaultDeck); }, "AddCardToDeck() - _iPos out of bounds"},
        {"a current deck that is not full falls back to 0",
         [](CPlayerProfileV1 &p) {
             tBattleCardDeck cards(15, "S1");
             // One gap in 15 is enough to make the deck unfit as the current one. ValidateDecks()
             // changes the index, and the deck keeps its 15 slots.
             cards[9] = "";
             p.ReplaceDeck(2, cards);
             p.SetCurrentDeckIndex(2);
             p.ValidateDecks();
         },
         [](CPlayerProfileV1 &p) {
             EXPECT_EQ(p.GetCurrentDeckIndex(), 0u);
             EXPECT_EQ(p.GetDeck(2).size(), 15u);
         },
         nullptr},
        {"a full current deck stays",
         [](CPlayerProfileV1 &p) {
             p.ReplaceDeck(1, tBattleCardDeck(15, "S3"));
             p.SetCurrentDeckIndex(1);
             p.ValidateDecks();
         },
         [](CPlayerProfileV1 &p) { EXPECT_EQ(p.GetCurrentDeckIndex(), 1u); }, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_profile.Reset();
        // Starts after the reset, so the count covers just this case's act and check. Both run
        // inside it, so the faulty call may be made once in the two together.
        CLogCapture log;
        c.act(m_profile);
        c.check(m_profile);
        if (c.assertion != nullptr)
            EXPECT_EQ(log.Count(c.assertion), 1u) << log.Text();
        else
            EXPECT_EQ(log.Count("out of bounds") + log.Count("max decks"), 0u) << log.Text();
    }
}

TEST_F(CPlayerProfileDecksTest, AGrantedTowerCardIsNotUnlockedWhileItsTowerIsLocked)
{
    CCardUnlockRecords unlocked(&m_events);
    m_profile.UnlockCard("T1");
    m_profile.UnlockCard("T1");
    // Granting the same card again raises the event again, but the stored list holds it once.
    EXPECT_EQ(unlocked.cards, (std::vector<std::string>{"T1", "T1"}));
    EXPECT_EQ(m_profile.m_social.UnlockedCards, (std::vector<std::string>{"T1"}));
    // The grant alone makes the state Unlocked, while IsCardUnlocked() also asks whether the
    // card's tower is available.
    EXPECT_EQ(m_profile.GetCardUnlockState("T1"), eBattleCardLock_Unlocked);
    EXPECT_FALSE(m_profile.IsCardUnlocked("T1"));

    m_profile.UnlockTower(TowerType::kCobraRaziri, true);
    // Once the tower and its upgrades are unlocked the earlier grant takes effect, with no further
    // UnlockCard().
    m_profile.UnlockTowerUpgrade(TowerType::kCobraRaziri, 4);
    EXPECT_TRUE(m_profile.IsCardUnlocked("T1"));

    CLogCapture log;
    // An unknown card id is logged and treated as locked.
    EXPECT_EQ(m_profile.GetCardUnlockState("nope"), eBattleCardLock_Locked);
    EXPECT_EQ(log.Count("not valid card id"), 1u);
}

TEST_F(CPlayerProfileDecksTest, ALockedTowerCardIsAffordableOnceTheBattleScoreReachesItsTier)
{
    // The Cobra tower's battle score per tier on path 0: 10, 20, 30.
    auto cobra = std::make_unique<STowerInfo>();
    cobra->upgradeGateway[0] = {{1, 10}, {2, 20}, {3, 30}};
    m_towers.GetCache()->records["CobraRaziri.tower"] = std::move(cobra);
    SPlayerProfileSystems systems;
    systems.eventManager = &m_events;
    systems.battleCards = &m_list;
    systems.towerFactory = &m_towers;
    // The fixture sets no tower factory. The systems are passed as a whole, so the event manager
    // and the card list are named again.
    m_profile.SetSystemPointers(nullptr, systems);
    struct Case
    {
        const char *card;
        std::uint64_t battleScore;
        eBattleCardLockType state;
    };
    // T1 needs tier 3; T0 needs tier 0, which is priced as tier 1.
    const Case cases[] = {{"T1", 29, eBattleCardLock_Locked},
                          {"T1", 30, eBattleCardLock_Affordable},
                          {"T0", 9, eBattleCardLock_Locked},
                          {"T0", 10, eBattleCardLock_Affordable}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.card << " at " << c.battleScore);
        // The battle score is held in this field. T1 asks for tier 3 on path 0, so 29 falls short
        // and 30 suffices; T0 is measured against the 10 of tier 1.
        m_profile.m_levels.VornCore = c.battleScore;
        EXPECT_EQ(m_profile.GetCardUnlockState(c.card), c.state);
        // Affordable is not unlocked: the card still has to be obtained.
        EXPECT_FALSE(m_profile.IsCardUnlocked(c.card));
    }
}

TEST_F(CPlayerProfileDecksTest, TheSpotlightCardNeedsItsSpotlightCountWithoutAClubBonus)
{
    // The spotlight on W1 covers the profile's server time (1000); W1 needs 5 wins, or 3 in the spotlight.
    struct SDeckSpotlight : public CSpecialEvents::SpecialEvent, public IBattleCardSpotlight
    {
        const std::string &GetCardID() const override { return card; }
        // Changes nothing, so the card's own SpotlightCount of 3 applies.
        void ApplyUnlockOverride(SBattleCardInfo::WinUnlockRequirements &) const override {}
        std::string card = "W1";
    };
    // No call below receives the registry, yet it owns the event once added and must live until
    // the loop has ended.
    CSpecialEvents registry;
    auto event = std::make_unique<SDeckSpotlight>();
    event->type = CBattleCardDataList::kSpotlightEventType;
    event->start = 500;
    event->end = 1500;
    registry.AddEvent(std::move(event));
    struct Case
    {
        const char *name;
        bool clubMember;
        std::uint32_t progress;
        bool unlocked;
    };
    // In the third row a bonus of half the spotlight count, floor(3 * 0.5) = 1, would lift 2 to 3
    // and unlock the card, so the expected false shows that no bonus is added.
    const Case cases[] = {{"below the spotlight count", false, 2, false},
                          {"at the spotlight count, short of the count", false, 3, true},
                          {"a club member gets no bonus in the spotlight", true, 2, false},
                          {"a club member at the spotlight count", true, 3, true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_profile.Reset();
        m_profile.m_items.Premiums.clear();
        if (c.clubMember)
            m_profile.m_items.Premiums.insert("ClubRoomEntry");
        // Made after the reset and anew for each case, so it holds just this case's unlocks.
        CCardUnlockRecords unlocked(&m_events);
        const SBattleCardInfo *card = m_list.GetInfo("W1", true);
        ASSERT_NE(card, nullptr);
        m_profile.AddCardUnlockProgress(*card, c.progress);
        // Progress has to be added first; this call then weighs it against the requirement.
        m_profile.UnlockEarnedCards();
        EXPECT_EQ(m_profile.IsCardUnlocked("W1"), c.unlocked);
        EXPECT_EQ(unlocked.cards, c.unlocked ? std::vector<std::string>{"W1"} : std::vector<std::string>{});
    }
}

TEST_F(CPlayerProfileDecksTest, WinCardsUnlockByProgressWithAClubMembersBonus)
{
    struct Case
    {
        const char *name;
        bool clubMember;
        std::uint32_t progress;
        bool unlocked;
    };
    // W1 needs 5 wins: a club member's bonus is floor(5 * 0.5) = 2.
    const Case cases[] = {{"short of the requirement", false, 4, false},
                          {"at the requirement", false, 5, true},
                          {"club member, short of the requirement less its half", true, 2, false},
                          {"club member, at the requirement less its half", true, 3, true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_profile.Reset();
        CCardUnlockRecords unlocked(&m_events);
        m_profile.m_items.Premiums.clear();
        if (c.clubMember)
            m_profile.m_items.Premiums.insert("ClubRoomEntry");
        const SBattleCardInfo *card = m_list.GetInfo("W1", true);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(m_profile.AddCardUnlockProgress(*card, c.progress), c.progress);
        m_profile.UnlockEarnedCards();
        EXPECT_EQ(m_profile.IsCardUnlocked("W1"), c.unlocked);
        EXPECT_EQ(m_profile.IsCardNew("W1"), c.unlocked);
        // Unlocking clears the stored progress; a card still locked keeps its count.
        EXPECT_EQ(m_profile.GetCardUnlockProgress("W1"), c.unlocked ? 0u : c.progress);
        EXPECT_EQ(unlocked.cards.size(), c.unlocked ? 1u : 0u);
        // Progress belongs to one card: wins added for W1 do nothing for W2, though both ask for
        // Assault wins.
        EXPECT_FALSE(m_profile.IsCardUnlocked("W2"));
    }
}

TEST_F(CPlayerProfileDecksTest, ProgressNeverShrinksOrWraps)
{
    const SBattleCardInfo *card = m_list.GetInfo("W2", true);
    ASSERT_NE(card, nullptr);
    // Adding nothing still creates an entry for the card, with a count of 0.
    EXPECT_EQ(m_profile.AddCardUnlockProgress(*card, 0), 0u);
    EXPECT_EQ(m_profile.m_social.CardUnlockProgress.count("W2"), 1u);
    EXPECT_EQ(m_profile.AddCardUnlockProgress(*card, 4), 4u);
    // In 32 bits 4 + 0xFFFFFFFF wraps to 3, which is below the stored 4, so the old value must
    // stay.
    EXPECT_EQ(m_profile.AddCardUnlockProgress(*card, 0xFFFFFFFFu), 4u);
    // Just the three starting cards: 4 of the 7 wins do not unlock W2.
    EXPECT_EQ(m_profile.GetNumUnlockedCards(), 3u);

    m_profile.SetCardNew("W2", true);
    // Marking a card as new twice stores it once, so a single removal clears it.
    m_profile.SetCardNew("W2", true);
    EXPECT_EQ(m_profile.m_social.NewCards, (std::vector<std::string>{"W2"}));
    m_profile.SetCardNew("W2", false);
    EXPECT_FALSE(m_profile.IsCardNew("W2"));
}
} // namespace PlayerProfileDecksTests
