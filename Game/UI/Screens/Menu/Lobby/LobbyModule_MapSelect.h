#pragma once

#include "Events/Observer.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Map.h"
#include "Math/Transitions/Transitions.h"

#include <memory>
#include <string>

class CPoppingObject;
class CSpinner;
class CSpriteChangeButton;
class ScreenResizedEvent;

// The map choice by hand: the host steps through the match's maps with two arrows beside the thumbnail (every
// change is stored and sent at once) and presses Confirm; the guest follows the host's map with a waiting
// spinner and leaves when the host's confirmation arrives. Both have Quit. It also carries the private
// match's invite and code buttons and the declined-invitation alert. Main thread only.
class CLobbyModule_MapSelect : public CLobbyModule_Map, public CObserver<ScreenResizedEvent>
{
public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr const char *kHostText = "Select map, then hit CONFIRM";
    static constexpr const char *kGuestText = "Awaiting host confirming options";

    CLobbyModule_MapSelect(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_MapSelect() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_MapSelect; }
    void Enter() override;
    void Exit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void HandleButton(CBaseButton *button) override;
    bool HandleBackButton() override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    // One step along the list, wrapping once either way; stored and, on the host, sent.
    void StepMap(std::int32_t delta);

    CFlashingButton *GetQuitButton() const { return m_quit.button; }
    CFlashingButton *GetConfirmButton() const { return m_confirm.button; }
    CBasePositionableObject *GetQuitGroup() const { return m_quit.group; }
    CBasePositionableObject *GetConfirmGroup() const { return m_confirm.group; }
    CSpriteChangeButton *GetArrow(bool next) const { return next ? m_nextButton : m_prevButton; }
    CSpinner *GetSpinner() const { return m_spinner; }

private:
    void BuildArrows();
    void StartSlide(float from, float to);
    // Slides the corner groups; true when the slide has finished.
    bool StepSlide(float dt);
    void ProcessActive();

    std::unique_ptr<CTransition> m_slide;
    CPoppingObject *m_arrowHolders[2] = {nullptr, nullptr}; // children of the thumbnail while they live
    CSpriteChangeButton *m_prevButton = nullptr;
    CSpriteChangeButton *m_nextButton = nullptr;
    LobbyModuleParts::SCornerButton m_quit;
    LobbyModuleParts::SCornerButton m_confirm; // host only
    CSpinner *m_spinner = nullptr;             // guest only; child of the bottom layer while it lives
    std::string m_seenMapName;                 // the lobby data's map the guest last followed
    bool m_seenAnyMap = false;
};
