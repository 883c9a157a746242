#pragma once

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

class CDisconnectHelper;
class CCheckForInvitesState;
class CEventManager;
class CLegacyNetworkQueue;
class CMatchmakingState;
class CPrivateMatchInvite;
class CPlayerProfileV1;
struct GameTime;

// The one object through which the game asks for online matches. It runs a machine of matchmaking states: one
// foreground state drives the current attempt and one background state runs beside it. A state records its
// successor; the manager installs it in its next Process. Every state has a matchmaker module of its own, whose
// requests end with the state. A replaced state stops observing at once and is deleted after Process, so an
// entry called from inside a state's handler never deletes the running state. Main thread only.
class CMatchmakingManager
{
public:
    // The ids are fixed: states record them.
    enum eState
    {
        eNone = 0,
        eIdle = 1,
        eTestInternetAccess = 2,
        eCheckForInvites = 3,
        eInvitePlayer = 4,
        eTimedWait = 5,
        eLookUpRegion = 6,
        eFindMatch = 7,
        eJoinMatch = 8,
        eCreateMatch = 9,
        eConnectToRelay = 10,
        eInitialHandshake = 11,
        eInGame = 12,
        eCleanupMatch = 13,
        eLeaveMatch = 14,
        eRemovePlayerFromMatch = 15,
        eSpectateWaiting = 16,
        eRematchSync = 17,
        eUpdateTournament = 18,
    };

    // The module is the manager's for the metadata calls (likes, views); the other pointers are not owned and
    // outlive the manager.
    CMatchmakingManager(std::unique_ptr<QXModuleMatchMaker> module, CEventManager *eventManager,
                        CDisconnectHelper *disconnectHelper, CPlayerProfileV1 *profile,
                        CLegacyNetworkQueue *networkQueue);
    virtual ~CMatchmakingManager();
    CMatchmakingManager(const CMatchmakingManager &) = delete;
    CMatchmakingManager &operator=(const CMatchmakingManager &) = delete;

    // The state becomes the manager's. A null state is built here for eIdle and eTestInternetAccess only.
    void ChangeState(eState id, CMatchmakingState *state);
    // A null state is built here for eIdle only; an id the background cannot run falls back to eIdle.
    void ChangeBackgroundState(eState id, CMatchmakingState *state);
    // Once per frame.
    void Process(const GameTime &gameTime);

    // Quick match: a timed wait, then the region look-up. Refused while busy.
    void FindMatch(const CMatchmakingBlueprint &blueprint);
    // Private match by creation. Refused while busy.
    void CreateMatch(const CMatchmakingBlueprint &blueprint);
    // Private match named by a battle code or an invitation. Refused while busy.
    void JoinMatch(const std::string &matchID, const CMatchmakingBlueprint &blueprint,
                   const CPrivateMatchInvite &invite);
    // A tournament's or a rematch's match by its id. Refused while busy.
    void JoinMatchById(const std::string &matchID, const CMatchmakingBlueprint &blueprint);
    // The host of a waiting private match invites players through the background. Refused while busy.
    void InvitePlayer(const CMatchmakingBlueprint &blueprint, const std::set<std::string> &playerIDs,
                      const std::string &matchID);
    // Polls for invitations in the background (flag set) or the foreground, which also rests the background.
    // Refused while busy or when that side already polls.
    void CheckForInvites(std::function<void(const std::string &)> callback, const CMatchmakingBlueprint &blueprint,
                         bool background);
    // The background's invitation check when it polls, else the foreground's. False without one.
    bool AcceptPrivateInvite(const CPrivateMatchInvite &invite, const CMatchmakingBlueprint &blueprint);
    void DeclinePrivateInvite(const CPrivateMatchInvite &invite);
    void CreateTournamentMatch(const CMatchmakingBlueprint &blueprint);
    // Only from eIdle: the last blueprint with its rematch flag set.
    void RematchCreate();
    void RematchJoin(const std::string &matchID);
    // Accepted in every state: the default blueprint, then the relay connection as a spectator.
    void SpectateMatch(const std::string &matchID, const std::string &relayAddress, int relayPort,
                       const std::string &relayProtocol);
    // Metadata counters of a match; the answers are ignored.
    void LikeMatch(const std::string &matchID);
    void UnlikeMatch(const std::string &matchID);
    void ViewMatch(const std::string &matchID);
    // Ends the invitation checks of the foreground and the background. Refused while busy.
    void StopInvites();
    // The running invitation check (the foreground's first) makes its next attempt at once.
    void TriggerNextInviteCheck();
    // Ends whatever the foreground does and starts the internet test.
    void Reset();

    eState GetState() const { return m_stateID; }
    eState GetBackgroundState() const { return m_backgroundID; }
    // While the foreground is eTestInternetAccess or eCleanupMatch.
    bool IsBusy() const;

    // The "matchmaking" section of the settings; applied to the foreground state with the room's override.
    void SetConfiguration(const json_spirit::mObject &settings);
    // The chosen room's "MatchmakingOverride"; its keys win over the section's.
    void SetRoomConfiguration(const json_spirit::mObject &room);
    const json_spirit::mObject &GetRoomConfiguration() const { return m_roomConfiguration; }

    // The maps a peer's handshake may name; without one any plain name is taken.
    void SetMapCatalog(std::function<bool(const std::string &map)> isKnownMap) { m_isKnownMap = std::move(isKnownMap); }

    QXModuleMatchMaker *GetModule() const { return m_module.get(); }
    const CMatchmakingBlueprint &GetBlueprint() const { return m_blueprint; }
    const std::string &GetRegion() const { return m_region; }
    // The current states, for tests and debug views.
    CMatchmakingState *GetForegroundStateObject() const { return m_state.get(); }
    CMatchmakingState *GetBackgroundStateObject() const { return m_backgroundState.get(); }
    const std::deque<std::string> &GetRemovedInvites() const { return m_removedInvites; }

private:
    // The state that answers invitations, null without one.
    CCheckForInvitesState *FindInviteCheck() const;
    // Stops the state's observers and requests now; deletes it after Process.
    void Retire(std::unique_ptr<CMatchmakingState> state);
    void ApplySettings(CMatchmakingState &state) const;
    void SendMetadata(const std::string &matchID, const std::string &key, const std::string &change);

    json_spirit::mObject m_settings;
    json_spirit::mObject m_roomConfiguration;
    std::unique_ptr<QXModuleMatchMaker> m_module;
    CEventManager *m_eventManager;
    CDisconnectHelper *m_disconnectHelper;
    CPlayerProfileV1 *m_profile;
    CLegacyNetworkQueue *m_networkQueue;
    CMatchmakingBlueprint m_blueprint;
    eState m_stateID = eIdle;
    eState m_backgroundID = eIdle;
    // The match ids of the invitations removed so far; a removed invitation that comes back is removed again.
    std::deque<std::string> m_removedInvites;
    std::unique_ptr<CMatchmakingState> m_state;
    std::unique_ptr<CMatchmakingState> m_backgroundState;
    std::string m_region;
    std::function<bool(const std::string &)> m_isKnownMap;
    // The early-create coin of every quick match.
    std::mt19937 m_coin;
    // Replaced states, deleted at the end of Process: their code may still be running when they are replaced.
    std::vector<std::unique_ptr<CMatchmakingState>> m_graveyard;
};

// The name of a state id as the reports give it, e.g. "eLeaveMatch".
const char *GetMatchmakingStateName(CMatchmakingManager::eState id);
