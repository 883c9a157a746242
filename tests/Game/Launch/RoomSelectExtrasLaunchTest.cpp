#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/SpriteFromTexture.h"
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/NewCardPopup.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/Core.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace RoomSelectExtrasLaunchDetail
{
using StartUpRunDetail::SIdleMenu;

// The payout of a post-match lobby and the loading screen to a new menu.
constexpr int kAfterMatchFrames = 3000;

// The menu at idle with three rooms of one mode as the whole room list; the card battle tutorial is done.
struct SExtrasAtIdle
{
    explicit SExtrasAtIdle(std::string modeName) : mode(std::move(modeName))
    {
        CRoomSelectScreen::ResetStatics();
        // No cloud back-up alert left asked for by an earlier walk in this process.
        MainMenuFlags::cloudBackupPending = false;
    }
    ~SExtrasAtIdle() { CRoomSelectScreen::ResetStatics(); }

    bool Reach()
    {
        menu = idle.Reach();
        if (menu == nullptr)
            return false;
        game().SetConnectivity(eREACH_WiFi);
        // The servers' settings first: processed later they would replace the rooms and events set below and
        // unlock (and announce) the card of the week in the middle of a walk.
        QXSKUSettings &settings = QXSKUSettings::Instance();
        if (!idle.run.RunUntil([&] {
                return settings.IsDownloadComplete() && !settings.IsBusy() && !game().IsGameSKUSettingsPending();
            }))
        {
            std::fprintf(stderr, "settings: complete %d busy %d queued %d pending %d\n",
                         settings.IsDownloadComplete(), settings.IsBusy(), settings.IsRefreshQueued(),
                         game().IsGameSKUSettingsPending());
            return false;
        }
        json_spirit::mArray definitions;
        std::int32_t order = 0;
        for (const char *name : {"Bronze", "Silver", "Gold"})
        {
            json_spirit::mObject room;
            room["name"] = name;
            room["gameMode"] = mode;
            room["entryCost"] = 0;
            room["payout"] = 0;
            room["enabled"] = true;
            room["hidden"] = false;
            room["RuleSet"] = "Default";
            room["ImageIndex"] = 0;
            room["Order"] = ++order;
            if (rematch)
            {
                json_spirit::mObject lobbyRules;
                lobbyRules["AllowRematch"] = true;
                lobbyRules["HasLiveOpponent"] = false;
                json_spirit::mObject additional;
                additional["LobbyRules"] = lobbyRules;
                room["AdditionalRules"] = additional;
            }
            definitions.push_back(room);
        }
        pointers()->m_pRoomList->RebuildCache(definitions, true);
        profile()->SetFeatureSeen("card_battle_tutorial", 1);
        return true;
    }

    CZorbsXR9Game &game() const { return idle.run.driver->GetGame(); }
    CGameSystemPointers *pointers() const { return game().GetSystemPointers(); }
    CPlayerProfileV1 *profile() const { return pointers()->m_pProfile; }
    CUIDriver &driver() const { return *idle.run.driver; }

    // Runs until the room select screen under the menu shows its deck and takes input.
    CRoomSelectScreen *UntilRunning() { return MenuTaps::RoomsRunning(idle); }
    // The mode is picked as a player past the tutorial picks it: QUICK PLAY, then the mode's button.
    CRoomSelectScreen *OpenRooms()
    {
        profile()->SetTutorialComplete(true);
        if (!MenuTaps::TapPlayMode(idle, mode + "Mode"))
            return nullptr;
        return UntilRunning();
    }
    // The rooms as a match's end leads to them: the post-match lobby of a match in the first room, left by its
    // BACK, opens a new menu with the rooms over it (the rooms offer a rematch: Reach with rematch set).
    CRoomSelectScreen *OpenRoomsAfterMatch()
    {
        eGameType type = eGameType_Assault;
        GameTypeFromString(mode, type);
        SLobbyScreenData data;
        data.gameMode = static_cast<std::int32_t>(type);
        data.roomIndex = 0;
        data.mapName = "Meadow";
        data.opponentIndex = 1;
        data.winnerIndex = 0;
        data.matchData.matchId = "extras-match";
        data.players[0].stats.Name = "Local";
        data.players[1].stats.Name = "Rival";
        if (!MenuTaps::LeaveRematchLobby(idle, data))
            return nullptr;
        menu = idle.menu;
        return UntilRunning();
    }
    // The rooms take a tap only while idle (no popup of the menu's open over them) and with the deck at rest: a
    // tap before is lost, so the Back tap waits for both.
    bool TakesTaps(const CRoomSelectScreen &rooms) const
    {
        const CDynamicScroller *deck = rooms.GetDeck();
        return rooms.IsIdle() && (deck == nullptr || (!deck->IsDragging() && !deck->IsAnimating()));
    }
    bool Leave(CRoomSelectScreen *rooms)
    {
        return rooms != nullptr && idle.run.RunUntil([&] { return TakesTaps(*rooms); }) &&
               driver().Tap(CRoomSelectScreen::kName, "Back") &&
               idle.run.RunUntil([&] { return idle.Child(CRoomSelectScreen::kName) == nullptr; });
    }
    // What the rooms and the menu were doing, for a failed step.
    std::string Describe(const CRoomSelectScreen *rooms) const
    {
        std::string text = "menu state " + std::to_string(static_cast<int>(menu->GetMenuState()));
        text += ", promotion queued " + std::to_string(menu->IsPopupQueued("CardPromotionPopup"));
        text += ", promotion open " + std::to_string(driver().FindScreen("CardPromotionPopup") != nullptr);
        if (idle.Child(CRoomSelectScreen::kName) != rooms || rooms == nullptr)
            return text + ", rooms gone";
        const CDynamicScroller *deck = rooms->GetDeck();
        text += ", rooms state " + std::to_string(static_cast<int>(rooms->GetRoomSelectState()));
        text += ", idle " + std::to_string(rooms->IsIdle());
        text += ", deck dragging " + std::to_string(deck != nullptr && deck->IsDragging());
        text += ", deck animating " + std::to_string(deck != nullptr && deck->IsAnimating());
        std::stringstream tree;
        driver().GetGame().m_pScreenManager->DumpTree(0, tree);
        return text + "\n" + tree.str();
    }
    CStandInScreen *StandIn(const std::string &name) const
    {
        return dynamic_cast<CStandInScreen *>(driver().FindScreen(name));
    }
    // The names of the list's first two cards, made cards won by playing that the player has not won.
    std::vector<std::string> TwoWinCards() const
    {
        std::vector<std::string> names;
        CBattleCardDataList *cards = pointers()->m_pBattleCardList;
        for (std::uint32_t i = 0; i < cards->GetCount() && names.size() < 2; ++i)
        {
            SBattleCardInfo *card = cards->GetInfo(i);
            card->unlockMethod = CBattleCardDataList::kUnlock_Win;
            // Wins it takes, so the game's own check (after the settings or a profile load) does not grant it.
            card->unlockWin.count = std::max(card->unlockWin.count, 3);
            card->unlockWin.spotlightCount = std::max(card->unlockWin.spotlightCount, 3);
            names.push_back(card->name);
        }
        std::vector<std::string> &unlocked = profile()->m_social.UnlockedCards;
        for (const std::string &name : names)
            unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), name), unlocked.end());
        return names;
    }
    std::int32_t ListPosition(const std::string &card) const
    {
        CBattleCardDataList *cards = pointers()->m_pBattleCardList;
        for (std::uint32_t i = 0; i < cards->GetCount(); ++i)
            if (cards->GetInfo(i)->name == card)
                return static_cast<std::int32_t>(i);
        return -1;
    }

    std::string mode;
    // The rooms offer a rematch after a match (set before Reach).
    bool rematch = false;
    SIdleMenu idle;
    CMainMenuScreen *menu = nullptr;
};

