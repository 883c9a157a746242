/*
 * Tests the random deck draw on its own and then the lobby step in which a player picks or is
 * dealt a card deck. A fixture stands for one device: it ties lobby data, rules, a recording net
 * handler and a fake screen into the module data, and hands out modules that are already active.
 * Tests set the rules, run frames or press named buttons, then read the lobby, the messages sent
 * and the deck screen. Lobby, net handler and generator outlive a module, so a second module on
 * the same fixture carries on from the first.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_EditDeck.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyRandomDeck.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "LobbyTestSupport.h"
#include "Platform/Shared/GameTime.h"
#include "Support/GameBundle.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace lobby_edit_deck_test
{
// One card of a test list: its name, whether it is marked visible, and the cost of its tower section (none:
// a card without a section).
struct SDeckCard
{
    std::string name;
    bool visible;
    // False leaves the tower section out altogether, which is not the same as a cost of 0:
    // CostBand expects band 3 for no section and band 2 for a cost of 0.
    bool hasCost;
    std::int32_t cost;
};

// The list of the cards, in the given order.
void FillCardList(CBattleCardDataList &list, const std::vector<SDeckCard> &cards)
{
    json_spirit::mArray definitions;
    for (const SDeckCard &card : cards)
    {
        json_spirit::mObject definition;
        definition["Name"] = card.name;
        definition["Visible"] = card.visible;
        definitions.push_back(definition);
    }
    list.RebuildCache(definitions, false);
    // The definitions carry only name and visibility, so the costs are attached to the finished
    // records. This pairs record and card by index and relies on the rebuilt list keeping the
    // order and number of the cards given.
    for (std::uint32_t index = 0; index < list.GetCount(); ++index)
    {
        const SDeckCard &card = cards[index];
        if (!card.hasCost)
            continue;
        auto tower = std::make_unique<SBattleCardTowerSection>();
        tower->cost = card.cost;
        // The record takes ownership of the section.
        list.RecordAt(index)->sections[CBattleCardDataList::kSection_Tower] = std::move(tower);
    }
}

// count visible cards named prefix0.. of the cost (no section when cost is absent).
void AddCards(std::vector<SDeckCard> &cards, const std::string &prefix, int count, bool hasCost, std::int32_t cost,
              bool visible = true)
{
    // For example, prefix High with count 10 gives High0 to High9; the names must stay distinct
    // because the draw test counts repeated names.
    for (int index = 0; index < count; ++index)
        cards.push_back({prefix + std::to_string(index), visible, hasCost, cost});
}

// Ten visible cards in each cost band, three without a cost and four hidden ones.
std::vector<SDeckCard> EveryBand()
{
    // 2500 falls in band 0, 1500 in band 1, 400 in band 2 and a card without a section in band 3.
    // The hidden cards would belong to band 2 by their cost of 0, so only their visibility keeps
    // them out of a deck. That makes 37 cards, 33 of them visible.
    std::vector<SDeckCard> cards;
    AddCards(cards, "High", 10, true, 2500);
    AddCards(cards, "Mid", 10, true, 1500);
    AddCards(cards, "Low", 10, true, 400);
    AddCards(cards, "Free", 3, false, 0);
    AddCards(cards, "Hidden", 4, true, 0, false);
    return cards;
}

// The lobby screen that opens a deck screen of its own and records the power choice.
class CDeckLobbyScreen : public lobby_test::CFakeLobbyScreen
{
public:
    using CFakeLobbyScreen::CFakeLobbyScreen;

    CBattleCardDeckScreen *OpenDeckScreen(const SBattleCardDeckScreenData &data) override
    {
        // Opening again destroys the deck screen opened before, so a pointer from an earlier step
        // must not be used after the next step has opened its own.
        deck = std::make_unique<CBattleCardDeckScreen>(nullptr);
        deck->SetScreenData(data);
        held = true;
        return deck.get();
    }
    bool HoldsDeckScreen(const CBattleCardDeckScreen *screen) const override
    {
        // A closed screen no longer counts as held even though the object still exists.
        return held && screen != nullptr && screen == deck.get();
    }
    void CloseDeckScreen(CBattleCardDeckScreen *screen) override
    {
        // Closing only drops the hold and keeps the object until the next opening. A second close,
        // or one for another screen, is not counted.
        if (HoldsDeckScreen(screen))
        {
            held = false;
            ++closes;
        }
    }
    void ShowPowerSelectPopup(std::uint64_t category) override
    {
        calls.push_back("power select " + std::to_string(category));
    }

    std::unique_ptr<CBattleCardDeckScreen> deck;
    bool held = false;
    int closes = 0;
};

// The card step entered Active, as the loadout base's entry leaves it.
class CActiveEditDeck : public CLobbyModule_EditDeck
{
public:
    using CLobbyModule_EditDeck::CLobbyModule_EditDeck;
    // Sets the status directly, so no entry animation has to be run before the step accepts frames
    // and buttons.
    void Activate() { m_status = eLobbyModuleStatus_Active; }
};

// One device's card step: local player `local` (0 the host), the rules as given, a bundle with the card list.
struct SEditDeckFixture
{
    explicit SEditDeckFixture(std::int32_t local) : lobby(&screenData, nullptr), rules(SLobbyRulesInfo{}), screen(lobby)
    {
        // The two players are 0 and 1, so the opponent is 1 - local: a host at 0 faces 1, a guest
        // at 1 faces 0.
        lobby.opponentIndex = static_cast<std::uint8_t>(1 - local);
        lobby.matchData.isHost = local == 0;
        lobby.opponentLobbyLoaded = true;
        lobby.entryCharged = true;
        rules.m_values.loadoutType = "Cards";
        rules.m_values.countdown = 30;
        bundle = test_bundle::MakeGameBundle(IBasePointers(), gifting);
        auto *cards = new CBattleCardDataList();
        // The list is filled before a module is made, since the module reaches it through
        // data.pointers.
        FillCardList(*cards, EveryBand());
        bundle->m_pBattleCardList = cards;
        data.pointers = bundle.get();
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.netHandler = &net;
        data.lobbyScreen = &screen;
        data.bottomLayer = &bottom;
        data.random = &random;
    }

    // Each call makes a new module over the same lobby, rules and generator. What an earlier
    // module left in the lobby is what the next one finds.
    std::unique_ptr<CActiveEditDeck> Active()
    {
        auto module = std::make_unique<CActiveEditDeck>(eLobbyState_Loadout, eLobbyState_StartGame, data);
        module->Activate();
        return module;
    }

    void Frames(CLobbyModule_EditDeck &module, int count)
    {
        GameTime step;
        // Each frame is a tenth of a second, so the five frames of the forced deck test cover half
        // a second.
        step.elapsed = 0.1f;
        for (int frame = 0; frame < count; ++frame)
            module.Process(step);
    }

    void Press(CLobbyModule_EditDeck &module, const std::string &name)
    {
        // The module tells buttons apart by name, so a bare button with the right name is enough.
        // It lives only for this call.
        CBaseButton button(nullptr, name, true);
        module.HandleButton(&button);
    }

    std::size_t CardsSent() const
    {
        // Counts over the whole life of the fixture, so messages of an earlier module are
        // included.
        return static_cast<std::size_t>(std::count(net.sent.begin(), net.sent.end(), eNET_OpponentSelectedCards));
    }

    std::size_t Alerts(const std::string &title) const
    {
        // The fake screen logs an information popup as "info " followed by its title.
        return static_cast<std::size_t>(std::count(screen.calls.begin(), screen.calls.end(), "info " + title));
    }

    // Members are built in this order: lobby takes the address of screenData and screen takes
    // lobby, so both must come after what they refer to. For the same reason gifting stands before
    // the bundle made with it.
    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    lobby_test::CRecordingNetHandler net;
    CDeckLobbyScreen screen;
    CBasePositionableObject bottom;
    // The fixed seed makes every run deal the same decks.
    std::mt19937 random{7};
    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
    SLobbyModuleData data;
};
} // namespace lobby_edit_deck_test

using namespace lobby_edit_deck_test;

TEST(LobbyRandomDeck, CostBandsByTheFirstSectionsCost)
{
    // The pairs sit on both sides of each limit: above 2000 is band 0, 1001 to 2000 is band 1, 0
    // to 1000 is band 2. A negative cost counts like a missing section, band 3.
    const std::pair<SDeckCard, std::int32_t> cases[] = {
        {{"a", true, true, 2001}, 0}, {{"b", true, true, 2000}, 1}, {{"c", true, true, 1001}, 1},
        {{"d", true, true, 1000}, 2}, {{"e", true, true, 0}, 2},    {{"f", true, true, -1}, 3},
        {{"g", true, false, 0}, 3},
    };
    std::vector<SDeckCard> cards;
    for (const auto &c : cases)
        cards.push_back(c.first);
    CBattleCardDataList list;
    FillCardList(list, cards);
    for (std::uint32_t index = 0; index < list.GetCount(); ++index)
        EXPECT_EQ(LobbyRandomDeck::CostBand(*list.RecordAt(index)), cases[index].second) << cases[index].first.name;
}

TEST(LobbyRandomDeck, AllowancesHoldAndTheWalkEndsWithTheList)
{
    struct Case
    {
        const char *what;
        std::vector<SDeckCard> cards;
        std::size_t size;
    };
    std::vector<SDeckCard> noFree;
    AddCards(noFree, "High", 10, true, 2500);
    AddCards(noFree, "Mid", 10, true, 1500);
    AddCards(noFree, "Low", 10, true, 400);
    std::vector<SDeckCard> few;
    AddCards(few, "Low", 5, true, 400);
    AddCards(few, "Hidden", 20, true, 400, false);
    // Without a card of band 3 the draw ends at 14 although 30 visible cards were offered, so one
    // of the fifteen places is filled by a card without a cost or not at all. With five visible
    // cards the deck is just those five.
    const Case cases[] = {
        {"every band", EveryBand(), 15},
        {"no card without a cost", noFree, 14},
        {"five visible cards", few, 5},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        CBattleCardDataList list;
        FillCardList(list, c.cards);
        for (std::uint32_t seed = 1; seed <= 40; ++seed)
        {
            // A new generator for each seed lets a failure be repeated from the seed in its
            // message alone.
            std::mt19937 random(seed);
            const std::vector<std::string> deck = LobbyRandomDeck::Draw(list, random);
            ASSERT_EQ(deck.size(), c.size) << "seed " << seed;
            // A set drops duplicates, so equal sizes mean that no name was drawn twice.
            EXPECT_EQ(std::set<std::string>(deck.begin(), deck.end()).size(), deck.size()) << "each card once";
            std::size_t high = 0;
            for (const std::string &name : deck)
            {
                // rfind with position 0 can only match at the start, so it yields 0 for a name
                // with this prefix.
                EXPECT_NE(name.rfind("Hidden", 0), 0u) << "a card not marked visible was taken";
                // Ten cards of this band are on offer, so the limit of 7 is one that a draw
                // without allowances could exceed.
                high += name.rfind("High", 0) == 0 ? 1 : 0;
            }
            EXPECT_LE(high, 7u) << "three of the band and four of any cost at most";
        }
    }
    // The same generator state deals the same deck.
    CBattleCardDataList list;
    FillCardList(list, EveryBand());
    std::mt19937 first(99);
    std::mt19937 second(99);
    EXPECT_EQ(LobbyRandomDeck::Draw(list, first), LobbyRandomDeck::Draw(list, second));
}

TEST(LobbyModuleEditDeck, ForcedDecksAreDealtAndSentByTheRules)
{
    struct Case
    {
        const char *what;
        std::int32_t local;
        bool same;  // ForceRandomiseTowersSame, else ForceRandomiseTowers alone
        std::size_t sent;
    };
    const Case cases[] = {
        {"the host of a shared deck", 0, true, 1},
        {"the guest of a shared deck", 1, true, 0},
        {"the host with its own deck", 0, false, 1},
        {"the guest with its own deck", 1, false, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SEditDeckFixture fixture(c.local);
        // Exactly one of the two flags is set in each case: the shared deck or a deck for each
        // player.
        fixture.rules.m_values.forceRandomiseTowersSame = c.same;
        fixture.rules.m_values.forceRandomiseTowers = !c.same;
        auto module = fixture.Active();
        fixture.Frames(*module, 5);
        EXPECT_EQ(fixture.CardsSent(), c.sent) << "sent once over several frames";
        // A reference, not a copy: the guest's deck is filled later in this test and is read
        // through the same name.
        const std::vector<std::string> &own = fixture.lobby.players[static_cast<std::size_t>(c.local)].deck;
        if (c.sent == 0)
        {
            EXPECT_FALSE(fixture.lobby.loadoutDeclared) << "the guest waits for the host's deck";
            // The host's deck arrives. It is taken as it stands, two cards and all, with no
            // filling up to fifteen.
            fixture.lobby.opponentCards = {"High0", "Low1"};
            fixture.Frames(*module, 2);
            EXPECT_EQ(own, fixture.lobby.opponentCards);
        }
        else
        {
            EXPECT_EQ(own.size(), 15u);
        }
        EXPECT_TRUE(fixture.lobby.loadoutDeclared);
        ASSERT_NE(module->GetDeckScreen(), nullptr);
        EXPECT_EQ(module->GetDeckScreen()->GetMatchDeck(), own);
        // A dealt deck is none of the player's own numbered decks, so the screen shows no deck
        // index.
        EXPECT_EQ(module->GetDeckScreen()->GetShownDeckIndex(), CBattleCardDeckScreen::kNoDeckIndex);
        EXPECT_TRUE(module->GetDeckScreen()->GetDeckData().lockedPlaceholders);
        // For the guest this also shows that taking over the host's deck sends nothing back.
        EXPECT_EQ(fixture.CardsSent(), c.sent) << "nothing more once declared";
    }
}

TEST(LobbyModuleEditDeck, AMapSkipDealsAndSendsANewDeckInTheNextStep)
{
    SEditDeckFixture fixture(0);
    fixture.rules.m_values.forceRandomiseTowersSame = true;
    auto module = fixture.Active();
    fixture.Frames(*module, 2);
    ASSERT_EQ(fixture.CardsSent(), 1u);
    // A copy, because the next step writes its new deck into the same lobby field.
    const std::vector<std::string> first = fixture.lobby.players[0].deck;
    // A leftover of the skipped map; if it survived the skip, a later step could take it for the
    // opponent's new deck.
    fixture.lobby.opponentCards = {"Stale"};
    module->SkipMap(true);
    // The declaration has to be withdrawn, otherwise the next step would find the loadout settled
    // and deal nothing.
    EXPECT_FALSE(fixture.lobby.loadoutDeclared);
    EXPECT_TRUE(fixture.lobby.opponentCards.empty());
    // The loadout step's own skip runs too: counted, sent, and the step leaves for the map step.
    EXPECT_EQ(fixture.lobby.GetPlayerMapSkipsUsed(0), 1);
    EXPECT_EQ(std::count(fixture.net.sent.begin(), fixture.net.sent.end(), eNET_SkipMap), 1);
    EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_Map);
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
    // The old step goes before the new one is made, because opening a second deck screen replaces
    // the first.
    module.reset();
    EXPECT_EQ(fixture.screen.closes, 1) << "the step's deck screen closes with it";
    auto next = fixture.Active();
    fixture.Frames(*next, 2);
    // One message from each step. The generator has moved on since the first deal, which is why
    // the second deck can differ under a fixed seed.
    EXPECT_EQ(fixture.CardsSent(), 2u);
    EXPECT_NE(fixture.lobby.players[0].deck, first) << "a new draw";
}

TEST(LobbyModuleEditDeck, ReadyChecksTheShownDeckOnce)
{
    struct Case
    {
        const char *what;
        bool forced;
        std::int32_t shownDeck;
        std::size_t alerts;    // after two presses
        bool acceptedFirst;    // the first press made it through
    };
    const Case cases[] = {
        {"the current deck", false, 0, 0, true},
        {"another deck", false, 1, 1, false},
        {"a forced deck", true, CBattleCardDeckScreen::kNoDeckIndex, 0, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SEditDeckFixture fixture(0);
        fixture.rules.m_values.forceRandomiseTowers = c.forced;
        auto module = fixture.Active();
        fixture.Frames(*module, 1);
        ASSERT_NE(module->GetDeckScreen(), nullptr);
        // Stands in for the player choosing a deck tab. Index 1 is not the deck in use, so the
        // first press only warns and the second one goes ahead.
        module->GetDeckScreen()->SetShownDeckIndex(c.shownDeck);
        fixture.Press(*module, "Ready");
        EXPECT_EQ(module->IsReadyAccepted(), c.acceptedFirst);
        EXPECT_EQ(module->GetDeckScreen()->AreDeckTabsShown(), !c.acceptedFirst) << "Ready hides the deck tabs";
        fixture.Press(*module, "Ready");
        EXPECT_TRUE(module->IsReadyAccepted()) << "the second press goes through";
        EXPECT_FALSE(module->GetDeckScreen()->AreDeckTabsShown());
        // Counted after both presses, so the 1 for another deck also shows that the second press
        // does not warn again.
        EXPECT_EQ(fixture.Alerts(CLobbyModule_EditDeck::kIncompleteTitle), c.alerts);
    }
    // The index counts from 0 and the text from 1, so index 1 is shown as Deck 2.
    EXPECT_EQ(CLobbyModule_EditDeck::IncompleteDeckText(nullptr, 1),
              "You must have 15 cards in your deck.\n\nAdd more cards or press Ready to use your most recent valid "
              "deck (Deck 2).");
}

TEST(LobbyModuleEditDeck, PowerButtonsFollowTheRules)
{
    struct Case
    {
        const char *what;
        bool powersSame;
        std::vector<std::string> forced;
        bool disabled;
        bool editDeck;
        bool editPowers;
        std::size_t lockedSlots;
    };
    // Two forced powers leave a slot to choose and keep the power button, while three take every
    // slot and remove it. Only powers imposed alike on both players bring out the three locked
    // slot buttons; forced or disabled powers show none.
    const Case cases[] = {
        {"free powers", false, {}, false, true, true, 0},
        {"two forced powers", false, {"A", "B"}, false, true, true, 0},
        {"three forced powers", false, {"A", "B", "C"}, false, true, false, 0},
        {"powers disabled", false, {}, true, true, false, 0},
        {"powers imposed alike", true, {}, false, true, false, 3},
        {"no deck editing", false, {}, false, false, true, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SEditDeckFixture fixture(0);
        fixture.rules.m_values.forceRandomisePowersSame = c.powersSame;
        fixture.rules.m_values.forcedPowers = c.forced;
        fixture.rules.m_values.disablePowers = c.disabled;
        fixture.rules.m_values.allowEditDeck = c.editDeck;
        auto module = fixture.Active();
        // No frame has been run yet, so the buttons and the deck screen must be there as soon as
        // the module is made.
        EXPECT_EQ(module->GetEditDeckHolder() != nullptr, c.editDeck);
        EXPECT_EQ(module->GetEditPowersHolder() != nullptr, c.editPowers);
        EXPECT_EQ(module->GetPowerSlotHolders().size(), c.lockedSlots);
        // Must hold before the loop indexes the buttons.
        ASSERT_EQ(module->GetPowerSlotButtons().size(), c.lockedSlots);
        for (std::size_t slot = 0; slot < c.lockedSlots; ++slot)
        {
            const CSpriteChangeButton *button = module->GetPowerSlotButtons()[slot];
            EXPECT_EQ(button->GetName(), "SetPowerSlot_" + std::to_string(slot));
            EXPECT_TRUE(button->IsDisabled()) << "an imposed power cannot be pressed";
            EXPECT_FALSE(button->IsShown());
        }
        if (c.editDeck && c.editPowers)
        {
            // With both buttons offered they stand two spreads apart; the difference is taken from
            // the deck button to the power button, so swapping them would fail.
            EXPECT_FLOAT_EQ(module->GetEditPowersHolder()->GetPosition().x - module->GetEditDeckHolder()->GetPosition().x,
                            2.0f * CLobbyModule_EditDeck::kHolderSpread);
        }
        ASSERT_NE(module->GetDeckScreen(), nullptr);
        // The tabs follow the permission to edit the deck, not the one to edit powers.
        EXPECT_EQ(module->GetDeckScreen()->GetDeckData().showDeckTabs, c.editDeck);
    }
}

TEST(LobbyModuleEditDeck, EditButtonsActOnlyBeforeTheLocalPlayerIsReady)
{
    SEditDeckFixture fixture(0);
    fixture.lobby.players[0].powerLoadout = {"Boost"};
    auto module = fixture.Active();
    fixture.Frames(*module, 1);
    CBattleCardDeckScreen *deck = module->GetDeckScreen();
    ASSERT_NE(deck, nullptr);

    fixture.Press(*module, "EditDeck");
    EXPECT_EQ(deck->GetMode(), CBattleCardDeckScreen::kModeEdit);
    // False leaves the back press to others; the module would otherwise leave or ask to quit in
    // the middle of an edit.
    EXPECT_FALSE(module->HandleBackButton()) << "the deck screen takes back while editing";
    // Nothing runs the deck screen here, so its return to lobby mode is set by hand before the
    // next button.
    deck->SetMode(CBattleCardDeckScreen::kModeLobby);
    fixture.Press(*module, "EditPowers");
    EXPECT_EQ(std::count(fixture.screen.calls.begin(), fixture.screen.calls.end(), "power select 0"), 1);

    // From here on both buttons must be without effect: the mode stays as set above and the popup
    // count stays at the one already logged.
    fixture.lobby.SetPlayerReady(0, true);
    fixture.Press(*module, "EditDeck");
    fixture.Press(*module, "EditPowers");
    EXPECT_EQ(deck->GetMode(), CBattleCardDeckScreen::kModeLobby);
    EXPECT_EQ(std::count(fixture.screen.calls.begin(), fixture.screen.calls.end(), "power select 0"), 1);

    module->Exit();
    // The pointer is still good here, since leaving changes the deck screen's mode and the module
    // that opened it still exists.
    EXPECT_EQ(deck->GetMode(), CBattleCardDeckScreen::kModeClosing);
}
