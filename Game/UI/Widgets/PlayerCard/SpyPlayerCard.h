#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>

class CInput;
class CTextureManager;
class CTowerButton;
class CTowerFactory;

// The opponent's towers during tower selection: three chosen slots and the bonus slot, each a tower button
// showing its placeholder until a tower is set. Main thread only.
class CSpyPlayerCard : public CBasePositionableObject
{
public:
    static constexpr std::uint32_t kSlotCount = 4;
    static constexpr std::uint32_t kBonusSlot = 3;
    static constexpr float kSlotSpacing = 38.0f;
    static constexpr float kSlotScale = 0.6f;

    CSpyPlayerCard(CTextureManager *textures, CTowerFactory *towers, CInput *input, const CVec2 &size);
    ~CSpyPlayerCard() override;

    // Slots 0 to 2 are the chosen towers, slot 3 the bonus tower; type 0 empties a slot. A slot of 4 or more
    // is logged and ignored.
    void SetTower(std::uint32_t slot, std::uint64_t towerType);

    CTowerButton *GetSlot(std::uint32_t slot) const { return slot < kSlotCount ? m_slots[slot] : nullptr; }

private:
    CTowerFactory *m_towers = nullptr;
    std::array<CTowerButton *, kSlotCount> m_slots {};
};
