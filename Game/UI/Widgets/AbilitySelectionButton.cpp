/*
 * Builds a bar item from up to three sprites and keeps its cooldown wipe in step with a weapon
 * group that is looked up in the manager by type. Process refreshes the ready count and the wipe
 * each frame, while Fire looks the group up again and recounts after a shot.
 */
#include "Game/UI/Widgets/AbilitySelectionButton.h"

#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Graphics/Sprites/Sprite.h"

CAbilitySelectionButton::CAbilitySelectionButton(const CManualWeaponManager *manager, std::int32_t weaponType,
                                                 SSpriteInfo *iconFrame, SSpriteInfo *boxFrame,
                                                 SSpriteInfo *cooldownFrame)
      : m_manager(manager), m_weaponType(weaponType)
{
    if (boxFrame != nullptr)
    {
        m_box = new CSprite(boxFrame);
        AddChild(m_box);
    }
    if (iconFrame != nullptr)
    {
        m_icon = new CSprite(iconFrame);
        AddChild(m_icon);
    }
    if (cooldownFrame != nullptr)
    {
        m_wipe = new CAbilityCooldownIcon(cooldownFrame);
        m_wipe->SetShown(false);
        AddChild(m_wipe);
    }
}

CAbilitySelectionButton::~CAbilitySelectionButton()
{
    // The item's own parts; a tree deleting the item has taken them already.
    DeleteChildren();
}

tAbilityGroup CAbilitySelectionButton::CurrentGroup() const
{
    // Copied out, so a null manager and a type the manager has no group for both end as an empty
    // group.
    const tAbilityGroup *group = m_manager != nullptr ? m_manager->GetWeapons(m_weaponType) : nullptr;
    return group != nullptr ? *group : tAbilityGroup();
}

void CAbilitySelectionButton::Process(const float &dt)
{
    CBaseScrollerItem::Process(dt);
    const tAbilityGroup group = CurrentGroup();
    m_readyCount = AbilityReadyCount(group);
    if (m_wipe != nullptr)
    {
        m_wipe->SetShown(m_readyCount == 0);
        // An empty group has no cooldown to measure, so the wipe keeps its last progress.
        if (m_readyCount == 0 && !group.empty())
            m_wipe->SetProgress(AbilityCooldownFraction(group));
    }
}

bool CAbilitySelectionButton::Fire()
{
    const bool fired = UseAbilityOf(CurrentGroup());
    // Recounted at once, so GetReadyCount already reflects the shot before the next Process.
    if (fired)
        m_readyCount = AbilityReadyCount(CurrentGroup());
    return fired;
}
