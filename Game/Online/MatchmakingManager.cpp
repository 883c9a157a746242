/*
 * Runs matchmaking as two state slots, a foreground one for the search, join and relay steps and a
 * background one for invitations. Public calls store the blueprint and install a state; Process
 * then asks each slot for its successor and either switches or lets the state work. Both change
 * functions take ownership of the state passed in, replace an unusable request with idle, retire
 * the old state and apply the stored settings to the new one. Retired states stay in a graveyard
 * until the end of Process. Module, blueprint and remembered region belong to the manager and are
 * shared by the states.
 */
#include "Game/Online/MatchmakingManager.h"

#include "Game/Online/Matchmaking/States/CheckForInvitesState.h"
#include "Game/Online/Matchmaking/States/CleanupMatchState.h"
#include "Game/Online/Matchmaking/States/IdleState.h"
#include "Game/Online/Matchmaking/States/InvitePlayerState.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Game/Online/Matchmaking/States/TestInternetAccessState.h"
#include "Game/Online/Matchmaking/States/TimedWaitState.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/SharedConstants.h"

#include <iterator>

namespace
{
// Indexed by the numeric value of eState, so the order must follow the enum, and a new state id
// needs its name at the same place.
const char *const kStateNames[] = {
    "eNone",        "eIdle",          "eTestInternetAccess", "eCheckForInvites",  "eInvitePlayer",
    "eTimedWait",   "eLookUpRegion",  "eFindMatch",          "eJoinMatch",        "eCreateMatch",
    "eConnectToRelay", "eInitialHandshake", "eInGame",       "eCleanupMatch",     "eLeaveMatch",
    "eRemovePlayerFromMatch", "eSpectateWaiting", "eRematchSync", "eUpdateTournament",
};

// The ids only the background runs.
bool IsBackgroundID(CMatchmakingManager::eState id)
{
    // Decides which ids ChangeBackgroundState accepts and, in Process, whether a background
    // state's successor stays in the background or goes to the foreground.
    return id == CMatchmakingManager::eIdle || id == CMatchmakingManager::eCheckForInvites ||
           id == CMatchmakingManager::eInvitePlayer || id == CMatchmakingManager::eCleanupMatch;
}
}

const char *GetMatchmakingStateName(CMatchmakingManager::eState id)
{
    // A negative id turns into a huge unsigned index, so the one comparison covers both ends of
    // the range.
    const auto index = static_cast<size_t>(id);
    return index < std::size(kStateNames) ? kStateNames[index] : "eUnknown";
}

CMatchmakingManager::CMatchmakingManager(std::unique_ptr<QXModuleMatchMaker> module, CEventManager *eventManager,
                                         CDisconnectHelper *disconnectHelper, CPlayerProfileV1 *profile,
                                         CLegacyNetworkQueue *networkQueue)
    : m_module(module ? std::move(module) : std::make_unique<QXModuleMatchMaker>()), m_eventManager(eventManager),
      m_disconnectHelper(disconnectHelper), m_profile(profile), m_networkQueue(networkQueue),
      m_coin(std::random_device()())
{
    // Fills both slots with idle states, so Process has something to run from the first call on.
    ChangeState(eIdle, nullptr);
    ChangeBackgroundState(eIdle, nullptr);
}

CMatchmakingManager::~CMatchmakingManager()
{
    // The states were given raw pointers to the module and the blueprint, so they are destroyed
    // here, while those members still exist.
    m_state.reset();
    m_backgroundState.reset();
    m_graveyard.clear();
}

bool CMatchmakingManager::IsBusy() const
{
    // While this holds, the public calls that test it return without effect; the request is
    // dropped, not queued, and the caller gets no sign of it.
    return m_stateID == eTestInternetAccess || m_stateID == eCleanupMatch;
}

