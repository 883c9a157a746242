#include "Game/UI/Widgets/FlipCard.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/TextContrast.h"
#include "Support/UI/ScreenshotPixel.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Definitions/Factories/LobbyRuleFactory.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/UI/Widgets/RoomScrollerItem.h"
#include "Game/Launch/CaptionLayout.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/MatchmakingScreenRules.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PlayWithFriendsScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/Menu/TitleOverlayScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Game/UI/Screens/Menu/Account/QXLoginInputBlockingScreen.h"
#include "Game/UI/Screens/Menu/Account/SignInPopup.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/AdManager.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace RoomSelectLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

// The server clock of the launch runs.
constexpr std::uint64_t kServedClockMs = 1700000000000ull;

struct SRoomDef
{
    const char *name;
    std::int32_t cost;
    std::int32_t order;
    bool requireAccount;
};

// Whether a text of the subtree reads exactly that.
bool HoldsText(const CBasePositionableObject &object, const std::string &wanted)
{
    const auto *text = dynamic_cast<const CTextObject *>(&object);
    if (text != nullptr && text->GetText() == wanted)
        return true;
    for (const CBasePositionableObject &child : object.GetChildren())
        if (HoldsText(child, wanted))
            return true;
    return false;
}

// The menu at idle, online, with the given assault rooms as the whole room list (none: the servers' shipped
// settings with their rooms and events, around the harness's server clock).
struct SRoomsAtIdle
{
    explicit SRoomsAtIdle(const std::vector<SRoomDef> &defs, std::string modeName = "Assault") : mode(std::move(modeName))
    {
        CRoomSelectScreen::ResetStatics();
        if (defs.empty())
            idle.run.docs->SetSettings(Md5Hex("2_5main"), CLocalServers::ShippedSettings(kServedClockMs));
        menu = idle.Reach();
        if (menu == nullptr)
            return;
        game().SetConnectivity(eREACH_WiFi);
        json_spirit::mArray definitions;
        for (const SRoomDef &def : defs)
        {
            json_spirit::mObject room;
            room["name"] = def.name;
            room["gameMode"] = mode;
            room["entryCost"] = def.cost;
            room["payout"] = def.cost * 2;
            room["enabled"] = true;
            room["hidden"] = false;
            room["RuleSet"] = "Default";
            room["ImageIndex"] = 0;
            room["Order"] = def.order;
            room["requireAccount"] = def.requireAccount;
            definitions.push_back(room);
        }
        if (!definitions.empty())
            pointers()->m_pRoomList->RebuildCache(definitions, true);
    }
    ~SRoomsAtIdle() { CRoomSelectScreen::ResetStatics(); }

    CZorbsXR9Game &game() const { return idle.run.driver->GetGame(); }
    CGameSystemPointers *pointers() const { return game().GetSystemPointers(); }
    CUIDriver &driver() const { return *idle.run.driver; }

    // Opens the mode's rooms from the menu and runs until the deck is shown and still.
    // The mode is picked as a player past the tutorial picks it: QUICK PLAY, then the mode's button.
    CRoomSelectScreen *OpenRooms()
    {
        pointers()->m_pProfile->SetTutorialComplete(true);
        return MenuTaps::TapPlayMode(idle, mode + "Mode") ? MenuTaps::RoomsRunning(idle) : nullptr;
    }
    // From a waiting matchmaking screen, its Back: the rooms again, their deck built once fresh settings arrive.
    CRoomSelectScreen *BackToRooms()
    {
        if (!driver().Tap(CVeLOMatchmakingScreen::kName, "Back") ||
            !idle.run.RunUntil([&] { return Matchmaking() == nullptr; }))
            return nullptr;
        return MenuTaps::RoomsRunning(idle);
    }
    // Runs until the popup of that name is open and takes taps.
    bool PopupOpen(const char *name)
    {
        return idle.run.RunUntil([&] {
            auto *popup = dynamic_cast<CPopupScreenBase *>(driver().FindScreen(name));
            return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
        });
    }
    // Opens the matchmaking screen over the menu as a room's entry would, and runs to the end of its intro.
    // Only for a tournament's match, which no opener gives the screen (the tournament screen plays without it).
    CVeLOMatchmakingScreen *OpenMatchmaking(const SMatchMakingScreenData &data)
    {
        CZorbsBaseScreen *screen =
            GetScreenForParadigm(CVeLOMatchmakingScreen::kName, GetDeviceUserInterfaceParadigm(), pointers());
        if (screen == nullptr)
            return nullptr;
        menu->AddScreen(screen, const_cast<SMatchMakingScreenData *>(&data), 0, -1.0f);
        auto *matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(screen);
        if (!idle.run.RunUntil([&] { return matchmaking->GetScreenState() != CVeLOMatchmakingScreen::eState_Intro; }))
            return nullptr;
        return matchmaking;
    }
    // The search a player past the tutorial starts from the menu, once its intro has ended. A quick match:
    // QUICK PLAY, then the mode, whose one free room goes straight to its search.
    CVeLOMatchmakingScreen *QuickMatch()
    {
        pointers()->m_pProfile->SetTutorialComplete(true);
        return MenuTaps::TapPlayMode(idle, mode + "Mode") ? Searching() : nullptr;
    }
    CVeLOMatchmakingScreen *CreatePrivateMatch()
    {
        pointers()->m_pProfile->SetTutorialComplete(true);
        return MenuTaps::CreatePrivateMatch(idle);
    }
    CVeLOMatchmakingScreen *JoinPrivateMatch(const std::string &code)
    {
        pointers()->m_pProfile->SetTutorialComplete(true);
        return MenuTaps::JoinPrivateMatch(idle, code);
    }
    CVeLOMatchmakingScreen *Searching() { return MenuTaps::SearchAfterIntro(idle); }
    // Scrolls the deck until the room's card stands still in the middle.
    bool CentreCard(CRoomSelectScreen *rooms, const std::string &room)
    {
        const std::vector<std::string> names = rooms->GetDeckRoomNames();
        const auto position = std::find(names.begin(), names.end(), room) - names.begin();
        rooms->GetDeck()->SetScrollPosition(-static_cast<float>(position));
        const bool still =
            idle.run.RunUntil([&] { return rooms->GetCentredRoom() == position && !rooms->GetDeck()->IsAnimating(); });
        driver().RunFrames(5);
        return still;
    }
    CVeLOMatchmakingScreen *Matchmaking() const
    {
        return dynamic_cast<CVeLOMatchmakingScreen *>(driver().FindScreen(CVeLOMatchmakingScreen::kName));
    }
    // Exactly that many medallions, whatever the profile starts with.
    void SetMedallions(std::uint64_t medallions) const
    {
        CPlayerProfileV1 *profile = pointers()->m_pProfile;
        if (profile->GetMedallions() > medallions)
            profile->SpendMedallions(profile->GetMedallions() - medallions, "test");
        profile->AddMedallions(medallions - profile->GetMedallions(), "test", false);
    }
    // Whether the currency overlay takes taps on its buttons (true without the overlay).
    bool OverlayButtonsOn() const
    {
        auto *overlay =
            dynamic_cast<CPlayerStatsOverlayScreen *>(driver().FindScreen(CPlayerStatsOverlayScreen::kName));
        return overlay == nullptr || overlay->m_bInputEnabled;
    }

    std::string mode;
    SIdleMenu idle;
    CMainMenuScreen *menu = nullptr;
};

