#pragma once

#include "Game/UI/Widgets/AbilityButton.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"

#include <cstdint>

class CManualWeaponManager;
class CSprite;
struct SSpriteInfo;

// One ability item of the deployment bar: a box with the ability's icon and a cooldown wipe while none of its
// weapons is ready. It stands for one weapon type of the side's manual-weapon manager and reads the type's
// weapons from the manager every frame, so a sold tower never leaves it pointing at a deleted weapon.
// Main thread only.
class CAbilitySelectionButton : public CBaseScrollerItem
{
public:
    // Each sprite is made only when its frame is given.
    CAbilitySelectionButton(const CManualWeaponManager *manager, std::int32_t weaponType, SSpriteInfo *iconFrame,
                            SSpriteInfo *boxFrame, SSpriteInfo *cooldownFrame);
    ~CAbilitySelectionButton() override;

    // Counts the ready weapons and shows the wipe while none is.
    void Process(const float &dt) override;
    // Fires the first ready weapon of the type and tells the other device (record 25); false when none was
    // ready.
    bool Fire();
    // The weapons of the type ready to fire, as of the last Process.
    std::uint32_t GetReadyCount() const { return m_readyCount; }
    std::int32_t GetWeaponType() const { return m_weaponType; }
    // The type's weapons now (empty once the manager has none).
    tAbilityGroup CurrentGroup() const;

    CSprite *m_box = nullptr;
    CSprite *m_icon = nullptr;
    CAbilityCooldownIcon *m_wipe = nullptr;

private:
    const CManualWeaponManager *m_manager;
    std::int32_t m_weaponType;
    std::uint32_t m_readyCount = 0;
};
