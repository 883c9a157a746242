#pragma once

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Math/Transitions/Transitions.h"

#include <memory>
#include <string>

// The first lobby step: builds the lobby's lasting head-to-head texts (title, "VS", the players' names, the
// information line) into the module data every later step inherits, and slides the four edge layers in
// (0.5 s). It never becomes Active: once the layers are in, it is Done.
class CLobbyModule_Setup : public CLobbyModule
{
public:
    static constexpr float kSlideSeconds = 0.5f;

    CLobbyModule_Setup(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_Setup() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_Setup; }
    void Enter() override;
    void Process(const GameTime &time) override;

    // The lobby's title: the rule set's lobby name, or the game mode's display name when there is none or when
    // a custom room's guest (player 1) would see the host's; upper case.
    static std::string LobbyTitle(const std::string &ruleSetLobbyName, std::int32_t gameMode, bool customRoom,
                                  std::int32_t localIndex);
    // The signal bars for the average latency: 2 good (below 250 ms, also without samples), 1 medium (below
    // 1000 ms), 0 bad.
    static int SignalLevel(double averageLatencySeconds);

private:
    void BuildTexts();
    void PlaceLayers(float value);

    std::unique_ptr<CTransition> m_slide;
};
