#pragma once

#include "Networking/Core/NetworkTypes.h"
#include "Networking/Core/Transport/TransportInterface.h"

#include <cstdint>

// The connection manager's record of one listener it asked a transport to open. The manager creates and
// deletes it; its lookup tables only point at it.
struct SListenerRecord
{
    int32_t GetProtocol() const { return protocol; }
    SNetworkHost &GetHost() { return host; }

    uint64_t handle = 0;
    Transport::Listener listener;
    // Nonzero: the manager's UDP transport; zero: its TCP transport.
    uint8_t isUDP = 0;
    SNetworkHost host;
    int32_t protocol = eRealtimeProtocol_QXMultiV2;
};
