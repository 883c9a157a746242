/*
 * Prepares a wave's timing from its record: the clock starts negative and the spawn spacing is
 * fixed once.
 */
#include "Game/Objects/Waves/ZorbWave.h"

#include "Platform/Shared/Assert.h"

CZorbWave::CZorbWave(const std::uint32_t &id, const SWaveInfo &info, CGameSystemPointers *const systemPointers,
                     const SBattleCardInfo *const battleCard)
    : m_id(id), m_info(info), m_pSystemPointers(systemPointers), m_pBattleCard(battleCard), m_clock(-info.startTime)
{
    // A duration of 10 with a count of 4 gives 2.5 seconds. If the check fails, the division is
    // skipped and the interval stays 0.
    if (QXAssert(info.count > 0, "Wave has been told to spawn 0 zorbs"))
        m_spawnInterval = info.duration / static_cast<float>(info.count);
}

CZorbWave::~CZorbWave() = default;
