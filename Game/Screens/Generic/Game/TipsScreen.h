#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/EventManager.h"

#include <cstdint>
#include <functional>
#include <vector>

// What "TipsPopup" opens with.
class STipsInfo : public IScreenData
{
public:
    std::int32_t tipId = 0;
    std::vector<std::int32_t> ids;
    // Runs when the popup closes.
    std::function<void()> closed;
    std::int32_t flag = 1;
};

// The tips popup's own check, asked before a tip is shown.
class ITipsPopup
{
public:
    virtual ~ITipsPopup() = default;
    virtual bool AcceptsTip(std::int32_t tipId) = 0;
};

// The tips popup closed on a tip the player has now seen (posted on the side's event manager).
class CTipScreenClosedEvent : public IEvent
{
public:
    explicit CTipScreenClosedEvent(std::int32_t tipId) : m_tipId(tipId) {}
    std::int32_t m_tipId;
};
