#pragma once

#include "Events/Observer.h"
#include "Platform/Shared/AdListener.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Powers/PowersScreenData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAnchoredObject;
class CCannedChatChoices;
class CCannedChatMessageDisplay;
class CCompoundSprite;
class CPoppingObject;
class CRipplingTextObject;
class CSpinner;
class CSprite;
class CSpriteChangeButton;
class CTransition;
class CXPDisplayObject;
class ScreenResizedEvent;

// The step after an online match: both players answer "REMATCH?" (yes with "Rematch"; no by leaving, by
// taking the double-prize advert, by not affording the entry or by losing the connection). The answers travel
// as lobby events and show in speech bubbles. With two yeses the finished match's host asks matchmaking for a
// new match and announces its id; the guest joins it by that id; once matchmaking is in the new match the
// lobby is reset for it and waits for the opponent again. It also shows the match's XP rows, offers the
// double prize to the winner and bonus XP for an advert, and reports or shares the match. Main thread only.
class CLobbyModule_Rematch : public CLobbyModule,
                             public IAdListener,
                             public CObserver<CAdRewardEvent>,
                             public CObserver<CAdEndedEvent>,
                             public CObserver<CAdWillNotShow>,
                             public CObserver<CBonusXpFromAdEvent>,
                             public CObserver<COpenClanChatEvent>,
                             public CObserver<ScreenResizedEvent>,
                             public CObserver<MatchmakingEvents::CRematchReadyEvent>
{
public:
    enum eRematchSyncStep : std::int32_t
    {
        eRematchSyncStep_Answering = 0,
        eRematchSyncStep_Requested = 1,
        eRematchSyncStep_Ready = 2,
        eRematchSyncStep_Proceeding = 3,
    };

    static constexpr const char *kRematchName = "Rematch";
    static constexpr const char *kDoublePrizeName = "DoublePrize";
    static constexpr const char *kReportName = "Report";
    static constexpr const char *kShareName = "ShareReplay";
    static constexpr const char *kRecordingName = "Recording";
    static constexpr const char *kRecordingConfirmName = "ConfirmYes_Recording";
    static constexpr const char *kQuitName = "Quit";
    static constexpr const char *kJoinClubName = "JoinClub";
    static constexpr const char *kMedallionsPlacement = "medallions";
    static constexpr const char *kBonusXpPlacement = "bonusxp";
    static constexpr const char *kDoubleWinPlacement = "DoubleGameWinRewardAdWatch";
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kPopSeconds = 0.2f;
    static constexpr float kIconPopSeconds = 0.4f;
    // The answer icon pops down from this scale to 1.
    static constexpr float kIconStartScale = 10.0f;
    // Between the rows' pop-ins, and from a row's pop-in to its count.
    static constexpr float kRowStepSeconds = 0.5f;
    static constexpr const char *kCharacterFolder = "Assets/JSON/UILayout/Championship/Rematch/";
    static constexpr const char *kTickIcon = "small_tick_icon";
    static constexpr const char *kCrossIcon = "small_cross_icon";
    static constexpr std::int32_t kIdleState = 1;
    static constexpr std::int32_t kInGameState = 12;

    CLobbyModule_Rematch(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_Rematch() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_Rematch; }
    void Enter() override;
    void Exit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void HandleButton(CBaseButton *button) override;
    bool HandleBackButton() override;

    void HandleEvent(CAdRewardEvent *event, bool &stop) override;
    void HandleEvent(CAdEndedEvent *event, bool &stop) override;
    void HandleEvent(CAdWillNotShow *event, bool &stop) override;
    // The XP an advert of the bonus offer paid joins the rows' bonus.
    void HandleEvent(CBonusXpFromAdEvent *event, bool &stop) override;
    void HandleEvent(COpenClanChatEvent *event, bool &stop) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CRematchReadyEvent *event, bool &stop) override;
    // While the bonus-XP offer is open its advert hides the rows; they come back when it ends.
    void AdStarted() override;
    void AdFinished(bool failed) override;

    // Records player i's answer and shows it (bubble, icon, title); the same answer again changes nothing.
    void SetPlayerResponse(std::int32_t player, bool accepted, bool showBubble);

    eRematchSyncStep GetSyncStep() const { return m_syncStep; }
    std::int32_t GetBubbleCount() const { return m_bubbleCount; }
    const std::string &GetTitle() const { return m_titleText; }
    const std::string &GetBubbleText(std::int32_t player) const { return m_bubbleTexts[player == 1 ? 1 : 0]; }
    bool IsRematchButtonActive() const;
    bool IsDoublePrizeOffered() const { return m_doublePrizeOffered; }
    bool IsBonusXpOffered() const { return m_bonusXpOffered; }
    // The video panel's button; null when no recording was offered.
    CFlashingButton *GetVideoButton() const { return m_video.button; }
    // The video panel's group at the right edge (it holds the button); null when no recording was offered.
    CBasePositionableObject *GetVideoPanel() const { return m_video.group; }
    bool IsReportButtonActive() const;
    // A club room's non-member without a free entry is offered the club in place of the rematch.
    bool IsClubOfferShown() const { return m_clubPanel != nullptr; }
    const std::string &GetClubNextEntryText() const { return m_clubNextEntryText; }
    // The canned-chat phrase picker and the players' bubbles (by player index); null without a top layer.
    CCannedChatChoices *GetChatPicker() const { return m_chatPicker; }
    CCannedChatMessageDisplay *GetChatBubble(std::int32_t player) const
    {
        return player == 0 || player == 1 ? m_chatBubbles[static_cast<std::size_t>(player)] : nullptr;
    }
    // The XP rows as shown: label, base and the part the multiplier added.
    const std::vector<std::string> &GetXPRows() const { return m_xpRows; }
    // The rows' displays, in the rows' order (categories ascending, the universal row last).
    const std::vector<CXPDisplayObject *> &GetXPRowDisplays() const { return m_xpRowDisplays; }
    // Every XP row has popped in (the rows count once they have).
    bool AreXPRowsShown() const { return m_xpPanelShown; }
    // The boost panel's rows, highest multiplier first: "x10 2 Remaining".
    const std::vector<std::string> &GetBoostRows() const { return m_boostRows; }
    // Player i's answer icon (the tick or the cross), shown once the player answered; null before building.
    CSprite *GetAnswerIcon(std::int32_t player) const
    {
        return player == 0 || player == 1 ? m_answerIcons[static_cast<std::size_t>(player)] : nullptr;
    }
    // Player i's wait wheel, turning until the player answered.
    CSpinner *GetPlayerSpinner(std::int32_t player) const
    {
        return player == 0 || player == 1 ? m_playerSpinners[static_cast<std::size_t>(player)] : nullptr;
    }
    CSpinner *GetCreatingSpinner() const { return m_creatingSpinner; }
    CCompoundSprite *GetCharacter(std::int32_t player) const
    {
        return player == 0 || player == 1 ? m_characters[static_cast<std::size_t>(player)] : nullptr;
    }
    CCompoundSprite *GetSpeechBubble(std::int32_t player) const
    {
        return player == 0 || player == 1 ? m_speechBubbles[static_cast<std::size_t>(player)] : nullptr;
    }