TEST(RoomSelectLaunch, ACardLeadsToMatchmakingWhoseBackReturnsToTheRooms)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}, {"Silver", 0, 2, false}, {"Gold", 500, 3, false}});
    ASSERT_NE(at.menu, nullptr);
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);

    // The menu's title gives the deck the screen.
    auto *title = dynamic_cast<CTitleOverlayScreen *>(at.driver().FindScreen(CTitleOverlayScreen::kName));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->IsTitleShown());
    // Three rooms in their order, centred on the middle one, two dots with the first lit.
    EXPECT_EQ(rooms->GetDeckRoomNames(), std::vector<std::string>({"Bronze", "Silver", "Gold"}));
    EXPECT_EQ(rooms->GetCentredRoom(), 1);
    ASSERT_EQ(rooms->GetScrollDots().size(), 2u);
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "label_Silver"), "Enter Battle!");
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "label_Gold"), "Get More");
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "players_Silver").rfind("Active Players:\n", 0), 0u);
    // The fronts carry the rule set's name, and the prize of a room that pays out.
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "rule_Silver"), "Standard");
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "prize_Gold"), "PRIZE");
    if (at.driver().HasGraphics())
    {
        const std::string shot = at.driver().SaveScreenshot("room_select_deck.png");
        ASSERT_FALSE(shot.empty());
        // BACK and the one-line entry labels in the middle of their buttons.
        std::vector<const CBasePositionableObject *> captioned {
            dynamic_cast<const CBasePositionableObject *>(at.driver().FindButton(CRoomSelectScreen::kName, "Back"))};
        for (const CRoomScrollerItem *card : rooms->GetCards())
            if (card->GetRoomName() != "Gold")
                captioned.push_back(card->m_entryButton);
        CaptionLayout::ExpectCaptionsCentred(captioned);
        // The cards' "Active Players", rule names, prizes and labels read on their faces.
        TextContrast::ExpectTextsReadable(at.driver(), "room_select_deck_texts.png");
    }

    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "RoomSilver"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() != nullptr; }));
    CVeLOMatchmakingScreen *matchmaking = at.Matchmaking();
    const SMatchMakingScreenData &data = matchmaking->GetMatchData();
    EXPECT_EQ(data.sRoomID, "Silver");
    EXPECT_EQ(data.iRoomIndex, 1);
    EXPECT_EQ(data.sBackScreen, CRoomSelectScreen::kName);
    EXPECT_FALSE(data.bWatchedAd);
    EXPECT_FALSE(data.bUsedEntryTicket);
    EXPECT_EQ(matchmaking->GetKind(), NMatchmakingScreen::eKind_QuickMatch);
    EXPECT_EQ(matchmaking->FindText("wifiHint"), nullptr) << "on Wi-Fi no hint";
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CRoomSelectScreen::kName) == nullptr; }));

    // Once waiting, the status follows the manager.
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Waiting; }));
    at.driver().RunFrames(2);
    EXPECT_GE(matchmaking->GetRequestCount(), 1);
    EXPECT_EQ(matchmaking->GetLastBlueprint().roomName, "Silver");
    // A state with a text shows it; one without keeps the text shown before (the first one, or that of a state
    // the manager has already passed: it may move on between two frames on a loaded machine).
    std::string shown;
    EXPECT_TRUE(at.idle.run.RunUntil([&] {
        shown = at.driver().ReadText(CVeLOMatchmakingScreen::kName, "status");
        if (const char *text =
                NMatchmakingScreen::StatusTextForState(at.pointers()->m_pMatchmakingManager->GetState()))
            return shown == text;
        bool known = shown == NMatchmakingScreen::kInitialStatusText;
        for (std::int32_t state = 0; state < 64 && !known; ++state)
            if (const char *other = NMatchmakingScreen::StatusTextForState(state))
                known = shown == other;
        return known;
    })) << shown;
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("matchmaking_waiting.png").empty());
    }

    // Back: the rooms again, centred on the room left.
    CRoomSelectScreen *again = at.BackToRooms();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCentredRoom(), 1);

    // Back from the rooms: the menu opens the screen the rooms were chosen from.
    const std::string back = CRoomSelectScreen::GetCurrentMatchData().sBackScreen;
    ASSERT_EQ(back, "SelectPlayScreen");
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "Back"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(back) != nullptr; }));
    EXPECT_EQ(at.idle.Child(CRoomSelectScreen::kName), nullptr);
}

// The room a card enters gives the matchmaking its own settings before the search; a room without them clears
// the last room's.
TEST(RoomSelectLaunch, TheEnteredRoomsMatchmakingOverrideReachesTheManager)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}, {"Silver", 0, 2, false}});
    ASSERT_NE(at.menu, nullptr);
    RoomInfo *silver = at.pointers()->m_pRoomList->FindRoom("Silver");
    ASSERT_NE(silver, nullptr);
    json_spirit::mValue roomSettings;
    ASSERT_TRUE(json_spirit::read(R"({"find_match":{"max_error_threshold":5}})", roomSettings));
    silver->matchmakingOverride = roomSettings.get_obj();
    CMatchmakingManager *manager = at.pointers()->m_pMatchmakingManager;
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(at.OpenRooms(), nullptr);
    for (const char *room : {"Silver", "Bronze"})
    {
        SCOPED_TRACE(room);
        ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, std::string("Room") + room));
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() != nullptr; }));
        EXPECT_EQ(json_spirit::write(json_spirit::mValue(manager->GetRoomConfiguration())),
                  std::string(room) == "Silver" ? R"({"find_match":{"max_error_threshold":5}})" : "{}");
        ASSERT_TRUE(at.idle.run.RunUntil(
            [&] { return at.Matchmaking()->GetScreenState() == CVeLOMatchmakingScreen::eState_Waiting; }));
        ASSERT_NE(at.BackToRooms(), nullptr);
    }
}

TEST(RoomSelectLaunch, EntryPathsByWhatThePlayerHas)
{
    struct SCase
    {
        const char *label;
        bool online;
        std::uint64_t medallions;
        std::int32_t tickets;
        // "matchmaking", "store", "alert" or "signin".
        const char *outcome;
        bool usedTicket;
    };
    const SCase cases[] = {
        {"offline", false, 1000, 0, "alert", false},
        {"exactly the cost", true, 100, 0, "matchmaking", false},
        {"short of the cost", true, 99, 0, "store", false},
        {"a ticket with nothing", true, 0, 1, "matchmaking", true},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.label);
        SRoomsAtIdle at({{"Copper", 100, 1, false}, {"Tin", 100, 2, false}});
        ASSERT_NE(at.menu, nullptr);
        CPlayerProfileV1 *profile = at.pointers()->m_pProfile;
        // Exactly the case's medallions, whatever the profile starts with.
        if (profile->GetMedallions() > test.medallions)
            profile->SpendMedallions(profile->GetMedallions() - test.medallions, "test");
        profile->AddMedallions(test.medallions - profile->GetMedallions(), "test", false);
        ASSERT_EQ(profile->GetMedallions(), test.medallions);
        if (test.tickets > 0)
            profile->AddArenaTickets("Copper", test.tickets);
        if (!test.online)
            at.game().SetConnectivity(eREACH_NotReachable);
        CRoomSelectScreen *rooms = at.OpenRooms();
        ASSERT_NE(rooms, nullptr);
        // Two assault rooms open on the first.
        ASSERT_EQ(rooms->GetCentredRoom(), 0);
        ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "RoomCopper"));
        const std::string outcome = test.outcome;
        if (outcome == "matchmaking")
        {
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() != nullptr; }));
            EXPECT_EQ(at.Matchmaking()->GetMatchData().bUsedEntryTicket, test.usedTicket);
            EXPECT_EQ(at.Matchmaking()->GetMatchData().sRoomID, "Copper");
        }
        else if (outcome == "store")
        {
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen("StoreScreen") != nullptr; }));
            EXPECT_EQ(rooms->GetRoomSelectState(), CRoomSelectScreen::eRoomSelect_Parked);
            EXPECT_EQ(at.Matchmaking(), nullptr);
        }
        else
        {
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CAlertScreen::kName) != nullptr; }));
            EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "title"), "NOT CONNECTED!");
            EXPECT_EQ(at.Matchmaking(), nullptr);
            EXPECT_EQ(rooms->GetRoomSelectState(), CRoomSelectScreen::eRoomSelect_Running);
        }
    }
}

