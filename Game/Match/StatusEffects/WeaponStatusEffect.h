#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

#include <cstdint>
#include <memory>

class CWeapon;

// Carries a copy of one of the applying tower's weapons on a Zorb and fires it from the Zorb: on apply, when
// the Zorb pops, when the effect ends, or every step, as its fire mode says. The carried weapon always aims at
// the effect's own Zorb, which it is pointed at again whenever the effect is applied.
class CWeaponStatusEffect : public CStatusEffect
{
public:
    // Fire-mode flags.
    static constexpr std::uint32_t kFireOnApply = 1;
    static constexpr std::uint32_t kFireOnPop = 2;
    static constexpr std::uint32_t kFireOnRemove = 4;
    static constexpr std::uint32_t kFireNormal = 8;
    static constexpr std::uint32_t kFireOnLastPop = 32;
    static constexpr std::uint32_t kRemoveOnLastApply = 64;

    // Takes the weapon (not null) and a reference on its tower.
    CWeaponStatusEffect(std::uint64_t kind, std::uint32_t fireMode, std::unique_ptr<CWeapon> weapon,
                        std::int32_t persistCount, std::int32_t applyDelay, std::int32_t maxReapplies);
    // Releases the tower and deletes the weapon.
    ~CWeaponStatusEffect() override;

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return m_kind; }
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override {}
    // The weapon's tasks start at the effect's Zorb.
    virtual void Fire();

    CWeapon &GetWeapon() const { return *m_weapon; }
    std::int32_t GetShotsLeft() const { return m_shotsLeft; }
    std::int32_t GetApplyDelay() const { return m_applyDelay; }

protected:
    // A new weapon aimed at nothing: the copy is aimed when it is applied.
    std::unique_ptr<CWeapon> CloneWeapon() const;
    // Fires the weapon at the Zorb.
    void FireAt(CZorb *zorb);

private:
    std::uint64_t m_kind;
    std::uint32_t m_fireMode;
    std::unique_ptr<CWeapon> m_weapon;
    CBaseTower *m_pWeaponTower; // counted reference
    std::int32_t m_applyDelay;
    std::int32_t m_shotsLeft; // 0 used up, negative unlimited
    bool m_poppedAtApply = false;
};