void CMatchmakingManager::Retire(std::unique_ptr<CMatchmakingState> state)
{
    if (!state)
        return;
    // The state is told to retire at once but destroyed only when Process clears the graveyard. If
    // a change is requested from inside one of the state's own callbacks, the object whose code is
    // running therefore still exists.
    state->Retire();
    m_graveyard.push_back(std::move(state));
}

void CMatchmakingManager::ApplySettings(CMatchmakingState &state) const
{
    state.ApplyConfiguration(m_settings);
    state.ApplyRoomConfiguration(m_roomConfiguration);
}

void CMatchmakingManager::ChangeState(eState id, CMatchmakingState *state)
{
    // Takes ownership right away, so the raw pointer must not be used or deleted by the caller
    // after this call.
    std::unique_ptr<CMatchmakingState> next(state);
    // Idle and the internet test can be built here from the manager's own members. Other ids need
    // a state from the caller, as they depend on data such as a match id; without one the request
    // asserts and becomes idle.
    if (!next && id != eIdle && id != eTestInternetAccess)
    {
        QXAssert(false, "pNextState must be valid unless nextState is either eIdle, eTestInternetAccess or eInvitePlayer");
        if (id != eTimedWait && id >= eInvitePlayer)
            QXAssert(false, (std::string("Next state must be specified for ") + GetMatchmakingStateName(id)).c_str());
        // Never an empty state: the foreground rests instead.
        id = eIdle;
    }
    switch (id)
    {
    case eIdle:
        if (!next)
            next = std::make_unique<CIdleState>(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper);
        break;
    case eTestInternetAccess:
        if (!next)
            next = std::make_unique<CTestInternetAccessState>(m_module.get(), m_eventManager, &m_blueprint,
                                                              m_disconnectHelper);
        break;
    case eCheckForInvites:
        if (m_networkQueue != nullptr)
            m_networkQueue->Disconnect(true);
        break;
    case eLookUpRegion:
        if (auto *lookUp = dynamic_cast<CLookUpRegionState *>(next.get()))
        {
            // Hands over the region saved from the previous look-up, so a new search starts from
            // the last known one.
            lookUp->SetRegion(m_region);
            lookUp->Debug_SetRegionOverrideIndex(0);
        }
        break;
    case eConnectToRelay:
        // Needs no null check: a missing state has already been turned into idle above, so this
        // case is reached only with a state present.
        next->SetNetworkQueue(m_networkQueue);
        break;
    case eInitialHandshake:
        if (auto *handshake = dynamic_cast<CInitialHandshakeState *>(next.get()))
        {
            handshake->SetPlayerProfile(m_profile);
            handshake->SetMapCatalog(m_isKnownMap);
        }
        break;
    default:
        break;
    }

    if (m_state)
    {
        // The region must be read while m_stateID still names the old state and m_state still
        // holds it; both are replaced a few lines below.
        if (m_stateID == eLookUpRegion)
        {
            if (const auto *lookUp = dynamic_cast<const CLookUpRegionState *>(m_state.get()))
                m_region = lookUp->GetRegion();
        }
        Retire(std::move(m_state));
    }
    m_state = std::move(next);
    m_stateID = id;
    // Gives the new state the settings stored so far, even if they arrived long before it was
    // created. For a timed wait this first application is also the moment its wait is computed.
    ApplySettings(*m_state);
}

void CMatchmakingManager::ChangeBackgroundState(eState id, CMatchmakingState *state)
{
    std::unique_ptr<CMatchmakingState> next(state);
    // A state passed with an unsupported id is deleted and idle takes the slot, so foreground work
    // cannot run in the background by mistake.
    if (!IsBackgroundID(id))
    {
        QXAssert(false, "Unsupported background state");
        next.reset();
        id = eIdle;
    }
    if (!next)
    {
        if (id == eCheckForInvites)
            QXAssert(false, "Next state must be specified for CheckForInvites");
        else if (id != eIdle)
            QXAssert(false, (std::string("Next state must be specified for ") + GetMatchmakingStateName(id)).c_str());
        id = eIdle;
        next = std::make_unique<CIdleState>(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper);
    }
    // The replacement is ready before the old state is retired. On the first change, made by the
    // constructor, there is no old state and Retire returns at once.
    Retire(std::move(m_backgroundState));
    m_backgroundState = std::move(next);
    m_backgroundID = id;
    ApplySettings(*m_backgroundState);
}