std::string ExtrasFileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
} // namespace RoomSelectExtrasLaunchDetail

using namespace RoomSelectExtrasLaunchDetail;

TEST(RoomSelectExtrasLaunch, CardBattlesAnnounceNewCardsOnceAndEditDeckOpensTheDeckScreenInCardMode)
{
    SExtrasAtIdle at("CardBattle");
    ASSERT_TRUE(at.Reach());
    std::vector<std::string> cards = at.TwoWinCards();
    ASSERT_EQ(cards.size(), 2u);
    // Announced in the card list's order, whatever the order of the new cards.
    if (at.ListPosition(cards[0]) > at.ListPosition(cards[1]))
        std::swap(cards[0], cards[1]);
    at.profile()->m_social.NewCards = {cards[1], cards[0]};
    at.profile()->m_social.SeenUnlockPopupCards.clear();
    at.profile()->SetOfferSeenInitial("VeteranCardUpdate", true);

    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    ASSERT_NE(rooms->GetBottomButton(), nullptr);
    EXPECT_EQ(rooms->GetBottomButton()->GetName(), "Deck");
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "bottomLabel"), "EDIT DECK   ");
    EXPECT_NE(rooms->GetBottomBadge(), nullptr) << "cards are new";
    EXPECT_EQ(at.profile()->m_social.SeenUnlockPopupCards, cards);

    for (const std::string &card : cards)
    {
        SCOPED_TRACE(card);
        ASSERT_TRUE(at.driver().RunUntilPopupOpen(CNewCardPopup::kName, 600));
        EXPECT_EQ(at.driver().ReadText(CNewCardPopup::kName, "headline"), "CARD UNLOCKED!");
        const SBattleCardInfo *info = at.pointers()->m_pBattleCardList->GetInfo(card, false);
        ASSERT_NE(info, nullptr);
        EXPECT_NE(at.driver().ReadText(CNewCardPopup::kName, "requirement").find(info->GetWinGameTypeName() + " Wins"),
                  std::string::npos);
        if (at.driver().HasGraphics() && card == cards.front())
        {
            EXPECT_FALSE(at.driver().SaveScreenshot("new_card_popup.png").empty());
        }
        ASSERT_TRUE(at.driver().Tap(CNewCardPopup::kName, "OK"));
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CNewCardPopup::kName) == nullptr; }));
    }
    EXPECT_EQ(at.menu->IsPopupQueued("NewCardPopup"), false);
    EXPECT_TRUE(at.idle.run.RunUntil(
        [&] { return rooms->GetBottomPopper()->GetState() == ePoppingState_Shown; }));
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_edit_deck.png").empty());
    }

    // Edit deck: the deck screen in card mode, the rooms closed.
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "Deck"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CBattleCardDeckScreen::kName) != nullptr; }));
    auto *deck = dynamic_cast<CBattleCardDeckScreen *>(at.idle.Child(CBattleCardDeckScreen::kName));
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->GetDeckData().menuState, "CardBattleMode");
    EXPECT_FALSE(deck->GetDeckData().lobbyMode);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) == nullptr; }));
    at.driver().PressBack();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CBattleCardDeckScreen::kName) == nullptr; }));

    // Cards announced once: the next visit (back from the deck screen, which returns to the card rooms) opens
    // none, and without new cards the badge goes once the deck screen was seen.
    at.profile()->m_social.NewCards.clear();
    rooms = at.UntilRunning();
    ASSERT_NE(rooms, nullptr);
    at.driver().RunFrames(3);
    EXPECT_EQ(at.driver().FindScreen(CNewCardPopup::kName), nullptr);
    EXPECT_FALSE(at.menu->IsPopupQueued("NewCardPopup"));
    EXPECT_EQ(rooms->GetBottomBadge(), nullptr);
    ASSERT_TRUE(at.Leave(rooms));
    at.profile()->SetOfferSeenInitial("VeteranCardUpdate", false);
    rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    EXPECT_NE(rooms->GetBottomBadge(), nullptr) << "the deck screen was never seen";
}

