#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"

#include <cstdint>
#include <memory>
#include <string>

class CStatusEffect;

// The definition keys of a "StatusEffect" task, with their defaults.
struct SApplyStatusEffectKeys
{
    std::uint64_t m_status = 0; // status-effect flags; exactly one bit creates an effect
    float m_duration = 0.0f;    // seconds
    // SetValue sets the time remaining; a second effect of the same bit refreshes the first; "Sabotage"
    // children keep the parent's time.
    bool m_allowTimeRemainingOverride = false;
    float m_damageRate = -1.0f;
    std::int32_t m_numPersists = 0;
    float m_initialTimer = 0.0f;
    float m_speedScale = 0.0f;
    float m_percentageChance = 1.0f;
    std::int32_t m_viralDepth = 0;
    bool m_kill = false;
    std::int32_t m_amount = 0;
    bool m_shredsMultipleLayers = false;
    float m_zorbLifetime = -1.0f;
    std::int32_t m_applyDelay = 0;
    std::uint64_t m_fireMode = 2; // fire-mode flags; "FireOnPop"
    bool m_ignoreImmunity = false;
    float m_diminishingReturnsDur = 0.0f; // seconds; above 0 turns the diminishing-returns rule on
    float m_diminishingReturnsMult = 1.0f;
    std::int32_t m_diminishingReturnsMax = 0;
    std::int32_t m_maxReapplies = -1;
    std::string m_visual;
    bool m_applyOnSpawn = false;
    bool m_applyForDuration = false;
    bool m_applyToNatural = false;
    bool m_applyToPlayerSent = true;
    bool m_targetAll = false;
    bool m_removeOnPop = true;
    float m_rangeFromTower = 0.0f; // scaled distance
    bool m_useTowerRangeModifier = false;
    CZorbTargetingFilter m_targetingFilter;
};

// "StatusEffect": creates the effect its status names and offers it to the Zorb it is fired at, to every Zorb
// in range, or to every Zorb spawned on its side while it lives. Without "ApplyOnSpawn" or "ApplyForDuration"
// it ends where it fires; otherwise it lives for its duration. Draws from its tower's seed for chance rolls.
class CApplyStatusEffectTask : public CWeaponTask, public SApplyStatusEffectKeys, public CObserver<CZorbSpawnedEvent>
{
public:
    CApplyStatusEffectTask() = default;
    ~CApplyStatusEffectTask() override;

    CWeaponTask *Clone() const override;
    void Process(const float &dt) override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // The new time remaining, only when "AllowTimeRemainingOverride" is set.
    void SetValue(float value) override;
    using CWeaponTask::HandleEvent;
    void HandleEvent(CZorbSpawnedEvent *event, bool &stop) override;

    // Creates the effect for the Zorb and offers it, under the filter, diminishing-returns and immunity rules.
    void ApplyTo(CZorb *zorb);
    float GetTimeRemaining() const { return m_timeRemaining; }

private:
    // The copy is not subscribed.
    CApplyStatusEffectTask(const CApplyStatusEffectTask &other);
    // The effect of the status for the Zorb, with the modified duration and speed factor; null for a status
    // with no effect class.
    std::unique_ptr<CStatusEffect> CreateEffect(const CZorb &zorb, float duration, float speedScale) const;
    // The push-back roll: one draw from the tower's seed against "PercentageChance".
    bool PassesChance() const;
    // False when the rule refuses the effect; otherwise the effect is shortened and recorded.
    bool ApplyDiminishingReturns(CZorb &zorb, CStatusEffect &effect) const;

    float m_timeRemaining = 0.0f; // seconds
};