void CMatchmakingManager::Process(const GameTime &gameTime)
{
    if (!m_state)
    {
        QXAssert(false, "m_pState is NULL in MatchmakingManager");
        return;
    }
    if (m_stateID == eNone)
    {
        QXAssert(false, "Current state is set to 'none'");
        return;
    }

    eState nextID = eNone;
    CMatchmakingState *next = nullptr;
    // A successor comes out as a raw pointer and must go directly to ChangeState, which takes it
    // over. A state installed here does its first work in the next Process call, and a stopped
    // state without a successor just stays in its slot.
    if (m_state->GetNextState(nextID, next))
        ChangeState(nextID, next);
    else if (!m_state->IsStopped())
        m_state->Process(gameTime);

    if (m_backgroundState)
    {
        // Runs after the foreground, so a foreground change made here replaces even a state that
        // was installed earlier in the same call.
        if (m_backgroundState->GetNextState(nextID, next))
        {
            if (IsBackgroundID(nextID))
            {
                ChangeBackgroundState(nextID, next);
            }
            else
            {
                // A background state that found foreground work (an accepted invitation, a lost connection)
                // hands it to the foreground and rests.
                ChangeState(nextID, next);
                ChangeBackgroundState(eIdle, nullptr);
            }
        }
        else if (!m_backgroundState->IsStopped())
        {
            m_backgroundState->Process(gameTime);
        }
    }
    // Comes last, when neither slot's code is running from this call any more, so states retired
    // during it can be destroyed.
    m_graveyard.clear();
}

void CMatchmakingManager::FindMatch(const CMatchmakingBlueprint &blueprint)
{
    if (IsBusy())
        return;
    // The states are given a pointer to this member, not to the argument, so the caller's
    // blueprint need not outlive the call.
    m_blueprint = blueprint;
    auto *lookUp = new CLookUpRegionState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper);
    // The lambda captures the manager; this holds because the look-up state is kept in the
    // manager's own slots and destroyed with them at the latest.
    lookUp->SetCoinSource([this] { return static_cast<std::uint32_t>(m_coin()); });
    // The search passes through the wait state even if the wait is 0. The look-up belongs to it
    // until then, and receives its region when ChangeState is called with eLookUpRegion, not here.
    ChangeState(eTimedWait, new CTimedWaitState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper,
                                                eLookUpRegion, lookUp, m_profile));
}

void CMatchmakingManager::CreateMatch(const CMatchmakingBlueprint &blueprint)
{
    if (IsBusy())
        return;
    m_blueprint = blueprint;
    ChangeState(eCreateMatch,
                new CCreateMatchState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper, m_profile));
}

void CMatchmakingManager::JoinMatchById(const std::string &matchID, const CMatchmakingBlueprint &blueprint)
{
    if (IsBusy())
        return;
    m_blueprint = blueprint;
    ChangeState(eJoinMatch,
                new CJoinMatchState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper, matchID));
}

void CMatchmakingManager::JoinMatch(const std::string &matchID, const CMatchmakingBlueprint &blueprint,
                                    const CPrivateMatchInvite &invite)
{
    if (IsBusy())
        return;
    m_blueprint = blueprint;
    ChangeState(eJoinMatch, new CJoinMatchState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper,
                                                matchID, invite));
}

