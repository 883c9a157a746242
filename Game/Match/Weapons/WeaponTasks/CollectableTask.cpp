/*
 * Rolls an amount of money and lives when fired, then banks it, pays it out at once or leaves it
 * on the board until it is claimed or runs out. FireAt fixes the amounts and the id, Process runs
 * the lifetime and movement, and payouts to the player go through Collect, which sends the events,
 * starts the text children and ends the task. Claims travel as ids: ClaimableNear lists them for a
 * point and CollectClaimed later turns them into Collect calls. m_available and the terminated
 * state together keep one collectable from paying twice. The picture is made in Draw, so a
 * collectable that is never drawn has none.
 */
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/TextEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"

namespace
{
constexpr std::uint32_t kFullScreenLayer = 8;
constexpr float kStopBeforeEnd = 0.01f; // seconds: a compound played once stops just before its end
constexpr const char *kLivesIconSheet = "in_game_hud";
constexpr const char *kLivesIcon = "lives_icon";

// Truncates toward zero; below zero (a range or multiplier that went negative) gives 0, far above the
// unsigned range its top.
std::uint32_t ToAmount(double value)
{
    // The negated test also catches NaN, which compares false with everything and must not reach
    // the cast below.
    if (!(value > 0.0))
        return 0;
    // A double holds this limit exactly; casting a value beyond the unsigned range would be
    // undefined behaviour.
    if (value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(value);
}
}

CCollectableTask::CCollectableTask()
{
    m_drawLayers = kFullScreenLayer;
}

// The copy takes m_collectableId along. As long as the copied task's id is still 0, the copy gets
// an id of its own in FireAt.
CWeaponTask *CCollectableTask::Clone() const
{
    return new CCollectableTask(*this);
}

// Tower 5, round 3, slot 2 and counter 7 give 0x0000000500032007. Without a weapon both slot and
// counter stay 0.
std::uint64_t CCollectableTask::MakeId(const CBaseTower *tower, std::int32_t round, CWeapon *weapon)
{
    std::uint64_t slot = 0;
    std::uint64_t counter = 0;
    if (weapon != nullptr)
    {
        // Uses the count before the increment. The mask makes it wrap to 0 after 4095, so it
        // cannot spill into the slot bits.
        counter = weapon->m_collectableCounter++ & kCounterMask;
        if (tower != nullptr)
        {
            const std::int32_t index = tower->GetWeaponSlotIndex(tower->FindSlotOfWeapon(weapon));
            // A slot index of 0 or below is stored as 0, so a negative "not found" cannot set the
            // higher bits.
            slot = index > 0 ? static_cast<std::uint64_t>(index) & kSlotMask : 0;
        }
    }
    const std::uint64_t towerId = tower != nullptr ? tower->GetId() : 0;
    // Narrowing to 16 bits keeps a large or negative round from running into the tower id.
    const std::uint64_t roundBits = static_cast<std::uint16_t>(static_cast<std::uint32_t>(round));
    return towerId << 32 | roundBits << kRoundShift | slot << kSlotShift | counter;
}

bool CCollectableTask::IsRecentRound(std::uint64_t id, std::int32_t round)
{
    constexpr std::uint32_t kRoundsKept = 2;
    const auto idRound = static_cast<std::uint16_t>(id >> kRoundShift);
    // The 16-bit subtraction survives wrapping: id round 65535 seen in round 1 has age 2 and still
    // counts. An id from a round ahead, such as 5 seen in 4, has age 65535 and does not.
    const auto age = static_cast<std::uint16_t>(static_cast<std::uint32_t>(round) - idRound);
    return age <= kRoundsKept;
}

void CCollectableTask::FireAt(CZorb *target, CVec2 position, CVec2 direction)
{
    CBaseTower *tower = GetTower();
    if (tower == nullptr || IsTerminated())
        return;
    const CGameProfile *profile = m_pSide != nullptr ? m_pSide->profile : nullptr;
    const std::int32_t round = profile != nullptr ? profile->m_round : 0;
    const float roundF = static_cast<float>(round);
    // The range grows with the round: 100 to 200 with increases of 10 and 20 is 130 to 260 in
    // round 3, and a draw of 0.5 then gives 195 before the income multiplier.
    const float lo = m_moneyRange.x + m_moneyRangeIncreasePerRound.x * roundF;
    const float hi = m_moneyRange.y + m_moneyRangeIncreasePerRound.y * roundF;
    const float incomeMul = m_pSide != nullptr && m_pSide->rules != nullptr ? m_pSide->rules->m_values.collectableIncomeMul
                                                                             : 1.0f;
    // Money is drawn first and lives second, both even when a range is empty. Skipping or swapping
    // a draw would shift the random numbers that follow and set the two devices apart.
    const float r = DrawRandom();
    m_money = ToAmount(static_cast<double>((lo + (hi - lo) * r) * incomeMul));
    const float r2 = DrawRandom();
    m_lives = ToAmount(static_cast<double>(m_livesRange.x + (m_livesRange.y - m_livesRange.x) * r2));
    SetPosition(position);

    if (m_bank)
    {
        // The bank gets the modified amount without m_moneyMultiplier, capped at the largest
        // signed value so that the cast cannot turn it negative.
        const std::uint32_t banked = m_modifiers.ModifyCollectableMoney(m_money);
        if (m_pWeapon != nullptr)
            m_pWeapon->AddToBank(static_cast<std::int32_t>(std::min<std::uint32_t>(banked, 0x7FFFFFFFu)));
        Terminate();
    }
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->Attach(this, target, position, direction);
    // Given only when none is set, so an id assigned beforehand survives. A banked collectable
    // passes here too and advances the weapon's counter like the others.
    if (m_collectableId == 0)
        m_collectableId = MakeId(tower, profile != nullptr ? profile->m_round : 0, m_pWeapon);
    if (IsTerminated())
        return;
    // The manager is asked about the id only when the collectable does not collect itself, and
    // only after the id exists.
    bool collectNow = m_autoCollect;
    if (!collectNow && m_pSide != nullptr && m_pSide->weaponTaskManager != nullptr)
        collectNow = m_pSide->weaponTaskManager->TakePendingCollectable(m_collectableId);
    if (collectNow && m_available)
        Collect();
}

void CCollectableTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    // m_elapsed advances here only for a collectable with a lifetime; otherwise it keeps its
    // value.
    if (m_duration > 0.0f)
    {
        m_elapsed += dt;
        if (m_elapsed >= m_duration)
        {
            // Expiry ends the task either way and returns before movement and animation are
            // stepped.
            if (m_givesCashWhenExpired && m_available)
                Collect();
            else
                Terminate();
            return;
        }
    }
    if (m_moveEnabled)
    {
        if (CWeaponTaskMovement *movement = GetMovement())
            movement->Update(dt);
    }
    // The picture exists only once drawn: its animation never feeds the simulation.
    if (CSprite *picture = m_picture.Peek())
        picture->Process(dt);
}