TEST(RoomSelectExtrasLaunch, TheCardOfTheWeekIsPromotedWhenDueAndRememberedInTheProfile)
{
    SExtrasAtIdle at("CardBattle");
    ASSERT_TRUE(at.Reach());
    const std::vector<std::string> cards = at.TwoWinCards();
    ASSERT_EQ(cards.size(), 2u);
    constexpr std::int64_t kNow = 1800000000000;
    SPlayerProfileClocks clocks;
    clocks.serverMS = [] { return kNow; };
    clocks.serverSynced = [] { return true; };
    at.profile()->SetClocks(clocks);
    at.profile()->m_social.NewCards.clear();
    // The server's spotlight events: the first card now, the second next week.
    json_spirit::mValue events;
    const std::string list =
        R"([{"type":"zwqy_battleCardSpotlight","id":"now","metadata":{"cardID":")" + cards[0] +
        R"("},"rewards":[],"start":1799000000000,"end":1801000000000},)"
        R"({"type":"zwqy_battleCardSpotlight","id":"next","metadata":{"cardID":")" + cards[1] +
        R"("},"rewards":[],"start":1802000000000,"end":1803000000000}])";
    ASSERT_TRUE(json_spirit::read(list, events));
    CSpecialEvents::Instance()->LoadSpecialEventList(events);

    struct SCase
    {
        const char *label;
        std::uint64_t lastTime;
        const char *lastCard; // "*" the spotlight card
        bool unlockSpotlight;
        bool unlockNext;
        bool shown;
    };
    const SCase cases[] = {
        {"never shown", 0, "", false, false, true},
        {"shown an hour ago", kNow - 3600000, "*", false, false, false},
        {"another card an hour ago", kNow - 3600000, "Gone", false, false, true},
        {"a day ago, spotlight won, next not", kNow - 86400000, "*", true, false, true},
        {"both won", 0, "", true, true, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<std::string> &unlocked = at.profile()->m_social.UnlockedCards;
        unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), cards[0]), unlocked.end());
        unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), cards[1]), unlocked.end());
        if (c.unlockSpotlight)
            unlocked.push_back(cards[0]);
        if (c.unlockNext)
            unlocked.push_back(cards[1]);
        // Cards the profile marked new meanwhile are announced by a popup of their own.
        at.profile()->m_social.NewCards.clear();
        at.profile()->m_social.LastPromoPopupTime = c.lastTime;
        at.profile()->m_social.LastPromoPopupCard = std::string(c.lastCard) == "*" ? cards[0] : c.lastCard;
        CRoomSelectScreen *rooms = at.OpenRooms();
        ASSERT_NE(rooms, nullptr);
        // Asked for once: queued with the menu, or opened by it already.
        const std::size_t queued = at.menu->TakeQueuedPopupsByName("CardPromotionPopup", true).size();
        CBaseScreen *popup = at.driver().FindScreen("CardPromotionPopup");
        EXPECT_EQ(queued + (popup != nullptr ? 1u : 0u), c.shown ? 1u : 0u);
        if (c.shown)
        {
            EXPECT_EQ(at.profile()->m_social.LastPromoPopupTime, static_cast<std::uint64_t>(kNow));
            EXPECT_EQ(at.profile()->m_social.LastPromoPopupCard, cards[0]);
        }
        if (popup != nullptr)
        {
            if (at.driver().HasGraphics())
            {
                EXPECT_FALSE(at.driver().SaveScreenshot("room_select_card_promotion.png").empty());
            }
            ASSERT_TRUE(at.driver().RunUntilPopupOpen("CardPromotionPopup", 600));
            at.driver().PressBack();
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen("CardPromotionPopup") == nullptr; }));
        }
        if (!c.shown)
        {
            EXPECT_EQ(at.profile()->m_social.LastPromoPopupTime, c.lastTime);
        }
        ASSERT_TRUE(at.Leave(rooms)) << at.Describe(rooms);
    }
    at.profile()->SetClocks(SPlayerProfileClocks());
}

