#pragma once

#include "Events/EventManager.h"

#include <cstdint>

// Queued by the render thread when it has generated a buffer object for the
// request with this key; the owner keeps the name for later draws.
class CVBOCreatedEvent : public IEvent
{
public:
    CVBOCreatedEvent(uint32_t requestKey, uint32_t target, uint32_t bufferName)
        : m_requestKey(requestKey), m_target(target), m_bufferName(bufferName)
    {
    }

    uint32_t m_requestKey;
    uint32_t m_target; // eBufferTarget
    uint32_t m_bufferName;
};