// A watch-ad entry by how its advertisement goes: its reward popup accepted enters paid by the ad; an ad that
// closed without the acceptance is given up 5 s later (its reward alone stops the clock); one that will not show
// is given up at once.
TEST(RoomSelectLaunch, AWatchAdEntryByHowItsAdvertisementGoes)
{
    struct SCase
    {
        const char *label;
        bool ended;
        bool rewarded;
        bool accepted;
        bool willNotShow;
        // "matchmaking", "abandoned" or "waiting" once ten seconds have passed.
        const char *outcome;
    };
    const SCase cases[] = {
        {"accepted", true, true, true, false, "matchmaking"},
        {"closed, never accepted", true, false, false, false, "abandoned"},
        {"rewarded, popup open", true, true, false, false, "waiting"},
        {"will not show", false, false, false, true, "abandoned"},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.label);
        SRoomsAtIdle at({{"Copper", 100, 1, false}, {"Tin", 100, 2, false}});
        ASSERT_NE(at.menu, nullptr);
        at.pointers()->m_pRoomList->FindRoom("Copper")->watchAdToEnter = true;
        at.pointers()->m_pAdHandler->SetAllowedPlacement("medallions");
        // An advert is ready unless the case is the one where none will show (then the request says so itself).
        if (!test.willNotShow)
            at.pointers()->m_pAdManager->SetAdvertReady("medallions", 1);
        CRoomSelectScreen *rooms = at.OpenRooms();
        ASSERT_NE(rooms, nullptr);
        ASSERT_NE(rooms->FindCard("Copper"), nullptr);
        ASSERT_NE(rooms->FindCard("Copper")->m_secondButton, nullptr);
        // The deck's first button update enables the watch-ad button of the card near the centre.
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return !rooms->FindCard("Copper")->m_secondButton->IsDisabled(); }));
        ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "RoomCopper_WATCHAD"));
        // Without an advert the request itself announces that none will show: the entry does not wait.
        ASSERT_NE(at.driver().FindScreen(CPlayerStatsOverlayScreen::kName), nullptr);
        if (!test.willNotShow)
        {
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return rooms->IsWaitingForAdEntry(); }));
            EXPECT_TRUE(rooms->IsLoadingOverlayShown());
            EXPECT_FALSE(at.OverlayButtonsOn()) << "the currency overlay's buttons are off while the entry waits";
        }
        ASSERT_FALSE(at.pointers()->m_pAdHandler->GetRewardedAdRequests().empty());
        EXPECT_EQ(at.pointers()->m_pAdHandler->GetRewardedAdRequests().back(),
                  std::make_pair(std::string("freeplay"), std::string("Room_WATCHAD")));
        CEventManager *events = at.pointers()->m_pEventManager;
        if (test.willNotShow)
            events->SendEvent(new CAdWillNotShow());
        if (test.ended)
            at.pointers()->m_pAdManager->NotifyAdFinished(false);
        if (test.rewarded)
            events->SendEvent(new CAdRewardEvent("freeplay", "Room_WATCHAD", 1));
        if (test.accepted)
            events->SendEvent(new CAdRewardPopupAcceptedEvent());
        const std::string outcome = test.outcome;
        if (outcome == "matchmaking")
        {
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() != nullptr; }));
            EXPECT_TRUE(at.Matchmaking()->GetMatchData().bWatchedAd);
            EXPECT_FALSE(at.Matchmaking()->GetMatchData().bUsedEntryTicket);
            EXPECT_EQ(at.Matchmaking()->GetMatchData().sRoomID, "Copper");
            EXPECT_TRUE(at.OverlayButtonsOn());
            continue;
        }
        // Whole seconds pass: the entry is given up after its 5 s, or waits on for the popup.
        for (int second = 0; second < 10; ++second)
            at.driver().RunFrameWithStep(1.0);
        EXPECT_EQ(at.Matchmaking(), nullptr);
        EXPECT_EQ(rooms->IsWaitingForAdEntry(), outcome == "waiting");
        EXPECT_EQ(rooms->IsLoadingOverlayShown(), outcome == "waiting");
        EXPECT_EQ(rooms->GetRoomSelectState(), CRoomSelectScreen::eRoomSelect_Running);
        EXPECT_TRUE(rooms->GetNextAction().empty() == (outcome == "abandoned"));
        EXPECT_EQ(at.OverlayButtonsOn(), outcome == "abandoned");
    }
}

// Before a battle paid for, with a rewarded prompt due and adverts allowed, the free energy (energy short) or free
// medallions offer is made and the screen waits parked for its answer: no logs the refusal and enters; yes enters
// once the advert has ended, shown or not. Either way the room pressed is entered, not the one of an earlier
// watch-ad entry. Without a due prompt, or with adverts not allowed, the entry goes straight in.
TEST(RoomSelectLaunch, TheFreeCurrencyOfferBeforeABattleByItsAnswer)
{
    struct SCase
    {
        const char *label;
        bool promptDue;
        bool advertsAllowed;
        bool energyShort;
        // "" (no offer), "ConfirmYes" or "ConfirmNo".
        const char *answer;
        bool advertReady;
        const char *title;
    };
    const SCase cases[] = {
        {"no prompt due", false, true, true, "", false, ""},
        {"adverts not allowed", true, false, true, "", false, ""},
        {"energy short, declined", true, true, true, "ConfirmNo", false, "FREE ENERGY"},
        {"energy full, accepted, advert shown", true, true, false, "ConfirmYes", true, "FREE MEDALLIONS"},
        {"energy short, accepted, no advert", true, true, true, "ConfirmYes", false, "FREE ENERGY"},
    };
    bool shot = false;
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.label);
        const std::string answer = test.answer;
        SRoomsAtIdle at({{"Copper", 100, 1, false}, {"Tin", 100, 2, false}});
        ASSERT_NE(at.menu, nullptr);
        CPlayerProfileV1 *profile = at.pointers()->m_pProfile;
        at.SetMedallions(1000);
        profile->AddEnergy(10, "test", false);
        C_AdHandler *ads = at.pointers()->m_pAdHandler;
        C_AdManager *adverts = at.pointers()->m_pAdManager;
        adverts->SetProviderName("test-provider");
        if (test.advertsAllowed)
            ads->SetAllowedPlacement("medallions");
        std::vector<std::string> declined;
        QFAnalytics::Instance()->SetEventSink(
            [&declined](const AnalyticsEventBuilder &event, bool, int group, unsigned)
            {
                if (event.GetName() != "videoDeclined")
                    return;
                std::string keys = "group=" + std::to_string(group) + ";";
                for (const auto &value : event.GetValues())
                    keys += value.first + "=" + value.second + ";";
                declined.push_back(keys);
            });
        // An earlier watch-ad entry, given up, leaves its room remembered.
        const bool earlierEntry = answer == "ConfirmYes";
        if (earlierEntry)
            at.pointers()->m_pRoomList->FindRoom("Copper")->watchAdToEnter = true;
        CRoomSelectScreen *rooms = at.OpenRooms();
        ASSERT_NE(rooms, nullptr);
        if (earlierEntry)
        {
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return !rooms->FindCard("Copper")->m_secondButton->IsDisabled(); }));
            ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "RoomCopper_WATCHAD"));
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return rooms->IsIdle(); }));
        }
        // Due from here on: the menu's own offer on the way in has passed.
        ads->SetPendingRewardPrompt(test.promptDue);
        if (test.advertReady)
            adverts->SetAdvertReady("medallions", 25);
        const std::uint64_t medallionsBefore = profile->GetMedallions();
        // The energy stays where it is set: no recharge comes due during the entry.
        profile->SetEnergyRechargeBaseTime(static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime() / 1000));
        profile->SetEnergyRechargeInterval(3600);
        profile->SetMaxEnergy(profile->GetEnergy() + (test.energyShort ? 5 : 0));
        ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "RoomTin"));

        if (!answer.empty())
        {
            ASSERT_TRUE(at.PopupOpen(CConfirmationScreen::kName));
            EXPECT_EQ(at.driver().ReadText(CConfirmationScreen::kName, "title"), test.title);
            const bool energy = std::string(test.title) == "FREE ENERGY";
            EXPECT_EQ(at.driver().ReadText(CConfirmationScreen::kName, "message"),
                      energy ? "Get some free energy before your next battle!\nWatch this short Ad"
                             : "Get some free medallions before your next battle!\nWatch this short Ad");
            EXPECT_EQ(rooms->GetRoomSelectState(), CRoomSelectScreen::eRoomSelect_Parked);
            EXPECT_TRUE(rooms->IsAdOfferShown());
            EXPECT_FALSE(ads->HasPendingRewardPrompt());
            EXPECT_EQ(at.Matchmaking(), nullptr);
            if (!shot && at.driver().HasGraphics())
            {
                shot = true;
                EXPECT_FALSE(at.driver().SaveScreenshot("room_select_free_currency_offer.png").empty());
            }
            ASSERT_TRUE(
                at.driver().Tap(CConfirmationScreen::kName, answer + (energy ? "VideoEnergy" : "VideoMedallions")));
            if (answer == "ConfirmYes")
            {
                ASSERT_TRUE(at.idle.run.RunUntil(
                    [&]
                    {
                        return !ads->GetRewardedAdRequests().empty() &&
                               ads->GetRewardedAdRequests().back().second == "ChampBracketPrompt";
                    }));
                EXPECT_EQ(ads->GetRewardedAdRequests().back().first, energy ? "energy" : "medallions");
                EXPECT_TRUE(declined.empty());
            }
            if (test.advertReady)
            {
                // The matchmaking waits for the advert's end.
                ASSERT_TRUE(at.PopupOpen(CRewardedAdPopup::kName));
                at.driver().RunFrames(3);
                EXPECT_EQ(at.Matchmaking(), nullptr);
                ASSERT_TRUE(at.driver().Tap(CRewardedAdPopup::kName, "AlertOkAdvert"));
            }
        }
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() != nullptr; }));
        if (answer.empty())
        {
            EXPECT_EQ(at.driver().FindScreen(CConfirmationScreen::kName), nullptr);
        }
        EXPECT_FALSE(ads->HasPendingRewardPrompt());
        const SMatchMakingScreenData &data = at.Matchmaking()->GetMatchData();
        EXPECT_EQ(data.sRoomID, "Tin");
        EXPECT_EQ(data.iRoomIndex, 1);
        EXPECT_FALSE(data.bWatchedAd);
        EXPECT_FALSE(data.bUsedEntryTicket);
        EXPECT_EQ(declined, answer == "ConfirmNo" ? std::vector<std::string>({"group=1;video_provider=test-provider;"
                                                                              "reward_type=energy;"})
                                                  : std::vector<std::string>());
        if (test.advertReady)
        {
            EXPECT_EQ(profile->GetMedallions(), medallionsBefore + 25) << "the advert's medallions are paid";
        }
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CRoomSelectScreen::kName) == nullptr; }));
        at.driver().RunFrames(2);
        EXPECT_EQ(at.driver().GetGame().m_pScreenManager->CountScreensNamed(CVeLOMatchmakingScreen::kName), 1u);
        QFAnalytics::Instance()->SetEventSink(nullptr);
    }
}

