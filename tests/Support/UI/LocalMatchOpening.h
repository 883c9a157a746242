#pragma once

#include "platform/desktop/UIDriver.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/App/ZorbsXR9Game.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NLocalMatchOpening
{
inline constexpr int kMenuFrames = 100000;
inline constexpr int kOpenFrames = 3000;

// Launches the application and opens a local offline match on "Meadow" from its menu as the lobby opens one:
// side 0 "Ada" against side 1 "Bo", the player on the given side (0 the host's left board, 1 the guest's right
// one) with the towers; true once the match screen runs and its loading screen is gone. For tests of what
// happens in a match; the walks from the menu through a lobby into a match are tested by taps on their own.
inline bool OpenLocalMatch(CUIDriver &driver, const std::vector<std::string> &towers = {"ZadiDaviv"},
                           std::int32_t side = 0)
{
    if (!driver.Launch() || !driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames))
        return false;
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->sideIndex = side;
    packet->onlineMatch = false;
    packet->mapName = "Meadow";
    packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
    packet->players[0].stats.Name = "Ada";
    packet->players[1].stats.Name = "Bo";
    packet->players[side == 1 ? 1 : 0].towerLoadout = towers;
    return CGameScreen::OpenBehindTransition(std::move(packet), driver.GetGame().GetSystemPointers()) &&
           driver.RunUntilScreenRunning("GameScreen", kOpenFrames) &&
           driver.RunUntil([&driver] { return driver.FindScreen("LoadingScreen") == nullptr; }, kOpenFrames);
}
} // namespace NLocalMatchOpening