void CCollectableTask::Draw()
{
    if (m_bank || m_autoCollect)
        return;
    // Peek is null until the picture has been made, so its animation is started once rather than
    // restarted on each draw.
    if (m_picture.Peek() == nullptr)
        StartPicture(m_picture.Get(m_pSide, m_graphicName, m_spriteFile));
    m_picture.Draw(GetPosition(), 0.0f);
}

void CCollectableTask::StartPicture(CSprite *picture) const
{
    // The cast gives null for a plain sprite and for a null picture, and then nothing is started.
    auto *compound = dynamic_cast<CCompoundSprite *>(picture);
    if (compound != nullptr && compound->GetAnimation() != nullptr)
    {
        CAnimationSystem &animation = *compound->GetAnimation();
        if (m_loopAnimation)
            animation.Loop(false);
        else
            animation.PlayTo(animation.GetLength() - kStopBeforeEnd);
        // Direct compound parts loop whether or not the outer animation does.
        for (std::uint32_t i = 0; i < compound->GetPartCount(); ++i)
        {
            auto *nested = dynamic_cast<CCompoundSprite *>(compound->GetPart(i));
            if (nested != nullptr && nested->GetAnimation() != nullptr)
                nested->GetAnimation()->Loop(false);
        }
    }
}

std::uint32_t CCollectableTask::GetPayout() const
{
    // The modifier works on whole money first and the multiplier comes after, with the fraction
    // dropped: 105 at 1.5 pays 157.
    const std::uint32_t modified = m_modifiers.ModifyCollectableMoney(m_money);
    return ToAmount(static_cast<double>(static_cast<float>(modified) * m_moneyMultiplier));
}