// A room that needs an account, without a session: the sign-in popup with the room screen's texts, whose sign-in
// button (tapped) starts the login from the menu behind the input blocker, keeping an origin already recorded;
// offline it only says so.
TEST(RoomSelectLaunch, ARoomNeedingAnAccountAsksForASignInWhoseButtonLogsIn)
{
    SRoomsAtIdle at({{"Copper", 0, 1, true}, {"Tin", 0, 2, false}});
    ASSERT_NE(at.menu, nullptr);
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    CScreenManager *screens = at.driver().GetGame().m_pScreenManager;
    ASSERT_NE(QXSession::Instance()->GetState(), QXSessionStateOpen);
    const auto askForSignIn = [&] {
        return at.driver().Tap(CRoomSelectScreen::kName, "RoomCopper") &&
               at.idle.run.RunUntil([&] { return screens->FindChildScreen("SignInPopup") != nullptr; }) &&
               at.driver().RunUntilPopupOpen("SignInPopup", 600);
    };
    ASSERT_TRUE(askForSignIn());
    CBaseScreen *popup = screens->FindChildScreen("SignInPopup");
    EXPECT_FLOAT_EQ(popup->GetPriority(), -10.0f);
    auto *signIn = dynamic_cast<CSignInPopup *>(popup);
    ASSERT_NE(signIn, nullptr);
    const SSignInPopupData *data = rooms->GetSignInPopupData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(at.driver().ReadText("SignInPopup", "title"), "SIGN IN");
    EXPECT_EQ(at.driver().ReadText("SignInPopup", "text"),
              "If you want to compete in the most prestigious arenas, you'll need to log in or create a "
              "Tavrock account.\n\nIt only takes a moment and backs up your data, unlocks tournaments, "
              "clans and leaderboards!");
    EXPECT_EQ(at.driver().ReadText("SignInPopup", "CloudConnect"), "SIGN IN");
    EXPECT_EQ(data->sOrigin, "CRoomSelectScreen");
    EXPECT_FALSE(data->bShowWeeklyBadges);
    EXPECT_TRUE(signIn->GetBadges().empty());
    EXPECT_EQ(signIn->GetHandler(), static_cast<IButtonDelegate *>(rooms));
    // The entry is not remembered; the deck stays usable.
    EXPECT_TRUE(rooms->GetNextAction().empty());
    EXPECT_EQ(rooms->GetRoomSelectState(), CRoomSelectScreen::eRoomSelect_Running);
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_sign_in.png").empty());
    }

    struct SCase
    {
        const char *label;
        bool online;
        const char *recordedOrigin;
        const char *origin;
    };
    const SCase cases[] = {
        // The popup records itself as the origin before its handler starts the login.
        {"online", true, "", "SignInPopup:CRoomSelectScreen"},
        {"online, an origin already recorded", true, "TutorialQuit", "TutorialQuit"},
        // Last: going off line while no alert stands would have the deck ask to reload.
        {"offline", false, "", "SignInPopup:CRoomSelectScreen"},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.label);
        if (screens->FindChildScreen("SignInPopup") == nullptr)
        {
            ASSERT_TRUE(askForSignIn());
            // The deck takes no answer while its cards still turn from the tap.
            at.driver().RunFrames(60);
        }
        MainMenuFlags::cloudBackupPending = false;
        CMainMenuScreen::SetSignInOrigin(test.recordedOrigin);
        // The touch goes down while on line and is let go off line (for the offline case): the release, in the
        // frame's input pass, opens the alert before the deck hears of the lost connection.
        CBaseButton *cloud = at.driver().FindButton("SignInPopup", "CloudConnect");
        ASSERT_NE(cloud, nullptr);
        CVec2 centre;
        cloud->GetWorldCentre(centre);
        at.driver().PressAt(centre);
        at.driver().RunFrames(1);
        at.game().SetConnectivity(test.online ? eREACH_WiFi : eREACH_NotReachable);
        at.driver().ReleaseAt(centre);
        at.driver().RunFrames(2);
        CBaseScreen *blocker = screens->FindChildScreen("QXLoginInputBlockingScreen");
        CBaseScreen *alert = screens->FindChildScreen(CAlertScreen::kName);
        EXPECT_EQ(blocker != nullptr, test.online);
        EXPECT_EQ(alert != nullptr, !test.online);
        if (blocker != nullptr)
        {
            EXPECT_FLOAT_EQ(blocker->GetPriority(), -20.0f);
        }
        if (alert != nullptr)
        {
            EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "message"),
                      "Unable to detect an internet connection, please connect to a network and try again.");
            ASSERT_TRUE(at.driver().RunUntilPopupOpen(CAlertScreen::kName, 600));
            ASSERT_TRUE(at.driver().Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
        }
        EXPECT_EQ(MainMenuFlags::cloudBackupPending, test.online);
        EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), test.origin);
        if (blocker != nullptr)
            CQXLoginInputBlockingScreen::CloseOpenBlocker(screens);
        ASSERT_TRUE(at.idle.run.RunUntil([&] {
            return screens->FindChildScreen("QXLoginInputBlockingScreen") == nullptr &&
                   screens->FindChildScreen(CAlertScreen::kName) == nullptr &&
                   screens->FindChildScreen("SignInPopup") == nullptr;
        }));
    }
    MainMenuFlags::cloudBackupPending = false;
    CMainMenuScreen::SetSignInOrigin("");
}

// At the end of the slide-out, the tutorial room starts the tutorial's match and a room gone from the room list
// sends the menu back to the screen the rooms were chosen from; in both the room screen stays, parked.
TEST(RoomSelectLaunch, TheTutorialRoomStartsItsMatchAndAGoneRoomSendsTheMenuBack)
{
    struct SCase
    {
        const char *label;
        const char *room;
        bool gone;
    };
    // The tutorial last: its match leaves the saved profile at the tutorial's start.
    for (const SCase &test : {SCase{"gone", "Tin", true}, SCase{"tutorial", "Tutorial", false}})
    {
        SCOPED_TRACE(test.label);
        SRoomsAtIdle at({{test.gone ? "Copper" : "Tutorial", 0, 1, false}, {"Tin", 0, 2, false}});
        ASSERT_NE(at.menu, nullptr);
        CRoomSelectScreen *rooms = at.OpenRooms();
        ASSERT_NE(rooms, nullptr);
        const std::size_t mark = at.menu->GetStateHistory().size();
        ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, std::string("Room") + test.room));
        ASSERT_EQ(rooms->GetRoomSelectState(), CRoomSelectScreen::eRoomSelect_SlidingOut);
        if (test.gone)
        {
            // The rooms change under the sliding deck: only the first is left.
            json_spirit::mArray definitions;
            json_spirit::mObject room;
            room["name"] = "Copper";
            room["gameMode"] = "Assault";
            room["entryCost"] = 0;
            room["payout"] = 0;
            room["enabled"] = true;
            room["RuleSet"] = "Default";
            definitions.push_back(room);
            at.pointers()->m_pRoomList->RebuildCache(definitions, true);
        }
        ASSERT_TRUE(
            at.idle.run.RunUntil([&] { return rooms->GetRoomSelectState() == CRoomSelectScreen::eRoomSelect_Parked; }));
        EXPECT_EQ(at.idle.Child(CRoomSelectScreen::kName), rooms);
        EXPECT_EQ(at.Matchmaking(), nullptr);
        if (test.gone)
        {
            ASSERT_FALSE(at.idle.HistorySince(mark).empty());
            EXPECT_EQ(at.idle.HistorySince(mark).front(), CMainMenuScreen::eReturnToPending);
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child("SelectPlayScreen") != nullptr; }));
        }
        else
        {
            ASSERT_TRUE(
                at.idle.run.RunUntil([&] { return at.driver().FindScreen(CTransitionScreen::kName) != nullptr; }));
            auto *transition = dynamic_cast<CTransitionScreen *>(at.driver().FindScreen(CTransitionScreen::kName));
            ASSERT_NE(transition, nullptr);
            ASSERT_NE(transition->GetData().target, nullptr);
            EXPECT_EQ(transition->GetData().target->GetName(), "GameScreen");
            EXPECT_EQ(at.driver().GetGame().m_pScreenManager->CountScreensNamed(CTransitionScreen::kName), 1u);
        }
    }
}

