#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Online/Matchmaking/InviteListener.h"
#include "Game/Social/Tournaments/TournamentEvents.h"
#include "Game/UI/Screens/Match/SpectatorHudRules.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBasePositionableObject;
class CCashDisplay;
class CColouredQuad;
class CCompoundSpriteButton;
class CGame;
class CGameScreen;
class CHealthBar;
class CSpriteChangeButton;
class CTextObject;
class CTransitionHelper;
class CValueDisplay;
class SCannedChatScreenData;
class ZorbSpawnQueue;
struct SGameScreenPacket;
struct SSpriteInfo;
namespace NHud
{
class HudEffectDisplay;
}

// What the match screen opens the spectator HUD with; the match screen owns all of it and outlives the HUD.
class SSpectatorHudData : public IScreenData
{
public:
    CGameScreen *gameScreen = nullptr;
    const SGameScreenPacket *packet = nullptr;
    std::array<CGameSystemPointers *, 2> bundles {};
    std::array<CGame *, 2> games {};
};

// The loadout strips' screen data: the match packet, both sides' bundles and games (not owned).
class SSpectatorLoadoutData : public IScreenData
{
public:
    const SGameScreenPacket *packet = nullptr;
    std::array<CGameSystemPointers *, 2> bundles {};
    std::array<CGame *, 2> games {};
    // The union of both boards: left, right, top, bottom.
    std::array<float, 4> area {};
};
using SSpectatorTowerLoadoutData = SSpectatorLoadoutData;
using SSpectatorCardLoadoutData = SSpectatorLoadoutData;