TEST(RoomSelectExtrasLaunch, NewTowersAfterAMatchOfferTheUpgradesButtonWithTheirCount)
{
    SExtrasAtIdle at("Assault");
    at.rematch = true;
    ASSERT_TRUE(at.Reach());
    at.profile()->AddNewItem("Towers", 3);
    const std::uint32_t count = at.profile()->GetNumNewItems();
    ASSERT_GT(count, 0u);

    // Picked on the play-mode page, Assault has nothing under the deck.
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->GetBottomButton(), nullptr);
    ASSERT_TRUE(at.Leave(rooms));

    // After a match in that mode's room, the rooms offer the new towers.
    rooms = at.OpenRoomsAfterMatch();
    ASSERT_NE(rooms, nullptr);
    ASSERT_NE(rooms->GetBottomButton(), nullptr);
    EXPECT_EQ(rooms->GetBottomButton()->GetName(), "Upgrades");
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "bottomLabel"), "NEW TOWERS\nAVAILABLE");
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "newItems"), std::to_string(count));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return rooms->GetBottomPopper()->GetState() == ePoppingState_Shown; }));
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_new_towers.png").empty());
    }
    // The towers shop opens over the parked rooms.
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "Upgrades"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child("TowersShopScreen") != nullptr; }));
    EXPECT_EQ(rooms->GetRoomSelectState(), CRoomSelectScreen::eRoomSelect_Parked);
    auto *shop = dynamic_cast<CTowersShopScreen *>(at.idle.Child("TowersShopScreen"));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetReturnScreen(), CRoomSelectScreen::kName);
    // Its back shows the parked rooms again.
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return shop->GetShopState() == CTowersShopScreen::eIdle; }));
    at.driver().PressBack();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child("TowersShopScreen") == nullptr; }));
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return rooms->GetRoomSelectState() != CRoomSelectScreen::eRoomSelect_Parked; }));
    at.profile()->RemoveNewItem("Towers", 3);
}