void CMatchmakingManager::InvitePlayer(const CMatchmakingBlueprint &blueprint,
                                       const std::set<std::string> &playerIDs, const std::string &matchID)
{
    if (IsBusy())
        return;
    m_blueprint = blueprint;
    // Room checksum and inviter id come from the blueprint just stored, so the assignment above
    // has to come first. The game version goes along with the invitation.
    auto invite = std::make_shared<CPrivateMatchInvite>();
    invite->matchID = matchID;
    invite->roomCRC = m_blueprint.roomCRC;
    invite->inviterIDs.QXID = m_blueprint.accountUserID;
    invite->providerIDs = playerIDs;
    invite->matchmakingVersion = GetGameVersionString();
    auto *state = new CInvitePlayerState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper,
                                         std::move(invite));
    // Set by hand because ChangeBackgroundState, unlike ChangeState, does no preparation for
    // particular ids. The invitation then runs beside whatever the foreground is doing.
    state->SetNetworkQueue(m_networkQueue);
    ChangeBackgroundState(eInvitePlayer, state);
}

void CMatchmakingManager::CheckForInvites(std::function<void(const std::string &)> callback,
                                          const CMatchmakingBlueprint &blueprint, bool background)
{
    if (IsBusy())
        return;
    // A check already running in the wanted slot goes on undisturbed; the new callback and
    // blueprint are then ignored.
    if (background ? m_backgroundID == eCheckForInvites : m_stateID == eCheckForInvites)
        return;
    m_blueprint = blueprint;
    // The removed invites are kept by the manager and passed by pointer, so the record outlasts a
    // single check state.
    auto *state = new CCheckForInvitesState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper,
                                            m_profile, std::move(callback), &m_removedInvites);
    if (background)
    {
        ChangeBackgroundState(eCheckForInvites, state);
        return;
    }
    ChangeState(eCheckForInvites, state);
    // A foreground check puts the background to rest, which ends a background check and also an
    // invitation still being sent from there. Starting a background check leaves the foreground as
    // it is.
    ChangeBackgroundState(eIdle, nullptr);
}

// Finds the running check in either slot, the background first, and gives null if there is none;
// accepting and declining both rely on it.
CCheckForInvitesState *CMatchmakingManager::FindInviteCheck() const
{
    if (m_backgroundID == eCheckForInvites)
        return dynamic_cast<CCheckForInvitesState *>(m_backgroundState.get());
    if (m_stateID == eCheckForInvites)
        return dynamic_cast<CCheckForInvitesState *>(m_state.get());
    return nullptr;
}

bool CMatchmakingManager::AcceptPrivateInvite(const CPrivateMatchInvite &invite,
                                              const CMatchmakingBlueprint &blueprint)
{
    if (!m_state)
    {
        QXAssert(false, "m_pState is NULL in MatchmakingManager");
        return false;
    }
    CCheckForInvitesState *check = FindInviteCheck();
    if (check == nullptr)
        return false;
    // Stored only once a check has been found, so an accept without one returns false and leaves
    // the current blueprint alone.
    m_blueprint = blueprint;
    return check->AcceptInvite(invite);
}

void CMatchmakingManager::DeclinePrivateInvite(const CPrivateMatchInvite &invite)
{
    if (!m_state)
    {
        QXAssert(false, "m_pState is NULL in MatchmakingManager");
        return;
    }
    if (CCheckForInvitesState *check = FindInviteCheck())
        check->DeclineInvite(invite.matchID);
}

void CMatchmakingManager::CreateTournamentMatch(const CMatchmakingBlueprint &blueprint)
{
    if (IsBusy())
        return;
    m_blueprint = blueprint;
    ChangeState(eCreateMatch,
                new CCreateMatchState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper));
}

void CMatchmakingManager::RematchCreate()
{
    // A rematch reuses the blueprint of the match before and changes only the rematch flag, which
    // stays set until another call stores a new blueprint.
    if (m_stateID != eIdle)
    {
        QXAssert(false, "Unable to rematch outside of eIdle state");
        return;
    }
    m_blueprint.isRematch = true;
    ChangeState(eCreateMatch,
                new CCreateMatchState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper));
}

