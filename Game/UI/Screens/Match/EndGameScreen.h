#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageRelay.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCannedChatChoices;
class CCannedChatMessageDisplay;
class CColouredQuad;
class CExplodedPoppingObject;
class CFlashingButton;
class CRecordingInterface;
class CTextObject;
class CValueDisplay;

// What "EndGameScreen" opens with: the result event's values, both players, the lives at the end and where the
// player goes next.
class SEndGameScreenData : public IScreenData
{
public:
    bool won = false;
    std::uint32_t reason = 0;
    std::uint32_t medallions = 0;
    std::uint64_t battleScore = 0;
    std::string returnScreen;
    bool returnToLobbyAfterGame = false;
    std::array<SPlayerMatchInfo, 2> players;
    std::int32_t localSide = 0;
    Tournament::STournamentData tournament;
    std::int32_t loserLives = 0;
    std::int32_t winnerLives = 0;
    bool ghost = false;
    bool ghostWin = false;
    // A loss: whether its return screen is "TournamentScreen", and whether it was out of lives or towers,
    // surrendered or at the round limit (not a disconnection).
    bool returnToTournament = false;
    bool normalDefeat = false;
    bool online = false;
    // The match's id (whom a report names) and whether it ended at the round limit.
    std::string matchId;
    bool roundLimit = false;
};

// The result of a match over the HUD: the backdrop darkens, VICTORY or DEFEAT pops in and (online) out, the
// panels with the points, medallions and the leaving buttons slide in, and the screen waits for a button. With
// the rules' return to the lobby it leaves by itself after the pause, to the tournament or the lobby. While it
// waits the players may still trade canned-chat phrases (online only): the local one is shown and sent once,
// the opponent's shown.
class CEndGameScreen : public CZorbsBaseScreen, public CCannedChatMessageRelayDelegate
{
public:
    static constexpr const char *kName = "EndGameScreen";
    enum eState : std::int32_t
    {
        eState_Leaving = 0,
        eState_Backdrop = 1,
        eState_TitleIn = 2,
        eState_Pause = 3,
        eState_TitleOut = 4,
        eState_Panels = 5,
        eState_Waiting = 6,
    };

    explicit CEndGameScreen(CGameSystemPointers *bundle);
    ~CEndGameScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void HandleInput(const GameTime &time) override;
    void Process(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void SetState(std::int32_t state);
    std::int32_t GetState() const { return m_state; }
    // "Home", "Upgrades", "Lobby" or "Tournament" once chosen.
    const std::string &GetLeaveTarget() const { return m_leaveTarget; }
    const SEndGameScreenData &GetData() const { return m_data; }
    bool IsOnline() const { return m_online; }
    CFlashingButton *GetButton(const std::string &name) const;
    static constexpr const char *kNewItemsText = "NEW Towers & Decals Available!";
    static constexpr const char *kResultTextName = "result";
    static constexpr const char *kRoundLimitText = "Round limit reached!";
    static constexpr float kPopupPriority = -10.0f;
    // The profile's mark that the warning about sharing over cellular data was shown.
    static constexpr const char *kCellularWarningSeen = "recording_cellular_warning";
    static constexpr const char *kCellularTitle = "Cellular Data Usage";
    static constexpr const char *kCellularText =
        "Uploading and sharing replays uses cellular data. We recommend using wi-fi or waiting until you have "
        "access to strong wi-fi.\nProceed using Cellular Data?";
    CBasePositionableObject &GetRoot() { return m_root; }
    void OnCannedChatMessage(std::uint32_t side, std::uint32_t packIndex, std::uint32_t messageIndex) override;
    CCannedChatChoices *GetChatChoices() const { return m_chat.get(); }
    // The local player's message display (0) or the opponent's (1).
    CCannedChatMessageDisplay *GetChatDisplay(std::uint32_t who) const;

private:
    void UpdateTransition(std::int32_t state, float value);
    void OnTransitionFinished(std::int32_t state);
    void ProcessWaiting();
    void DoButtonAction(CBaseButton *button);
    void Leave();
    // A running recording of the match stops (and the music it held comes back).
    void StopRecording();
    void OpenReport();
    // The share popup of the last recording, after a one-time warning when not on Wi-Fi or a wire.
    void ShareRecording();
    CRecordingInterface *Recorder() const;
    void AddRoundLimitLine();
    void AddNewItemsNotice(CFlashingButton *upgrades, float width, float height);
    CFlashingButton *MakeButton(CBasePositionableObject *panel, const char *folder, const char *file, const char *name,
                                const char *caption, float captionScale, float x, float y);

    std::int32_t m_state = eState_Leaving;
    // The state's clock, seconds, and its length.
    float m_stateTime = 0.0f;
    float m_stateLength = 0.0f;
    CPendingFlashClick m_pending;
    std::string m_leaveTarget;
    SEndGameScreenData m_data;
    bool m_online = false;
    CBasePositionableObject m_root;
    CColouredQuad *m_backdrop = nullptr;
    CBasePositionableObject *m_bottomPanel = nullptr;
    CBasePositionableObject *m_leftPanel = nullptr;
    CBasePositionableObject *m_rightPanel = nullptr;
    CExplodedPoppingObject *m_title = nullptr;
    CExplodedPoppingObject *m_names = nullptr;
    std::vector<CFlashingButton *> m_buttons;
    std::vector<CValueDisplay *> m_values;
    std::unique_ptr<CCannedChatChoices> m_chat;
    // The result as words ("VICTORY" or "DEFEAT"), which the title spells in sprites: read by name, not drawn.
    std::unique_ptr<CTextObject> m_resultText;
    std::array<std::unique_ptr<CCannedChatMessageDisplay>, 2> m_chatDisplays;
    std::unique_ptr<CCannedChatMessageRelay> m_chatRelay;
    // The local player's display: 1 when the local player lost.
    std::size_t m_localChat = 0;
};
