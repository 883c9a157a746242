#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <array>
#include <cstdint>

struct SBattleCardInfo;

// Least form of a battle card's display: which of its parts it shows (type 0 all, 1 tower, 2 Zorbs,
// 3 power), the parts marked as unaffordable and the dimmed look of a locked card. It does not draw yet.
class CBattleCardDisplayItem : public CBasePositionableObject
{
public:
    CBattleCardDisplayItem(const SBattleCardInfo *card, std::int32_t displayType)
        : m_card(card), m_displayType(displayType)
    {
    }

    void SetDisplayType(std::int32_t type) { m_displayType = type; }
    std::int32_t GetDisplayType() const { return m_displayType; }
    // Section 0 tower, 1 Zorbs, 2 power.
    void ShowCantAfford(std::uint32_t section, bool cantAfford)
    {
        if (section < m_cantAfford.size())
            m_cantAfford[section] = cantAfford;
    }
    bool IsCantAfford(std::uint32_t section) const { return section < m_cantAfford.size() && m_cantAfford[section]; }
    void SetCantAfford(bool dimmed) { m_dimmed = dimmed; }
    bool IsDimmed() const { return m_dimmed; }
    const SBattleCardInfo *GetCard() const { return m_card; }

private:
    const SBattleCardInfo *m_card;
    std::int32_t m_displayType;
    std::array<bool, 3> m_cantAfford {};
    bool m_dimmed = false;
};