// A limited-time room on the deck follows its window on the server's clock: it counts down to its start with a
// disabled entry, opens for entry showing its time left, and greys out as "EXPIRED" once it closes.
TEST(RoomSelectLaunch, ALimitedTimeRoomAwakensOpensAndExpires)
{
    SRoomsAtIdle at({{"Copper", 0, 1, false}, {"Tin", 0, 2, false}});
    ASSERT_NE(at.menu, nullptr);
    QXManager *qx = QXManager::Instance();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return qx->IsServerTimeSynced(); }));
    std::int64_t clock = qx->GetServerTime();
    // The wall clock again when the test ends, however it ends.
    struct SWallClockAgain
    {
        ~SWallClockAgain()
        {
            QXManager::Instance()->SetClock([] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                    .count();
            });
        }
    } wallClockAgain;
    qx->SetClock([&clock] { return clock; });
    const std::int64_t now = qx->GetServerTime();
    RoomInfo *room = at.pointers()->m_pRoomList->FindRoom("Copper");
    room->limitedTime = true;
    room->startTime = static_cast<std::uint64_t>(now + 65000);
    room->endTime = static_cast<std::uint64_t>(now + 65000 + 3600000);
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    CRoomScrollerItem *card = rooms->FindCard("Copper");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->m_entryButton, nullptr);
    EXPECT_FALSE(card->IsUnlocked());
    EXPECT_TRUE(card->m_entryButton->IsDisabled());
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "awakens_Copper").rfind("Awakens in:\n", 0), 0u);
    const std::string before = at.driver().ReadText(CRoomSelectScreen::kName, "awakens_Copper");

    // Closer to the start the countdown moves; at the start the room opens for entry.
    clock += 30000;
    at.driver().RunFrames(2);
    EXPECT_NE(at.driver().ReadText(CRoomSelectScreen::kName, "awakens_Copper"), before);
    EXPECT_FALSE(card->IsUnlocked());
    clock += 35000;
    at.driver().RunFrames(2);
    EXPECT_TRUE(card->IsUnlocked());
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "label_Copper"), "Enter Battle!");
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "timer_Copper").rfind("Time Left: ", 0), 0u);
    EXPECT_TRUE(at.idle.run.RunUntil([&] { return !card->m_entryButton->IsDisabled(); }));
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_limited_time_open.png").empty());
    }

    // Past its end: expired, its entry off whatever the deck asks.
    clock += 3600000;
    at.driver().RunFrames(3);
    EXPECT_TRUE(card->m_expired);
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "timer_Copper"), "EXPIRED");
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "players_Copper"), "Active Players:\n0");
    EXPECT_TRUE(card->m_entryButton->IsDisabled());
    // Its turn to the front is the grey one.
    ASSERT_FALSE(card->GetCard()->GetAnimations().empty());
    EXPECT_EQ(card->GetCard()->GetAnimations()[0]->GetDefinition(),
              at.game().m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Championship/",
                                                        "level_card_front_to_back_greyed.json", true));
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_limited_time_expired.png").empty());
    }
}

// The servers' limited-time arena takes the Gold room's place on the assault deck: open for entry with its
// time left, at its own costs, and its rules on the back name its subtitle and show the two towers left out.
// The settings may be processed before the server's clock arrives: the variant waits for it.
TEST(RoomSelectLaunch, TheServedLimitedTimeArenaTakesTheGoldRoomsPlace)
{
    SRoomsAtIdle at({});
    ASSERT_NE(at.menu, nullptr);
    // The variant waits for the server's clock; opening the rooms puts it in place.
    ASSERT_TRUE(at.idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    CRoomDataList *list = at.pointers()->m_pRoomList;
    const RoomInfo *variant = list->FindRoom(CLocalServers::kLimitedArenaRoom);
    ASSERT_NE(variant, nullptr);
    ASSERT_TRUE(variant->limitedTime);
    EXPECT_EQ(variant->eventId, CLocalServers::kLimitedArenaID);
    EXPECT_EQ(variant->entryCost, 100);
    EXPECT_EQ(variant->payout, 400);
    EXPECT_EQ(variant->restrictedTowers, std::set<std::string>(std::begin(CLocalServers::kLimitedArenaRestrictedTowers),
                                                               std::end(CLocalServers::kLimitedArenaRestrictedTowers)));
    EXPECT_EQ(variant->subtitleOverride, "Limited time: no sniper, no ice");
    EXPECT_FALSE(list->FindRoom("Silver")->limitedTime) << "only the event's room is replaced";

    CRoomScrollerItem *card = rooms->FindCard("Gold");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "timer_Gold").rfind("Time Left: ", 0), 0u);
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "HelpGold"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return !card->m_frontShowing && !card->GetCard()->IsFlipping(); }));
    ASSERT_NE(card->m_backRoot, nullptr);
    EXPECT_TRUE(HoldsText(*card->m_backRoot, variant->subtitleOverride)) << "the back names the variant's rules";
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_limited_arena_rules.png").empty());
    }
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "Back"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) == nullptr; }));
}

