#pragma once

#include "Events/EventManager.h"

#include <cstdint>

// Queued by the render thread once a buffer object has been filled with the
// data of the request with this key.
class CVBODataEvent : public IEvent
{
public:
    explicit CVBODataEvent(uint32_t requestKey) : m_requestKey(requestKey) {}

    uint32_t m_requestKey;
};
