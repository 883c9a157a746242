#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <cstdint>

// What "DisconnectScreen" opens with: who lost the connection (0 the local player, 1 the opponent) and, for the
// local player, how often it did in this match (else 0).
class SDisconnectScreenData : public IScreenData
{
public:
    std::int32_t who = 0;
    std::uint32_t disconnectCount = 0;
};

// What the match screen hands a further disconnect to while the disconnect pop-up shows.
class IDisconnectPopup
{
public:
    static constexpr std::int32_t kFinishedMode = 3;
    virtual ~IDisconnectPopup() = default;
    // kFinishedMode: the pop-up has settled the match and takes no more disconnects.
    virtual std::int32_t GetDisconnectMode() const = 0;
    virtual void OnDisconnect(std::int32_t who) = 0;
};
