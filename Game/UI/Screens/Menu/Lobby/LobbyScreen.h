#pragma once

#include "Game/Definitions/Data/PlayerStatsRecord.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/ShareInfo.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

class CLoc;
class CLobbyEntryLedger;
class CLobbyNetHandler;
class CLobbyRules;
class CSprite;
class CTextObject;
struct SRuleSetInfo;
struct SLobbyData;

// Where a lobby that did not enter its match sends the player.
struct SLobbyLeaveRoute
{
    // Open the main menu behind the loading screen (else change the open menu's state).
    bool openMenu = false;
    std::int32_t menuState = 0;
    std::string subScreen; // empty: none
    // The open menu shows the player's statistics overlay and purchase buttons again.
    bool showOverlay = false;
};

// What the route is decided from.
struct SLobbyLeaveFacts
{
    bool menuOpen = false;
    bool postMatch = false;
    bool isPrivate = false;
    bool localIsGuest = false;
    std::int32_t gameMode = 0;
    bool validTournament = false;
    // The room list offers exactly one room for the game mode, and it costs nothing to enter.
    bool singleFreeRoom = false;
};

// The pre-match lobby: runs the lobby's steps one after the other over its own copy of the match's room, keeps
// the opponent's lobby in step through the network handler, shows the lobby's texts on four layers that slide
// in from the screen edges, and when the steps end enters the match or leaves. Main thread only.
class CLobbyScreen : public CZorbsBaseScreen, public ILobbyScreenServices
{
public:
    static constexpr const char *kName = "LobbyScreen";

    explicit CLobbyScreen(CGameSystemPointers *bundle);
    ~CLobbyScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void OnAppEnterBackground() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // ILobbyScreenServices
    bool IsLobbyEnding() const override { return m_lobbyEnding; }
    void SetLobbyEnding(bool ending) override { m_lobbyEnding = ending; }
    bool ShowQuitAlert(const std::string &title, const std::string &text, bool showServerId) override;
    bool ShowDisconnectAlert(const std::string &title, const std::string &text, bool showServerId) override;
    std::int32_t GetAvailableEnergy() const override;
    bool EnterLobby() override;
    void ApplyEarlyEnd(bool opponentLeft) override;
    void ShowQuitConfirmation() override;
    void ShowInfoAlert(const std::string &title, const std::string &text, const std::string &tag) override;
    void ShowRewardAlert(const std::string &title, const std::string &text, const std::string &tag,
                         std::uint64_t medallions) override;
    void ShowPrivateGameInviteScreen() override;
    void ShowRuleSetPopup() override;
    void ShowBuyOneUseTowerPopup(std::uint64_t towerType) override;
    void ClosePopups() override;
    CLobbyRules *ApplyHostRoom(CBasePositionableObject *titleText) override;
    void LogLobbyDisconnect(const std::string &reason) override;
    IButtonDelegate *GetButtonDelegate() override { return this; }
    void AddModuleButton(CBaseButton *button) override { AddButton(button); }
    void RemoveModuleButton(CBaseButton *button) override { RemoveButton(button); }
    void ProcessModuleButtons(const GameTime &time) override;
    void RegisterLobbyText(const std::string &name, CTextObject *text) override { RegisterText(name, text); }
    void UnregisterLobbyText(const std::string &name, const CTextObject *text) override
    {
        if (FindText(name) == text)
            UnregisterText(name);
    }
    void ShowReportPlayerScreen() override;
    void ShowPlayerStats(std::int32_t player) override;
    void ShowClubJoinPopup() override;
    void ShowSharePopup() override;
    void ShowCellularDataWarning() override;
    void ShowVideoSharePopup() override;
    void ShowBonusXpAdPopup(const BonusXpAdPopupScreenData &offer) override;
    std::int32_t GetMatchmakingState() const override;
    bool RematchCreate() override;
    bool RematchJoin(const std::string &matchId) override;
    CBattleCardDeckScreen *OpenDeckScreen(const SBattleCardDeckScreenData &data) override;
    bool HoldsDeckScreen(const CBattleCardDeckScreen *deck) const override;
    void CloseDeckScreen(CBattleCardDeckScreen *deck) override;
    bool SpendEnergy(std::int32_t amount, const std::string &reason, bool refundable) override;
    void RefundLobbyEnergy(const std::string &reason) override;
    void ShowPowerSelectPopup(std::uint64_t category) override;
    void ShowPowerInfoPopup(std::uint64_t power) override;
    void ShowFeatureIntro(const std::string &feature, std::uint32_t titleId, std::uint32_t textId) override;
    void StartRecording() override;
    void StopRecording() override;

