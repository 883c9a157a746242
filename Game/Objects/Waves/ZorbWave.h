#pragma once

#include "Game/Objects/Waves/RoundInfo.h"

#include <cstdint>

class CGameSystemPointers;
struct SBattleCardInfo;

// Stand-in: holds a wave's record and its clock; spawns no Zorbs yet.
class CZorbWave
{
public:
    // The clock starts at minus the start time; a Zorb is due every duration / count seconds.
    CZorbWave(const std::uint32_t &id, const SWaveInfo &info, CGameSystemPointers *const systemPointers,
              const SBattleCardInfo *const battleCard);
    virtual ~CZorbWave();

    std::uint32_t GetId() const { return m_id; }
    const SWaveInfo &GetInfo() const { return m_info; }
    float GetClock() const { return m_clock; }
    float GetSpawnInterval() const { return m_spawnInterval; }
    std::int32_t GetSpawnedCount() const { return m_spawned; }
    CGameSystemPointers *GetSystemPointers() const { return m_pSystemPointers; }
    const SBattleCardInfo *GetBattleCard() const { return m_pBattleCard; }

private:
    std::uint32_t m_id;
    SWaveInfo m_info;
    CGameSystemPointers *m_pSystemPointers;
    const SBattleCardInfo *m_pBattleCard; // not owned; null for a wave of a round file
    float m_clock;
    float m_spawnInterval = 0.0f;
    std::int32_t m_spawned = 0;
};
