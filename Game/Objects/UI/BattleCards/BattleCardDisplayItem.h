#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"

#include <array>
#include <cstdint>

class CGameSystemPointers;
struct SBattleCardInfo;
struct SBattleCardSection;

// Least form of a battle card's display: which of its parts it shows (type 0 all, 1 tower, 2 Zorbs,
// 3 power), the small or full look, its tint, the parts marked as unaffordable, the round-lock cover and the
// dimmed look of a locked card. It keeps the state the hand and the placement screen set; it draws nothing
// yet.
class CBattleCardDisplayItem : public CBasePositionableObject
{
public:
    // The sizes of the full and the small look.
    static constexpr float kFullWidth = 100.0f;
    static constexpr float kFullHeight = 140.0f;
    static constexpr float kMiniWidth = 30.0f;
    static constexpr float kMiniHeight = 42.0f;

    CBattleCardDisplayItem(const SBattleCardInfo *card, std::int32_t displayType, bool mini = false)
        : m_card(card), m_displayType(displayType), m_mini(mini)
    {
        SetMini(mini);
    }
    ~CBattleCardDisplayItem() override { DeleteChildren(); }

    void SetCard(const SBattleCardInfo *card, std::int32_t displayType, bool mini)
    {
        m_card = card;
        m_displayType = displayType;
        SetMini(mini);
    }
    void SetMini(bool mini)
    {
        m_mini = mini;
        SetSize(mini ? kMiniWidth : kFullWidth, mini ? kMiniHeight : kFullHeight);
    }
    bool IsMini() const { return m_mini; }
    void SetDisplayType(std::int32_t type) { m_displayType = type; }
    std::int32_t GetDisplayType() const { return m_displayType; }
    void SetTinted(bool tinted) { m_tinted = tinted; }
    void SetTint(bool tinted, const CRGBA &colour)
    {
        m_tinted = tinted;
        m_tint = colour;
    }
    bool IsTinted() const { return m_tinted; }
    const CRGBA &GetTint() const { return m_tint; }
    // Section 0 tower, 1 Zorbs, 2 power; other sections are refused.
    void ShowCantAfford(bool cantAfford, std::uint32_t section)
    {
        if (section < m_cantAfford.size())
            m_cantAfford[section] = cantAfford;
    }
    bool IsCantAfford(std::uint32_t section) const { return section < m_cantAfford.size() && m_cantAfford[section]; }
    // The padlock with the unlock round over a Zorb card still locked by round.
    void SetRoundLocked(bool locked) { m_roundLocked = locked; }
    bool IsRoundLocked() const { return m_roundLocked; }
    void SetCantAfford(bool dimmed) { m_dimmed = dimmed; }
    bool IsDimmed() const { return m_dimmed; }
    // Rebuilds the shown cost once the side's price multipliers changed; nothing to rebuild yet.
    void RefreshCost() {}
    const SBattleCardInfo *GetCard() const { return m_card; }

private:
    const SBattleCardInfo *m_card;
    std::int32_t m_displayType;
    bool m_mini;
    bool m_tinted = false;
    CRGBA m_tint {255, 255, 255, 255};
    std::array<bool, 3> m_cantAfford {};
    bool m_roundLocked = false;
    bool m_dimmed = false;
};
