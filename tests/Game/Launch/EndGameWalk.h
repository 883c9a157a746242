#pragma once

// A match reached from the idle menu by taps and ended by its own flow, then the end screen it opens (the end
// screen's launch tests and the asset checks of a match to its end).
#include "Game/Launch/LobbyLaunch.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "platform/desktop/UIDriver.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Widgets/FlashingButton.h"

#include <cstdio>
#include <string>

namespace EndGameWalk
{
// The idle menu, the match and its end screen of one launched program.
struct SMenuMatch
{
    StartUpRunDetail::SIdleMenu idle;
    CGameScreen *match = nullptr;

    CUIDriver &Driver() { return *idle.run.driver; }
    CGameSystemPointers *Bundle() { return Driver().GetGame().GetSystemPointers(); }
    // The idle menu, once.
    bool Reach() { return idle.menu != nullptr || idle.Reach() != nullptr; }
    // QUICK PLAY of a player before the tutorial, which opens the tutorial room's match: the room served is one of
    // the default rules (no tutorial screens), an assault match on this device against the built-in opponent. True
    // once the match runs with its HUD, the loading screen gone.
    bool Start()
    {
        if (!Reach() ||
            !LobbyLaunch::UseRooms(Bundle(), R"([{"name":"Tutorial","gameMode":"Assault","entryCost":0,"payout":0,)"
                                             R"("enabled":true,"hidden":true,"RuleSet":"Default","ImageIndex":0}])"))
            return false;
        Bundle()->m_pProfile->SetTutorialComplete(false);
        return MenuTaps::TapMenu(idle, "QuickPlay") && FollowToMatch();
    }
    // The match a tap opened (QUICK PLAY, a lobby's last step), once it runs with its HUD and the loading screen
    // is gone; false when it did not come.
    bool FollowToMatch()
    {
        CUIDriver &driver = Driver();
        const auto failed = [this](const char *step) {
            std::fprintf(stderr, "the match: %s did not come\n", step);
            StartUpRunDetail::PrintNewestLogLines(idle.log.Lines(), 40);
            return false;
        };
        const auto running = [&driver](const char *name) {
            const CBaseScreen *screen = driver.FindScreen(name);
            return screen != nullptr && screen->GetState() == CBaseScreen::eState_Running;
        };
        if (!idle.run.RunUntil([&] {
                return running("GameScreen") && running(CGameHudScreen::kName) &&
                       driver.FindScreen("LoadingScreen") == nullptr;
            }))
            return failed("the running match");
        idle.menu = nullptr;
        match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        return match != nullptr && match->GetGame(0) != nullptr && match->GetGame(1) != nullptr;
    }
    // The HUD's QUIT (on the phone its first tap slides the tab out) and yes to the question: the defeat.
    bool Surrender()
    {
        CUIDriver &driver = Driver();
        for (int tap = 0; tap < 4 && driver.FindScreen(CConfirmationScreen::kName) == nullptr; ++tap)
        {
            if (!MenuTaps::TapWhenStill(driver, CGameHudScreen::kName, CGameHudScreen::kQuitButton))
                return false;
            driver.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) != nullptr; }, 120);
        }
        return driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600) &&
               MenuTaps::TapWhenStill(driver, CConfirmationScreen::kName, CConfirmationScreen::kYesPrefix);
    }
    // The end screen the match opened, once it waits for a button; null when it did not come.
    CEndGameScreen *EndScreen(int frames = 600)
    {
        CUIDriver &driver = Driver();
        CEndGameScreen *screen = nullptr;
        driver.RunUntil(
            [&] {
                screen = dynamic_cast<CEndGameScreen *>(driver.FindScreen(CEndGameScreen::kName));
                return screen != nullptr && screen->GetState() == CEndGameScreen::eState_Waiting;
            },
            frames);
        return screen != nullptr && screen->GetState() == CEndGameScreen::eState_Waiting ? screen : nullptr;
    }
    // The end screen's HOME, tapped: once its flash ends the match leaves for a new idle menu.
    bool LeaveHome(CEndGameScreen &screen)
    {
        // The buttons have popped in.
        Driver().RunFrames(60);
        CFlashingButton *home = screen.GetButton("Home");
        CVec2 centre;
        if (home == nullptr || !home->GetWorldCentre(centre))
            return false;
        Driver().TapAt(centre);
        if (!Driver().RunUntil([&screen] { return screen.GetLeaveTarget() == "Home"; }, 240))
        {
            std::fprintf(stderr, "HOME was not taken\n");
            return false;
        }
        return FollowToMenu();
    }
    // The match and its end screen gone, a new menu in their place.
    bool FollowToMenu()
    {
        match = nullptr;
        if (MenuTaps::FollowNewMenu(idle) && Driver().FindScreen(CEndGameScreen::kName) == nullptr)
            return true;
        std::fprintf(stderr, "the new menu did not come\n");
        StartUpRunDetail::PrintNewestLogLines(idle.log.Lines(), 40);
        return false;
    }
};
} // namespace EndGameWalk
