#pragma once

#include <cstdint>
#include <string>

class BonusXpAdPopupScreenData;
class CBaseButton;
class CBattleCardDeckScreen;
class CBasePositionableObject;
class CLobbyRules;
class CTextObject;
class IButtonDelegate;
struct GameTime;
struct SBattleCardDeckScreenData;

// What the lobby's modules ask of the lobby screen that runs them. The screen implements it; tests give their
// own. Main thread only.
class ILobbyScreenServices
{
public:
    virtual ~ILobbyScreenServices() = default;

    // Set once the player confirmed quitting or an opponent alert was shown; cleared only when a private host
    // keeps the room.
    virtual bool IsLobbyEnding() const = 0;
    virtual void SetLobbyEnding(bool ending) = 0;
    // Alerts about the lobby ending: nothing (false) once the lobby is ending; else shown, and the lobby is
    // ending from then on. The quit alert ("_Quit") closes itself; the disconnect alert is tagged "_DC".
    virtual bool ShowQuitAlert(const std::string &title, const std::string &text, bool showServerId) = 0;
    virtual bool ShowDisconnectAlert(const std::string &title, const std::string &text, bool showServerId) = 0;
    // The energy the lobby shows: the profile's, less what the lobby holds back.
    virtual std::int32_t GetAvailableEnergy() const = 0;
    // The entry ledger: charge the entry once, settle an early end.
    // False when the player cannot pay the room's medallion entry: nothing is charged then.
    virtual bool EnterLobby() = 0;
    virtual void ApplyEarlyEnd(bool opponentLeft) = 0;

    // The quit confirmation ("ConfirmYes_Quit" / "ConfirmNo_Quit"), answered to the screen's button delegate.
    virtual void ShowQuitConfirmation() = 0;
    // An alert that does not end the lobby; its button is "AlertOk" + tag.
    virtual void ShowInfoAlert(const std::string &title, const std::string &text, const std::string &tag) = 0;
    // An information alert that also shows the medallions earned ("You Earned:" beside the medal).
    virtual void ShowRewardAlert(const std::string &title, const std::string &text, const std::string &tag,
                                 std::uint64_t /*medallions*/)
    {
        ShowInfoAlert(title, text, tag);
    }
    virtual void ShowPrivateGameInviteScreen() = 0;
    // The statistics of player 0 or 1 (pressed on a player card); nothing until the lobby shows them.
    virtual void ShowPlayerStats(std::int32_t /*player*/) {}
    virtual void ShowRuleSetPopup() = 0;
    // The one-use tower purchase popup for that tower type over the currency overlay; nothing where the lobby
    // cannot show it.
    virtual void ShowBuyOneUseTowerPopup(std::uint64_t /*towerType*/) {}
    virtual void ClosePopups() = 0;
    // A custom room's guest got the host's room: the rules, the title and the local power loadout follow it.
    // The new rules (owned by the screen), or null when they stay.
    virtual CLobbyRules *ApplyHostRoom(CBasePositionableObject *titleText) = 0;
    // The analytics event "lobbyDisconnect" with the connection's average latency and the reason.
    virtual void LogLobbyDisconnect(const std::string &reason) = 0;
    // The delegate the modules' buttons report to, and the pass that runs every button registered with it.
    virtual IButtonDelegate *GetButtonDelegate() = 0;
    // A module's button joins (or leaves) the screen's buttons; the module keeps owning it.
    virtual void AddModuleButton(CBaseButton *button) = 0;
    virtual void RemoveModuleButton(CBaseButton *button) = 0;
    virtual void ProcessModuleButtons(const GameTime &time) = 0;
    // A lobby text that tools and tests read by name; the widget tree keeps owning it.
    virtual void RegisterLobbyText(const std::string &name, CTextObject *text) = 0;
    // The name is forgotten when it still names that text (a step deleting its widget).
    virtual void UnregisterLobbyText(const std::string &name, const CTextObject *text) = 0;

    // After a match: the report-player popup about the opponent and the replay share popup; their answers come
    // back to the button delegate. Nothing where the lobby cannot show them.
    virtual void ShowReportPlayerScreen() {}
    virtual void ShowSharePopup() {}
    // The question before a video is shared off Wi-Fi (its yes is "ConfirmYes_Recording"), and the video-sharing
    // popup on the last recording.
    virtual void ShowCellularDataWarning() {}
    virtual void ShowVideoSharePopup() {}
    // The club's offer ("ClubJoinPopup"), for a club room's rematch.
    virtual void ShowClubJoinPopup() {}
    // The offer of bonus XP for watching an advert ("BonusXpAdPopupScreen"); nothing where the lobby cannot
    // show it.
    virtual void ShowBonusXpAdPopup(const BonusXpAdPopupScreenData & /*offer*/) {}
    // The matchmaking manager's state id (1 idle, 12 in game; -1 without one) and its rematch requests, taken
    // only while idle (false otherwise).
    virtual std::int32_t GetMatchmakingState() const { return -1; }
    virtual bool RematchCreate() { return false; }
    virtual bool RematchJoin(const std::string & /*matchId*/) { return false; }

    // The card step's deck screen, opened as a child of the lobby screen with the data (null where the lobby
    // cannot show it); held while it is a child not asked to close; closed only while held.
    virtual CBattleCardDeckScreen *OpenDeckScreen(const SBattleCardDeckScreenData & /*data*/) { return nullptr; }
    virtual bool HoldsDeckScreen(const CBattleCardDeckScreen * /*deck*/) const { return false; }
    virtual void CloseDeckScreen(CBattleCardDeckScreen * /*deck*/) {}
    // Lobby actions paid in energy: refused (false) above the available energy; refundable spending comes back
    // with RefundLobbyEnergy when the step is left backwards.
    virtual bool SpendEnergy(std::int32_t /*amount*/, const std::string & /*reason*/, bool /*refundable*/)
    {
        return false;
    }
    virtual void RefundLobbyEnergy(const std::string & /*reason*/) {}
    // The loadout's power popups: the choice for a category ("PowerSelectPopup"), or the information about a
    // power that cannot be changed ("PowerInfoPopup").
    virtual void ShowPowerSelectPopup(std::uint64_t /*category*/) {}
    virtual void ShowPowerInfoPopup(std::uint64_t /*power*/) {}
    // A one-time introduction of a feature (localised title and text ids): shown only while the profile lists
    // the feature as not seen; its OK marks it seen.
    virtual void ShowFeatureIntro(const std::string & /*feature*/, std::uint32_t /*titleId*/, std::uint32_t /*textId*/) {}
    // The loadout's record button: a recording of the coming match starts only when the room records games,
    // the device can record and the player allows it (music pauses meanwhile); stopping resumes the music.
    virtual void StartRecording() {}
    virtual void StopRecording() {}
};
