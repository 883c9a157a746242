#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Math/Transitions/Transitions.h"

#include <memory>

// The last lobby step: slides the four lobby layers out through the edges they came in from (0.5 s) and
// finishes once the slide is over and the network handler has no game-finished close pending, so that the
// lobby screen enters the match or leaves only after the relay was told.
class CLobbyModule_BackOut : public CLobbyModule
{
public:
    static constexpr float kSlideSeconds = 0.5f;

    CLobbyModule_BackOut(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_BackOut() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_BackOut; }
    void Enter() override { Exit(); }
    void Exit() override;
    void Process(const GameTime &time) override;

    // 0 in place, 1 fully out; 0 before the slide starts.
    float GetSlideValue() const { return m_slide ? m_slide->m_value : 0.0f; }

private:
    std::unique_ptr<CTransition> m_slide;
};