    // The quit confirmation's text: the medallions paid in once past the wait (with an entry cost), else the
    // energy it costs (with a quit cost), else the plain question. Formatted through the checked formatter.
    static std::string QuitConfirmationText(const CLoc *loc, std::int32_t lobbyState, std::int32_t entryCost,
                                            std::int32_t costToQuit);
    static SLobbyLeaveRoute LeaveRoute(const SLobbyLeaveFacts &facts);
    // The local player's statistics as the stats popup shows them in the lobby: a provisional loss booked at
    // the entry (taken back when the match is played or ends early) is not counted.
    // What a replay shared from the lobby carries: the match, its map, the room's game mode, the rule set's
    // icon (its display icon, else its first rule's), the tournament and both players' names and towers.
    static SShareInfo ShareInfoFor(const SLobbyData &lobby, const RoomInfo &room, const SRuleSetInfo *rules);
    static SPlayerStats StatsWithoutProvisionalLoss(SPlayerStats stats, bool lossBooked, std::int32_t gameMode,
                                                    bool tournament);
    // A private host invites a player (the invite screen calls it): the matchmaking manager sends the room's
    // invitation to the player's ids, and a named invitee is confirmed with an information alert. Nothing while
    // the offline debug flag is set.
    void InvitePlayer(const std::string &inviteeID, const std::string &inviteeName,
                      const std::vector<std::string> &otherIDs);
    // The private room's code shown to the host: the match code, else the match id.
    std::string BattleCode() const;
    // The flashing button whose press waits for its flash to end; null when none.
    CFlashingButton *GetPendingButton() const { return m_pending.GetButton(); }

    const SLobbyData *GetLobbyData() const { return m_lobbyData.get(); }
    CLobbyModule *GetModule() const { return m_module.get(); }
    CLobbyNetHandler *GetNetHandler() const { return m_netHandler.get(); }
    const RoomInfo &GetRoom() const { return m_room; }
    // Set once the steps have ended: the match was entered or the lobby left.
    bool HasFinished() const { return m_finished; }

private:
    void BuildLayers();
    // The extra object (may be null) is adopted by the alert.
    void ShowAlert(const std::string &title, const std::string &text, const std::string &suffix, bool delegate = true,
                   float priority = -10.0f, CSprite *extra = nullptr);
    void HandleButton(CBaseButton *button);
    void AddPopup(const char *name, IScreenData *data, float priority);
    bool HasChild(const char *name) const;
    void Finish(eLobbyState lastState);
    void LeaveLobby();

    SLobbyScreenData m_screenData;
    RoomInfo m_room; // the lobby's own copy: a custom room's host data changes it
    std::unique_ptr<SLobbyData> m_lobbyData;
    std::unique_ptr<CLobbyRules> m_rules;
    std::unique_ptr<CLobbyNetHandler> m_netHandler;
    std::mt19937 m_random; // the ledger's draws, seeded from the match id
    std::unique_ptr<CLobbyEntryLedger> m_ledger;
    std::unique_ptr<CLobbyModule> m_module;
    SLobbyModuleData m_moduleData;
    std::unique_ptr<CBasePositionableObject> m_root; // owns the layers and their widgets
    CPendingFlashClick m_pending;
    bool m_lobbyEnding = false;
    bool m_finished = false;
};
