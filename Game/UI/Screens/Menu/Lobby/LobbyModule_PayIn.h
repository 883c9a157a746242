#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Math/Transitions/Transitions.h"

#include <memory>

class CCompoundSprite;

// The entry into a medallion room: builds the medallion cup into the module data (once per lobby), plays its
// filling with both players' medallion counters counting up, and reports the entry as "championshipEntry".
// It moves no medallions: the lobby screen has charged the entry already. In a room without a payout it does
// nothing and the next step follows in the next frame. Main thread only.
class CLobbyModule_PayIn : public CLobbyModule
{
public:
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Championship/";
    static constexpr const char *kCupLayout = "lobby_medallions_cup.json";
    static constexpr const char *kCupSound = "CUP_MEDALLIONS";
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kSlideDistance = 50.0f;
    // Counters count over this share of the cup's animation.
    static constexpr float kCounterShare = 0.8f;
    static constexpr float kPlayShort = 0.0001f;

    CLobbyModule_PayIn(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_PayIn() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_PayIn; }
    void Enter() override;
    void Exit() override;
    void Process(const GameTime &time) override;

    // The cup in its popper in a clipping rectangle on the top layer, at the map panel; stored in the data.
    static void BuildMedallionCup(SLobbyModuleData &data);
    // The cup's layout from the championship folder; nothing changes without it.
    static void SetCupLayout(const SLobbyModuleData &data, const char *layout);
    // While the cup's animation plays (its running states 1 to 5).
    static bool IsCupPlaying(const SLobbyModuleData &data);
    static float CupLength(const SLobbyModuleData &data);
    static CCompoundSprite *CupOf(const SLobbyModuleData &data);
    // Hides the tick and waiting spinner of both player cards.
    static void HidePlayersReady(const SLobbyModuleData &data);
    // The local player's medallions from the profile; 0 without one.
    static std::int64_t ProfileMedallions(const SLobbyModuleData &data);

private:
    void SendEntryEvent() const;

    std::unique_ptr<CTransition> m_slide;
};
