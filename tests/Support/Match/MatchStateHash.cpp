/*
 * Reduces one side of a match to a 32-bit value per part of its state, so that two runs can be
 * compared part by part and a difference placed. For each part, values are written as words into a
 * buffer the parts share, then folded and stored before the next part starts. Lists are led by
 * their size, and objects are named by ids or by order of first sight, not by address, so equal
 * play can give equal hashes in different processes. The order of the words matters throughout.
 */
#include "Support/Match/MatchStateHash.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Masks/MapMaskModifier.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/Round.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Zorbs/Zorb.h"

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <vector>

namespace
{
// 64-bit words (floating values by their bit patterns; two 32-bit values share a word where they can), gathered
// in the hasher's buffer as they come and mixed at the end in four lanes (word i in lane i mod 4) that run side
// by side, one lane being one chain of dependent multiplies: a turn and a multiply a word, so that the low and
// high halves of every word reach the whole lane; the lanes, the count and a multiply and shift end it.
class CWordHash
{
public:
    // One part at a time: the buffer is the hasher's, written from its start.
    explicit CWordHash(std::vector<std::uint64_t> &buffer) : m_buffer(buffer)
    {
        // The buffer is never cleared or shrunk here, so later parts and steps reuse its storage.
        // Old words may remain behind the write position, which is why that position, and not the
        // buffer's size, tells how much belongs to the current part.
        if (m_buffer.size() < kFirstCapacity)
            m_buffer.resize(kFirstCapacity);
        m_next = m_buffer.data();
        m_end = m_next + m_buffer.size();
    }
    CWordHash(const CWordHash &) = delete;
    CWordHash &operator=(const CWordHash &) = delete;

    void Add(std::uint64_t value)
    {
        // A full buffer grows before the write, so the position is valid whenever it is written
        // through.
        if (m_next == m_end)
            Grow();
        *m_next++ = value;
    }
    void Add(std::int64_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(std::uint32_t value) { Add(static_cast<std::uint64_t>(value)); }
    // Widened with its sign: -1 fills the whole word with ones. In a pair the same value takes
    // just 32 bits, so moving a field between the two forms changes the hash.
    void Add(std::int32_t value) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    void Add(float value) { Add(static_cast<std::uint64_t>(Bits(value))); }
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(const CVec2 &value) { AddPair(Bits(value.x), Bits(value.y)); }
    void AddCount(std::size_t count) { Add(static_cast<std::uint64_t>(count)); }
    // Two 32-bit values in one word, the first in the high half.
    void AddPair(std::uint32_t high, std::uint32_t low)
    {
        // The pair (1, 2) becomes 0x0000000100000002, so swapping the two values gives another
        // word.
        Add((static_cast<std::uint64_t>(high) << 32) | low);
    }
    // Bit patterns, not numeric equality: 0.0f and -0.0f compare equal but hash as different
    // words, and a drift in the last bit of a float also changes its word.
    static std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
    static std::uint32_t Bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }
    // Up to 32 flags in one value, the first in the lowest bit.
    template <class... TFlags>
    static std::uint32_t Flags(TFlags... flags)
    {
        // The result has 32 bits, so a 33rd flag would be lost; the build stops instead.
        // Flags(true, false, true) gives 1 + 4 = 5. Adding a flag in the middle moves the later
        // ones to other bits.
        static_assert(sizeof...(flags) <= 32);
        std::uint32_t value = 0;
        std::uint32_t bit = 1;
        ((value |= static_cast<bool>(flags) ? bit : 0u, bit <<= 1), ...);
        return value;
    }

