/*
 * Starts headless matches and checks what the screen has set up for each side: overlays, dealt
 * cards, farmer counts and the match information it publishes. The rules JSON picks the mode and
 * editPacket supplies what a lobby would hand over, both before the match is constructed.
 * DeclareMatchInfo is then called by hand where its effect is tested, and the results are read
 * from the side's profile or from an observer on the screen's event manager.
 */
#include "Support/Match/HeadlessMatch.h"
#include "Support/TempFolder.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Graphics/Objects/ColouredQuad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace MatchScreenSetUpTestDetail
{
TEST(MatchScreenSetUp, EachBoardGetsAClearRedOverlayAndTheNoEntryAreaStaysHiddenByDefault)
{
    CTempFolder folder {"zg_screen_setup"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    ASSERT_TRUE(match.GetStartError().empty());
    const CGameScreen &screen = match.GetScreen();
    // The two boards lie side by side, each 240 wide and 320 high: centre 120 covers x from 0 to
    // 240, and centre 360 covers 240 to 480.
    const float centres[2] = {120.0f, 360.0f};
    for (std::int32_t side = 0; side < 2; ++side)
    {
        CColouredQuad *overlay = screen.GetSideOverlay(side);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->GetPosition().x, centres[side]);
        EXPECT_EQ(overlay->GetPosition().y, 160.0f);
        EXPECT_EQ(overlay->GetWidth(), 240.0f);
        EXPECT_EQ(overlay->GetHeight(), 320.0f);
        const CRGBA &colour = overlay->GetColour(0);
        EXPECT_EQ(colour.r, 255);
        EXPECT_EQ(colour.g, 0);
        // Red with an alpha of 0: the overlay exists from the start but can't be seen until its
        // alpha is raised.
        EXPECT_EQ(colour.a, 0);
    }
    // An index past the two sides yields null instead of an overlay.
    EXPECT_EQ(screen.GetSideOverlay(2), nullptr);
    EXPECT_EQ(screen.GetNoEntryArea(), nullptr) << "the packet hides it unless asked";
}

// ForceStartingHand makes the deal predictable, so the hand can be compared with the deck card by
// card and in order.
TEST(MatchScreenSetUp, ACardMatchDealsTheLocalSideItsHandFromTheDefaultDeck)
{
    CTempFolder folder {"zg_screen_cards"};
    SMatchStart start;
    start.rulesJson = R"({"Rules":{"UseCards":true,"UseDefaultDeck":true,"ForceStartingHand":true}})";
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
    ASSERT_TRUE(match.GetStartError().empty());
    CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
    const std::vector<std::string> deck = local.m_pBattleCardList->GetStartingCards();
    // Must hold before deck.back() and the iterator range below are used.
    ASSERT_FALSE(deck.empty()) << "the program's default deck";
    const CGameProfile &profile = *match.GetScreen().GetGame(0)->GetGameProfile();
    // The program's deck holds a hand and a next card: a forced hand is the deck's first five cards in order,
    // the sixth comes next.
    ASSERT_EQ(deck.size(), CGameProfile::kHandSlotCount + 1);
    std::vector<std::string> hand;
    // Empty slots are skipped, so a missing card makes the vector shorter and the comparison fails
    // instead of a null pointer being read.
    for (std::size_t slot = 0; slot < CGameProfile::kHandSlotCount; ++slot)
        if (profile.GetHandCard(slot) != nullptr)
            hand.push_back(profile.GetHandCard(slot)->name);
    EXPECT_EQ(hand, std::vector<std::string>(deck.begin(), deck.begin() + CGameProfile::kHandSlotCount));
    ASSERT_NE(profile.GetNextCard(), nullptr);
    EXPECT_EQ(profile.GetNextCard()->name, deck.back());
    EXPECT_EQ(profile.m_forcedNextCard, nullptr) << "the forced card comes next once";
    // The opponent's side plays no cards of this device's profile.
    EXPECT_EQ(match.GetScreen().GetGame(1)->GetGameProfile()->GetHandCard(0), nullptr);
}
// The lobby's deck arrives in the packet for player 0 and holds only two cards, fewer than the
// hand has slots. The hand must contain exactly these two, with nothing filled in from elsewhere.
TEST(MatchScreenSetUp, ADeckTheLobbyDealtIsPlayedAsDealt)
{
    CTempFolder folder {"zg_screen_dealt"};
    SMatchStart start;
    start.rulesJson = R"({"Rules":{"UseCards":true}})";
    const std::vector<std::string> dealt = {"3", "1"};
    start.editPacket = [&dealt](SGameScreenPacket &packet) { packet.players[0].deck = dealt; };
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
    ASSERT_TRUE(match.GetStartError().empty());
    const CGameProfile &profile = *match.GetScreen().GetGame(0)->GetGameProfile();
    std::vector<std::string> hand;
    for (std::size_t slot = 0; slot < CGameProfile::kHandSlotCount; ++slot)
        if (profile.GetHandCard(slot) != nullptr)
            hand.push_back(profile.GetHandCard(slot)->name);
    // No starting hand is forced here, so only the set of cards is checked and not the slot each
    // one landed in.
    std::sort(hand.begin(), hand.end());
    EXPECT_EQ(hand, (std::vector<std::string>{"1", "3"})) << "the dealt deck, not the profile's";
}
} // namespace MatchScreenSetUpTestDetail

