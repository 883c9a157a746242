#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/MatchmakingScreenRules.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/AnchoredPosition.h"
#include "Networking/QXAPI/QXLoginEvents.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFlashingButton;
class CLightning;
class CLobbyRules;
class CTextObject;
class SSignInPopupData;
struct RoomInfo;
struct SLobbyScreenData;

// The screen data of the matchmaking screens ("RoomSelectScreen", "VeLOMatchmakingScreen",
// "CustomClubScreen"): what kind of match is wanted and where to go back to.
class SMatchMakingScreenData : public IScreenData
{
public:
    std::int32_t iGameMode = 0;
    // An offline match against the shipped recording (a new player's room) instead of matchmaking.
    bool bPatchMatch = false;
    bool bPrivate = false;
    // Join the private match of the battle code; with no code, wait for a match joined elsewhere (an accepted
    // invitation, the menu's invitation check). The lobby rules are built when the match names its room.
    bool bJoinByCode = false;
    bool bAcceptedInvitation = false;
    // Id of the room in the room list; empty when the screen lets the player choose.
    std::string sRoomID;
    bool bWatchedAd = false;
    bool bUsedEntryTicket = false;
    std::string sBackScreen = "MainMenuScreen";
    std::int32_t iRoomIndex = 0;
    std::string sRoomName;
    std::int32_t iEntryCost = 0;
    // The battle code of the private match to join.
    std::string sBattleCode;
    // A private match the player joined or an invitation accepted: the match id, the room's CRC, the other
    // player's statistics and the accepted invitation.
    std::string sMatchID;
    std::uint32_t iRoomCRC = 0;
    SPlayerStats opponentStats;
    CPrivateMatchInvite invite;
    // A tournament's match (valid): the tournament service starts its matchmaking, the screen only waits.
    Tournament::STournamentData tournament;
    SCustomClubAdvancedRules advancedRules;
};

// The waiting screen between choosing a room and the lobby: a red tab with a spinner and a status text that
// follows the matchmaking manager, under lightning, with "BACK" in the lower left corner. It asks the manager
// for a quick match, a new private match or a private match by code, turns the manager's failures into
// alerts or retries, and once a match is ready slides out and opens "LobbyScreen". Training and sandbox
// lobbies are built at once. Backing out returns to the screen that opened it. Main thread only.
class CVeLOMatchmakingScreen : public CZorbsBaseScreen,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>,
                               public CObserver<MatchmakingEvents::CMatchReadyEvent>,
                               public CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>,
                               public CObserver<MatchmakingEvents::CMatchmakingErrorEvent>,
                               public CObserver<MatchmakingEvents::CMatchmakingVersionMismatchEvent>,
                               public CObserver<MatchmakingEvents::CSKUMismatchEvent>,
                               public CObserver<MatchmakingEvents::CInvalidMatchEvent>,
                               public CObserver<MatchmakingEvents::CMatchFullEvent>,
                               public CObserver<MatchmakingEvents::CMatchDoesNotExist>,
                               public CObserver<LoginCompleted>,
                               public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kName = "VeLOMatchmakingScreen";
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kSlideDelay = 0.05f;
    // The glow behind the tab, once in view.
    static constexpr float kGlowAlpha = 0.25f;
    // The longest the outro waits for the relay before it gives up with "CONNECTION ISSUE".
    static constexpr float kRelayWaitSeconds = 20.0f;
    static constexpr const char *kWiFiHintText = "Connect to a Wi-Fi network\nfor best experience.";
    // While a search runs a rewarded-ad prompt waits for the battle; a search cancelled or failed clears it.
    static constexpr int kSearchAdPromptState = 5;
    // The sign-in prompt of a private match while the account session is not open.
    static constexpr const char *kSignInPopupName = "SignInPopup";
    static constexpr const char *kSignInTitle = "SIGN IN";
    static constexpr const char *kSignInButtonText = "SIGN IN";
    static constexpr const char *kSignInText =
        "To invite friends to private matches, you'll need to sign in to Tavrock.\n\nIt only takes a moment and also "
        "backs up your data and unlocks weekly leaderboards!";
    static constexpr const char *kSignInOrigin = "InviteFriends";
    static constexpr const char *kServerIdPrefix = "Server ID: ";

    enum eScreenState : std::int32_t
    {
        eState_Intro = 0,
        eState_Waiting = 1,
        eState_Outro = 2,
        eState_ButtonFlash = 3,
        eState_Popup = 4,
    };

    explicit CVeLOMatchmakingScreen(CGameSystemPointers *bundle);
    ~CVeLOMatchmakingScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // The opponent went before the lobby: a quick match searches again, a private one says so.
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CPrivateMatchCreatedEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchmakingErrorEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchmakingVersionMismatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CSKUMismatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CInvalidMatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchFullEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchDoesNotExist *event, bool &stop) override;
    // A login that opened the session closes the sign-in prompt and resumes the search; a switched user also
    // goes back to the main menu.
    void HandleEvent(LoginCompleted *event, bool &stop) override;
    // The back button and the Wi-Fi hint keep their corners.
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    // The buttons' and popups' answers by name.
    void HandleButton(const std::string &name);

    eScreenState GetScreenState() const { return m_state; }
    NMatchmakingScreen::eMatchmakingKind GetKind() const { return m_kind; }
    // The copy of the screen data the screen was opened with.
    const SMatchMakingScreenData &GetMatchData() const { return m_data; }
    const SLobbyScreenData *GetPendingLobbyData() const { return m_pendingLobby.get(); }
    const std::vector<std::string> &GetMapNames() const { return m_mapNames; }
    // The last error shown; eError_Generic before any.
    NMatchmakingScreen::eMatchmakingError GetLastError() const { return m_lastError; }
    bool HasShownError() const { return m_errorShown; }
    // The blueprint of the last request sent to the manager.
    const CMatchmakingBlueprint &GetLastBlueprint() const { return m_lastBlueprint; }
    std::int32_t GetRequestCount() const { return m_requests; }
    CFlashingButton *GetBackButton() const { return m_backButton; }
    CTextObject *GetWiFiHint() const { return m_wifiHint; }
    // The pseudo-random map choice draws from this seeded generator (tests reseed it).
    static void SeedMapChoice(std::uint32_t seed);

