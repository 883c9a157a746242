#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

class CBaseButton;
class CBasePositionableObject;
class CGameSystemPointers;
class CLobbyNetHandler;
class CLobbyRules;
class CTextObject;
class ILobbyScreenServices;
struct GameTime;
struct RoomInfo;
struct SLobbyData;

// The lobby step asked for; SLobbyData::SetLobbyState accepts 0 to 9.
enum eLobbyState : std::int32_t
{
    eLobbyState_None = -1, // the lobby ends
    eLobbyState_Setup = 0,
    eLobbyState_WaitForOpponent = 1,
    eLobbyState_PayOut = 2,
    eLobbyState_Rematch = 3,
    eLobbyState_PayIn = 4,
    eLobbyState_Map = 5,
    eLobbyState_Loadout = 6,
    eLobbyState_StartGame = 7,
    eLobbyState_Leave = 8,
    eLobbyState_Reconnect = 9,
};

enum eLobbyModuleStatus : std::int32_t
{
    eLobbyModuleStatus_Done = 0, // not entered yet, or finished: replaced after its Process
    eLobbyModuleStatus_Entering = 1,
    eLobbyModuleStatus_Active = 2, // only now input, buttons, the back button and opponent checks are handled
    eLobbyModuleStatus_Exiting = 3,
};

// The module class a requested state resolves to.
enum eLobbyModuleKind : std::int32_t
{
    eLobbyModuleKind_None = -1,
    eLobbyModuleKind_Setup = 0,
    eLobbyModuleKind_WaitForOpponent = 1,
    eLobbyModuleKind_PayOut = 2,
    eLobbyModuleKind_Rematch = 3,
    eLobbyModuleKind_PayIn = 4,
    eLobbyModuleKind_MapSelect = 5,
    eLobbyModuleKind_MapRandomise = 6,
    eLobbyModuleKind_TowerSelect = 7,
    eLobbyModuleKind_EditDeck = 8,
    eLobbyModuleKind_BackOut = 9,
    eLobbyModuleKind_Reconnect = 10,
};

// What every module is handed, by value, and passes on to its successor: a widget one module stores here is
// seen by all later ones. Nothing here is owned: the widgets belong to the lobby screen's widget tree, the
// rest to the lobby screen. The screen fills the first ten; the setup module most widgets.
struct SLobbyModuleData
{
    CGameSystemPointers *pointers = nullptr;
    ILobbyScreenServices *lobbyScreen = nullptr;
    SLobbyData *lobbyData = nullptr;
    CLobbyRules *lobbyRules = nullptr;
    RoomInfo *room = nullptr;
    std::int32_t roomIndex = -1; // the room's index in the room list; -1 for a lobby without a listed room
    CLobbyNetHandler *netHandler = nullptr;
    // Start one screen height above / below, one screen width left (quit) / right (confirm and ready).
    CBasePositionableObject *topLayer = nullptr;
    CBasePositionableObject *bottomLayer = nullptr;
    CBasePositionableObject *leftLayer = nullptr;
    CBasePositionableObject *rightLayer = nullptr;
    CBasePositionableObject *energyDisplay = nullptr;
    CBasePositionableObject *timerText = nullptr;
    CBasePositionableObject *loadingSpinner = nullptr;
    CBasePositionableObject *medallionCup = nullptr; // made on first use by the pay-in or pay-out step
    CBasePositionableObject *medallionCupPopper = nullptr;
    CBasePositionableObject *mapThumbnail = nullptr;
    CBasePositionableObject *mapPanel = nullptr;
    CBasePositionableObject *mapNameText = nullptr;
    CBasePositionableObject *infoText = nullptr;
    CBasePositionableObject *titleText = nullptr;
    CBasePositionableObject *playerStatusTexts[2] = {nullptr, nullptr};
    CBasePositionableObject *playerCards[2] = {nullptr, nullptr}; // the players' cards
    CBaseButton *playerCardButtons[2] = {nullptr, nullptr};       // "Card_0", "Card_1"
    CBasePositionableObject *medallionCounters[2] = {nullptr, nullptr};
    CBasePositionableObject *codePanel = nullptr;
    CTextObject *codeText = nullptr;
    CBaseButton *inviteButton = nullptr;   // "Invite"
    CBaseButton *copyCodeButton = nullptr; // "CopyCodeToClipboard"
    std::mt19937 *random = nullptr;        // the lobby's draws (the random map roll); the screen's generator
};

