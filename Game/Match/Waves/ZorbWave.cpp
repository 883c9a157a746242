/*
 * Releases a wave's Zorbs by a clock that starts below zero and pays one gap per Zorb. Each step
 * folds the live spawn modifiers into the gap, then spawns at most one Zorb, which gets its status
 * effects before the side takes it over.
 */
#include "Game/Match/Waves/ZorbWave.h"

#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/FreeplayStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/GameTime.h"

#include <memory>

CZorbWave::CZorbWave(const std::uint32_t &id, const SWaveInfo &info, CGameSystemPointers *const systemPointers,
                     const SBattleCardInfo *const battleCard)
    : m_pSystemPointers(systemPointers), m_info(info), m_id(id), m_clock(-info.startTime), m_pBattleCard(battleCard)
{
    // With a count of 0 the division is skipped and the interval stays 0.
    if (QXAssert(info.count > 0, "Wave has been told to spawn 0 zorbs"))
        m_spawnInterval = info.duration / static_cast<float>(info.count);
}

CZorbWave::~CZorbWave() = default;

void CZorbWave::Process(const GameTime &time)
{
    const float dt = time.elapsed;
    m_clock += dt;

    float multiplier = 1.0f;
    for (auto entry = m_spawnModifiers.begin(); entry != m_spawnModifiers.end();)
    {
        // Tested before the time is taken off, so an entry with 0.1 s left still counts for a
        // whole 0.25 s step and goes in the next.
        if (entry->secondsLeft < 0.0f)
        {
            entry = m_spawnModifiers.erase(entry);
            continue;
        }
        // Entries multiply: two of 0.5 turn a 1 s gap into 0.25 s.
        multiplier *= entry->gapMultiplier;
        entry->secondsLeft -= dt;
        ++entry;
    }

    // One Zorb at most, whatever the gap; time past the gap carries over.
    const float gap = multiplier * m_spawnInterval;
    if (m_clock >= gap)
    {
        SpawnOne();
        m_clock -= gap;
    }
}

void CZorbWave::SpawnOne()
{
    // Without a side the count is kept, so the wave does not become done.
    if (m_pSide == nullptr || m_info.count <= 0)
        return;
    --m_info.count;
    ++m_spawned;

    // A copy, so an adjustment for this Zorb leaves the wave's own description alone.
    SZorbSpawnChoice spawn {m_info.type, m_info.camo, m_info.regen};
    if (!m_info.sent && m_pSide->adjustRoundSpawn)
        m_pSide->adjustRoundSpawn(spawn);

    CZorb *zorb = m_pSide->makeZorb ? m_pSide->makeZorb(spawn.type) : nullptr;
    if (zorb == nullptr)
        return;
    if (spawn.camo)
        zorb->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
    if (spawn.regen)
        zorb->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
    const std::int32_t round = m_pSide->roundNumber != nullptr ? *m_pSide->roundNumber : 0;
    // With a target round of 20, the effect starts in round 21.
    if (m_pSide->targetRound && round > m_pSide->targetRound())
        zorb->AddStatusEffect(std::make_unique<CFreeplayStatusEffect>(), false, false);

    // Ownership passes to the side here; with nobody to take the Zorb it is deleted.
    if (m_pSide->addZorb)
        m_pSide->addZorb(zorb, m_info.sent, m_info.ownDecal);
    else
        delete zorb;
}

void CZorbWave::RemoveSpawnModifier(std::int32_t id)
{
    for (auto entry = m_spawnModifiers.begin(); entry != m_spawnModifiers.end(); ++entry)
    {
        if (entry->id == id)
        {
            m_spawnModifiers.erase(entry);
            return;
        }
    }
}
