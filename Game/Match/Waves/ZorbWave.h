#pragma once

#include "Game/Match/Waves/RoundInfo.h"

#include <cstdint>
#include <functional>
#include <vector>

class CGameSystemPointers;
class CTextureManager;
class CZorb;
struct GameTime;
struct SBattleCardInfo;

// What a wave reaches of its side to spawn. The side fills one from its bundle and hands it to the waves it
// runs; nothing in it is owned. A wave without one spawns nothing.
struct SZorbWaveSide
{
    // The side's current round; round 0 without one.
    const std::int32_t *roundNumber = nullptr;
    // The rules' last round before every spawned Zorb plays freeplay; none means never.
    std::function<std::int32_t()> targetRound;
    // The Zorb manager counts one more round spawn and may change what it spawns as.
    std::function<void(SZorbSpawnChoice &spawn)> adjustRoundSpawn;
    // A new Zorb of the type (the Zorb factory's type name plus ".zorb"); null when there is none.
    std::function<CZorb *(std::uint32_t type)> makeZorb;
    // Hands the Zorb to the Zorb manager, which places it and takes it.
    std::function<void(CZorb *zorb, bool sent, bool ownDecal)> addZorb;
    // Given to the freeplay effect; may be null.
    CTextureManager *textures = nullptr;
};

// A spawn modifier acting on a wave: its gap multiplier while its seconds last.
struct SWaveSpawnModifier
{
    float gapMultiplier = 1.0f;
    float secondsLeft = 0.0f; // dropped in the first step that finds it below 0
    std::int32_t id = -1;
};

// Zorbs of one type released one at a time at a fixed gap (duration / count), after a start delay. Spawn
// modifiers stretch or shrink the gaps that elapse while they last; at most one Zorb leaves per step.
class CZorbWave
{
public:
    // The clock starts at minus the start time; a Zorb is due every duration / count seconds.
    CZorbWave(const std::uint32_t &id, const SWaveInfo &info, CGameSystemPointers *const systemPointers,
              const SBattleCardInfo *const battleCard);
    virtual ~CZorbWave();

    // One fixed step: the clock advances, and one Zorb spawns when a (scaled) gap has elapsed.
    void Process(const GameTime &time);
    // Spawns the next Zorb; the count drops by one even when no Zorb results.
    void SpawnOne();
    void AddSpawnModifier(const SWaveSpawnModifier &modifier) { m_spawnModifiers.push_back(modifier); }
    // Erases the first entry with the id; nothing when there is none.
    void RemoveSpawnModifier(std::int32_t id);
    // The side spawned Zorbs go to; not owned.
    void SetSide(const SZorbWaveSide *side) { m_pSide = side; }

    std::uint32_t GetId() const { return m_id; }
    const SWaveInfo &GetInfo() const { return m_info; }
    // Zorbs still to spawn; 0 when the wave is done.
    std::int32_t GetRemainingCount() const { return m_info.count; }
    float GetClock() const { return m_clock; }
    float GetSpawnInterval() const { return m_spawnInterval; }
    std::int32_t GetSpawnedCount() const { return m_spawned; }
    CGameSystemPointers *GetSystemPointers() const { return m_pSystemPointers; }
    const SBattleCardInfo *GetBattleCard() const { return m_pBattleCard; }
    const std::vector<SWaveSpawnModifier> &GetSpawnModifiers() const { return m_spawnModifiers; }

private:
    CGameSystemPointers *m_pSystemPointers;
    SWaveInfo m_info;
    std::uint32_t m_id;
    float m_spawnInterval = 0.0f;
    float m_clock;
    const SBattleCardInfo *m_pBattleCard; // not owned; null for a wave of a round file
    std::vector<SWaveSpawnModifier> m_spawnModifiers;
    const SZorbWaveSide *m_pSide = nullptr;
    std::int32_t m_spawned = 0;
};