// One step of the lobby: it animates in, runs until its work is done, animates out and names the state that
// should follow. The lobby screen enters it once, processes it every frame, hands it input only while it is
// Active, and asks it for its successor once it is Done after a Process. Main thread only.
class CLobbyModule
{
public:
    CLobbyModule(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    virtual ~CLobbyModule();
    CLobbyModule(const CLobbyModule &) = delete;
    CLobbyModule &operator=(const CLobbyModule &) = delete;

    // ConstructModule from this module's state to its next one, with its data.
    virtual std::unique_ptr<CLobbyModule> CreateNextModule();
    // A module that does nothing here stays Done and is replaced in the next frame.
    virtual void Enter() {}
    virtual void Exit() {}
    virtual void Process(const GameTime & /*time*/) {}
    virtual void HandleInput(const GameTime & /*time*/) {}
    virtual void HandleButton(CBaseButton * /*button*/) {}
    virtual bool HandleBackButton() { return false; }
    virtual eLobbyModuleKind GetKind() const = 0;

    // Null for eLobbyState_None; null with an assertion for a state no module runs. current is the state of
    // the finishing module (-1 at the start); only the reconnect module keeps it.
    static std::unique_ptr<CLobbyModule> ConstructModule(eLobbyState current, eLobbyState requested,
                                                         const SLobbyModuleData *data);
    // The module kind that runs for a requested state: steps that do not apply to the match fall through to
    // the next state's.
    static eLobbyModuleKind NextLobbyState(eLobbyState requested, const SLobbyModuleData *data);
    // Null for a kind outside 0 to 10.
    static std::unique_ptr<CLobbyModule> BuildLobbyModule(std::int32_t kind, eLobbyState current, eLobbyState requested,
                                                          const SLobbyModuleData *data);

    // A private-room host whose guest is gone (and who did not quit) keeps the room for a new guest.
    bool IsPrivateHostAwaitingNewOpponent() const;
    void OnQuitConfirmed();
    // Ends the lobby early (winner, settlement, tournament reports, the game-finished message), or for a
    // private host waiting for a new guest empties the guest's seat when exit is set.
    void QuitLobby(bool exit);
    // Called from Process while Active: opponent surrendered or gone ends the lobby with one alert; a lost
    // connection (either side, still reconnecting) goes to the reconnect step.
    void CheckOpponentPresence();
    // Called from Process while Active: charges the entry once the opponent's lobby is loaded, or at once
    // without a live opponent.
    void UpdateOpponentPanel();
    // The private room's code panel, invite and copy buttons while waiting for a guest; the opponent's card
    // otherwise (its button stays disabled without a live opponent).
    void ShowPrivateRoomWaiting(bool waiting);

    eLobbyModuleStatus GetStatus() const { return m_status; }
    eLobbyState GetLobbyState() const { return m_lobbyState; }
    eLobbyState GetNextLobbyState() const { return m_nextLobbyState; }
    const SLobbyModuleData &GetData() const { return m_data; }

protected:
    // A text widget of the module data takes the text; any other object is left alone.
    static void SetTextOf(CBasePositionableObject *object, const std::string &text);
    // "Quit" opens the quit confirmation and "ConfirmYes_Quit" confirms it; true when the name was one of them.
    bool HandleQuitButtons(const std::string &name);
    // The input pass of a step whose buttons are the lobby screen's.
    void ProcessScreenButtons(const GameTime &time);
    // A text of a widget this step deletes, read by name until the step goes.
    void RegisterOwnText(const std::string &name, CTextObject *text);

    eLobbyModuleStatus m_status = eLobbyModuleStatus_Done;
    eLobbyState m_lobbyState;
    eLobbyState m_nextLobbyState;
    SLobbyModuleData m_data;

private:
    std::vector<std::pair<std::string, const CTextObject *>> m_ownTexts;
};