TEST(RoomSelectExtrasLaunch, TheLeaderboardOpensWithTheWayBackAndTheMode)
{
    for (const char *mode : {"Assault", "Defense"})
    {
        SCOPED_TRACE(mode);
        SExtrasAtIdle at(mode);
        ASSERT_TRUE(at.Reach());
        CRoomSelectScreen *rooms = at.OpenRooms();
        ASSERT_NE(rooms, nullptr);
        ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "Leaderboard"));
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child("LeaderboardScreen") != nullptr; }));
        auto *board = dynamic_cast<CLeaderboardScreen *>(at.idle.Child("LeaderboardScreen"));
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->GetTargetScreen(), CRoomSelectScreen::kName);
        EXPECT_EQ(board->GetTargetData(), nullptr);
        EXPECT_EQ(board->GetGameMode(), std::string(mode) == "Assault" ? 0 : 1);
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) == nullptr; }));
        at.driver().RunFrames(5);
        EXPECT_EQ(board->GetGameMode(), std::string(mode) == "Assault" ? 0 : 1);
    }
}

// The rooms sit on the card deck: its keys step one room and a mouse-like pointer shows its arrows.
TEST(RoomSelectExtrasLaunch, TheRoomDeckStepsByItsKeysAndShowsItsArrowsToAMouse)
{
    SExtrasAtIdle at("Assault");
    ASSERT_TRUE(at.Reach());
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    CDeck *deck = rooms->GetDeck();
    ASSERT_NE(deck, nullptr);
    ASSERT_GE(deck->GetItemCount(), 2);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.TakesTaps(*rooms); }));
    const std::int32_t start = deck->GetSelectedIndex();
    const bool forward = start + 1 < deck->GetItemCount();
    const std::int32_t target = forward ? start + 1 : start - 1;
    at.driver().PressSpecialKey(forward ? CDeck::kNextKey : CDeck::kPreviousKey);
    EXPECT_EQ(deck->GetTargetCard(), target);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return !deck->IsAutoScrolling() && deck->GetSelectedIndex() == target; }));
    // Snapping finishes the move onto the room.
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return std::fabs(deck->GetScrollPosition() + static_cast<float>(target)) < 0.01f; }));

    at.driver().UsePointer(true);
    at.driver().MoveTo(CVec2(5.0f, 5.0f));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetNextArrow()->IsShown(); }));
    EXPECT_TRUE(deck->GetPreviousArrow()->IsShown());
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_deck_arrows.png").empty());
    }
    at.driver().UsePointer(false);
}

