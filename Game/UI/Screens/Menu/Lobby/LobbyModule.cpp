/*
 * Runs the lobby as a chain of modules, each holding its own state and the state to request next.
 * CreateNextModule resolves that request to a module kind, skipping steps the room or rules do not
 * need, and builds the module with its own follow-up state. The shared steps for quitting, losing
 * the opponent, charging the entry and showing the opponent's card also live here. They work on
 * the one SLobbyData that the module data points to, and redirect the chain by changing
 * m_nextLobbyState before the module exits.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_BackOut.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_EditDeck.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_MapRandomise.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_MapSelect.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_PayIn.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_PayOut.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Reconnect.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Rematch.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Setup.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_TowerSelect.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_WaitForOpponent.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

namespace
{
// Tournament map state "ended early" and the results of a forfeit.
constexpr Tournament::EMatchupState::Enum kTournamentMapEnded = Tournament::EMatchupState::TMS_Complete;
constexpr Tournament::EResult::Enum kTournamentLocalWin = Tournament::EResult::TR_WIN;
constexpr Tournament::EResult::Enum kTournamentLocalLoss = Tournament::EResult::TR_LOSS;
// The game-finished message's mode: sent, then the connection closes.
constexpr std::int32_t kGameFinishedThenClose = 1;

// Without rules the defaults apply. They are static because the function returns a reference that
// must outlive the call.
const SLobbyRulesInfo &RulesOf(const SLobbyModuleData &data)
{
    static const SLobbyRulesInfo defaults;
    return data.lobbyRules != nullptr ? data.lobbyRules->m_values : defaults;
}

// No room counts as a payout and entry cost of 0, which makes NextLobbyState skip the paying
// modules.
std::int32_t RoomPayout(const SLobbyModuleData &data) { return data.room != nullptr ? data.room->payout : 0; }
std::int32_t RoomEntryCost(const SLobbyModuleData &data) { return data.room != nullptr ? data.room->entryCost : 0; }

bool LobbyEnding(const SLobbyModuleData &data)
{
    return data.lobbyScreen != nullptr && data.lobbyScreen->IsLobbyEnding();
}

// The next state of each kind's module (kinds 0 to 10).
eLobbyState NextStateOf(eLobbyModuleKind kind, eLobbyState current, const SLobbyModuleData &data)
{
    const bool postMatch = data.lobbyData != nullptr && data.lobbyData->postMatch;
    switch (kind)
    {
    case eLobbyModuleKind_Setup:
        return eLobbyState_WaitForOpponent;
    case eLobbyModuleKind_WaitForOpponent:
        return eLobbyState_PayOut;
    case eLobbyModuleKind_PayOut:
        // This is a request, not a final choice: NextLobbyState still skips the rematch when the
        // rules do not allow one.
        return postMatch ? eLobbyState_Rematch : eLobbyState_Leave;
    case eLobbyModuleKind_Rematch:
        return eLobbyState_WaitForOpponent;
    case eLobbyModuleKind_PayIn:
        return eLobbyState_Map;
    case eLobbyModuleKind_MapSelect:
        // A sandbox room goes from the map straight to the start, without a loadout step.
        return data.room != nullptr && data.room->gameMode == eGameModes_Sandbox ? eLobbyState_StartGame
                                                                                 : eLobbyState_Loadout;
    case eLobbyModuleKind_MapRandomise:
        return eLobbyState_Loadout;
    case eLobbyModuleKind_TowerSelect:
    case eLobbyModuleKind_EditDeck:
        return eLobbyState_StartGame;
    case eLobbyModuleKind_BackOut:
        return eLobbyState_None;
    case eLobbyModuleKind_Reconnect:
        // Reconnecting leads back to the state it interrupted. A module in eLobbyState_Map that
        // drops out gets a reconnect module whose next state is eLobbyState_Map again.
        return current;
    case eLobbyModuleKind_None:
        break;
    }
    return eLobbyState_None;
}
} // namespace

// lobbyState is the state that was requested, which may differ from the module's kind: a PayOut
// request that falls through to a rematch builds a rematch module whose state is still PayOut.
CLobbyModule::CLobbyModule(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data)
      : m_lobbyState(lobbyState), m_nextLobbyState(nextLobbyState), m_data(data)
{
}

// Unregisters exactly the pairs that RegisterOwnText recorded. The lobby screen must therefore
// still exist when a module is destroyed.
CLobbyModule::~CLobbyModule()
{
    if (m_data.lobbyScreen != nullptr)
        for (const auto &[name, text] : m_ownTexts)
            m_data.lobbyScreen->UnregisterLobbyText(name, text);
}

void CLobbyModule::RegisterOwnText(const std::string &name, CTextObject *text)
{
    if (m_data.lobbyScreen == nullptr || text == nullptr)
        return;
    m_data.lobbyScreen->RegisterLobbyText(name, text);
    m_ownTexts.emplace_back(name, text);
}

// Reads m_nextLobbyState at the time of the call, so a quit or a lost connection that changed it
// decides what is built. Returns null when the chain ends.
std::unique_ptr<CLobbyModule> CLobbyModule::CreateNextModule()
{
    return ConstructModule(m_lobbyState, m_nextLobbyState, &m_data);
}

std::unique_ptr<CLobbyModule> CLobbyModule::ConstructModule(eLobbyState current, eLobbyState requested,
                                                            const SLobbyModuleData *data)
{
    // A None request is the normal end of the chain, so it returns before the assertion meant for
    // states without a module.
    if (requested == eLobbyState_None)
        return nullptr;
    const eLobbyModuleKind kind = NextLobbyState(requested, data);
    if (kind == eLobbyModuleKind_None)
    {
        const std::string text = StringHelper::Format("No lobby module found for lobby state: %d", requested);
        QXAssert(false, text.c_str());
        return nullptr;
    }
    return BuildLobbyModule(kind, current, requested, data);
}

// Finds the first module from the requested state onwards that has work to do. Example: PayOut
// requested before a match, lobby not ending, entry cost 500: the payout and rematch tests fail
// and PayIn is chosen. With entry cost 0 it falls on to the map step, where canChooseMap picks
// selection or randomising.
eLobbyModuleKind CLobbyModule::NextLobbyState(eLobbyState requested, const SLobbyModuleData *data)
{
    static const SLobbyModuleData empty;
    const SLobbyModuleData &d = data != nullptr ? *data : empty;
    const bool postMatch = d.lobbyData != nullptr && d.lobbyData->postMatch;
    const SLobbyRulesInfo &rules = RulesOf(d);
    // Each case that does not return falls through to the next state's test.
    switch (requested)
    {
    case eLobbyState_Setup:
        return eLobbyModuleKind_Setup;
    case eLobbyState_WaitForOpponent:
        return eLobbyModuleKind_WaitForOpponent;
    case eLobbyState_PayOut:
        // An ending lobby must be caught first and must not fall through, or it could go on to a
        // rematch or a new entry charge. With a payout of 0 it backs out directly.
        if (LobbyEnding(d))
            return RoomPayout(d) != 0 ? eLobbyModuleKind_PayOut : eLobbyModuleKind_BackOut;
        if (postMatch && RoomPayout(d) != 0)
            return eLobbyModuleKind_PayOut;
        [[fallthrough]];
    case eLobbyState_Rematch:
        if (postMatch && rules.allowRematch)
            return eLobbyModuleKind_Rematch;
        [[fallthrough]];
    case eLobbyState_PayIn:
        if (RoomEntryCost(d) != 0)
            return eLobbyModuleKind_PayIn;
        [[fallthrough]];
    case eLobbyState_Map:
        return rules.canChooseMap ? eLobbyModuleKind_MapSelect : eLobbyModuleKind_MapRandomise;
    case eLobbyState_Loadout:
        // Any loadout type other than "Cards" gets tower selection.
        return rules.loadoutType == "Cards" ? eLobbyModuleKind_EditDeck : eLobbyModuleKind_TowerSelect;
    // Starting the game and leaving use the same module kind. The requested state is handed to the
    // module, so the two cases stay distinguishable.
    case eLobbyState_StartGame:
    case eLobbyState_Leave:
        return eLobbyModuleKind_BackOut;
    case eLobbyState_Reconnect:
        return eLobbyModuleKind_Reconnect;
    case eLobbyState_None:
        break;
    }
    return eLobbyModuleKind_None;
}

std::unique_ptr<CLobbyModule> CLobbyModule::BuildLobbyModule(std::int32_t kind, eLobbyState current,
                                                             eLobbyState requested, const SLobbyModuleData *data)
{
    // The kind arrives as a plain integer, so it is range-checked before the cast. The test relies
    // on Setup being the lowest and Reconnect the highest buildable kind.
    if (kind < eLobbyModuleKind_Setup || kind > eLobbyModuleKind_Reconnect)
        return nullptr;
    // Copies the pointers, not what they point to, so successive modules work on the same lobby
    // data.
    const SLobbyModuleData copy = data != nullptr ? *data : SLobbyModuleData{};
    const auto moduleKind = static_cast<eLobbyModuleKind>(kind);
    const eLobbyState next = NextStateOf(moduleKind, current, copy);
    switch (moduleKind)
    {
    case eLobbyModuleKind_Setup:
        return std::make_unique<CLobbyModule_Setup>(requested, next, copy);
    case eLobbyModuleKind_WaitForOpponent:
        return std::make_unique<CLobbyModule_WaitForOpponent>(requested, next, copy);
    case eLobbyModuleKind_PayOut:
        return std::make_unique<CLobbyModule_PayOut>(requested, next, copy);
    case eLobbyModuleKind_Rematch:
        return std::make_unique<CLobbyModule_Rematch>(requested, next, copy);
    case eLobbyModuleKind_PayIn:
        return std::make_unique<CLobbyModule_PayIn>(requested, next, copy);
    case eLobbyModuleKind_MapSelect:
        return std::make_unique<CLobbyModule_MapSelect>(requested, next, copy);
    case eLobbyModuleKind_MapRandomise:
        return std::make_unique<CLobbyModule_MapRandomise>(requested, next, copy);
    case eLobbyModuleKind_TowerSelect:
        return std::make_unique<CLobbyModule_TowerSelect>(requested, next, copy);
    case eLobbyModuleKind_EditDeck:
        return std::make_unique<CLobbyModule_EditDeck>(requested, next, copy);
    case eLobbyModuleKind_BackOut:
        return std::make_unique<CLobbyModule_BackOut>(requested, next, copy);
    case eLobbyModuleKind_Reconnect:
        return std::make_unique<CLobbyModule_Reconnect>(requested, next, copy);
    case eLobbyModuleKind_None:
        break;
    }
    return nullptr;
}

// True when a private lobby can stay open for someone else: the opponent, in a slot other than 0,
// has left or surrendered and the local player has not quit.
bool CLobbyModule::IsPrivateHostAwaitingNewOpponent() const
{
    const SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr || !lobby->isPrivate || lobby->opponentIndex == 0 || lobby->localPlayerQuit)
        return false;
    // An opponent who never connected is not gone, only awaited, hence the test of
    // opponentWasConnected.
    const bool gone = lobby->opponentWasConnected && !lobby->opponentConnected && !IsInternetSkipSet();
    return gone || lobby->opponentSurrendered;
}

void CLobbyModule::OnQuitConfirmed()
{
    // Must be set before QuitLobby. Otherwise a private host whose opponent had left would have
    // the slot cleared and stay in the lobby instead of leaving.
    if (m_data.lobbyData != nullptr)
        m_data.lobbyData->localPlayerQuit = true;
    QuitLobby(true);
}

// Either reopens a private lobby for a new opponent or settles the lobby and sets the state to
// leave by. With exit false the module keeps running, so the caller can show an alert first.
void CLobbyModule::QuitLobby(bool exit)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr)
        return;
    if (IsPrivateHostAwaitingNewOpponent() && !lobby->postMatch)
    {
        // Nothing is changed yet; the slot is cleared by a later call with exit true.
        if (!exit)
            return;
        // The slot and all three flags are reset together. A flag left over would make the next
        // opponent look gone or surrendered.
        lobby->players[lobby->opponentIndex] = SPlayerMatchInfo();
        lobby->opponentConnected = false;
        lobby->opponentWasConnected = false;
        lobby->opponentSurrendered = false;
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->SetLobbyEnding(false);
        return;
    }
    // If the opponent did not leave, the local player did and loses. Example: local index 0,
    // opponent index 1 and still connected: opponentLeft is false and winnerIndex becomes 1.
    const bool opponentLeft = (lobby->opponentWasConnected && !(lobby->opponentConnected || IsInternetSkipSet())) ||
                              lobby->opponentSurrendered;
    lobby->winnerIndex = opponentLeft ? lobby->LocalIndex() : lobby->opponentIndex;
    m_nextLobbyState = eLobbyState_Leave;
    // Only a charged entry is settled. Clearing the flag afterwards keeps a further call from
    // settling it again, and the payout state replaces Leave.
    if (lobby->entryCharged)
    {
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->ApplyEarlyEnd(opponentLeft);
        lobby->entryCharged = false;
        m_nextLobbyState = eLobbyState_PayOut;
    }
    if (lobby->tournament.IsValid())
    {
        // The answers go unheard: the lobby is closing.
        if (lobby->LocalIndex() == 0)
            Tournament::NotifyMapState(nullptr, 0, lobby->tournament, lobby->matchData.matchId, kTournamentMapEnded);
        Tournament::NotifyMapResult(nullptr, 0, lobby->tournament, lobby->matchData.matchId,
                                    opponentLeft ? kTournamentLocalWin : kTournamentLocalLoss);
    }
    if (m_data.netHandler != nullptr)
        m_data.netHandler->SendGameFinished(kGameFinishedThenClose, opponentLeft);
    if (exit)
        Exit();
}

// Watches for a surrender or lost connection while the module is active before a match with a live
// opponent. The order matters: a surrender ends the lobby even during a reconnect, a disconnect
// without a reconnect ends it otherwise, and what remains leads to the reconnect module.
void CLobbyModule::CheckOpponentPresence()
{
    const SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr || m_status != eLobbyModuleStatus_Active || lobby->postMatch ||
        !RulesOf(m_data).hasLiveOpponent)
        return;
    const bool disconnected = lobby->opponentWasConnected && !lobby->opponentConnected && !IsInternetSkipSet();
    if (lobby->opponentSurrendered)
    {
        // Once the screen reports the lobby as ending, the quit and its alert are not repeated.
        if (!LobbyEnding(m_data))
        {
            QuitLobby(false);
            if (m_data.lobbyScreen != nullptr)
                m_data.lobbyScreen->ShowQuitAlert("OPPONENT QUIT!", "Your opponent has quit", false);
        }
        return;
    }
    // While reconnecting, the connection is expected to be down, so only the surrender test above
    // applies.
    if (m_lobbyState == eLobbyState_Reconnect)
        return;
    if (disconnected && !lobby->opponentReconnecting)
    {
        if (!LobbyEnding(m_data))
        {
            QuitLobby(false);
            if (m_data.lobbyScreen != nullptr)
                m_data.lobbyScreen->ShowDisconnectAlert("OPPONENT DISCONNECTED!", "Your opponent has disconnected",
                                                        true);
        }
        return;
    }
    // Reached when the opponent is trying to come back or the local connection is down. Nothing is
    // settled here, so the entry stays charged and the interrupted state can resume.
    if ((disconnected && lobby->opponentReconnecting) || !(lobby->connected || IsInternetSkipSet()))
    {
        m_nextLobbyState = eLobbyState_Reconnect;
        Exit();
    }
}

void CLobbyModule::SetTextOf(CBasePositionableObject *object, const std::string &text)
{
    // The cast yields null for a null object or one that is not a text, and the call then does
    // nothing.
    if (auto *textObject = dynamic_cast<CTextObject *>(object))
        textObject->SetText(text);
}

// Returns true when the button was handled here. "Quit" only opens the confirmation; the lobby is
// left on "ConfirmYes_Quit".
bool CLobbyModule::HandleQuitButtons(const std::string &name)
{
    if (name == "Quit")
    {
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->ShowQuitConfirmation();
        return true;
    }
    if (name == "ConfirmYes_Quit")
    {
        OnQuitConfirmed();
        return true;
    }
    return false;
}

void CLobbyModule::ProcessScreenButtons(const GameTime &time)
{
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ProcessModuleButtons(time);
}

// Shows the opponent's card once their lobby has loaded, then charges the entry if that is still
// due.
void CLobbyModule::UpdateOpponentPanel()
{
    const SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr)
        return;
    const bool opponentHere = lobby->opponentLobbyLoaded || IsInternetSkipSet();
    if (opponentHere)
    {
        if (auto *card = dynamic_cast<CPlayerCard *>(m_data.playerCards[lobby->opponentIndex]))
        {
            const SPlayerMatchInfo opponent = lobby->players[lobby->opponentIndex];
            const std::int32_t gameMode = m_data.room != nullptr ? m_data.room->gameMode : 0;
            // A hidden card gets the full refresh, with the winner's highlight after a match; a
            // card already shown only has its stats updated.
            if (!card->IsShown())
            {
                const bool highlighted = lobby->postMatch && lobby->winnerIndex == lobby->opponentIndex;
                card->Refresh(nullptr, highlighted, opponent.stats, opponent.decalName, opponent.stats.GuildID, gameMode);
                card->SetShown(true);
            }
            else
                card->UpdateStats(opponent.stats, gameMode);
            card->HideReadyState();
            card->SetWaiting(false);
        }
    }
    // The entry waits for a live opponent to load. Modes without one go on to the charge at once.
    if (!opponentHere && RulesOf(m_data).hasLiveOpponent)
        return;
    // These tests keep repeated updates from charging twice, after the match, or while the lobby
    // is closing.
    if (lobby->postMatch || lobby->entryCharged || m_data.lobbyScreen == nullptr || LobbyEnding(m_data))
        return;
    if (!m_data.lobbyScreen->EnterLobby())
    {
        // Nothing was charged; the player leaves the lobby as for a quit.
        QuitLobby(false);
        m_data.lobbyScreen->ShowQuitAlert("NOT ENOUGH MEDALLIONS", "You need more medallions to enter this room",
                                          false);
    }
}

// Switches the private room between waiting for an opponent and having one. The code panel and the
// copy and invite buttons are usable only while waiting.
void CLobbyModule::ShowPrivateRoomWaiting(bool waiting)
{
    const SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr)
        return;
    if (m_data.codePanel != nullptr && m_data.codeText != nullptr)
    {
        // The short match code when there is one, else the match id.
        const CMatchData &match = lobby->matchData;
        m_data.codeText->SetText(!match.matchName.empty() ? match.matchName : match.matchId);
        m_data.codePanel->SetShown(waiting);
    }
    for (CBaseButton *button : {m_data.copyCodeButton, m_data.inviteButton})
        if (button != nullptr)
            button->SetDisabled(!waiting);
    CBasePositionableObject *card = m_data.playerCards[lobby->opponentIndex];
    CBaseButton *cardButton = m_data.playerCardButtons[lobby->opponentIndex];
    // A live opponent's card is hidden and its button disabled while waiting. Without a live
    // opponent the card's visibility is left alone and its button stays disabled.
    if (RulesOf(m_data).hasLiveOpponent)
    {
        if (card != nullptr)
            card->SetShown(!waiting);
        if (cardButton != nullptr)
            cardButton->SetDisabled(waiting);
    }
    else if (cardButton != nullptr)
        cardButton->SetDisabled(true);
}
