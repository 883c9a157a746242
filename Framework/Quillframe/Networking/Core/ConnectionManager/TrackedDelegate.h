#pragma once

#include "Networking/Core/NetworkTypes.h"

#include <cstdint>

class CConnection;
class IConnectionDelegate;

enum eTrackKind
{
    eTrackKind_Sending = 0,
    eTrackKind_Receiving = 1,
};

// One (connection, delegate) pair that has work of one kind for the connection manager.
struct STrackedDelegate
{
    eTrackKind kind = eTrackKind_Sending;
    // Looked up on first use and kept while the entry lives.
    CConnection *connection = nullptr;
    // Passes that found unsent work since the last completed write.
    uint32_t attempts = 0;
    tConnectionHandle handle = kInvalidConnectionHandle;
    IConnectionDelegate *delegate = nullptr;
    bool writeInFlight = false;
};