TEST(RoomSelectExtrasLaunch, TheArenaBannerShowsOnItsRoomAndOpensOnlyAnAllowedAddress)
{
    SExtrasAtIdle at("Assault");
    // The promotion documents as the web API serves them: this game's list names application 13, whose
    // document has one picture for the arena banner of the room "Silver".
    CLoopbackAppDocs &docs = *at.idle.run.docs;
    docs.SetFile("/utility/xpromo", R"({"promotions":{"2":[{"startTime":0,"appid":13}]}})");
    const std::string picture = at.idle.run.api->GetBaseURL() + "/docs/img/arena_{{RES}}.png";
    docs.SetFile("/appdocs/13/appdocs/cross_promotion",
                 R"({"links":{"default":"https://promo.test/arena"},"assets":[{"tags":["iphoneos","appid-2","arena",)"
                 R"("arena_Silver"],"name":"ArenaBanner","url":")" + picture + R"("}]})");
    // Any shipped picture but the missing-texture checker, which a saved picture may never show.
    const std::string png = ExtrasFileBytes(std::string(QF_SOURCE_DIR) + "/Assets/Textures/Low/zorbs.png");
    ASSERT_FALSE(png.empty());
    for (const char *size : {"LOW", "HIGH", "TABLET", "ULTRA"})
        docs.SetFile(std::string("/img/arena_") + size + ".png", png);
    ASSERT_TRUE(at.Reach());
    QXCrossPromo *promo = QXManager::Instance()->GetCrossPromo();
    ASSERT_NE(promo, nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return promo->IsFinished() && !promo->IsBusy(); }));
    ASSERT_NE(promo->FindPromo("arena"), nullptr);

    std::vector<std::string> clicks;
    std::vector<std::string> opened;
    QFAnalytics::Instance()->SetEventSink([&](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() != "CrossPromoClick")
            return;
        std::string keys;
        for (const auto &value : event.GetValues())
            keys += value.first + "=" + value.second + ";";
        clicks.push_back(keys);
    });
    CCore::SetURLOpener([&](const std::string &url) {
        opened.push_back(url);
        return true;
    });
    CVornSpecialEvents::SetAllowedURLHosts({"promo.test"});

    // Three rooms open on the middle one, the banner's room.
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->GetCrossPromoRoom(), "Silver");
    EXPECT_EQ(rooms->GetCrossPromoURL(), "https://promo.test/arena");
    CSpriteButtonFromTexture *banner = rooms->GetCrossPromoButton();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return rooms->GetCrossPromoPopper()->GetState() == ePoppingState_Shown; }));
    EXPECT_TRUE(banner->IsShown());
    EXPECT_FALSE(banner->IsDisabled());
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_cross_promo.png").empty());
    }

    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "CrossPromo"));
    EXPECT_EQ(clicks, std::vector<std::string>({"clicked=1;type=arena;URL=https://promo.test/arena;"}));
    EXPECT_EQ(opened, std::vector<std::string>({"https://promo.test/arena"}));
    // Off the allow-list nothing opens; the click is still counted.
    CVornSpecialEvents::SetAllowedURLHosts({});
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "CrossPromo"));
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(opened.size(), 1u);

    // Another room centred: the banner goes and takes no taps.
    rooms->GetDeck()->SetScrollPosition(-2.0f);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return rooms->GetCrossPromoPopper()->GetState() == ePoppingState_Hidden; }));
    EXPECT_FALSE(banner->IsShown());
    EXPECT_TRUE(banner->IsDisabled());
    EXPECT_EQ(rooms->GetCentredRoom(), 2);

    QFAnalytics::Instance()->SetEventSink(nullptr);
    CCore::SetURLOpener(nullptr);
}
