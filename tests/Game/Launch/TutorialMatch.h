#pragma once

#include "platform/desktop/UIDriver.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/App/ZorbsXR9Game.h"

#include <memory>
#include <string>
#include <vector>

// A local tutorial match on side 0 of the tutorial towers, opened behind the loading screen as the menu opens
// one, over the given modes (the tutorial rules layer is added last); true once the match runs uncovered.
inline bool OpenLocalTutorialMatch(CUIDriver &driver, const std::vector<std::string> &modes, std::int32_t gameType,
                                   bool launch, const char *map = "Meadow")
{
    constexpr int kMenuFrames = 100000;
    constexpr int kMatchOpenFrames = 3000;
    if (launch && (!driver.Launch() || !driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames)))
        return false;
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->sideIndex = 0;
    packet->onlineMatch = false;
    packet->mapName = map;
    packet->gameType = gameType;
    packet->gameModeFiles = modes;
    packet->gameModeFiles.push_back("Modes/LoadTutorialScreens.mode");
    packet->players[0].stats.Name = "Ada";
    packet->players[1].stats.Name = "Sergeant Raziri";
    packet->players[0].towerLoadout = {"RodaReraru", "ZadiDaviv"};
    return CGameScreen::OpenBehindTransition(std::move(packet), driver.GetGame().GetSystemPointers()) &&
           driver.RunUntilScreenRunning("GameScreen", kMatchOpenFrames) &&
           driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kMatchOpenFrames);
}

// A ghost match (played against a recording, offline) on Meadow with one tower, opened from the menu as the menu
// opens one; the match screen once it runs uncovered, else null.
inline CGameScreen *OpenLocalGhostMatch(CUIDriver &driver, int frames)
{
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->sideIndex = 0;
    packet->onlineMatch = false;
    packet->mapName = "Meadow";
    packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode",
                             "Modes/Ghost.mode"};
    packet->players[0].towerLoadout = {"ZadiDaviv"};
    if (!CGameScreen::OpenBehindTransition(std::move(packet), driver.GetGame().GetSystemPointers()) ||
        !driver.RunUntilScreenRunning("GameScreen", frames) ||
        !driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, frames))
        return nullptr;
    return dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
}
