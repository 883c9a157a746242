/*
 * Builds a compound sprite from a definition and gives it to the tower of the firing weapon. The
 * task also ends when the tower or the definition is missing and no sprite is added.
 */
#include "Game/Match/Weapons/WeaponTasks/AddChildSprite.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"

#include <memory>

CWeaponTask *CAddChildSprite::Clone() const
{
    return new CAddChildSprite(*this);
}

void CAddChildSprite::FireAt(CZorb *, CVec2, CVec2)
{
    CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    if (tower != nullptr)
    {
        CTextureManager *textures = m_pSide != nullptr ? m_pSide->textures : nullptr;
        if (m_pDefinition == nullptr && textures != nullptr && !m_spriteName.empty())
            m_pDefinition = textures->LoadCompound(kSpriteFolder, m_spriteName);
        if (m_pDefinition != nullptr)
        {
            auto sprite = std::make_unique<CCompoundSprite>(CVec2(), m_pDefinition,
                                                            m_pSide != nullptr ? m_pSide->eventManager : nullptr);
            sprite->SetShown(true);
            // The tower takes ownership here and the local pointer is left empty, so the sprite
            // must be set up before this line.
            tower->AdoptChild(std::move(sprite));
        }
    }
    Terminate();
}