void CCollectableTask::Collect()
{
    if (IsTerminated())
        return;
    // Cleared before any event goes out, so neither a claim nor a tap lookup picks this
    // collectable up again.
    m_available = false;
    // The bonus is added to the multiplier rather than multiplied in: 1.0 with a bonus of 0.5 pays
    // one and a half times. It has to come before GetPayout, which reads the multiplier.
    if (m_bonusMultiplierForManualCollection > 0.0f && m_elapsed <= m_duration)
        m_moneyMultiplier += m_bonusMultiplierForManualCollection;
    CEventManager *events = m_pSide != nullptr ? m_pSide->eventManager : nullptr;
    const std::uint32_t paid = m_modifiers.ModifyCollectableMoney(m_money) != 0 ? GetPayout() : 0;
    if (events != nullptr && m_modifiers.ModifyCollectableMoney(m_money) != 0)
        events->SendEvent(new CGiveMoneyEvent(paid));
    std::uint32_t given = 0;
    if (m_lives != 0)
    {
        const float gain = m_pSide != nullptr && m_pSide->profile != nullptr ? m_pSide->profile->m_lifeGainMultiplier
                                                                             : 1.0f;
        // Fractions are dropped here as well: 3 lives at a gain of 1.5 give 4. The event is sent
        // even if this comes to 0.
        given = ToAmount(static_cast<double>(m_livesMultiplier * static_cast<float>(m_lives) * gain));
        if (events != nullptr)
            events->SendEvent(new CGiveLivesEvent(m_limitHealth, given));
    }
    // Must come before Terminate, while the task can still start its children at its own place.
    FireTextTasks(paid, given);
    Terminate();
}

void CCollectableTask::FireTextTasks(std::uint32_t money, std::uint32_t lives)
{
    std::vector<CWeaponTask *> children;
    CreateChildTasks(children);
    // All texts are set before the first child starts; children of other types are left as they
    // are but still start below.
    for (CWeaponTask *child : children)
    {
        auto *text = dynamic_cast<CTextEffectTask *>(child);
        if (text == nullptr)
            continue;
        if (money != 0)
        {
            text->SetText("$" + std::to_string(money));
        }
        else if (lives != 0)
        {
            text->SetText(std::to_string(lives));
            text->SetIcon(kLivesIconSheet, kLivesIcon);
        }
    }
    for (CWeaponTask *child : children)
        StartChildTask(child, nullptr, GetPosition(), GetDirection());
}

std::vector<std::uint64_t> CCollectableTask::CollectClaimed(CWeaponTaskManager &tasks,
                                                            const std::vector<std::uint64_t> &ids)
{
    std::vector<std::uint64_t> collected;
    std::vector<CWeaponTask *> collectables;
    tasks.GetTasksOfType(static_cast<std::int32_t>(kTypeIndex), collectables);
    for (const std::uint64_t id : ids)
    {
        for (CWeaponTask *task : collectables)
        {
            // The static cast relies on the manager returning only tasks of kTypeIndex.
            auto *collectable = static_cast<CCollectableTask *>(task);
            // An id claimed twice finds its collectable already taken the second time, so it is
            // neither paid nor reported again.
            if (collectable->m_collectableId != id || !collectable->m_available || collectable->IsTerminated())
                continue;
            collectable->Collect();
            collected.push_back(id);
            break;
        }
    }
    return collected;
}

// Only looks and changes nothing; the ids can be claimed at a later step through CollectClaimed.
std::vector<std::uint64_t> CCollectableTask::ClaimableNear(const CWeaponTaskManager &tasks, const CVec2 &point,
                                                           float radius)
{
    std::vector<CWeaponTask *> near;
    tasks.GetTasksNear(static_cast<std::int32_t>(kTypeIndex), point, near, radius);
    std::vector<std::uint64_t> ids;
    for (CWeaponTask *task : near)
        if (auto *collectable = dynamic_cast<CCollectableTask *>(task);
            collectable != nullptr && collectable->m_available && !collectable->m_bank)
            ids.push_back(collectable->m_collectableId);
    return ids;
}