// The HUD over a watched match (a live one or a replay): both players' panels, the round, the clock and the
// length, a column of controls (home, like, restart, speed, play/pause and, where sharing is possible,
// share), the end-of-match banners with a follow button per player, the connection and catching-up signs and
// the central sudden-death text. It opens the loadout strip and the canned chat display. The device layouts
// supply the header and the background. Private-match invitations that arrive while watching are kept: the
// player is asked whether to quit for one, and any exit then goes to the main menu, which presents them. A
// pending tournament game opens its bar over the match.
class CSpectatorHudScreen : public CZorbsBaseScreen,
                            public Invites::Listener,
                            public CObserver<CRoundStartedEvent>,
                            public CObserver<CAddLifeVampireEffect>,
                            public CObserver<CStopSpectatingEvent>,
                            public CObserver<CMoveToMainMenuEvent>,
                            public CObserver<COpenMenuPopupEvent>,
                            public CObserver<MatchmakingEvents::CShowInviteNotificationEvent>,
                            public CObserver<Tournament::PendingMatchupEvent>,
                            public CObserver<CPlayerDisconnectedEvent>,
                            public CObserver<CPlayerReconnectedEvent>,
                            public CObserver<CSpectatorCatchingUpEvent>,
                            public CObserver<CSpectatorCaughtUpEvent>,
                            public CObserver<CShowCountdownEvent>,
                            public CObserver<CSuddenDeathEvent>,
                            public CObserver<CWatchMatchEvent>,
                            public CObserver<COpenClanChatEvent>,
                            public CObserver<CPowerDisplayEvent>
{
public:
    static constexpr const char *kName = "SpectatorHudScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Vorn TV/";
    static constexpr const char *kPopUpFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kPopUpSheet = "in_game_pop_ups";
    // The follow buttons' frames.
    static constexpr const char *kFollowSheet = "lobby_screen";
    static constexpr const char *kQuitButton = "Quit";
    static constexpr const char *kLikeButton = "Like";
    static constexpr const char *kRestartButton = "Restart";
    static constexpr const char *kSpeedButton = "SpeedToggle";
    static constexpr const char *kPlayPauseButton = "PlayPause";
    static constexpr const char *kShareButton = "ShareReplay";
    static constexpr const char *kFollowPrefix = "Follow_";
    static constexpr const char *kQuitSuffix = "_Quit";
    static constexpr const char *kWatchSuffix = "_WatchMatch";
    static constexpr const char *kInviteSuffix = "_Invite";
    static constexpr const char *kMainMenu = "MainMenuScreen";
    static constexpr const char *kTournament = "TournamentScreen";
    // Named texts.
    static constexpr const char *kClockText = "Clock";
    static constexpr const char *kLengthText = "Length";
    static constexpr const char *kRoundText = "Round";
    static constexpr const char *kSpeedText = "Speed";
    static constexpr const char *kCountdownText = "Countdown";
    static constexpr const char *kCentralText = "Central";
    static constexpr const char *kLiveLength = "[LIVE]";
    static constexpr const char *kLargeFont = "verodizu_60_yellow";
    static constexpr const char *kSmallFont = "verodizu_30_yellow_grey_stroke";
    static constexpr float kQuestionPriority = -5.0f;
    static constexpr float kSharePriority = -10.0f;
    static constexpr float kLoadoutPriority = -1.0f;
    static constexpr float kLayerY = 160.0f;

    explicit CSpectatorHudScreen(CGameSystemPointers *bundle);
    ~CSpectatorHudScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    bool HandleBackButton() override;

    void HandleEvent(CRoundStartedEvent *event, bool &stop) override;
    void HandleEvent(CAddLifeVampireEffect *event, bool &stop) override;
    void HandleEvent(CStopSpectatingEvent *event, bool &stop) override;
    void HandleEvent(CMoveToMainMenuEvent *event, bool &stop) override;
    // An invitation's popup request: its match id is kept; nothing opens.
    void HandleEvent(COpenMenuPopupEvent *event, bool &stop) override;
    // An invitation presented at once: the player is asked whether to quit watching for it.
    void HandleEvent(MatchmakingEvents::CShowInviteNotificationEvent *event, bool &stop) override;
    void HandleEvent(Tournament::PendingMatchupEvent *event, bool &stop) override;
    void HandleEvent(CPlayerDisconnectedEvent *event, bool &stop) override;
    void HandleEvent(CPlayerReconnectedEvent *event, bool &stop) override;
    void HandleEvent(CSpectatorCatchingUpEvent *event, bool &stop) override;
    void HandleEvent(CSpectatorCaughtUpEvent *event, bool &stop) override;
    void HandleEvent(CShowCountdownEvent *event, bool &stop) override;
    void HandleEvent(CSuddenDeathEvent *event, bool &stop) override;
    void HandleEvent(CWatchMatchEvent *event, bool &stop) override;
    void HandleEvent(COpenClanChatEvent *event, bool &stop) override;
    void HandleEvent(CPowerDisplayEvent *event, bool &stop) override;
    using Invites::Listener::HandleEvent;

    // ---- Invitations ----
    // None kept and neither a question nor an invitation open over the game.
    bool CanShowInvite() override;
    bool CanShowInviteNotification() override { return true; }
    // Joining or accepting cannot happen while watching; each is reported and does nothing.
    void HandlePrivateMatchJoined(const std::string &matchID, const CMatchmakingBlueprint &blueprint) override;
    void HandlePrivateMatchAccepted(const CPrivateMatchInvite &invite, const CMatchmakingBlueprint &blueprint,
                                    RoomInfo *room) override;
    void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite &invite, Invites::eInviteError error) override;
    const std::vector<std::string> &GetPendingInvites() const { return m_pendingInvites; }

    // ---- Device layouts ----
    virtual void SetupHeader() = 0;
    virtual void SetupBackground(float y) = 0;
    virtual void SetupPlayerPanel(std::int32_t side, float centreX);

    void ShowQuitConfirmation();
    void LeaveSpectating();
    void PausePlayback();
    void ResumePlayback();
    // Commits the wanted like when it differs from the committed one.
    void CommitLike();
    void RefreshFollowButtons();
    void RefreshFollowButton(std::int32_t side);

    bool IsLive() const { return m_live; }
    bool IsPaused() const { return m_paused; }
    bool IsNearEnd() const { return m_nearEnd; }
    const NSpectatorHud::SSpeedToggle &GetSpeed() const { return m_speed; }
    const NSpectatorHud::SLikeState &GetLike() const { return m_like; }
    std::int32_t GetDimCount(std::int32_t side) const { return side == 0 || side == 1 ? m_dim[side] : 0; }
    float GetDimAlpha(std::int32_t side) const;
    std::size_t GetBrokenSignCount(std::int32_t side) const;
    bool HasBanner(std::int32_t side) const { return (side == 0 || side == 1) && m_banners[side] != nullptr; }
    bool IsVictoryBanner(std::int32_t side) const { return (side == 0 || side == 1) && m_victory[side]; }
    std::int32_t GetWinnerShown() const { return m_winnerShown; }
    CSpriteChangeButton *GetFollowButton(std::int32_t side) const
    {
        return side == 0 || side == 1 ? m_followButtons[side] : nullptr;
    }
    CTextObject *GetFollowLabel(std::int32_t side) const
    {
        return side == 0 || side == 1 ? m_followLabels[static_cast<std::size_t>(side)] : nullptr;
    }
    CTextObject *GetCentralText() const { return m_centralText; }
    const std::string &GetCentralFont() const { return m_centralFont; }
    const std::string &GetExitTarget() const { return m_exitTarget; }
    CCompoundSpriteButton *FindColumnButton(const std::string &name) const;
    // Where the layouts hang their header parts.
    CBasePositionableObject *GetRoot() const { return m_root.get(); }
    CBasePositionableObject *GetBackgroundLayer() const { return m_backgroundLayer; }
    const std::array<float, 4> &GetBoard() const { return m_board; }
    std::int32_t GetChampionshipIndex() const { return m_championshipIndex; }
    bool UsesCustomHud() const;
    const SGameScreenPacket *GetPacket() const { return m_data.packet; }

protected:
    // The header parts the base keeps current; a layout sets them in SetupHeader.
    CBasePositionableObject *m_headerContainer = nullptr;
    CTextObject *m_roundLabel = nullptr;
    CTextObject *m_clockLabel = nullptr;
    CTextObject *m_lengthLabel = nullptr;
    CTextObject *MakeText(const std::string &text, const char *font);
    void RegisterHeaderTexts();