    std::uint32_t Folded() const
    {
        // Reads the words up to the write position and changes nothing, so the stale rest of the
        // buffer has no influence.
        return Fold(m_buffer.data(), static_cast<std::size_t>(m_next - m_buffer.data()));
    }

private:
    // An odd factor can be undone modulo 2^64, so the multiply by itself never makes two different
    // states equal.
    static constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ull;
    static std::uint64_t Mix(std::uint64_t state, std::uint64_t value)
    {
        // The multiply carries differences upwards only; the shift then brings the high bits back
        // down, where the next round can spread them again.
        state ^= value;
        state *= kOdd;
        return state ^ (state >> 29);
    }
    // A lane's step: the turn brings the high bits down before the multiply spreads them up again.
    static std::uint64_t Step(std::uint64_t lane, std::uint64_t value) { return std::rotl(lane ^ value, 27) * kOdd; }
    static std::uint32_t Fold(const std::uint64_t *words, std::size_t count)
    {
        // Each lane starts from its own value: words swapped between lanes change the hash.
        std::uint64_t a = 14695981039346656037ull;
        std::uint64_t b = 0x243f6a8885a308d3ull;
        std::uint64_t c = 0x13198a2e03707344ull;
        std::uint64_t d = 0xa4093822299f31d0ull;
        std::size_t i = 0;
        // Six words make one turn of this loop for words 0 to 3; words 4 and 5 then go to lanes a
        // and b below. At most three words can be left, so lane d needs no tail step.
        for (; i + 4 <= count; i += 4)
        {
            a = Step(a, words[i]);
            b = Step(b, words[i + 1]);
            c = Step(c, words[i + 2]);
            d = Step(d, words[i + 3]);
        }
        if (i < count)
            a = Step(a, words[i++]);
        if (i < count)
            b = Step(b, words[i++]);
        if (i < count)
            c = Step(c, words[i]);
        // The lanes turned apart, so that equal lanes do not cancel, then the count.
        const std::uint64_t lanes = a ^ std::rotl(b, 16) ^ std::rotl(c, 32) ^ std::rotl(d, 48);
        // Mixing in the count sets inputs of different length apart even if their lanes came out
        // the same.
        const std::uint64_t value = Mix(Mix(lanes, static_cast<std::uint64_t>(count)), a);
        // The return keeps the low 32 bits, so the high half is folded into them first.
        return static_cast<std::uint32_t>(value ^ (value >> 32));
    }

    void Grow()
    {
        // Resizing can move the storage, so both pointers are set again from the old size: a full
        // 1024-word buffer becomes 2048 words and writing goes on at word 1024. The constructor's
        // minimum size keeps the doubling from starting at zero.
        const std::size_t used = m_buffer.size();
        m_buffer.resize(used * 2);
        m_next = m_buffer.data() + used;
        m_end = m_buffer.data() + m_buffer.size();
    }

