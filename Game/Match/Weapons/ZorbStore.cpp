/*
 * Runs a weapon whose shots put their target into a list of ids and types. Update steps through
 * cooling down, ready and waiting to fire: TryFire opens the wait, and the shot adds the target
 * once HasRoom, which reads the list, allows it. Between shots the event handlers remove or
 * replace entries by id. The same room test helps decide whether the tower may turn.
 */
#include "Game/Match/Weapons/ZorbStore.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"

#include <algorithm>

namespace
{
// Seconds after the tower's ability fires during which the tower does not turn.
constexpr float kAbilityStillTime = 8.0f;
}

// The clone starts with an empty store; only the definition and the capacity are carried over. The
// fresh settings are written after CopyDefinitionFrom, since copying last would bring the old
// values back.
CWeapon *CZorbStore::Clone() const
{
    auto *clone = new CZorbStore(GetSystemPointers());
    clone->CopyDefinitionFrom(*this);
    // Display and spotting settings start afresh.
    const SWeaponProperties fresh;
    clone->m_properties.animatesTower = fresh.animatesTower;
    clone->m_properties.showRange = fresh.showRange;
    clone->m_properties.canSpotFromOtherTowers = fresh.canSpotFromOtherTowers;
    clone->m_properties.reloadOnRoundStart = fresh.reloadOnRoundStart;
    clone->m_properties.disabledOnTargetModes = fresh.disabledOnTargetModes;
    clone->m_capacity = m_capacity;
    return clone;
}

void CZorbStore::AttachToTower(CBaseTower *tower, bool subscribe)
{
    CWeapon::AttachToTower(tower, subscribe);
    CEventManager *events = GetSide() != nullptr ? GetSide()->eventManager : nullptr;
    if (!subscribe || events == nullptr)
        return;
    // Has to follow the base attach: a subscription to tower upgrades made there can be taken back
    // only once it exists.
    if (m_properties.allowFiringOnlyOnRoundStart)
        CObserver<CTowerUpgradedEvent>::Unsubscribe(events);
    CObserver<CZorbEscapedEvent>::Subscribe(events);
    CObserver<CZorbPoppedEvent>::Subscribe(events);
    CObserver<CZorbLeftStoreEvent>::Subscribe(events);
    CObserver<CZorbUpgradedEvent>::Subscribe(events);
    CObserver<CZorbMisdirectedEvent>::Subscribe(events);
}

std::uint32_t CZorbStore::GetLoad() const
{
    std::uint32_t load = 0;
    for (const SStoredZorb &stored : m_stored)
        load += stored.type == CZorb::kCeramic ? kCeramicLoad : 1;
    return load;
}

// Room is tested without regard to what the next Zorb will weigh, so the load can pass the
// capacity: at 9 of 10 there is still room, and a Ceramic then makes it 12.
bool CZorbStore::HasRoom() const
{
    for (const SStoredZorb &stored : m_stored)
    {
        // One Zorb of type kVARO or above fills the store alone, whatever the capacity.
        if (stored.type >= CZorb::kVARO)
            return false;
    }
    // The sign test comes first because a negative capacity cast to unsigned would become a huge
    // one.
    return m_capacity > 0 && GetLoad() < static_cast<std::uint32_t>(m_capacity);
}

void CZorbStore::UpdateTowerRotation(bool room)
{
    CBaseTower *tower = GetTower();
    if (m_properties.manuallyFired || tower == nullptr)
        return;
    bool rotates = room;
    // The ability is looked for in the last slot alone, and counts only if it is fired by hand.
    // While it cools down with its timer at 5 seconds the tower is held still; at 8.1 it may turn
    // again if there is room.
    const CWeaponSlot *last = tower->m_weaponSlots.empty() ? nullptr : tower->m_weaponSlots.back();
    const CWeapon *ability = last != nullptr ? last->GetWeapon() : nullptr;
    if (ability != nullptr && ability->m_properties.manuallyFired && ability->m_state == kCoolingDown &&
        ability->GetTimer() <= kAbilityStillTime)
        rotates = false;
    tower->m_properties.rotatesToTarget = rotates;
}

