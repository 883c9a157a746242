#pragma once

#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Online/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Online/Matchmaking/States/CreateMatchState.h"
#include "Game/Online/Matchmaking/States/FindMatchState.h"
#include "Game/Online/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Online/Matchmaking/States/JoinMatchState.h"
#include "Game/Online/Matchmaking/States/LookUpRegionState.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"
#include "Game/Online/Matchmaking/States/RematchSyncState.h"
#include "Game/Online/Matchmaking/States/UpdateTournamentState.h"

#include <string>

// The states a matchmaking state may record as successor, for the states and the manager that make them.