    static constexpr std::size_t kFirstCapacity = 1024;
    std::vector<std::uint64_t> &m_buffer;
    std::uint64_t *m_next;
    std::uint64_t *m_end;
};

void AddWave(CWordHash &hash, const CZorbWave *wave)
{
    // A null wave adds no words, though the size written ahead of its list still counts it.
    if (wave == nullptr)
        return;
    const SWaveInfo &info = wave->GetInfo();
    hash.AddPair(wave->GetId(), info.type);
    hash.AddPair(CWordHash::Flags(info.camo, info.regen, info.sent), CWordHash::Bits(info.count));
    hash.AddPair(CWordHash::Bits(info.startTime), CWordHash::Bits(info.duration));
    hash.AddPair(CWordHash::Bits(wave->GetClock()), CWordHash::Bits(wave->GetSpawnInterval()));
    hash.AddPair(CWordHash::Bits(wave->GetSpawnedCount()), static_cast<std::uint32_t>(wave->GetSpawnModifiers().size()));
}

void AddWaves(CWordHash &hash, const std::vector<CZorbWave *> &waves)
{
    hash.AddCount(waves.size());
    for (const CZorbWave *wave : waves)
        AddWave(hash, wave);
}

// A modifier stack by what it does to each stat of a unit value, and its size.
void AddModifierStackValues(CWordHash &hash, const CModifierStack &stack)
{
    // The stack is described by its effect on 1.0, not by its modifiers: two different sets that
    // turn 1.0 into the same results add the same words here.
    hash.AddPair(CWordHash::Bits(stack.ModifyCost(1.0f)), CWordHash::Bits(stack.ModifyTargetRange(1.0f)));
    hash.AddPair(CWordHash::Bits(stack.ModifyFireDelay(1.0f)), CWordHash::Bits(stack.ModifyCooldown(1.0f)));
    hash.AddPair(CWordHash::Bits(stack.ModifyProjectileLifetime(1.0f)),
                 CWordHash::Bits(stack.ModifyStatusDuration(1.0f)));
    hash.AddPair(CWordHash::Bits(stack.ModifyAircraftSpeed(1.0f)), CWordHash::Bits(stack.ModifyCashPerPop(1.0f)));
    hash.AddPair(stack.ModifyPoppingPower(1.0f), stack.ModifyDamage(1.0f));
    // The two switches are probed from opposite starting values, so a modifier that grants camo
    // targeting or one that disables shows up as a changed bit.
    hash.Add(CWordHash::Flags(stack.ModifyCanTargetCamo(false), stack.ModifyIsEnabled(true)));
}

// A stack without modifiers leaves every stat as it is: its size and that say it all.
void AddModifierStack(CWordHash &hash, const CModifierStack &stack)
{
    // The flag is written in both cases, so a stack without modifiers cannot be mistaken for one
    // whose modifiers happen to leave the probed stats at 1. It also spares the probing for empty
    // stacks.
    const bool none = stack.HoldsNoModifier();
    hash.AddPair(static_cast<std::uint32_t>(stack.GetBucketCount()), CWordHash::Flags(none));
    if (!none)
        AddModifierStackValues(hash, stack);
}

// What flying adds to a tower: mode, path, points and the redeployment under way.
void AddFlight(CWordHash &hash, const std::vector<CBaseTower *> &towers)
{
    for (const CBaseTower *tower : towers)
    {
        // The list holds base towers, so the cast picks out the aircraft; a null entry or another
        // kind of tower adds nothing.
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
        // The owner goes in by id, as its address would differ between runs; 0 stands for no
        // owner.
        hash.Add(owner != nullptr ? owner->GetId() : 0u);
    }
}

void AddTowers(CWordHash &hash, const std::vector<CBaseTower *> &towers)
{
    // The size keeps neighbouring lists apart when several are added to one part, as the aircraft
    // part does. It includes null entries, which are skipped below.
    hash.AddCount(towers.size());
    for (const CBaseTower *tower : towers)
    {
        if (tower == nullptr)
            continue;
        hash.AddPair(tower->GetId(), tower->m_properties.type);
        hash.Add(tower->GetPosition());
        hash.AddPair(CWordHash::Bits(tower->GetAngle()), tower->m_properties.targetingMode);
        // Both levels are written out by hand in the next line; a change in the number of paths
        // stops the build here rather than leaving a level out of the hash.
        static_assert(CBaseTower::kPathCount == 2);
        hash.AddPair(CWordHash::Bits(tower->GetUpgradeLevel(0)), CWordHash::Bits(tower->GetUpgradeLevel(1)));
        hash.AddPair(tower->m_moneySpent, tower->GetSeed());
        hash.AddPair(tower->GetPops(), tower->GetShotCount());
        hash.AddPair(CWordHash::Flags(tower->m_enabled, tower->m_removeMe), CWordHash::Bits(tower->m_lifeRemaining));
        hash.Add(tower->GetTargetPosition());
        AddModifierStack(hash, tower->m_modifierStack);
        hash.AddCount(tower->m_weaponSlots.size());
        for (const CWeaponSlot *slot : tower->m_weaponSlots)
        {
            const CWeapon *weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
            if (weapon == nullptr)
            {
                // A slot without a weapon adds one word, 0 or 1, and a missing slot adds 0, so
                // later slots keep their place in the sequence.
                hash.Add(slot != nullptr && slot->m_active);
                continue;
            }
            // The constant true sets bit 1 of the high half, so this word is at least 2 shifted up
            // by 32 and never equals the 0 or 1 of a slot without a weapon.
            hash.AddPair(CWordHash::Flags(slot->m_active, true, weapon->m_isActive), CWordHash::Bits(weapon->m_state));
            hash.AddPair(CWordHash::Bits(weapon->GetTimer()), weapon->m_shotsFired);
            hash.Add(weapon->m_aimDirection);
            hash.AddPair(weapon->GetMoney(), weapon->m_roundsSinceShot);
        }
    }
}
} // namespace

