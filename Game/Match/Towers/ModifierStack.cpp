/*
 * Turns a base stat into its effective value by passing it through a tower's stored modifiers. The
 * modifiers are held by value in one ordered map per bucket, and the stat operations hand Fold a
 * lambda that calls the same-named operation on a modifier, so each result is the next one's
 * input. Fold takes only modifiers whose m_active is set, and UpdateRequirements refreshes that
 * flag from the side's tower list. The spawn and removal handlers trigger this, but only once the
 * stack has an owner with a side and Subscribe has been called, because the event manager is
 * reached through the owner.
 */
#include "Game/Match/Towers/ModifierStack.h"

#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerSide.h"

#include <algorithm>

CModifierStack::~CModifierStack() = default;

// The observer bases are default-constructed instead of copied, which leaves the copy out of the
// source's subscriptions. m_lastId comes along so that ids added to the copy continue above those
// it already holds.
CModifierStack::CModifierStack(const CModifierStack &other)
      : ITowerStatModifier(), CObserver<CTowerSpawnedEvent>(), CObserver<CTowerRemovedEvent>(),
        m_buckets(other.m_buckets), m_pOwner(other.m_pOwner), m_lastId(other.m_lastId)
{
}

// The observer bases are not touched, so the target keeps its own subscription state while its
// contents are replaced. Pointers obtained earlier from its FindModifier must not be used
// afterwards.
CModifierStack &CModifierStack::operator=(const CModifierStack &other)
{
    if (this != &other)
    {
        m_buckets = other.m_buckets;
        m_pOwner = other.m_pOwner;
        m_lastId = other.m_lastId;
    }
    return *this;
}

// A requirement is not evaluated here: the stored copy keeps the m_active it arrived with until
// UpdateRequirements next runs.
std::int32_t CModifierStack::AddModifier(const CTowerStatModifier &modifier, std::uint32_t bucket)
{
    // Adding to bucket 3 of an empty stack creates buckets 0 to 3, the first three empty. Lower
    // buckets fold first, so the number chosen decides precedence.
    if (m_buckets.size() <= bucket)
        m_buckets.resize(static_cast<std::size_t>(bucket) + 1);
    // The first id is 1. One counter serves all buckets, and removing or clearing does not give
    // ids back.
    const std::int32_t id = ++m_lastId;
    m_buckets[bucket].emplace(id, modifier);
    return id;
}

void CModifierStack::RemoveModifier(std::uint32_t bucket, std::int32_t id)
{
    if (bucket >= m_buckets.size())
        return;
    const auto found = m_buckets[bucket].find(id);
    if (found == m_buckets[bucket].end())
        return;
    // The sprites go with the modifier, so a pointer that GetDisplay or GetBaseDisplay returned
    // from it is dead after this.
    found->second.ReleaseDisplays();
    m_buckets[bucket].erase(found);
}

void CModifierStack::ClearBucket(std::uint32_t bucket)
{
    if (bucket >= m_buckets.size())
        return;
    for (auto &[id, modifier] : m_buckets[bucket])
        modifier.ReleaseDisplays();
    m_buckets[bucket].clear();
}

// The pointer leads to the stored modifier itself, so a change through it shows in the next stat
// query. It must be dropped once the modifier is removed or its bucket cleared.
CTowerStatModifier *CModifierStack::FindModifier(std::uint32_t bucket, std::int32_t id)
{
    if (bucket >= m_buckets.size())
        return nullptr;
    const auto found = m_buckets[bucket].find(id);
    return found != m_buckets[bucket].end() ? &found->second : nullptr;
}

// Towers already standing are not counted here; requirements are first evaluated at the next event
// or by a direct call of UpdateRequirements.
void CModifierStack::Subscribe()
{
    const STowerSide *side = m_pOwner != nullptr ? m_pOwner->GetSide() : nullptr;
    if (side == nullptr || side->eventManager == nullptr)
        return;
    CObserver<CTowerSpawnedEvent>::Subscribe(side->eventManager);
    CObserver<CTowerRemovedEvent>::Subscribe(side->eventManager);
}

