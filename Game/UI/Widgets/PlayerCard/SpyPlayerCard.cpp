/*
 * Builds a row of four tower buttons once, in the constructor, and afterwards changes just the
 * tower a button shows. The buttons become children of the card, and the array keeps plain
 * pointers to them for lookup by slot.
 */
#include "Game/UI/Widgets/PlayerCard/SpyPlayerCard.h"

#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/UI/Widgets/TowerButton.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

CSpyPlayerCard::CSpyPlayerCard(CTextureManager *textures, CTowerFactory *towers, CInput *input, const CVec2 &size)
    : m_towers(towers)
{
    SetSize(size.x, size.y);
    // Positions are relative to the card's centre: with a half width of 100 at scale 1, left is
    // -75 and the slots sit at -75, -37, 1 and 39.
    const float left = 25.0f - GetHalfWidth() * GetScale().x;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // Placeholder names count from 1, so slot 0 uses "selected_tower_01_text".
        const std::string placeholder = slot == kBonusSlot ? std::string("bonus_tower_question_mark")
                                                           : StringHelper::Format("selected_tower_0%d_text", slot + 1);
        auto *button = new CTowerButton(input, "", textures, "selected_tower_recess", placeholder, false, false, false);
        button->SetPosition(left + kSlotSpacing * static_cast<float>(slot), 0.0f);
        button->SetScale(kSlotScale, kSlotScale);
        AddChild(button);
        m_slots[slot] = button;
    }
}

CSpyPlayerCard::~CSpyPlayerCard() = default;

void CSpyPlayerCard::SetTower(std::uint32_t slot, std::uint64_t towerType)
{
    if (slot >= kSlotCount)
    {
        QX_PRINT("Invalid index for spy player selected tower loadout slot");
        return;
    }
    CTowerButton *button = m_slots[slot];
    if (button->GetTowerType() == towerType)
        return;
    // Type 0 skips the lookup, and the button is then set with a null definition.
    const STowerInfo *definition =
        towerType != 0 && m_towers != nullptr ? m_towers->GetInfoForType(towerType) : nullptr;
    button->SetTower(towerType, definition, true);
}
