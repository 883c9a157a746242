#pragma once

#include "Events/EventManager.h"

#include <cstdint>

// Stand-in: the round events as far as the path modifiers read them; each sent at once on the side's
// event manager.

// A round of the side ended.
class CRoundEndedEvent : public IEvent
{
public:
    CRoundEndedEvent(std::int32_t roundNumber, float roundLength) : m_roundNumber(roundNumber), m_roundLength(roundLength)
    {
    }
    std::int32_t m_roundNumber;
    float m_roundLength; // seconds
};

// The side's round number was set at the start of a match.
class CRoundSetEvent : public IEvent
{
public:
    explicit CRoundSetEvent(std::int32_t roundNumber) : m_roundNumber(roundNumber) {}
    std::int32_t m_roundNumber;
};

// A round of the side started.
class CRoundStartedEvent : public IEvent
{
public:
    explicit CRoundStartedEvent(std::int32_t roundNumber) : m_roundNumber(roundNumber) {}
    std::int32_t m_roundNumber;
};