void CMatchmakingManager::RematchJoin(const std::string &matchID)
{
    if (m_stateID != eIdle)
    {
        QXAssert(false, "Unable to rematch outside of eIdle state");
        return;
    }
    m_blueprint.isRematch = true;
    ChangeState(eJoinMatch,
                new CJoinMatchState(m_module.get(), m_eventManager, &m_blueprint, m_disconnectHelper, matchID));
}

void CMatchmakingManager::SpectateMatch(const std::string &matchID, const std::string &relayAddress, int relayPort,
                                        const std::string &relayProtocol)
{
    // A spectator already has the relay's address, so look-up, creation and joining are skipped.
    // The blueprint is reset to keep an earlier search's data out, and the match gets -1 for game
    // mode and room index.
    m_blueprint = CMatchmakingBlueprint();
    CMatchData match;
    match.matchId = matchID;
    match.matchName = matchID;
    match.playerGlobalId = "SPECTATOR";
    match.isHost = false;
    match.relayAddress = relayAddress;
    match.relayPort = relayPort;
    match.relayProtocol = relayProtocol;
    match.gameMode = -1;
    match.roomIndex = -1;
    ChangeState(eConnectToRelay, new CConnectToRelayState(m_module.get(), m_eventManager, &m_blueprint,
                                                          m_disconnectHelper, match));
}

void CMatchmakingManager::SendMetadata(const std::string &matchID, const std::string &key, const std::string &change)
{
    QXMessageMatchmakingUpdate update;
    update.matchID = matchID;
    update.modify[key] = change;
    // The empty callback means the result is ignored, errors included. Neither state slot is
    // touched, so the counters can be changed while matchmaking is busy.
    m_module->Update(update, [](const QXError *, QXResponseMatchmakingUpdate) {});
}

void CMatchmakingManager::LikeMatch(const std::string &matchID)
{
    // The value is a relative change, so the client need not know the current count; UnlikeMatch
    // sends the opposite step.
    SendMetadata(matchID, "metadata.likes", "inc:1");
}

void CMatchmakingManager::UnlikeMatch(const std::string &matchID)
{
    SendMetadata(matchID, "metadata.likes", "inc:-1");
}

void CMatchmakingManager::ViewMatch(const std::string &matchID)
{
    SendMetadata(matchID, "metadata.views", "inc:1");
}

void CMatchmakingManager::StopInvites()
{
    if (IsBusy())
        return;
    // Both slots are tested, and one that is doing something other than the invite check keeps its
    // state.
    if (m_stateID == eCheckForInvites)
        ChangeState(eIdle, nullptr);
    if (m_backgroundID == eCheckForInvites)
        ChangeBackgroundState(eIdle, nullptr);
}

void CMatchmakingManager::TriggerNextInviteCheck()
{
    if (!m_state)
    {
        QXAssert(false, "m_pState is NULL in MatchmakingManager");
        return;
    }
    if (m_stateID == eCheckForInvites)
        m_state->TriggerAttempt();
    else if (m_backgroundID == eCheckForInvites && m_backgroundState)
        m_backgroundState->TriggerAttempt();
}

void CMatchmakingManager::Reset()
{
    // Has no busy test, so it also interrupts a clean-up and restarts an internet test that is
    // already running.
    ChangeState(eTestInternetAccess, nullptr);
}

void CMatchmakingManager::SetConfiguration(const json_spirit::mObject &settings)
{
    // Stored for states still to come and applied to the foreground at once; a running background
    // state gets the new values at its next change.
    m_settings = settings;
    if (m_state)
        ApplySettings(*m_state);
}

void CMatchmakingManager::SetRoomConfiguration(const json_spirit::mObject &room)
{
    m_roomConfiguration = room;
    if (m_state)
        ApplySettings(*m_state);
}