// The servers' assault deck holds a room of each kind after the three plain ones, each card with its look: the
// club room's golden button and gold info and close icons, the club challenge's title on both sides with its
// barbed wire and its higher rule row (picture 20), the watch-ad room's two buttons, the no-bonus room's icon and
// the full room's stamp with greyed buttons. The back's close icon turns a card to its front.
TEST(RoomSelectLaunch, TheServedAssaultDeckShowsEachKindOfRoom)
{
    SRoomsAtIdle at({});
    ASSERT_NE(at.menu, nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->GetDeckRoomNames(), std::vector<std::string>({"Bronze", "Silver", "Gold", "ClubArena", "ClubChallenge",
                                                                   "AdArena", "NoBonusArena", "Platinum"}));
    EXPECT_EQ(rooms->GetCentredRoom(), 1) << "the plain rooms keep their places";

    const auto normal = [](const CSpriteChangeButton *button) {
        return button != nullptr && button->GetNormalSprite() != nullptr ? button->GetNormalSprite()->name : std::string();
    };
    // A sprite of that name in the subtree.
    const std::function<bool(const CBasePositionableObject &, const std::string &)> holdsSprite =
        [&](const CBasePositionableObject &object, const std::string &name) {
            const auto *sprite = dynamic_cast<const CSprite *>(&object);
            if (sprite != nullptr && sprite->GetSpriteInfo() != nullptr && sprite->GetSpriteInfo()->name == name)
                return true;
            for (const CBasePositionableObject &child : object.GetChildren())
                if (holdsSprite(child, name))
                    return true;
            return false;
        };
    struct SLook
    {
        const char *room;
        const char *entry;
        const char *info;
        const char *close;
    };
    const SLook looks[] = {
        {"Silver", "unlock_button_large", "blue_info_icon", "blue_close_icon"},
        {"ClubArena", "golden_unlock_button_large", "gold_info_icon", "gold_close_icon"},
        {"ClubChallenge", "golden_unlock_button_large", "gold_info_icon", "gold_close_icon"},
        {"AdArena", "unlock_button_square", "blue_info_icon", "blue_close_icon"},
        {"NoBonusArena", "unlock_button_large", "blue_info_icon", "blue_close_icon"},
        {"Platinum", "unlock_button_large_greyed", "blue_info_icon", "blue_close_icon"},
    };
    for (const SLook &look : looks)
    {
        SCOPED_TRACE(look.room);
        CRoomScrollerItem *card = rooms->FindCard(look.room);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(normal(card->m_entryButton), look.entry);
        EXPECT_EQ(normal(card->m_thirdButton), look.info);
        EXPECT_EQ(normal(card->m_closeButton), look.close);
        EXPECT_EQ(card->m_secondButton != nullptr, std::string(look.room) == "AdArena");
        EXPECT_EQ(holdsSprite(*card->m_cardRoot, "challenge_barbed_wire"), std::string(look.room) == "ClubChallenge");
        EXPECT_EQ(holdsSprite(*card->m_cardRoot, "room_full_stamp"), std::string(look.room) == "Platinum");
        EXPECT_EQ(holdsSprite(*card->m_cardRoot, "no_bonus_tower"), std::string(look.room) == "NoBonusArena");
    }
    CRoomScrollerItem *challenge = rooms->FindCard("ClubChallenge");
    EXPECT_TRUE(HoldsText(*challenge->m_cardRoot, "CLUB CHALLENGE"));
    EXPECT_TRUE(HoldsText(*challenge->m_backRoot, "CLUB CHALLENGE"));
    EXPECT_FALSE(HoldsText(*rooms->FindCard("ClubArena")->m_cardRoot, "CLUB CHALLENGE"));
    // Picture 20: the rule row 35 units and the info button 36 above the other cards'.
    const CTextObject *highRule = rooms->FindText("rule_ClubChallenge");
    const CTextObject *plainRule = rooms->FindText("rule_ClubArena");
    ASSERT_NE(highRule, nullptr);
    ASSERT_NE(plainRule, nullptr);
    EXPECT_FLOAT_EQ(highRule->GetPosition().y, plainRule->GetPosition().y - 35.0f);
    EXPECT_FLOAT_EQ(challenge->m_thirdButton->GetPosition().y,
                    rooms->FindCard("ClubArena")->m_thirdButton->GetPosition().y - 36.0f);
    // The full room reads no active players.
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "players_Platinum"), "");
    // The no-bonus room's lobby has no bonus tower roll, the others keep theirs.
    for (const char *room : {"NoBonusArena", "Silver"})
    {
        SLobbySystems systems;
        systems.fileAccess = at.pointers()->m_pFileIO;
        systems.rooms = at.pointers()->m_pRoomList;
        systems.ruleSets = at.pointers()->m_pRuleSetList;
        systems.powers = at.pointers()->m_pPowerFactory;
        systems.tracks = at.pointers()->m_pTrackList;
        const std::unique_ptr<CLobbyRules> lobby(CLobbyRuleFactory::InitialiseLobbyRules(
            systems, eGameModes_Assault, rooms->FindCard(room)->GetRoomIndex(), false, nullptr, {}));
        ASSERT_NE(lobby, nullptr);
        EXPECT_EQ(lobby->m_values.canRollLottery, std::string(room) == "Silver") << room;
    }

    // Each kind's card in the middle, front and back: the back's close icon turns it to its front.
    for (const char *room : {"ClubArena", "ClubChallenge", "AdArena", "NoBonusArena", "Platinum"})
    {
        SCOPED_TRACE(room);
        ASSERT_TRUE(at.CentreCard(rooms, room));
        CRoomScrollerItem *card = rooms->FindCard(room);
        if (at.driver().HasGraphics())
        {
            EXPECT_FALSE(at.driver().SaveScreenshot(std::string("room_select_kind_") + room + ".png").empty());
        }
        ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, std::string("Help") + room));
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return !card->m_frontShowing && !card->GetCard()->IsFlipping(); }));
        EXPECT_FALSE(card->m_closeButton->IsDisabled());
        if (at.driver().HasGraphics())
        {
            EXPECT_FALSE(at.driver().SaveScreenshot(std::string("room_select_kind_") + room + "_back.png").empty());
        }
        ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, std::string("Help") + room + "_Close"));
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return card->m_frontShowing && !card->GetCard()->IsFlipping(); }));
        EXPECT_TRUE(card->m_closeButton->IsDisabled());
    }
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "Back"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) == nullptr; }));
}

// The served club room for a player outside the club: with the day's free entry its first entry explains club
// rooms once (CANCEL stays on the deck); with the free entry used, the label and the entry lead to the club.
TEST(RoomSelectLaunch, TheServedClubRoomExplainsItselfThenSendsANonMemberToTheClub)
{
    SRoomsAtIdle at({});
    ASSERT_NE(at.menu, nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    CPlayerProfileV1 *profile = at.pointers()->m_pProfile;
    ASSERT_FALSE(profile->HasClubRoomEntryPremium());
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return profile->IsFreeClubEntryAvailable(); }));
    at.SetMedallions(1000);
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "label_ClubArena"), "Entry Cost");
    ASSERT_TRUE(at.CentreCard(rooms, "ClubArena"));
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "RoomClubArena"));
    ASSERT_TRUE(at.PopupOpen(CConfirmationScreen::kName));
    EXPECT_EQ(at.driver().ReadText(CConfirmationScreen::kName, "title"), "Club Rooms");
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_club_rooms_explained.png").empty());
    }
    ASSERT_TRUE(at.driver().Tap(CConfirmationScreen::kName, "ConfirmNo_ClubInfo"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CConfirmationScreen::kName) == nullptr; }));
    EXPECT_EQ(at.Matchmaking(), nullptr);
    EXPECT_EQ(rooms->GetRoomSelectState(), CRoomSelectScreen::eRoomSelect_Running);
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "Back"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) == nullptr; }));
    ASSERT_TRUE(at.driver().RunUntilScreenRunning("SelectPlayScreen", 600));

    // The day's entry used: the card asks to join the club.
    ASSERT_TRUE(profile->UseClubEntry());
    ASSERT_FALSE(profile->IsFreeClubEntryAvailable());
    rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(at.driver().ReadText(CRoomSelectScreen::kName, "label_ClubArena"), "Join Club");
    ASSERT_TRUE(at.CentreCard(rooms, "ClubArena"));
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "RoomClubArena"));
    ASSERT_TRUE(at.PopupOpen("ClubJoinPopup"));
    EXPECT_EQ(at.Matchmaking(), nullptr);
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_club_join.png").empty());
    }
}

TEST(RoomSelectLaunch, GoingOfflineAsksOnceAndReloadsTheDeck)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}, {"Silver", 0, 2, false}, {"Gold", 0, 3, false},
                     {"Ruby", 0, 4, false}, {"Jade", 0, 5, false}, {"Onyx", 0, 6, false}, {"Opal", 0, 7, false}});
    ASSERT_NE(at.menu, nullptr);
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    // Seven rooms, four dots; Assault with more than three opens on the second.
    EXPECT_EQ(rooms->GetScrollDots().size(), 4u);
    EXPECT_EQ(rooms->GetCentredRoom(), 1);
    EXPECT_EQ(rooms->GetBuildCount(), 1);

    at.game().SetConnectivity(eREACH_NotReachable);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CAlertScreen::kName) != nullptr; }));
    EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "title"), "ROOM UPDATE");
    ASSERT_TRUE(at.PopupOpen(CAlertScreen::kName));
    EXPECT_EQ(at.driver().GetGame().m_pScreenManager->CountScreensNamed(CAlertScreen::kName), 1u);
    ASSERT_TRUE(at.driver().Tap(CAlertScreen::kName, "AlertOk_SKUUpdate"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return rooms->GetBuildCount() == 2; }));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return rooms->GetRoomSelectState() == CRoomSelectScreen::eRoomSelect_Running; }));
    // One widget set: the deck again with its seven cards, on the room shown before.
    EXPECT_EQ(rooms->GetCards().size(), 7u);
    EXPECT_EQ(rooms->GetCentredRoom(), 1);
    EXPECT_EQ(at.driver().GetGame().m_pScreenManager->CountScreensNamed(CAlertScreen::kName), 0u);
}

TEST(RoomSelectLaunch, TheFirstArenaVisitShowsTheArenaRulesOnce)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}, {"Silver", 0, 2, false}}, "Arena");
    ASSERT_NE(at.menu, nullptr);
    CPlayerProfileV1 *profile = at.pointers()->m_pProfile;
    profile->SetViewedScreenHelp("ChampionshipBracketIntro", false);
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    ASSERT_TRUE(at.PopupOpen(CAlertScreen::kName));
    EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "title"), "");
    EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "message").rfind("1) Medallion entry fee to each arena.\n", 0),
              0u);
    EXPECT_TRUE(profile->HasViewedScreenHelp("ChampionshipBracketIntro"));
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_arena_rules.png").empty());
    }
    ASSERT_TRUE(at.driver().Tap(CAlertScreen::kName, "AlertOk"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CAlertScreen::kName) == nullptr; }));

    // The next visit goes straight to the deck.
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "Back"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) == nullptr; }));
    ASSERT_TRUE(at.driver().RunUntilScreenRunning("SelectPlayScreen", 600));
    ASSERT_NE(at.OpenRooms(), nullptr);
    at.driver().RunFrames(3);
    EXPECT_EQ(at.driver().FindScreen(CAlertScreen::kName), nullptr);
}

