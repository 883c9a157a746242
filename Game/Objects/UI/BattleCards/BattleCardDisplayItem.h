#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CFontManager;
class CGameSystemPointers;
class CSprite;
class CTextObject;
class CTextureManager;
struct SBattleCardInfo;
struct SBattleCardSection;

// Least form of a battle card's display: which of its parts it shows (type 0 all, 1 tower, 2 Zorbs,
// 3 power), the small or full look, its tint, the parts marked as unaffordable, the round-lock cover and the
// dimmed look of a locked card. Once given the pointers (SetLook) it draws the card from the "battle_cards"
// pieces: the frame, one row per shown section (its icon and "$cost"), a dark can't-afford cover over each
// row and the round-lock cover (the padlock and the unlock round); the small look is the full one scaled.
class CBattleCardDisplayItem : public CBasePositionableObject
{
public:
    // The sizes of the full and the small look.
    static constexpr float kFullWidth = 100.0f;
    static constexpr float kFullHeight = 140.0f;
    static constexpr float kMiniWidth = 30.0f;
    static constexpr float kMiniHeight = 42.0f;
    static constexpr const char *kSheet = "battle_cards";
    static constexpr const char *kFrameSprite = "card_frame";
    static constexpr const char *kSectionSprites[3] = {"card_icon_tower", "card_icon_zorbs", "card_icon_power"};
    static constexpr const char *kCostFont = "verodizu_20";

    CBattleCardDisplayItem(const SBattleCardInfo *card, std::int32_t displayType, bool mini = false)
        : m_card(card), m_displayType(displayType), m_mini(mini)
    {
        SetMini(mini);
    }
    ~CBattleCardDisplayItem() override { DeleteChildren(); }

    // The managers the look is drawn with; none is owned. Until then the display keeps its state only.
    void SetLook(CTextureManager *textures, CFontManager *fonts);
    void SetCard(const SBattleCardInfo *card, std::int32_t displayType, bool mini);
    void SetMini(bool mini);
    bool IsMini() const { return m_mini; }
    void SetDisplayType(std::int32_t type) { m_displayType = type; }
    std::int32_t GetDisplayType() const { return m_displayType; }
    void SetTinted(bool tinted);
    void SetTint(bool tinted, const CRGBA &colour);
    bool IsTinted() const { return m_tinted; }
    const CRGBA &GetTint() const { return m_tint; }
    // Section 0 tower, 1 Zorbs, 2 power; other sections are refused.
    void ShowCantAfford(bool cantAfford, std::uint32_t section);
    bool IsCantAfford(std::uint32_t section) const { return section < m_cantAfford.size() && m_cantAfford[section]; }
    // The padlock with the unlock round over a Zorb card still locked by round.
    void SetRoundLocked(bool locked);
    bool IsRoundLocked() const { return m_roundLocked; }
    void SetCantAfford(bool dimmed) { m_dimmed = dimmed; }
    bool IsDimmed() const { return m_dimmed; }
    // Rebuilds the look, whose costs follow the card's sections.
    void RefreshCost() { Rebuild(); }
    const SBattleCardInfo *GetCard() const { return m_card; }
    // The drawn parts (null before SetLook, or where the card has none).
    CSprite *GetFrame() const { return m_frame; }
    CTextObject *GetCostText(std::uint32_t section) const { return section < m_costs.size() ? m_costs[section] : nullptr; }
    CBasePositionableObject *GetCantAffordCover(std::uint32_t section) const
    {
        return section < m_covers.size() ? m_covers[section] : nullptr;
    }
    CBasePositionableObject *GetRoundLockCover() const { return m_roundLock; }

private:
    const SBattleCardInfo *m_card;
    std::int32_t m_displayType;
    bool m_mini;
    bool m_tinted = false;
    CRGBA m_tint {255, 255, 255, 255};
    std::array<bool, 3> m_cantAfford {};
    bool m_roundLocked = false;
    bool m_dimmed = false;
    void Rebuild();
    void ApplyTint();
    // Whether the display shows section i of its card.
    bool ShowsSection(std::size_t section) const;
    CTextureManager *m_textures = nullptr;
    CFontManager *m_fonts = nullptr;
    CBasePositionableObject *m_content = nullptr;
    CSprite *m_frame = nullptr;
    std::array<CSprite *, 3> m_icons {};
    std::array<CTextObject *, 3> m_costs {};
    std::array<CBasePositionableObject *, 3> m_covers {};
    CBasePositionableObject *m_roundLock = nullptr;
};
