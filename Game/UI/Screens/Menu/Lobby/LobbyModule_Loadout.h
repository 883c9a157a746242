#pragma once

#include "Events/Observer.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/PowerSelectPopup.h"
#include "Math/Transitions/Transitions.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CCannedChatChoices;
class CCompoundSprite;
class CPoppingObject;
class CTextObject;
class CCannedChatMessageDisplay;
class CFlashingButton;
class CRecordingInterface;
class CSpriteChangeButton;
class CValueDisplay;
class ScreenResizedEvent;

// The shared base of the loadout steps (towers or cards): the Ready exchange with the opponent, the countdown
// that ends the step, the paid map skip back to the map step, the host's way back to the match options, the
// three power slots and their transmission, and the Quit and Back buttons. The step ends forwards when both
// players are ready (or the countdown runs out) and backwards to the map step on a skip or the host's Back.
// Main thread only.
class CLobbyModule_Loadout : public CLobbyModule,
                             public CObserver<ScreenResizedEvent>,
                             public CObserver<PowerLoadoutChanged>
{
public:
    static constexpr float kSlideSeconds = 0.5f;
    // A public match runs a countdown even when the rules give none.
    static constexpr float kPublicCountdown = 29.9f;
    static constexpr std::int32_t kTickSeconds = 5;
    static constexpr const char *kPowersIntroFeature = "POWERS_INTRO_FEATURE";
    static constexpr std::uint32_t kPowersIntroTitle = 380;
    static constexpr std::uint32_t kPowersIntroText = 381;
    static constexpr const char *kRecordingFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kRecordingButtonLayout = "record_video_button.json";
    static constexpr const char *kRecordingIconOn = "record_video_icon_on.json";
    static constexpr const char *kRecordingIconOff = "record_video_icon_off.json";
    static constexpr const char *kRecordLabel = "RECORD";
    static constexpr const char *kRecordingLabel = "RECORDING";

    CLobbyModule_Loadout(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_Loadout() override;

    void Enter() override;
    void Exit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void HandleButton(CBaseButton *button) override;
    bool HandleBackButton() override;

    // Both players unready and the refundable lobby energy back, before the step is left backwards.
    virtual void ResetReadyState();
    virtual void OnTimerExpired();
    // The one place a player's readiness changes during the step; the local player's is sent.
    virtual void SetPlayerReady(std::int32_t player, bool ready);
    virtual void UpdateReadyButton();
    virtual bool CanReady() const;
    virtual void SkipMap(bool localPlayer);
    // min(MaxMapSkips - skips used, maps in the pool - maps shown).
    virtual std::int32_t GetMapSkipsRemaining() const;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    virtual void OnPowerSelected(std::int32_t /*slot*/, std::uint64_t /*power*/) {}
    // Slots 0-2 take the event's ids (0 past its end); changed slots go to the power trees and the profile is
    // saved once, only when something changed.
    void HandleEvent(PowerLoadoutChanged *event, bool &stop) override;

    void SetPower(std::int32_t slot, std::uint64_t power, bool store, bool send);
    // The slide's value: 1 off screen, 0 in place; 0 without a slide.
    float GetTransitionValue() const;

    float GetCountdown() const { return m_countdown; }
    std::int32_t GetMapPoolSize() const { return m_mapPoolSize; }
    bool MapHasWater() const { return m_mapHasWater; }
    CFlashingButton *GetReadyButton() const { return m_ready.button; }
    CFlashingButton *GetQuitButton() const { return m_quit.button; }
    CFlashingButton *GetBackButton() const { return m_back.button; }
    CSpriteChangeButton *GetSkipButton() const { return m_skipButton; }
    // The skip's price, or the skips left when skipping is free.
    CValueDisplay *GetSkipCost() const { return m_skipCost; }
    CCannedChatChoices *GetChatPicker() const { return m_chatPicker; }
    CCannedChatMessageDisplay *GetChatBubble(std::int32_t player) const
    {
        return player == 0 || player == 1 ? m_chatBubbles[static_cast<std::size_t>(player)] : nullptr;
    }
    // The record button's holder, when the room, the server, the device and the player allow recording.
    CPoppingObject *GetRecordingHolder() const { return m_recordingHolder; }
    CFlashingButton *GetRecordingButton() const { return m_recordingButton; }
    CTextObject *GetRecordingLabel() const { return m_recordingLabel; }
    // The recorder state the button last showed.
    bool IsRecordingShown() const { return m_recordingShown; }
    // The face the Ready button shows: "ready_button_green.json", "_active" or "_disabled".
    const std::string &GetReadyFace() const { return m_readyFace; }

protected:
    std::int32_t LocalIndex() const;
    bool IsHost() const { return LocalIndex() == 0; }
    const SLobbyRulesInfo *Rules() const;
    bool OpponentPresent() const;
    void ShowSkipButton(bool shown);
    // The lobby's energy display shows the energy available now.
    void RefreshEnergy();

    std::array<bool, 2> m_readyHandled {};
    bool m_mapHasWater = false;
    float m_countdown = 0.0f;

private:
    void BuildSkipButton();
    void StartSlide(float from, float to);
    bool StepSlide(float dt);
    void ProcessActive(float dt);
    void ProcessCountdown(float dt);
    void SetReadyFace(const std::string &face, bool enabled);
    void BuildChat();
    void ShowPendingChat();
    CRecordingInterface *Recorder() const;
    void BuildRecordingButton();
    // The button follows the recorder: "RECORDING" with the running icon, or "RECORD".
    void UpdateRecordingButton();

    std::unique_ptr<CTransition> m_slide;
    LobbyModuleParts::SCornerButton m_ready;
    LobbyModuleParts::SCornerButton m_quit;
    LobbyModuleParts::SCornerButton m_back; // the host's, when the map can be chosen
    CBasePositionableObject *m_skipGroup = nullptr; // child of the top layer while it lives
    CSpriteChangeButton *m_skipButton = nullptr;
    CValueDisplay *m_skipCost = nullptr;
    CCannedChatChoices *m_chatPicker = nullptr; // child of the bottom layer while it lives
    std::array<CCannedChatMessageDisplay *, 2> m_chatBubbles {}; // children of the top layer, by player
    bool m_skipWithdrawn = false; // hidden for the rest of the step
    std::int32_t m_mapPoolSize = 0;
    std::string m_readyFace;
    CPoppingObject *m_recordingHolder = nullptr; // child of the bottom layer while it lives
    CFlashingButton *m_recordingButton = nullptr;  // child of the holder
    CTextObject *m_recordingLabel = nullptr;       // child of the button
    CCompoundSprite *m_recordingIcon = nullptr;    // child of the button
    bool m_recordingShown = false;
};