// Counts afresh from the manager's list every time, so no running total can drift. With a
// requirement of 2 and three matching towers, one leaving gives 2 and the modifier stays active;
// when the next leaves, the count is 1 and it turns inactive. The owner counts too if it is listed
// and has the required type.
void CModifierStack::UpdateRequirements(const CBaseTower *leaving)
{
    const STowerSide *side = m_pOwner != nullptr ? m_pOwner->GetSide() : nullptr;
    const CTowerManager *towers = side != nullptr ? side->towerManager : nullptr;
    for (auto &bucket : m_buckets)
    {
        for (auto &[id, modifier] : bucket)
        {
            // Without a requirement the flag is left as it was, so a modifier switched off by
            // other means stays off.
            if (modifier.m_requiredCount <= 0)
                continue;
            std::int32_t count = 0;
            // Without a tower manager the count stays 0, which deactivates every modifier that has
            // a requirement.
            if (towers != nullptr)
            {
                for (const CBaseTower *tower : towers->GetObjects())
                {
                    // The leaving tower is excluded by pointer, so the result is the same whether
                    // or not the manager still lists it.
                    if (tower != nullptr && tower != leaving && tower->m_properties.type == modifier.m_requiredTowerType)
                        ++count;
                }
            }
            modifier.m_active = count >= modifier.m_requiredCount;
        }
    }
}

void CModifierStack::HandleEvent(CTowerSpawnedEvent *, bool &)
{
    UpdateRequirements();
}

void CModifierStack::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    UpdateRequirements(event->m_tower);
}

// Order matters because the operations need not commute: adding 10 and then doubling turns 5 into
// 30, while doubling first gives 20. T is taken from the starting value, and each result is
// converted back to it.
template <class T, class Op>
T CModifierStack::Fold(T value, Op op) const
{
    for (const auto &bucket : m_buckets)
    {
        for (const auto &[id, modifier] : bucket)
        {
            if (modifier.m_active)
                value = op(modifier, value);
        }
    }
    return value;
}

// Stops at the first modifier that passes; an empty stack gives false.
template <class Test>
bool CModifierStack::AnyModifier(Test test) const
{
    for (const auto &bucket : m_buckets)
    {
        for (const auto &[id, modifier] : bucket)
        {
            if (test(modifier))
                return true;
        }
    }
    return false;
}

// The float stats: each active modifier's own operation on the running value.
#define QF_FOLD_FLOAT(Name)                                                                                       \
    float CModifierStack::Name(float value) const                                                                 \
    {                                                                                                             \
        return Fold(value, [](const CTowerStatModifier &m, float v) { return m.Name(v); });                        \
    }
// The stack neither rounds nor clamps these between modifiers or at the end, so a negative result
// would reach the caller.
QF_FOLD_FLOAT(ModifyCost)
QF_FOLD_FLOAT(ModifyTargetRange)
QF_FOLD_FLOAT(ModifyFireDelay)
QF_FOLD_FLOAT(ModifyCooldown)
QF_FOLD_FLOAT(ModifyProjectileLifetime)
QF_FOLD_FLOAT(ModifyProjectileCutOff)
QF_FOLD_FLOAT(ModifyAbilityCooldown)
QF_FOLD_FLOAT(ModifyStatusDuration)
QF_FOLD_FLOAT(ModifyStatusSpeedScale)
QF_FOLD_FLOAT(ModifyWeaponTargetingArc)
QF_FOLD_FLOAT(ModifyAircraftSpeed)
QF_FOLD_FLOAT(ModifyProjectileSpeed)
QF_FOLD_FLOAT(ModifyExtraFloat)
QF_FOLD_FLOAT(ModifyCashPerPop)
QF_FOLD_FLOAT(ModifyPlacementW)
QF_FOLD_FLOAT(ModifyPlacementH)
#undef QF_FOLD_FLOAT

// Count stats on a float: truncated at every step, the running value going on as a float.
#define QF_FOLD_COUNT(Name)                                                                                       \
    std::uint32_t CModifierStack::Name(float value) const                                                         \
    {                                                                                                             \
        return CTowerStatModifier::TruncateCount(Fold(                                                           \
            value, [](const CTowerStatModifier &m, float v) { return static_cast<float>(m.Name(v)); }));           \
    }
QF_FOLD_COUNT(ModifyDamage)
QF_FOLD_COUNT(ModifyMotionCurveLoops)
#undef QF_FOLD_COUNT