TEST(RoomSelectLaunch, LettingGoTurnsEveryOtherCardBackToItsFront)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}, {"Silver", 0, 2, false}, {"Gold", 0, 3, false}});
    ASSERT_NE(at.menu, nullptr);
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    CRoomScrollerItem *silver = rooms->FindCard("Silver");
    CRoomScrollerItem *gold = rooms->FindCard("Gold");
    ASSERT_TRUE(silver != nullptr && gold != nullptr);
    const auto settled = [&](CRoomScrollerItem *card) { return !card->GetCard()->IsFlipping(); };

    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "HelpSilver"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return !silver->m_frontShowing && settled(silver); }));
    // The rules of another card: the first turns back as the touch is let go.
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "HelpGold"));
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return silver->m_frontShowing && !gold->m_frontShowing && settled(silver) && settled(gold); }));
    EXPECT_TRUE(rooms->FindCard("Bronze")->m_frontShowing);
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("room_select_card_rules.png").empty());
    }
}

TEST(RoomSelectLaunch, MatchmakingFailuresOpenTheirPopupAndAnswersLeave)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}, {"Silver", 0, 2, false}});
    ASSERT_NE(at.menu, nullptr);
    CRoomSelectScreen *rooms = at.OpenRooms();
    ASSERT_NE(rooms, nullptr);
    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "RoomBronze"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() != nullptr; }));
    CVeLOMatchmakingScreen *matchmaking = at.Matchmaking();
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Waiting; }));

    // A quick match's failure offers the retry; yes waits for the manager again.
    at.pointers()->m_pEventManager->SendEvent(new MatchmakingEvents::CMatchFullEvent());
    EXPECT_EQ(matchmaking->GetLastError(), NMatchmakingScreen::eError_NoMatchFound);
    EXPECT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Popup);
    ASSERT_TRUE(at.PopupOpen(CConfirmationScreen::kName));
    EXPECT_EQ(at.driver().ReadText(CConfirmationScreen::kName, "title"), "NO MATCH FOUND");
    ASSERT_TRUE(at.driver().Tap(CConfirmationScreen::kName, "ConfirmYes"));
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Waiting; }));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CConfirmationScreen::kName) == nullptr; }));

    // The next failure, answered no: back to the rooms.
    if (matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Waiting)
        at.pointers()->m_pEventManager->SendEvent(new MatchmakingEvents::CMatchmakingErrorEvent("FindMatch"));
    ASSERT_TRUE(at.PopupOpen(CConfirmationScreen::kName));
    ASSERT_TRUE(at.driver().Tap(CConfirmationScreen::kName, "ConfirmNo"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() == nullptr; }));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) != nullptr; }));
}
// An opponent lost before the lobby: a quick match searches again unseen, a private one says so; either way the
// next timed wait does not grow.
TEST(RoomSelectLaunch, AnOpponentLostBeforeTheLobbyMeansANewSearchOrAnAlertByKind)
{
    struct SCase
    {
        const char *label;
        bool privateMatch;
    };
    for (const SCase &test : {SCase {"quick match", false}, SCase {"private match", true}})
    {
        SCOPED_TRACE(test.label);
        SRoomsAtIdle at({{"Bronze", 0, 1, false}});
        ASSERT_NE(at.menu, nullptr);
        // A private match joined by its code, else a quick match.
        CVeLOMatchmakingScreen *matchmaking = test.privateMatch ? at.JoinPrivateMatch("ZX81") : at.QuickMatch();
        ASSERT_NE(matchmaking, nullptr);
        EXPECT_EQ(matchmaking->GetMatchData().bJoinByCode, test.privateMatch);
        ASSERT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Waiting);
        at.pointers()->m_pProfile->m_matchmakingWaitGrows = true;
        const std::int32_t requests = matchmaking->GetRequestCount();
        const SNetworkEventData gone(eNET_OpponentDisconnected);
        at.pointers()->m_pEventManager->SendEvent(new CGameNetworkEvent<eNET_OpponentDisconnected>(&gone));
        EXPECT_FALSE(at.pointers()->m_pProfile->m_matchmakingWaitGrows);
        if (test.privateMatch)
        {
            EXPECT_EQ(matchmaking->GetLastError(), NMatchmakingScreen::eError_OpponentDisconnected);
            ASSERT_TRUE(at.PopupOpen(CAlertScreen::kName));
            EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "title"), "OPPONENT DISCONNECTED!");
        }
        else
        {
            EXPECT_FALSE(matchmaking->HasShownError());
            EXPECT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Waiting);
            EXPECT_EQ(matchmaking->GetRequestCount(), requests + 1);
        }
    }
}

// A tournament's match: the service runs the search, the screen only waits; backing out opens the tournament.
TEST(RoomSelectLaunch, ATournamentsMatchAsksNothingAndItsWayBackOpensTheTournament)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}});
    ASSERT_NE(at.menu, nullptr);
    SMatchMakingScreenData data;
    data.tournament.id = "T1";
    data.tournament.creator = "host";
    data.tournament.rules.maxPlayers = 4;
    data.tournament.rules.mapsPerGame = 1;
    ASSERT_TRUE(data.tournament.IsValid());
    data.sBackScreen = "TournamentScreen";
    // On a mobile network the screen suggests Wi-Fi.
    at.game().SetConnectivity(eREACH_Cellular);
    CVeLOMatchmakingScreen *matchmaking = at.OpenMatchmaking(data);
    ASSERT_NE(matchmaking, nullptr);
    EXPECT_EQ(at.driver().ReadText(CVeLOMatchmakingScreen::kName, "wifiHint"), CVeLOMatchmakingScreen::kWiFiHintText);
    EXPECT_EQ(matchmaking->GetKind(), NMatchmakingScreen::eKind_TournamentMatch);
    ASSERT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Waiting);
    at.driver().RunFrames(3);
    EXPECT_EQ(matchmaking->GetRequestCount(), 0);
    // While an invitation screen is open over the search, back does nothing; the OK of the alert that ends a
    // failed search (the only answer a tournament's search offers) ends it and the invitation screen goes with it.
    // Opened here: only the lobby opens it, as its own child, so no input brings it over a search.
    CZorbsBaseScreen *invite =
        GetScreenForParadigm("PrivateGameInviteScreen", GetDeviceUserInterfaceParadigm(), at.pointers());
    ASSERT_NE(invite, nullptr);
    at.driver().GetGame().m_pScreenManager->AddScreen(invite, nullptr, 0, -10.0f);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen("PrivateGameInviteScreen") != nullptr; }));
    at.driver().PressBack();
    at.driver().RunFrames(2);
    EXPECT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Waiting);
    EXPECT_EQ(at.Matchmaking(), matchmaking);
    EXPECT_NE(at.driver().FindScreen("PrivateGameInviteScreen"), nullptr);
    EXPECT_EQ(at.driver().FindScreen(CAlertScreen::kName), nullptr);
    at.pointers()->m_pEventManager->SendEvent(new MatchmakingEvents::CMatchmakingErrorEvent("Search"));
    ASSERT_TRUE(at.PopupOpen(CAlertScreen::kName));
    EXPECT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Popup);
    at.driver().RunFrames(2);
    EXPECT_FALSE(at.driver().SaveScreenshot("matchmaking_tournament_search_failed_over_invite.png").empty());
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() == nullptr; }));
    EXPECT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen("TournamentScreen") != nullptr; }));
    EXPECT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen("PrivateGameInviteScreen") == nullptr; }));
}

// A private match this player created: the host's lobby is built on the created event, on the map the request
// named, and opens only once the relay is up (never while it is down).
TEST(RoomSelectLaunch, ACreatedPrivateMatchBuildsTheHostsLobbyAndWaitsForTheRelay)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}});
    ASSERT_NE(at.menu, nullptr);
    CVeLOMatchmakingScreen *matchmaking = at.CreatePrivateMatch();
    ASSERT_NE(matchmaking, nullptr);
    ASSERT_EQ(matchmaking->GetRequestCount(), 1);
    const CMatchmakingBlueprint blueprint = matchmaking->GetLastBlueprint();
    EXPECT_TRUE(blueprint.isPrivate);
    EXPECT_TRUE(blueprint.isPrivateMatchCreator);
    CMatchData created;
    created.matchId = "M-1";
    created.matchName = "QZX42";
    at.pointers()->m_pEventManager->SendEvent(new MatchmakingEvents::CPrivateMatchCreatedEvent(created, &blueprint));
    const SLobbyScreenData *lobby = matchmaking->GetPendingLobbyData();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->isPrivate);
    EXPECT_EQ(lobby->opponentIndex, 1) << "the creator hosts";
    EXPECT_EQ(lobby->matchData.matchName, "QZX42");
    EXPECT_EQ(lobby->mapName, blueprint.map);
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Outro; }));
    at.driver().RunFrames(60);
    EXPECT_EQ(at.driver().FindScreen("LobbyScreen"), nullptr) << "no lobby without the relay";
    EXPECT_NE(matchmaking->GetPendingLobbyData(), nullptr);
}