private:
    bool HasLiveOpponent() const;
    bool OpponentGone() const;
    bool LocalDisconnected() const;
    bool CannotAffordEntry() const;
    bool ShowsClubOffer() const;
    // The clan keys of the match on the winner's card, when the players' clans differ (see RematchRules).
    void ShowClanKeys();
    void HideClanKeys();
    void BuildChat();
    void SetChatBubblesEnabled(bool enabled);
    // Once the club's room entry is owned (joined from the offer) the offer goes and the rematch may be asked.
    void DropClubPanelWhenJoined();
    // Active while the opponent is there, the local player has not answered and the opponent did not decline.
    void RefreshRematchButton();
    void UpdateRematchSync(float dt);
    void CheckConnections();
    void HandleAdOutcome();
    void BuildWidgets();
    // Per player: the speech bubble with its text, the character, the answer icon and the wait wheel.
    void BuildAnswerDisplays();
    void BuildXPRows();
    void BuildBoostPanel();
    // Each row pops in 0.5 s after the one before (the first 0.5 s after the delay) and counts 0.5 s later.
    void PopInXPRows(float delay);
    // Pops the player's answer icon in and shows the bubble's text once its animation is half played.
    void ProcessAnswerDisplays(float dt);
    void ProcessXPPanel();
    // The post-game lobby as the player's presence.
    void UpdatePresence() const;
    // Once, for a match that earned universal XP: refills the bonus-XP adverts, applies the show rule and,
    // when it and the settings and the ad handler allow it, offers the match's XP again for an advert.
    void OfferBonusXpAd();
    void SetTitle(const std::string &text);
    void Slide(float dt);
    // After a yes the video panel slides off to the right and is hidden at the end.
    void SlideVideoOff(float dt);

    // The analytics of the offer and the video-sharing popup.
    void OfferVideo();
    std::int32_t LocalIndex() const;
    std::int32_t OpponentIndex() const;

    CPoppingObject *m_root = nullptr;
    CRipplingTextObject *m_title = nullptr;
    CTextObject *m_note = nullptr;
    std::array<CTextObject *, 2> m_bubbles{};
    // Owned by the root's tree, by player index.
    std::array<CCompoundSprite *, 2> m_speechBubbles{};
    std::array<CCompoundSprite *, 2> m_characters{};
    std::array<CSprite *, 2> m_answerIcons{};
    std::array<CSpinner *, 2> m_playerSpinners{};
    // Seconds into each answer icon's pop; below 0 when none runs.
    std::array<float, 2> m_iconPop{-1.0f, -1.0f};
    CSpinner *m_creatingSpinner = nullptr;
    CPoppingObject *m_doublePrizeGroup = nullptr;
    // The XP panel on the local side and the boost panel on the opponent's, in the layers' trees.
    CAnchoredObject *m_xpAnchor = nullptr;
    CPoppingObject *m_xpGroup = nullptr;
    CCompoundSprite *m_xpIcon = nullptr;
    bool m_xpIconSwapped = false;
    CAnchoredObject *m_boostAnchor = nullptr;
    CPoppingObject *m_boostPanel = nullptr;
    std::vector<std::string> m_boostRows;
    CSpriteChangeButton *m_rematchButton = nullptr;
    CSpriteChangeButton *m_doublePrizeButton = nullptr;
    CBaseButton *m_reportButton = nullptr;
    CBaseButton *m_shareButton = nullptr;
    CBasePositionableObject *m_clubPanel = nullptr;
    CCannedChatChoices *m_chatPicker = nullptr; // child of the top layer while it lives
    std::array<CCannedChatMessageDisplay *, 2> m_chatBubbles {}; // children of the top layer, by player
    std::string m_clubNextEntryText;
    LobbyModuleParts::SCornerButton m_quit;
    // The video panel at the right edge, only when the match's recording waited to be offered.
    LobbyModuleParts::SCornerButton m_video;
    // The video panel's slide-off after a yes; null when none runs.
    std::unique_ptr<CTransition> m_videoSlide;
    // The panel has left (sliding off or hidden): the step's own slides leave it where it is.
    bool m_videoGone = false;
    std::vector<CBaseButton *> m_buttons;

    std::string m_titleText;
    std::array<std::string, 2> m_bubbleTexts;
    std::array<bool, 2> m_answered{};
    std::array<bool, 2> m_shownAnswer{};
    std::int32_t m_bubbleCount = 0;
    eRematchSyncStep m_syncStep = eRematchSyncStep_Answering;
    CMatchData m_readyMatch;
    float m_graceTimer = 0.0f;
    float m_graceDuration = 0.0f;
    float m_slide = 1.0f;
    float m_slideTarget = 0.0f;
    bool m_disconnectLogged = false;
    bool m_reported = false;
    bool m_doublePrizeOffered = false;
    bool m_bonusXpOffered = false;
    bool m_adRewarded = false;
    bool m_adEnded = false;
    bool m_adPending = false;
    std::uint32_t m_phraseDraw = 0;
    std::vector<std::string> m_xpRows;
    // The universal row's category.
    static constexpr std::uint64_t kUniversalRow = 0;
    struct SXPRowValue
    {
        std::uint64_t category = 0;
        const char *label = "";
        std::uint64_t amount = 0;
        float multiplier = 1.0f;
        // Granted afterwards by the bonus offer's advert.
        std::uint64_t granted = 0;
    };
    std::vector<SXPRowValue> m_xpRowValues;
    // The rows' poppers and displays, in the rows' order (in the XP anchor's tree).
    std::vector<CPoppingObject *> m_xpRowPoppers;
    std::vector<CXPDisplayObject *> m_xpRowDisplays;
    bool m_xpPanelShown = true;
    // The bonus offer's advert popped the rows out; its XP has arrived.
    bool m_rowsHiddenForAdvert = false;
    bool m_bonusReceived = false;
};
