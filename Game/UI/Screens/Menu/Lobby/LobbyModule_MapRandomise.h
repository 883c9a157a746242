#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Map.h"

#include <random>

class CParticleEmitterObject;
class CTextObject;

// The random map roll. The host alone decides: its thumbnail flips through maps not yet shown in this lobby
// and settles on the last of its draws, which is stored and sent to the guest; the guest flips for show until
// the host's result arrives, then shows it and leaves. A sparkle marks the result. Main thread only.
class CLobbyModule_MapRandomise : public CLobbyModule_Map
{
public:
    static constexpr float kFirstDrawDelay = 0.35f;
    static constexpr float kDrawInterval = 0.1f;
    static constexpr std::int32_t kHostDraws = 15;
    static constexpr float kSingleMapDelay = 0.01f;
    static constexpr float kExitDelay = 1.0f;

    CLobbyModule_MapRandomise(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_MapRandomise() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_MapRandomise; }
    void Enter() override;
    void Exit() override;
    void Process(const GameTime &time) override;
    void HandleButton(CBaseButton *button) override;

    // Shows a map drawn from the list; an empty list keeps the map on show (reported once).
    void PickRandomMap();

    float GetFlipTimer() const { return m_flipTimer; }
    std::int32_t GetDrawsLeft() const { return m_drawsLeft; }
    CTextObject *GetSkippingText() const { return m_skippingText; }

private:
    void BuildSparkle();
    void ProcessActive(float dt);

    float m_flipTimer = -1.0f;
    std::int32_t m_drawsLeft = -1; // -1 on the guest: it draws until the host's result arrives
    CTextObject *m_skippingText = nullptr;        // child of the thumbnail while it lives
    CParticleEmitterObject *m_sparkle = nullptr;  // child of the thumbnail while it lives
    float m_exitDelay = kExitDelay;
    bool m_reportedEmptyList = false;
    std::minstd_rand m_showDraws {1u}; // the guest's flipping is decoration and draws from its own generator
};