namespace MatchScreenFarmTestDetail
{
TEST(MatchScreenSetUp, DeclaringTheMatchSetsEachSidesFarmersFromItsPlayersRecord)
{
    CTempFolder folder {"zg_screen_farms"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    CGameScreen &screen = match.GetScreen();
    CGameProfile &opponent = *screen.GetGame(1)->GetGameProfile();
    // Gives the opponent four towers that its record doesn't have, so that the count must visibly
    // fall from 4 to 0.
    opponent.AddInventoryTower(FlagNames::TowerType::kDavoZovere, 4);
    screen.DeclareMatchInfo();
    // The repeated call shows that declaring can be done again without the counts building up.
    screen.DeclareMatchInfo();
    // The records carry none: whatever the side held is replaced, not added to.
    for (std::int32_t side = 0; side < 2; ++side)
        for (const std::uint64_t type : {FlagNames::TowerType::kRaziriFarmer, FlagNames::TowerType::kDavoZovere})
            EXPECT_EQ(screen.GetGame(side)->GetGameProfile()->GetInventoryTowerCount(type), 0) << side;
}
} // namespace MatchScreenFarmTestDetail
namespace MatchScreenPublishTestDetail
{
// Stores a copy of each event, so the fields can be checked after sending is over, without relying
// on the event's lifetime.
struct SUpdateHeard : public CObserver<MatchmakingEvents::CUpdateMatchEvent>
{
    std::vector<MatchmakingEvents::CUpdateMatchEvent> heard;
    void HandleEvent(MatchmakingEvents::CUpdateMatchEvent *event, bool &) override { heard.push_back(*event); }
};

// What the match publishes of the local player: the tower loadout in a tower match, the hand in a card match.
TEST(MatchScreenSetUp, TheMatchPublishesTheLoadoutOrInACardMatchTheHand)
{
    // The same packet, with both a loadout and a deck, is used in both rounds of the loop. Only
    // the UseCards rule differs, so it alone decides which list is published and which stays
    // empty.
    for (const bool cards : {false, true})
    {
        CTempFolder folder {"zg_screen_publish"};
        SMatchStart start;
        if (cards)
            start.rulesJson = R"({"Rules":{"UseCards":true}})";
        const std::vector<std::string> towers = {"DartGun", "IceTower"};
        start.editPacket = [&towers](SGameScreenPacket &packet) {
            packet.players[0].towerLoadout = towers;
            packet.players[0].deck = {"3", "1"};
        };
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
        ASSERT_TRUE(match.GetStartError().empty());
        CGameScreen &screen = match.GetScreen();
        SUpdateHeard heard;
        // Subscribing after the match has started leaves out anything published during start-up,
        // so the single event expected below comes from the explicit call. This is the screen's
        // own event manager, not one taken from a side's bundle.
        heard.Subscribe(screen.GetSystemPointers()->m_pEventManager);
        screen.DeclareMatchInfo();
        heard.Unsubscribe(screen.GetSystemPointers()->m_pEventManager);
        ASSERT_EQ(heard.heard.size(), 1u) << cards;
        const MatchmakingEvents::CUpdateMatchEvent &update = heard.heard.front();
        if (!cards)
        {
            // The loadout is compared in order, while the hand below is sorted first because its
            // slot order is not fixed.
            EXPECT_EQ(update.m_loadout, towers);
            EXPECT_TRUE(update.m_hand.empty());
            continue;
        }
        EXPECT_TRUE(update.m_loadout.empty());
        std::vector<std::string> hand = update.m_hand;
        std::sort(hand.begin(), hand.end());
        EXPECT_EQ(hand, (std::vector<std::string> {"1", "3"}));
    }
}
} // namespace MatchScreenPublishTestDetail