std::uint64_t CMatchStateHasher::LookUpOrdinal(const void *object)
{
    // Null is always 0, which leaves the numbers from 1 up for real objects.
    if (object == nullptr)
        return 0;
    m_lastObject = object;
    // An object new to the table gets the next number: the first is 1, the third is 3. One already
    // known keeps its number, since try_emplace does not overwrite. The numbers follow the order
    // of first sight, so two runs agree when they meet their objects in the same order.
    m_lastOrdinal = m_objects.try_emplace(object, m_objects.size() + 1).first->second;
    return m_lastOrdinal;
}

SSideHash CMatchStateHasher::Hash(const CGame &game)
{
    SSideHash out;
    const CGameSystemPointers *side = game.GetSide();
    // Call this before the next part's hasher is built: that one starts again at the front of the
    // shared buffer and overwrites these words.
    auto store = [&out](eHashPart part, const CWordHash &hash) {
        out.parts[static_cast<std::size_t>(part)] = hash.Folded();
    };

    CWordHash profile(m_words);
    if (const CGameProfile *match = game.GetGameProfile())
    {
        profile.AddPair(CWordHash::Bits(match->m_lives), CWordHash::Bits(match->m_round));
        profile.Add(match->m_money);
        profile.Add(match->GetIncome());
        profile.Add(match->m_matchClock);
        profile.AddPair(CWordHash::Bits(match->GetIncomeMultiplier()), CWordHash::Bits(match->m_lifeGainMultiplier));
        for (float factor : match->GetIncomeFactors())
            profile.Add(factor);
        profile.AddPair(CWordHash::Flags(match->m_matchEnded, match->m_clockRunning),
                        CWordHash::Bits(match->m_powerGlobalCooldown));
        profile.AddPair(CWordHash::Bits(match->m_disabledAbilities), CWordHash::Bits(match->m_disabledPowers));
        profile.Add(match->m_disabledTowerSelling);
        for (float factor : match->GetTowerCostMultipliers())
            profile.Add(factor);
        for (const auto &[type, tracker] : match->m_powerTrackers)
        {
            // The type leads each tracker's words, so the same charge and uses under another power
            // give another hash.
            profile.Add(type);
            profile.Add(tracker.charge);
            profile.Add(tracker.uses);
        }
    }
    // Stands outside the profile check, so a game without a profile still hashes its match flags.
    profile.Add(CWordHash::Flags(game.IsMatchOver(), game.IsStopped(), game.IsBetweenRounds()));
    store(eHashPart::Profile, profile);

    CWordHash rounds(m_words);
    // Without a side or manager the part stays empty but is still stored, as the fold of no words.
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
        // Tells no round (0) from a round without waves (1, then a size of 0).
        rounds.Add(round != nullptr);
        if (round != nullptr)
        {
            rounds.AddCount(round->GetWaves().size());
            for (const std::unique_ptr<CZorbWave> &wave : round->GetWaves())
                AddWave(rounds, wave.get());
        }
        // Each queue brings its own size, so a wave that moves from one to the other changes the
        // hash.
        AddWaves(rounds, manager.GetIncomingQueue());
        AddWaves(rounds, manager.GetOwnSideQueue());
    }
    store(eHashPart::Rounds, rounds);

    CWordHash zorbs(m_words);
    if (side != nullptr && side->m_pZorbManager != nullptr)
    {
        const std::vector<CZorb *> &list = side->m_pZorbManager->GetObjects();
        zorbs.AddCount(list.size());
        // Zorbs are taken in the manager's order, so the same Zorbs listed in another order hash
        // differently.
        for (const CZorb *zorb : list)
        {
            if (zorb == nullptr)
                continue;
            zorbs.AddPair(zorb->GetId(), zorb->GetZorbType());
            zorbs.AddPair(CWordHash::Bits(zorb->m_health), CWordHash::Bits(zorb->m_maxHealth));
            zorbs.AddPair(CWordHash::Bits(zorb->GetDistance()),
                          CWordHash::Flags(zorb->m_popped, zorb->IsCaptured(), zorb->IsStopped()));
            // The path goes in by its number of first sight, as its address would vary from run to
            // run.
            zorbs.Add(Ordinal(zorb->GetPath()));
            zorbs.Add(zorb->GetPosition());
            zorbs.Add(zorb->m_statusImmunity);
            const std::uint64_t flags = zorb->GetStatusFlags();
            zorbs.Add(flags);
            // The set bits only, lowest first, each with its effect's source (walked alongside, in key order).
            const auto &effects = zorb->GetStatusEffects();
            auto held = effects.begin();
            for (std::uint64_t rest = flags; rest != 0; rest &= rest - 1)
            {
                // Isolates the lowest set bit. With flags 1010 in binary this gives 0010, the
                // loop's step leaves 1000, and the second turn gives 1000 and ends the loop.
                const std::uint64_t type = rest & (~rest + 1);
                // Bits and keys both rise, so the iterator never has to go back and one pass over
                // the effects serves the whole set.
                while (held != effects.end() && held->first < type)
                    ++held;
                const CStatusEffect *effect = held != effects.end() && held->first == type ? held->second.get() : nullptr;
                const CBaseTower *source = effect != nullptr ? effect->GetSourceTower() : nullptr;
                // A set flag without an effect entry or source tower still adds a 0, so the number
                // of words here always equals the number of set flags.
                zorbs.Add(source != nullptr ? source->GetId() : 0u);
            }
        }
    }
    store(eHashPart::Zorbs, zorbs);

    CWordHash towers(m_words);
    if (side != nullptr && side->m_pTowerManager != nullptr)
        AddTowers(towers, side->m_pTowerManager->GetObjects());
    store(eHashPart::Towers, towers);

    CWordHash aircraft(m_words);
    if (side != nullptr && side->m_pAircraftManager != nullptr)
    {
        const CAircraftManager &planes = *side->m_pAircraftManager;
        AddTowers(aircraft, planes.GetObjects());
        // Flight data follows as a second pass over the same list, after the words aircraft share
        // with other towers.
        AddFlight(aircraft, planes.GetObjects());
        // Aircraft handed over and not yet added: a pad whose aircraft never fly leaves them here.
        AddTowers(aircraft, planes.GetBeginPlaced());
        AddTowers(aircraft, planes.m_queuedTowers);
    }
    store(eHashPart::Aircraft, aircraft);

    CWordHash tasks(m_words);
    if (side != nullptr && side->m_pWeaponTaskManager != nullptr)
    {
        const std::vector<CWeaponTask *> &list = side->m_pWeaponTaskManager->GetObjects();
        tasks.AddCount(list.size());
        for (const CWeaponTask *task : list)
        {
            if (task == nullptr)
                continue;
            tasks.AddPair(task->m_typeIndex, CWordHash::Flags(task->IsTerminated()));
            tasks.Add(task->GetPosition());
            const CZorb *target = task->GetTarget();
            const CBaseTower *tower = task->GetTower();
            // Target and tower go in by id, with 0 for none, so a task that loses its target
            // changes the hash.
            tasks.AddPair(target != nullptr ? target->GetId() : 0u, tower != nullptr ? tower->GetId() : 0u);
            tasks.Add(task->m_weaponType);
        }
    }
    store(eHashPart::Tasks, tasks);

    CWordHash senders(m_words);
    senders.AddPair(CWordHash::Bits(game.GetCollectableTimer()), CWordHash::Bits(game.GetEconomyTimer()));
    senders.AddPair(CWordHash::Bits(game.GetSyncTimer()), CWordHash::Bits(game.GetDrainTimer()));
    senders.AddPair(CWordHash::Flags(game.IsDrainActive()),
                    static_cast<std::uint32_t>(game.GetPendingCollectables().size()));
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
            // A modifier is known by its centre and flags, in the mask's order; its address is
            // left out.
            senders.Add(modifier->GetCentre());
            senders.Add(modifier->GetFlags());
        }
    }
    store(eHashPart::Senders, senders);
    return out;
}
