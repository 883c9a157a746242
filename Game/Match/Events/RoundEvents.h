#pragma once

#include "Events/EventManager.h"

#include <cstdint>
#include <vector>

class CRoundManager;
class CZorbWave;

// The round events of a side, each sent at once on the side's event manager.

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
    explicit CRoundStartedEvent(std::int32_t roundNumber, float roundLength = 0.0f)
        : m_roundNumber(roundNumber), m_roundLength(roundLength)
    {
    }
    std::int32_t m_roundNumber;
    float m_roundLength; // seconds
};

// A wave joined or left one of the side's send queues; the queue is the round manager's waiting sends.
class CZorbWaveQueueChanged : public IEvent
{
public:
    CZorbWaveQueueChanged(CRoundManager *roundManager, const std::vector<CZorbWave *> *queue)
        : m_pRoundManager(roundManager), m_pQueue(queue)
    {
    }
    CRoundManager *m_pRoundManager;
    const std::vector<CZorbWave *> *m_pQueue;
};
