#pragma once

#include <cstdint>
#include <string>

// Handle of one logical realtime connection. 0 is never a valid handle.
using tConnectionHandle = uint64_t;
constexpr tConnectionHandle kInvalidConnectionHandle = 0;

using tPortNumber = uint16_t;

// Status of a realtime connection as the network queue reports it. The values travel to the game as ints.
enum eConnectionStatus : int
{
    eConnectionStatus_NotConnected = 0,
    eConnectionStatus_Connecting = 1,
    eConnectionStatus_Connected = 2,
    eConnectionStatus_ConnectionFailed = 3,
    eConnectionStatus_Disconnected = 4,
};

// Wire format of a realtime connection.
enum eRealtimeProtocol : int
{
    eRealtimeProtocol_ZUVO = 0,
    eRealtimeProtocol_QXMultiV1 = 1,
    eRealtimeProtocol_QXMultiV2 = 2,
};

// Where a realtime connection goes: the address, when set, is used instead of the host.
struct SNetworkHost
{
    std::string host;
    std::string address;
    tPortNumber port = 0;
};
