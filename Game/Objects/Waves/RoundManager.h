#pragma once

#include "Game/Objects/Waves/ZorbWave.h"

#include <cstdint>

class CGameSystemPointers;
struct GameTime;

// Stand-in: runs no rounds and queues no sent waves yet.
class CRoundManager
{
public:
    virtual ~CRoundManager();

    // One fixed step of the rounds and the send queue.
    virtual void Process(const GameTime &time);
    // Drops the current round and every queued wave.
    virtual void Clear();

    CGameSystemPointers *m_pSystemPointers = nullptr;
    // The side's current round ("RM_Num").
    std::int32_t m_roundNumber = 0;
    // What the waves it runs spawn through; filled by the side's bundle.
    SZorbWaveSide m_waveSide;
};
