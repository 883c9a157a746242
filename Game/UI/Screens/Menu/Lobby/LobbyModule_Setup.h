#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Math/Transitions/Transitions.h"

#include <memory>
#include <string>

// The first lobby step: builds the lobby's lasting head-to-head display (the bar with the title, the players'
// names and coloured bars, the signal bars, the opponent's online status, the energy, the centre "VS" or
// countdown with its wheel, the map panel, both players' cards with their buttons and medallion counters, and a
// private host's invite panel) into the module data every later step inherits, and slides the four edge
// layers in (0.5 s). It never becomes Active: once the layers are in, it is Done.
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
    // Some lobby action of the rules costs energy (the lottery, a map skip or spying).
    static bool CanCostEnergy(const CLobbyRules &rules);

private:
    void BuildTexts();
    void BuildHead();
    void BuildCards();
    void BuildInvitePanel();
    void PlaceLayers(float value);

    std::unique_ptr<CTransition> m_slide;
};
