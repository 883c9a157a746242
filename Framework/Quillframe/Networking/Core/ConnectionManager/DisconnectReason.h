#pragma once

#include <cstdint>
#include <string>

// Why a connection of the connection manager failed or closed. Stored in the connection as a plain number.
enum eDisconnectReason : uint32_t
{
    eDisconnectReason_NoReason = 0,
    eDisconnectReason_CouldNotEstablish = 1,
    eDisconnectReason_CouldNotAccept = 2,
    eDisconnectReason_Local = 3,
    eDisconnectReason_ReadError = 4,
    eDisconnectReason_WriteError = 5,
    eDisconnectReason_ReceiveTimeout = 6,
    eDisconnectReason_Saturated = 7,
    eDisconnectReason_SessionExpired = 8,
    eDisconnectReason_Other = 9,
};

// The reason's name; anything outside 1..9 is "No reason".
std::string GetDisconnectReasonName(eDisconnectReason reason);
