#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Math/MathematicTypes/Vec2.h"

// "VacStatus": takes the Zorb off its path and pulls it to a hold point beside its source tower, shakes it
// there (one draw from the tower's seed a step) until its capture time, counted against the state timer of
// the tower's last weapon, runs out, then lets it go: a move-to-path effect carries it back to its path.
class CVacStatusEffect : public CStatusEffect, public CObserver<CZorbPoppedEvent>, public CObserver<CTowerRemovedEvent>
{
public:
    static constexpr std::uint64_t kType = 0x4000000;
    static constexpr float kPullSpeed = 50.0f;    // units per second, towards the hold point and back
    static constexpr float kShakeSpeed = 50.0f;   // units per second, at most, along the diagonal
    static constexpr float kArrivedSquared = 5.0f;
    static constexpr float kReleaseGrace = 1.0f;  // seconds the effect outlasts its capture time
    static constexpr std::uint32_t kHeldLayer = 4;

    CVacStatusEffect(std::int32_t persistCount, float duration);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override {}

    using CObserver<CZorbPoppedEvent>::HandleEvent;
    using CObserver<CTowerRemovedEvent>::HandleEvent;
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    bool IsReleased() const { return m_released; }
    bool HasArrived() const { return m_arrived; }
    float GetCaptureTime() const { return m_captureTime; }
    const CVec2 &GetHoldOffset() const { return m_holdOffset; }

private:
    // Hands the Zorb to a move-to-path effect keeping a fraction between the two of its path distance.
    void Release(float minFraction, float maxFraction);

    CVec2 m_holdOffset;
    bool m_arrived = false;
    bool m_layerSaved = false;
    std::uint32_t m_savedDrawLayer = 0;
    bool m_released = false;
    float m_captureTime = 0.0f;
};
