#pragma once

// The tournament screens' launch walks: the menu reached with the shipped servers' settings, the tournaments hub
// opened by taps, the tournament screen's pages waited for.
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Tournament/TournamentCard.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Networking/QXAPI/QXSession.h"
#include "Serialization/jsoncpp_archive.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackSearchStore.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TournamentWalk
{
using StartUpRunDetail::SIdleMenu;

inline Tournament::STournamentRules FourPlayerRules()
{
    Tournament::STournamentRules rules;
    rules.maxPlayers = 4;
    rules.minPlayers = 2;
    rules.creatorIsPlayer = true;
    rules.maps = {"Canyon", "Canyon"};
    return rules;
}

struct STournamentWalk
{
    STournamentWalk() = default;
    // keepSavedData: on the saved data an earlier walk left, leaving this one's for the next (a restart).
    explicit STournamentWalk(bool keepSavedData) : idle("tournament-host", keepSavedData) {}

    SIdleMenu idle {"tournament-host"};
    // The servers' settings document (a test may change it before Reach).
    std::string settings {GameDocuments::kSettings};
    CUIDriver &Driver() { return *idle.run.driver; }
    CScreenManager *Screens() { return Driver().GetGame().m_pScreenManager; }
    CEventManager *Events() { return Driver().GetGame().m_pEventManager; }
    CTournamentScreen *Screen() { return dynamic_cast<CTournamentScreen *>(Driver().FindScreen(CTournamentScreen::kName)); }

    bool Reach()
    {
        // The shipped servers' settings: the tournaments' room, tournaments and their creation on.
        idle.run.docs->SetSettings(Md5Hex("2_5main"), settings);
        if (idle.Reach() == nullptr)
            return false;
        Driver().GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
        return idle.run.RunUntil([] {
            const int state = static_cast<int>(QXSession::Instance()->GetState());
            return state == 1 || state == 2;
        });
    }
    bool Tap(const std::string &screen, const std::string &widget)
    {
        return MenuTaps::TapWhenStill(Driver(), screen, widget);
    }
    // SOCIAL PLAY, TOURNAMENTS: the hub, slid in.
    CTournamentsMenuScreen *OpenHub()
    {
        if (!idle.run.RunUntil([this] { return idle.menu->GetMenuState() == CMainMenuScreen::eIdle; }) ||
            !MenuTaps::TapMenu(idle, "SocialPlay") || !Tap(CSocialPlayScreen::kName, "Tournaments"))
            return nullptr;
        CTournamentsMenuScreen *hub = nullptr;
        idle.run.RunUntil([&] {
            hub = dynamic_cast<CTournamentsMenuScreen *>(Driver().FindScreen(CTournamentsMenuScreen::kName));
            return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
        });
        return hub;
    }
    // The hub's BACK: the social play page, slid in.
    bool HubBack()
    {
        return Tap(CTournamentsMenuScreen::kName, "Back") && idle.run.RunUntil([this] {
                   auto *social = dynamic_cast<CSocialPlayScreen *>(Driver().FindScreen(CSocialPlayScreen::kName));
                   return social != nullptr && social->GetPageState() == CMenuSlidingPage::ePageIdle;
               });
    }
    // The tournament screen running with that page current, the menu under it settled.
    CTournamentScreen *WaitForPage(const std::string &page)
    {
        CTournamentScreen *screen = nullptr;
        idle.run.RunUntil([&] {
            screen = Screen();
            return screen != nullptr && screen->GetCurrentPage() != nullptr &&
                   screen->GetCurrentPage()->GetName() == page && screen->GetCurrentPage()->GetState() == CBaseScreen::eState_Running &&
                   Driver().FindScreen(page) != nullptr && idle.menu->GetMenuState() != CMainMenuScreen::eDarkenToSubScreen;
        });
        return screen != nullptr && screen->GetCurrentPage() != nullptr && screen->GetCurrentPage()->GetName() == page
                   ? screen
                   : nullptr;
    }
    // Menu -> SOCIAL PLAY -> TOURNAMENTS -> CREATE TOURNAMENT: the tournament screen on its set-up page.
    CTournamentScreen *OpenSetup()
    {
        if (OpenHub() == nullptr || !Tap(CTournamentsMenuScreen::kName, "CreateTournament"))
            return nullptr;
        return WaitForPage(TournamentScreenRules::kSetupPage);
    }
    // Opened from the tournaments hub (the one open, else reached by taps) as the hub opens the screen: the hub
    // slides away and the screen opens in the menu's place; an empty id asks for a new tournament. The channel
    // reads are held so that only the records the test posts arrive.
    CTournamentScreen *OpenFromHub(const std::string &id, float backDelay)
    {
        auto data = std::make_unique<STournamentScreenData>();
        data->publicData.id = id;
        data->returnScreen = "TournamentsMenuScreen";
        data->backDelay = backDelay;
        return OpenFromHubWith(std::move(data));
    }
    // As OpenFromHub, with the screen data the caller made (another return screen, an open manager).
    // No input opens the screen with data a test made: only for cases whose data no opener gives.
    CTournamentScreen *OpenFromHubWith(std::unique_ptr<STournamentScreenData> data)
    {
        // A hub still sliding in (back from a screen it opened) is waited for.
        const auto shownHub = [this] {
            return dynamic_cast<CTournamentsMenuScreen *>(Driver().FindScreen(CTournamentsMenuScreen::kName));
        };
        CTournamentsMenuScreen *hub = shownHub();
        if (hub != nullptr)
            idle.run.RunUntil([&] {
                hub = shownHub();
                return hub == nullptr || hub->GetPageState() == CMenuSlidingPage::ePageIdle;
            });
        if (hub == nullptr)
            hub = OpenHub();
        if (hub == nullptr)
            return nullptr;
        idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::Held);
        hub->StartTransitionOut("Stay");
        if (!idle.run.RunUntil([this] { return Driver().FindScreen(CTournamentsMenuScreen::kName) == nullptr; }))
            return nullptr;
        idle.menu->OpenSubScreen(CTournamentScreen::kName, std::move(data));
        return Driver().RunUntilScreenRunning(CTournamentScreen::kName, 600) ? Screen() : nullptr;
    }
    // A public record in the servers' search index, as its creator stored it.
    bool StoreRecord(const Tournament::STournamentPublicData &record)
    {
        std::string text;
        json_spirit::mValue document;
        return jsoncpp_archive().Serialize(record, text, false) && json_spirit::read(text, document) &&
               document.type() == json_spirit::obj_type &&
               idle.run.servers->GetSearchStore().AddDocument("tournaments", document.get_obj(), record.creator);
    }
    CTournamentSelectScreen *Browser()
    {
        return dynamic_cast<CTournamentSelectScreen *>(Driver().FindScreen(CTournamentSelectScreen::kName));
    }
    // The hub's JOIN TOURNAMENT (the hub open and idle, else reached by taps): the joining browser, its first
    // search answered.
    CTournamentSelectScreen *OpenBrowser()
    {
        CTournamentsMenuScreen *hub = nullptr;
        idle.run.RunUntil([&] {
            hub = dynamic_cast<CTournamentsMenuScreen *>(Driver().FindScreen(CTournamentsMenuScreen::kName));
            return hub == nullptr || hub->GetPageState() == CMenuSlidingPage::ePageIdle;
        });
        if ((hub == nullptr && OpenHub() == nullptr) || !Tap(CTournamentsMenuScreen::kName, "JoinTournament") ||
            !Driver().RunUntilScreenRunning(CTournamentSelectScreen::kName, 600))
            return nullptr;
        CTournamentSelectScreen *browser = Browser();
        return browser != nullptr &&
                       idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; })
                   ? browser
                   : nullptr;
    }
    // The tournament screen opened as the browser opens it, once the browser has gone; the channel reads are held
    // from before the tap, and the screen's first read has come (held).
    CTournamentScreen *BrowserOpened()
    {
        if (!Driver().RunUntilScreenRunning(CTournamentScreen::kName, 600) ||
            !idle.run.RunUntil([this] { return Browser() == nullptr; }) || !WaitForHeldRead())
            return nullptr;
        return Screen();
    }
    // A tap on the browser's card of that tournament (one in view).
    CTournamentScreen *OpenFromBrowser(const std::string &id)
    {
        CTournamentSelectScreen *browser = Browser();
        if (browser == nullptr || browser->GetList() == nullptr)
            return nullptr;
        CUIListItem *card = nullptr;
        for (CUIListItem *item : browser->GetList()->GetItems())
            if (auto *shown = dynamic_cast<CTournamentCardListItem *>(item);
                shown != nullptr && shown->HasData() && shown->GetData()->id == id)
                card = item;
        if (card == nullptr)
            return nullptr;
        idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::Held);
        card->UpdateWorldMatrix(true);
        const CVec3 place = card->GetWorldPosition();
        Driver().TapAt(CVec2(place.x, place.y));
        return BrowserOpened();
    }
    // The tournament's code typed in the joining browser's search box: the servers' search by id finds it and
    // the browser opens it.
    CTournamentScreen *OpenByCode(const std::string &id, std::size_t erase = 0)
    {
        idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::Held);
        return TypeInSearchBox(id, erase) ? BrowserOpened() : nullptr;
    }
    // The browser's search box tapped, the characters before erased, the text typed and accepted.
    bool TypeInSearchBox(const std::string &text, std::size_t erase = 0)
    {
        CUIDriver &driver = Driver();
        if (!Tap(CTournamentSelectScreen::kName, "search_edit") || !driver.RunUntilScreenRunning("TextInputScreen", 600))
            return false;
        for (; erase > 0; --erase)
        {
            if (!driver.PressBackspace())
                return false;
            driver.RunFrames(1);
        }
        if (!driver.TypeText(text))
            return false;
        driver.RunFrames(1);
        return driver.TypeText("\n");
    }
    // A started record of four places that only dummies hold, with a bracket round when live.
    static Tournament::STournamentData WatchedRecord(const std::string &id, bool live)
    {
        Tournament::STournamentData watched;
        watched.id = id;
        watched.creator = "someone-else";
        watched.creatorName = "Someone";
        watched.rules = FourPlayerRules();
        watched.players = {"DUMMY"};
        if (live)
        {
            watched.state.startAt = 1700000000000ull;
            watched.bracket.rounds.resize(2);
            watched.bracket.rounds[0].matchups.resize(2);
            watched.bracket.rounds[0].matchups[0].players = {"DUMMY", "DUMMY"};
            watched.bracket.rounds[0].matchups[1].players = {"DUMMY", "DUMMY"};
        }
        return watched;
    }
    void ReleaseReads()
    {
        idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::None);
        idle.run.api->ReleaseHeld();
    }
    // A touch pressed and released at the button's centre on screen (buttons of a widget rather than a screen).
    bool TapButton(const CBaseButton *button)
    {
        CVec2 centre;
        if (button == nullptr || !button->GetWorldCentre(centre))
            return false;
        Driver().TapAt(centre);
        return true;
    }
    bool BackButtonUsable()
    {
        CTournamentScreen *screen = Screen();
        CFlashingButton *back = screen != nullptr ? screen->GetBackButton() : nullptr;
        return back != nullptr && back->IsShown() && !back->IsDisabled();
    }
    void Screenshot(const std::string &name)
    {
        if (Driver().HasGraphics())
        {
            // The frame's buttons end their slides first.
            Driver().RunFrames(20);
            EXPECT_FALSE(Driver().SaveScreenshot(name).empty());
        }
    }
    // Once channel reads are held: until one more read has come (held), and the answers of those before it are
    // in.
    bool WaitForHeldRead()
    {
        const auto reads = [this] {
            std::size_t count = 0;
            for (const SWebAPICall &call : idle.run.api->GetCalls())
                count += call.path == "/pubsub/global/read" ? 1 : 0;
            return count;
        };
        const std::size_t before = reads();
        const bool held = idle.run.RunUntil([&] { return reads() > before; }, 60);
        Driver().RunFrames(3);
        return held;
    }
    // The service's answer to a refresh, as it posts it.
    void PostUpdate(const Tournament::STournamentData &tournament)
    {
        Events()->SendEvent(new Tournament::UpdateTournamentResultEvent(true, Tournament::ERR_TOURNAMENT_NO_ERROR,
                                                                         tournament, 0));
        Driver().RunFrames(2);
    }
};

} // namespace TournamentWalk
