#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <string>

class CCompoundSprite;
class CFlashingButton;
class CTextObject;

// What "DisconnectScreen" opens with: who lost the connection (0 the local player, 1 the opponent) and, for the
// local player, how often it did in this match (else 0).
class SDisconnectScreenData : public IScreenData
{
public:
    std::int32_t who = 0;
    std::uint32_t disconnectCount = 0;
};

// What the match screen hands a further disconnect to while the disconnect pop-up shows.
class IDisconnectPopup
{
public:
    static constexpr std::int32_t kFinishedMode = 3;
    virtual ~IDisconnectPopup() = default;
    // kFinishedMode: the pop-up has settled the match and takes no more disconnects.
    virtual std::int32_t GetDisconnectMode() const = 0;
    virtual void OnDisconnect(std::int32_t who) = 0;
};

// The pop-up over a match while a player's connection is lost: it drives the reconnection attempts, counts down
// the time left, shows the connection's state and decides the local player's loss when the disconnect limit is
// exceeded, the connection went before the match started, the reconnect window runs out, the server refuses the
// reconnection or the player quits after the opponent's quit time. The loss is posted once per pop-up.
class CDisconnectScreen : public CPopupScreenBase,
                          public IDisconnectPopup,
                          public CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>,
                          public CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>
{
public:
    static constexpr const char *kName = "DisconnectScreen";
    static constexpr const char *kSheet = "in_game_pop_ups";

    explicit CDisconnectScreen(CGameSystemPointers *bundle);
    ~CDisconnectScreen() override;

    void Init(IScreenData *data) override;
    void OnAppBecomeActive() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // The popup state; kFinishedMode once closing.
    std::int32_t GetDisconnectMode() const override { return GetPopupState(); }
    // Only the local player's disconnects change the pop-up.
    void OnDisconnect(std::int32_t who) override;
    // The pop-up closes on its next open frame.
    void RequestClose() { m_closeRequested = true; }
    void OnOpponentDisconnectGone() { m_closeRequested = true; }
    void OnReconnectedMatch(const SReconnectedMatch &record);
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch> *event, bool &stop) override;

    // The local player loses through a disconnect: the queue disconnects, the match resumes and a loss with
    // reason 3 is sent. Once per pop-up.
    void ForceLoss();
    bool HasPostedLoss() const { return m_lossPosted; }
    bool IsLoseState() const;

    CFlashingButton *GetOkButton() const { return m_okButton; }
    CFlashingButton *GetQuitButton() const { return m_quitButton; }
    CTextObject *GetTimeText() const { return m_timeText; }
    CTextObject *GetMessageText() const { return m_messageText; }
    CTextObject *GetStatusText() const { return m_statusText; }

    static constexpr const char *kLocalText = "Your connection has been lost, attempting to reconnect...";
    static constexpr const char *kOpponentText =
        "Your opponent has disconnected, waiting for their response. Please do not leave the match at this time "
        "as you will receive a loss.";
    static constexpr const char *kForcedText = "Sorry, you were disconnected before the game started.";
    static constexpr const char *kLimitText =
        "Sorry, you have been disconnected too many times.\nPlease check your internet connection";
    static constexpr const char *kWaitingText = "Waiting for internet connection...";

private:
    void RefreshUI();
    void UpdateTimeRemaining();
    // The lose-state look of the buttons, texts and message.
    void ApplyLoseState(bool lose);
    void UpdateStatus();
    const char *LoseMessage() const;
    void RemoveWidgets();

    CCompoundSprite *m_box = nullptr;
    CPendingFlashClick m_pending;
    CFlashingButton *m_quitButton = nullptr;
    CFlashingButton *m_okButton = nullptr;
    CTextObject *m_timeText = nullptr;
    CTextObject *m_messageText = nullptr;
    CTextObject *m_statusText = nullptr;
    bool m_closeRequested = false;
    bool m_maxTimeReported = false;
    bool m_lossPosted = false;
    std::int32_t m_who = 0;
};