private:
    struct SSide
    {
        CBasePositionableObject *panel = nullptr;
        CHealthBar *bar = nullptr;
        CTextObject *name = nullptr;
        CCashDisplay *cash = nullptr;
        ZorbSpawnQueue *queue = nullptr;
    };

    CGameSystemPointers *Side(std::int32_t side) const;
    void BuildButtonColumn(float centreX);
    CCompoundSpriteButton *AddColumnButton(const char *name, const std::string &layout, float y, float scale);
    void ShowAlternate(CCompoundSpriteButton *button, bool alternate, float time = 0.1f);
    void OnSpeedEvent(bool drag);
    void SendSpeed(float factor);
    void OpenQuestion(const std::string &text, const char *suffix);
    bool IsOpenOverGame(const char *name) const;
    void ShowEnd(const CStopSpectatingEvent &event);
    void BuildBanner(std::int32_t side, bool victory, std::uint32_t reason, std::int32_t roundValue, float p, float q);
    void DimSide(std::int32_t side, float duration, float delay, bool force);
    void UndimSide(std::int32_t side, float duration, float delay, bool force);
    void ShowBrokenSign(std::int32_t side);
    void RemoveBrokenSign(std::int32_t side);
    void ToggleFollow(const std::string &buttonName);
    void OpenShare();
    void OpenLoadout();
    void OpenCannedChat();
    void LogLikeEvent(std::int32_t value) const;
    float HalfCentre(std::int32_t side) const;

    SSpectatorHudData m_data;
    std::unique_ptr<CBasePositionableObject> m_root;
    std::unique_ptr<CTransitionHelper> m_transitions;
    std::array<float, 4> m_board {};
    std::int32_t m_championshipIndex = -1;
    std::array<SSide, 2> m_sides {};
    std::array<CColouredQuad *, 2> m_dimOverlays {};
    std::array<std::int32_t, 2> m_dim {};
    std::array<std::int32_t, 2> m_dimGroups {};
    std::array<CBasePositionableObject *, 2> m_brokenSigns {};
    std::array<CBasePositionableObject *, 2> m_banners {};
    std::array<bool, 2> m_victory {};
    std::array<std::int32_t, 2> m_bannerGroups {};
    std::array<CSpriteChangeButton *, 2> m_followButtons {};
    std::array<CTextObject *, 2> m_followLabels {};
    std::array<CBasePositionableObject *, 2> m_catchingUp {};
    std::int32_t m_catchingUpGroup = 0;
    CBasePositionableObject *m_catchingUpLayer = nullptr;
    CBasePositionableObject *m_bannerLayer = nullptr;
    CBasePositionableObject *m_backgroundLayer = nullptr;
    CBasePositionableObject *m_column = nullptr;
    std::vector<CCompoundSpriteButton *> m_columnButtons;
    CValueDisplay *m_speedDisplay = nullptr;
    CTextObject *m_speedText = nullptr;
    CTextObject *m_countdownText = nullptr;
    CTextObject *m_centralText = nullptr;
    std::string m_centralFont;
    std::int32_t m_centralGroup = 0;
    NHud::HudEffectDisplay *m_effects = nullptr;
    NSpectatorHud::SSpeedToggle m_speed;
    NSpectatorHud::SLikeState m_like;
    const float *m_countdown = nullptr;
    float m_flashTimer = -1.0f;
    std::int32_t m_winnerShown = -1;
    std::int32_t m_nextGroup = 100;
    std::string m_exitTarget;
    std::unique_ptr<CWatchMatchEvent> m_deferredWatch;
    CBaseScreen *m_watchQuestion = nullptr;
    // Match ids of the invitations that arrived while watching.
    std::vector<std::string> m_pendingInvites;
    CBaseScreen *m_loadoutParent = nullptr;
    std::unique_ptr<SCannedChatScreenData> m_chatData;
    std::unique_ptr<SSpectatorLoadoutData> m_loadoutData;
    bool m_live = false;
    bool m_nearEnd = false;
    bool m_paused = false;
    bool m_pausedForQuit = false;
    bool m_hasShare = false;
    bool m_leaving = false;
};

// The phone's header and background.
class CSpectatorHudScreen_Phone : public CSpectatorHudScreen
{
public:
    explicit CSpectatorHudScreen_Phone(CGameSystemPointers *bundle) : CSpectatorHudScreen(bundle) {}
    void SetupHeader() override;
    void SetupBackground(float y) override;
};

// The tablet's header and background, with the lower background mirrored.
class CSpectatorHudScreen_Tablet : public CSpectatorHudScreen
{
public:
    explicit CSpectatorHudScreen_Tablet(CGameSystemPointers *bundle);
    ~CSpectatorHudScreen_Tablet() override;
    void SetupHeader() override;
    void SetupBackground(float y) override;
    // Null until the background is built (or without a lower part).
    const SSpriteInfo *GetMirroredLower() const { return m_mirroredLower.get(); }
    // The parts the layout placed, for tests.
    std::array<CBasePositionableObject *, 2> sideParts {};
    std::array<CBasePositionableObject *, 2> bottomParts {};

private:
    std::unique_ptr<SSpriteInfo> m_mirroredLower;
};