std::uint32_t CModifierStack::ModifyPoppingPower(float value) const
{
    // The minimum applies only after the whole fold: a modifier may bring the running value to 0
    // and the next one receives that 0. A base of 0.4 with no modifiers gives 1, and 2.7 gives 2.
    const float folded =
        Fold(value, [](const CTowerStatModifier &m, float v) { return static_cast<float>(m.ModifyPoppingPower(v)); });
    return CTowerStatModifier::TruncateCount(std::max(folded, 1.0f));
}

std::uint32_t CModifierStack::ModifyExtraCount(std::uint32_t value) const
{
    return Fold(value, [](const CTowerStatModifier &m, std::uint32_t v) { return m.ModifyExtraCount(v); });
}

std::uint32_t CModifierStack::ModifyCollectableMoney(std::uint32_t value) const
{
    return Fold(value, [](const CTowerStatModifier &m, std::uint32_t v) { return m.ModifyCollectableMoney(v); });
}

std::uint32_t CModifierStack::ModifyTargetMode(std::uint32_t mode) const
{
    // A modifier with a mode of its own ignores the incoming one, so the last active modifier that
    // sets a mode wins.
    return Fold(mode, [](const CTowerStatModifier &m, std::uint32_t v) { return m.ModifyTargetMode(v); });
}

bool CModifierStack::ModifyCanTargetCamo(bool value) const
{
    return Fold(value, [](const CTowerStatModifier &m, bool v) { return m.ModifyCanTargetCamo(v); });
}

bool CModifierStack::ModifyCanPopAllZorbs(bool value) const
{
    return Fold(value, [](const CTowerStatModifier &m, bool v) { return m.ModifyCanPopAllZorbs(v); });
}

bool CModifierStack::ModifyIgnoreStatusImmunity(bool value) const
{
    return Fold(value, [](const CTowerStatModifier &m, bool v) { return m.ModifyIgnoreStatusImmunity(v); });
}

bool CModifierStack::ModifyIsEnabled(bool value) const
{
    return Fold(value, [](const CTowerStatModifier &m, bool v) { return m.ModifyIsEnabled(v); });
}

bool CModifierStack::ModifyIsFunctionallyEnabled(bool value) const
{
    return Fold(value, [](const CTowerStatModifier &m, bool v) { return m.ModifyIsFunctionallyEnabled(v); });
}

CCompoundSprite *CModifierStack::GetDisplay(CCompoundSprite *sprite) const
{
    // The last active modifier with a sprite wins, and that modifier still owns what is returned.
    return Fold(sprite, [](const CTowerStatModifier &m, CCompoundSprite *v) { return m.GetDisplay(v); });
}

CCompoundSprite *CModifierStack::GetBaseDisplay(CCompoundSprite *sprite) const
{
    return Fold(sprite, [](const CTowerStatModifier &m, CCompoundSprite *v) { return m.GetBaseDisplay(v); });
}

bool CModifierStack::HasDisplay(bool value) const
{
    return Fold(value, [](const CTowerStatModifier &m, bool v) { return m.HasDisplay(v); });
}

bool CModifierStack::IsWeaponSlotActive(bool active, std::int32_t slotIndex, const CWeaponSlot *slot) const
{
    // Later modifiers can overrule earlier ones. A null slot or one without a weapon gives false
    // as soon as one modifier is active; with none active, the input comes back unchecked.
    return Fold(active, [slotIndex, slot](const CTowerStatModifier &m, bool v) {
        return m.IsWeaponSlotActive(v, slotIndex, slot);
    });
}

bool CModifierStack::IsSubtaskEnabled(bool enabled, std::int32_t slot, const std::vector<std::int32_t> &path) const
{
    // A later modifier can re-enable a subtask that an earlier one disabled, and the reverse.
    return Fold(enabled,
                [slot, &path](const CTowerStatModifier &m, bool v) { return m.IsSubtaskEnabled(v, slot, path); });
}

bool CModifierStack::HasEnabledSubtasks() const
{
    return AnyModifier([](const CTowerStatModifier &m) { return m.HasEnabledSubtasks(); });
}

bool CModifierStack::HasDisabledSubtasks() const
{
    return AnyModifier([](const CTowerStatModifier &m) { return m.HasDisabledSubtasks(); });
}
