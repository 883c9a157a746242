#include "Support/Match/MatchStateHash.h"

#include "Game/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Managers/ZorbManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Masks/MapMask.h"
#include "Game/Objects/Maps/Masks/MapMaskModifier.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Waves/Round.h"
#include "Game/Objects/Waves/RoundManager.h"
#include "Game/Objects/Waves/ZorbWave.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Zorbs/Zorb.h"

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <vector>

namespace
{
// Whole 64-bit words mixed in one multiply and shift each (floating values by their bit patterns): the low
// and high halves of every word reach the whole state.
class CWordHash
{
public:
    void Add(std::uint64_t value)
    {
        m_value ^= value;
        m_value *= 0x9e3779b97f4a7c15ull;
        m_value ^= m_value >> 29;
    }
    void Add(std::int64_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(std::uint32_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(std::int32_t value) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    void Add(float value) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(const CVec2 &value)
    {
        Add((static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value.x)) << 32) |
            std::bit_cast<std::uint32_t>(value.y));
    }
    void AddCount(std::size_t count) { Add(static_cast<std::uint64_t>(count)); }

    std::uint32_t Folded() const { return static_cast<std::uint32_t>(m_value ^ (m_value >> 32)); }

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

void AddWave(CWordHash &hash, const CZorbWave *wave)
{
    if (wave == nullptr)
        return;
    const SWaveInfo &info = wave->GetInfo();
    hash.Add(wave->GetId());
    hash.Add(info.type);
    hash.Add(info.camo);
    hash.Add(info.regen);
    hash.Add(info.count);
    hash.Add(info.startTime);
    hash.Add(info.duration);
    hash.Add(info.sent);
    hash.Add(wave->GetClock());
    hash.Add(wave->GetSpawnInterval());
    hash.Add(wave->GetSpawnedCount());
    hash.AddCount(wave->GetSpawnModifiers().size());
}

void AddWaves(CWordHash &hash, const std::vector<CZorbWave *> &waves)
{
    hash.AddCount(waves.size());
    for (const CZorbWave *wave : waves)
        AddWave(hash, wave);
}

// A modifier stack by what it does to each stat of a unit value, and its size.
void AddModifierStack(CWordHash &hash, const CModifierStack &stack)
{
    hash.AddCount(stack.GetBucketCount());
    hash.Add(stack.ModifyCost(1.0f));
    hash.Add(stack.ModifyTargetRange(1.0f));
    hash.Add(stack.ModifyFireDelay(1.0f));
    hash.Add(stack.ModifyCooldown(1.0f));
    hash.Add(stack.ModifyProjectileLifetime(1.0f));
    hash.Add(stack.ModifyStatusDuration(1.0f));
    hash.Add(stack.ModifyAircraftSpeed(1.0f));
    hash.Add(stack.ModifyCashPerPop(1.0f));
    hash.Add(stack.ModifyPoppingPower(1.0f));
    hash.Add(stack.ModifyDamage(1.0f));
    hash.Add(stack.ModifyCanTargetCamo(false));
    hash.Add(stack.ModifyIsEnabled(true));
}

// What flying adds to a tower: mode, path, points and the redeployment under way.
void AddFlight(CWordHash &hash, const std::vector<CBaseTower *> &towers)
{
    for (const CBaseTower *tower : towers)
    {
        const auto *plane = dynamic_cast<const CAircraft *>(tower);
        if (plane == nullptr)
            continue;
        hash.Add(plane->GetFlightMode());
        hash.Add(plane->m_previousFlightMode);
        hash.Add(plane->m_defaultFlightPath);
        hash.Add(plane->IsOnPath());
        hash.Add(plane->GetPathProgress());
        hash.Add(plane->GetDirection());
        hash.Add(plane->GetMovementTarget());
        hash.Add(plane->GetPatrolPoints()[0]);
        hash.Add(plane->GetPatrolPoints()[1]);
        hash.Add(plane->GetPatrolIndex());
        hash.Add(plane->IsCarrying());
        hash.Add(plane->IsPausedForPickup());
        const CBaseTower *owner = plane->GetOwner();
        hash.Add(owner != nullptr ? owner->GetId() : 0u);
    }
}

void AddTowers(CWordHash &hash, const std::vector<CBaseTower *> &towers)
{
    hash.AddCount(towers.size());
    for (const CBaseTower *tower : towers)
    {
        if (tower == nullptr)
            continue;
        hash.Add(tower->GetId());
        hash.Add(tower->m_properties.type);
        hash.Add(tower->GetPosition());
        hash.Add(tower->GetAngle());
        for (int path = 0; path < CBaseTower::kPathCount; ++path)
            hash.Add(tower->GetUpgradeLevel(path));
        hash.Add(tower->m_moneySpent);
        hash.Add(tower->GetSeed());
        hash.Add(tower->m_properties.targetingMode);
        hash.Add(tower->GetPops());
        hash.Add(tower->GetShotCount());
        hash.Add(tower->m_enabled);
        hash.Add(tower->m_removeMe);
        hash.Add(tower->m_lifeRemaining);
        hash.Add(tower->GetTargetPosition());
        AddModifierStack(hash, tower->m_modifierStack);
        hash.AddCount(tower->m_weaponSlots.size());
        for (const CWeaponSlot *slot : tower->m_weaponSlots)
        {
            const CWeapon *weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
            hash.Add(slot != nullptr && slot->m_active);
            if (weapon == nullptr)
                continue;
            hash.Add(weapon->m_isActive);
            hash.Add(weapon->m_state);
            hash.Add(weapon->GetTimer());
            hash.Add(weapon->m_shotsFired);
            hash.Add(weapon->m_aimDirection);
            hash.Add(weapon->GetMoney());
            hash.Add(weapon->m_roundsSinceShot);
        }
    }
}
} // namespace

std::uint64_t CMatchStateHasher::Ordinal(const void *object)
{
    if (object == nullptr)
        return 0;
    return m_objects.try_emplace(object, m_objects.size() + 1).first->second;
}

SSideHash CMatchStateHasher::Hash(const CGame &game)
{
    SSideHash out;
    const CGameSystemPointers *side = game.GetSide();
    auto store = [&out](eHashPart part, const CWordHash &hash) {
        out.parts[static_cast<std::size_t>(part)] = hash.Folded();
    };

    CWordHash profile;
    if (const CGameProfile *match = game.GetGameProfile())
    {
        profile.Add(match->m_lives);
        profile.Add(match->m_money);
        profile.Add(match->GetIncome());
        profile.Add(match->GetIncomeMultiplier());
        for (float factor : match->GetIncomeFactors())
            profile.Add(factor);
        profile.Add(match->m_round);
        profile.Add(match->m_matchEnded);
        profile.Add(match->m_matchClock);
        profile.Add(match->m_clockRunning);
        profile.Add(match->m_lifeGainMultiplier);
        profile.Add(match->m_powerGlobalCooldown);
        profile.Add(match->m_disabledAbilities);
        profile.Add(match->m_disabledPowers);
        profile.Add(match->m_disabledTowerSelling);
        for (float factor : match->GetTowerCostMultipliers())
            profile.Add(factor);
        for (const auto &[type, tracker] : match->m_powerTrackers)
        {
            profile.Add(type);
            profile.Add(tracker.charge);
            profile.Add(tracker.uses);
        }
    }
    profile.Add(game.IsMatchOver());
    profile.Add(game.IsStopped());
    profile.Add(game.IsBetweenRounds());
    store(eHashPart::Profile, profile);

    CWordHash rounds;
    if (side != nullptr && side->m_pRoundManager != nullptr)
    {
        const CRoundManager &manager = *side->m_pRoundManager;
        rounds.Add(manager.m_roundNumber);
        rounds.Add(manager.GetRoundTotal());
        rounds.Add(manager.GetRoundLength());
        rounds.Add(manager.IsRoundRunning());
        rounds.Add(manager.IsEnabled());
        // The running round: each wave's clock and spawned count.
        const CRound *round = manager.GetCurrentRound();
        rounds.Add(round != nullptr);
        if (round != nullptr)
        {
            rounds.AddCount(round->GetWaves().size());
            for (const std::unique_ptr<CZorbWave> &wave : round->GetWaves())
                AddWave(rounds, wave.get());
        }
        AddWaves(rounds, manager.GetIncomingQueue());
        AddWaves(rounds, manager.GetOwnSideQueue());
    }
    store(eHashPart::Rounds, rounds);

    CWordHash zorbs;
    if (side != nullptr && side->m_pZorbManager != nullptr)
    {
        const std::vector<CZorb *> &list = side->m_pZorbManager->GetObjects();
        zorbs.AddCount(list.size());
        for (const CZorb *zorb : list)
        {
            if (zorb == nullptr)
                continue;
            zorbs.Add(zorb->GetId());
            zorbs.Add(zorb->GetZorbType());
            zorbs.Add(zorb->m_health);
            zorbs.Add(zorb->m_maxHealth);
            zorbs.Add(zorb->GetDistance());
            zorbs.Add(Ordinal(zorb->GetPath()));
            zorbs.Add(zorb->GetPosition());
            zorbs.Add(zorb->m_popped);
            zorbs.Add(zorb->IsCaptured());
            zorbs.Add(zorb->IsStopped());
            zorbs.Add(zorb->m_statusImmunity);
            const std::uint64_t flags = zorb->GetStatusFlags();
            zorbs.Add(flags);
            // The set bits only, lowest first.
            for (std::uint64_t rest = flags; rest != 0; rest &= rest - 1)
            {
                const std::uint64_t type = rest & (~rest + 1);
                const CStatusEffect *effect = zorb->GetStatusEffect(type);
                const CBaseTower *source = effect != nullptr ? effect->GetSourceTower() : nullptr;
                zorbs.Add(source != nullptr ? source->GetId() : 0u);
            }
        }
    }
    store(eHashPart::Zorbs, zorbs);

    CWordHash towers;
    if (side != nullptr && side->m_pTowerManager != nullptr)
        AddTowers(towers, side->m_pTowerManager->GetObjects());
    store(eHashPart::Towers, towers);

    CWordHash aircraft;
    if (side != nullptr && side->m_pAircraftManager != nullptr)
    {
        const CAircraftManager &planes = *side->m_pAircraftManager;
        AddTowers(aircraft, planes.GetObjects());
        AddFlight(aircraft, planes.GetObjects());
        // Aircraft handed over and not yet added: a pad whose aircraft never fly leaves them here.
        AddTowers(aircraft, planes.GetBeginPlaced());
        AddTowers(aircraft, planes.m_queuedTowers);
    }
    store(eHashPart::Aircraft, aircraft);

    CWordHash tasks;
    if (side != nullptr && side->m_pWeaponTaskManager != nullptr)
    {
        const std::vector<CWeaponTask *> &list = side->m_pWeaponTaskManager->GetObjects();
        tasks.AddCount(list.size());
        for (const CWeaponTask *task : list)
        {
            if (task == nullptr)
                continue;
            tasks.Add(task->m_typeIndex);
            tasks.Add(task->IsTerminated());
            tasks.Add(task->GetPosition());
            const CZorb *target = task->GetTarget();
            tasks.Add(target != nullptr ? target->GetId() : 0u);
            const CBaseTower *tower = task->GetTower();
            tasks.Add(tower != nullptr ? tower->GetId() : 0u);
            tasks.Add(task->m_weaponType);
        }
    }
    store(eHashPart::Tasks, tasks);

    CWordHash senders;
    senders.Add(game.GetCollectableTimer());
    senders.Add(game.GetEconomyTimer());
    senders.Add(game.GetSyncTimer());
    senders.Add(game.GetDrainTimer());
    senders.Add(game.IsDrainActive());
    senders.AddCount(game.GetPendingCollectables().size());
    for (std::uint64_t id : game.GetPendingCollectables())
        senders.Add(id);
    if (side != nullptr && side->m_pMap != nullptr)
    {
        const std::vector<CMapMaskModifier *> &modifiers = side->m_pMap->GetMask().GetModifiers();
        senders.AddCount(modifiers.size());
        for (const CMapMaskModifier *modifier : modifiers)
        {
            if (modifier == nullptr)
                continue;
            senders.Add(modifier->GetCentre());
            senders.Add(modifier->GetFlags());
        }
    }
    store(eHashPart::Senders, senders);
    return out;
}