private:
    void BuildVisuals();
    // The back button and the Wi-Fi hint at their anchored corners.
    void PlaceCorners();
    // A private match needs the account session: without it the sign-in prompt opens (once); true when the
    // session was not open.
    bool PromptSignIn();
    void CloseSignInPopup();
    // The prompt's sign-in button: offline the connection alert, else the account sign-in starts.
    void StartSignIn();
    void SetAdPromptState(int state);
    void ProcessWaiting();
    void ProcessTransition(float dt);
    void UpdateStatusText();
    void LookForQuickMatch();
    void RequestPrivateMatch();
    void JoinMatch();
    // The room of the room index; null outside the list.
    const RoomInfo *Room() const;
    CMatchmakingBlueprint RoomBlueprint() const;
    std::string SelectMap() const;
    // The map of a patch match: the patch map or the recorded opponent's, else a map of the room.
    std::string PatchMap() const;
    void BuildRules(std::int32_t gameMode, std::int32_t roomIndex, bool privateMatch);
    void ShowError(NMatchmakingScreen::eMatchmakingError error);
    void ShowFailure(NMatchmakingScreen::eMatchmakingFailure failure, const std::string &local = std::string(),
                     const std::string &remote = std::string());
    void CancelMatchmaking();
    void StartOutro();
    // The outro has ended: the lobby once the relay is up (given up after the deadline), or the way back.
    void FinishOutro(float dt);
    void GoBack();
    void OpenLobby();
    std::int32_t ManagerState() const;
    // A matchmaking answer came: the next timed wait starts from the stored time without growing it.
    void ClearWaitEscalation();
    bool Connected() const;
    // The short id of the relay the network queue reaches.
    std::string RelayServerId() const;

    SMatchMakingScreenData m_data;
    eScreenState m_state = eState_Intro;
    NMatchmakingScreen::eMatchmakingKind m_kind = NMatchmakingScreen::eKind_QuickMatch;
    std::unique_ptr<CLobbyRules> m_rules;
    std::vector<std::string> m_mapNames;
    std::unique_ptr<SLobbyScreenData> m_pendingLobby;
    CMatchmakingBlueprint m_lastBlueprint;
    std::int32_t m_requests = 0;
    NMatchmakingScreen::eMatchmakingError m_lastError = NMatchmakingScreen::eError_Generic;
    bool m_errorShown = false;
    bool m_connectionGuard = false;
    bool m_matchFound = false;
    bool m_quit = false;
    bool m_lobbyOpened = false;
    // The sign-in prompt made the popup state; a login that opens the session resumes the search.
    bool m_signInPrompted = false;
    // The prompt's record, kept while the prompt may read it.
    std::unique_ptr<SSignInPopupData> m_signInData;
    std::int64_t m_startTime = 0;
    // The slide: its value runs 0 to 1 in the intro and back in the outro.
    float m_slide = 0.0f;
    float m_slideClock = 0.0f;
    float m_relayWait = 0.0f;

    CBasePositionableObject m_root;
    CBasePositionableObject *m_content = nullptr;
    CBasePositionableObject *m_backGroup = nullptr;
    CBasePositionableObject *m_glow = nullptr;
    CFlashingButton *m_backButton = nullptr;
    std::vector<CLightning *> m_lightning;
    CTextObject *m_statusText = nullptr;
    CTextObject *m_wifiHint = nullptr;
    SAnchoredPosition m_backPosition;
    SAnchoredPosition m_hintPosition;
    CPendingFlashClick m_pending;
};