bool CZorbStore::Update(const float &dt)
{
    ++m_updateCount;
    if (m_pTarget != nullptr && m_pTarget->m_popped)
        m_pTarget = nullptr;
    const bool room = HasRoom();
    // Between rounds such a store stands still: neither its cooldown nor its fire delay advances.
    if (!IsRoundInProgress() && (m_properties.manuallyFired || m_properties.startsOnCooldown))
        return false;
    UpdateTowerRotation(room);
    switch (m_state)
    {
    case kCoolingDown:
        m_timer += dt;
        if (ModifiedCooldown() - m_timer > 0.0f)
            return false;
        // A successful TryFire has already moved the state to waiting, so EnterReady must not
        // follow it; a store that fires on round end is put back to ready even so.
        if (m_properties.manuallyFired || !m_isActive || !TryFire() || m_properties.firesOnRoundEnd)
            EnterReady();
        return false;
    case kReady:
        if (m_isActive && !m_properties.manuallyFired && room && !m_properties.firesOnRoundEnd)
            TryFire();
        return false;
    default:
        // The timer keeps running while the store is full, so a shot whose delay has passed goes
        // off in the first step that finds room.
        m_timer += dt;
        Aim();
        if (m_timer < ModifiedFireDelay() || !room)
            return false;
        // A target that popped meanwhile has already been reported: storing it would keep it for good.
        if (m_pTarget != nullptr && !m_pTarget->m_popped)
            m_stored.push_back({m_pTarget->GetId(), m_pTarget->GetZorbType()});
        Fire(GetTower());
        StartCooldown();
        return true;
    }
}

bool CZorbStore::TryFire()
{
    bool mayFire = (m_pTarget != nullptr && !m_pTarget->m_popped) || !m_properties.requiresTargetToFire ||
                   (m_properties.canFireWithNoTargetsAndRoundInProgress && IsRoundInProgress());
    if (mayFire && (m_properties.totalAmmo < 0 || m_properties.remainingAmmo != 0))
    {
        m_state = kWaiting;
        m_timer = 0.0f;
        Aim();
        return true;
    }
    CBaseTower *tower = GetTower();
    if (m_properties.remainingAmmo == 0 && m_properties.disableSlotWhenOutOfAmmo && tower != nullptr)
    {
        if (CWeaponSlot *slot = tower->FindSlotOfWeapon(this))
            slot->m_active = false;
    }
    return false;
}

void CZorbStore::Forget(const CZorb *zorb)
{
    if (zorb == nullptr)
        return;
    const std::uint32_t id = zorb->GetId();
    std::erase_if(m_stored, [id](const SStoredZorb &stored) { return stored.id == id; });
}

void CZorbStore::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    Forget(event->m_zorb);
}

void CZorbStore::HandleEvent(CZorbPoppedEvent *event, bool &)
{
    Forget(event->m_zorb);
}

void CZorbStore::HandleEvent(CZorbLeftStoreEvent *event, bool &)
{
    Forget(event->m_zorb);
}

void CZorbStore::HandleEvent(CZorbMisdirectedEvent *event, bool &)
{
    Forget(event->m_zorb);
}

void CZorbStore::HandleEvent(CZorbUpgradedEvent *event, bool &)
{
    if (event->m_zorb == nullptr)
        return;
    const std::uint32_t id = event->m_zorb->GetId();
    for (SStoredZorb &stored : m_stored)
    {
        if (stored.id != id)
            continue;
        if (event->m_newZorb == nullptr)
        {
            // Forget erases from m_stored and so invalidates this loop's iterators; the loop must
            // not go on after it.
            Forget(event->m_zorb);
            return;
        }
        // The entry keeps its place but takes the new type, so the load can change too: a Ceramic
        // replaced by a lesser Zorb drops from 3 to 1.
        stored = {event->m_newZorb->GetId(), event->m_newZorb->GetZorbType()};
    }
}

float CZorbStore::PictureAngle() const
{
    if (m_properties.targetsIndependently && m_pTarget != nullptr)
        return AimAngle();
    return GetTower()->GetAngle();
}