// With the offline debug switch a quick match asks nothing of the manager and opens the offline lobby at once.
TEST(RoomSelectLaunch, TheOfflineSwitchOpensTheOfflineLobbyWithoutAsking)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}});
    ASSERT_NE(at.menu, nullptr);
    struct SSwitchOffAgain
    {
        ~SSwitchOffAgain() { SetInternetSkip(false); }
    } switchOffAgain;
    // The play-mode page's switch, then the mode, whose one free room goes straight to its search.
    at.pointers()->m_pProfile->SetTutorialComplete(true);
    ASSERT_TRUE(MenuTaps::TapPlayMode(at.idle, CSelectPlayScreen::kInternetSkipButton));
    ASSERT_TRUE(at.idle.run.RunUntil([] { return IsInternetSkipSet(); }));
    ASSERT_TRUE(MenuTaps::TapPlayMode(at.idle, "AssaultMode"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() != nullptr; }));
    CVeLOMatchmakingScreen *matchmaking = at.Matchmaking();
    EXPECT_FALSE(matchmaking->GetMatchData().bPrivate);
    EXPECT_EQ(matchmaking->GetRequestCount(), 0) << "nothing asked of the manager";
    ASSERT_TRUE(at.idle.run.RunUntil([&] {
        auto *lobby = dynamic_cast<CLobbyScreen *>(at.driver().FindScreen("LobbyScreen"));
        return lobby != nullptr && lobby->GetModule() != nullptr;
    }));
    auto *lobby = dynamic_cast<CLobbyScreen *>(at.driver().FindScreen("LobbyScreen"));
    EXPECT_EQ(lobby->GetLobbyData()->matchData.matchId, LobbyScreenDataBuilders::kOfflineMatchID);
}

TEST(RoomSelectLaunch, AJoinByCodeSendsNoRoomAndRefusesAMatchNamingNoPrivateRoom)
{
    struct SCase
    {
        const char *label;
        std::int32_t gameMode;
        std::int32_t roomIndex;
    };
    const SCase cases[] = {{"mode 7", 7, 0}, {"room 99", 0, 99}};
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.label);
        SRoomsAtIdle at({{"Bronze", 0, 1, false}});
        ASSERT_NE(at.menu, nullptr);
        CVeLOMatchmakingScreen *matchmaking = at.JoinPrivateMatch("ZX81");
        ASSERT_NE(matchmaking, nullptr);
        EXPECT_EQ(matchmaking->GetMatchData().iRoomIndex, 0);
        EXPECT_EQ(matchmaking->GetKind(), NMatchmakingScreen::eKind_PrivateMatch);
        ASSERT_GE(matchmaking->GetRequestCount(), 1);
        EXPECT_EQ(matchmaking->GetLastBlueprint().roomCRC, 0u);
        EXPECT_TRUE(matchmaking->GetLastBlueprint().map.empty());
        EXPECT_TRUE(matchmaking->GetLastBlueprint().isPrivate);
        // No rules before the match names its room.
        EXPECT_TRUE(matchmaking->GetMapNames().empty());

        auto *ready = new MatchmakingEvents::CMatchReadyEvent();
        ready->m_match.gameMode = test.gameMode;
        ready->m_match.roomIndex = test.roomIndex;
        at.pointers()->m_pEventManager->SendEvent(ready);
        EXPECT_EQ(matchmaking->GetLastError(), NMatchmakingScreen::eError_UnableToMatch);
        EXPECT_EQ(matchmaking->GetPendingLobbyData(), nullptr);
        ASSERT_TRUE(at.PopupOpen(CAlertScreen::kName));
        EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "title"), "UNABLE TO MATCH WITH OPPONENT");
    }
}

TEST(RoomSelectLaunch, AReadyMatchWhoseRelayNeverConnectsGivesUpAfterTheDeadline)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}});
    ASSERT_NE(at.menu, nullptr);
    CVeLOMatchmakingScreen *matchmaking = at.QuickMatch();
    ASSERT_NE(matchmaking, nullptr);
    // Started from the play-mode page, the search goes back to it.
    EXPECT_EQ(matchmaking->GetMatchData().sBackScreen, CSelectPlayScreen::kName);
    ASSERT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Waiting);
    auto *ready = new MatchmakingEvents::CMatchReadyEvent();
    ready->m_match.gameMode = 0;
    ready->m_match.roomIndex = 0;
    ready->m_opponentName = "Rival";
    at.pointers()->m_pEventManager->SendEvent(ready);
    ASSERT_NE(matchmaking->GetPendingLobbyData(), nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Outro; }));

    // Whole seconds pass without a relay: the lobby never opens and the match is given up once.
    for (int second = 0; second < 25 && !matchmaking->HasShownError(); ++second)
        at.driver().RunFrameWithStep(1.0);
    EXPECT_EQ(matchmaking->GetLastError(), NMatchmakingScreen::eError_ConnectionIssue);
    EXPECT_EQ(at.driver().FindScreen("LobbyScreen"), nullptr);
    ASSERT_TRUE(at.PopupOpen(CAlertScreen::kName));
    EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "title"), "CONNECTION ISSUE");
    ASSERT_TRUE(at.driver().Tap(CAlertScreen::kName, "AlertOk"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() == nullptr; }));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CSelectPlayScreen::kName) != nullptr; }));
    ASSERT_TRUE(at.idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    // The page's BACK: the idle menu.
    ASSERT_TRUE(MenuTaps::TapPlayMode(at.idle, "Back"));
    ASSERT_TRUE(at.idle.RunTo(CMainMenuScreen::eIdle));
}

TEST(RoomSelectLaunch, ACardWalksThroughMatchmakingIntoTheLobby)
{
    SRoomsAtIdle at({{"Bronze", 0, 1, false}});
    ASSERT_NE(at.menu, nullptr);
    // Two rooms (one free room alone skips the deck); the first's opponent needs no relay, so the found match
    // opens the lobby at once.
    json_spirit::mValue rooms;
    ASSERT_TRUE(json_spirit::read(R"([{"name": "Bronze", "gameMode": "Assault", "entryCost": 0, "payout": 0,
        "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "Order": 1,
        "AdditionalRules": {"LobbyRules": {"HasLiveOpponent": false}}},
        {"name": "Gold", "gameMode": "Assault", "entryCost": 500, "payout": 1000, "enabled": true, "hidden": false,
        "RuleSet": "Default", "ImageIndex": 0, "Order": 2}])",
                                  rooms));
    ASSERT_TRUE(at.pointers()->m_pRoomList->RebuildCache(rooms.get_array(), true));
    CRoomSelectScreen *deck = at.OpenRooms();
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->GetDeckRoomNames(), std::vector<std::string>({"Bronze", "Gold"}));
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("walk_room_select.png").empty());
    }

    ASSERT_TRUE(at.driver().Tap(CRoomSelectScreen::kName, "RoomBronze"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() != nullptr; }));
    CVeLOMatchmakingScreen *matchmaking = at.Matchmaking();
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Waiting; }));
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("walk_matchmaking.png").empty());
    }

    // The manager finds the match.
    auto *ready = new MatchmakingEvents::CMatchReadyEvent();
    ready->m_match.gameMode = 0;
    ready->m_match.roomIndex = 0;
    ready->m_opponentName = "Rival";
    at.pointers()->m_pEventManager->SendEvent(ready);
    ASSERT_TRUE(at.idle.run.RunUntil([&] {
        auto *lobby = dynamic_cast<CLobbyScreen *>(at.driver().FindScreen("LobbyScreen"));
        return lobby != nullptr && lobby->GetModule() != nullptr;
    }));
    auto *lobby = dynamic_cast<CLobbyScreen *>(at.driver().FindScreen("LobbyScreen"));
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetRoom().name, "Bronze");
    EXPECT_FALSE(lobby->GetLobbyData()->isPrivate);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.Matchmaking() == nullptr; })) << "matchmaking gave way";
    if (at.driver().HasGraphics())
    {
        at.driver().RunFrames(30);
        EXPECT_FALSE(at.driver().SaveScreenshot("walk_lobby.png").empty());
    }
}

} // namespace RoomSelectLaunchTestDetail
