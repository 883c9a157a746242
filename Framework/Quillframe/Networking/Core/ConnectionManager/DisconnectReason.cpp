#include "Networking/Core/ConnectionManager/DisconnectReason.h"

std::string GetDisconnectReasonName(eDisconnectReason reason)
{
    static const char *const kNames[] = {"No reason",    "Could Not Establish", "Could Not Accept",
                                         "Local",        "Read Error",          "Write Error",
                                         "Receive Timeout", "Saturated",        "Session Expired",
                                         "Other"};
    const uint32_t index = static_cast<uint32_t>(reason);
    return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : kNames[0];
}
