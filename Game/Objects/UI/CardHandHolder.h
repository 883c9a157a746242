#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstddef>

struct SBattleCardInfo;

// Least form of the HUD's hand of battle cards: the five slots' cards and positions, the next card, the
// hand's area and the next-card area. It does not draw the cards yet.
class CardHandHolder : public CBasePositionableObject
{
public:
    static constexpr std::size_t kSlotCount = 5;
    using tRect = std::array<float, 4>; // min x, max x, min y, max y

    void SetButtonsDisabled(bool disabled) { m_buttonsDisabled = disabled; }
    bool AreButtonsDisabled() const { return m_buttonsDisabled; }
    void ShowAllSlots();
    void SetSlotCard(std::size_t slot, const SBattleCardInfo *card);
    void SetNextCard(const SBattleCardInfo *card) { m_nextCard = card; }
    // The card that left the slot comes back to it.
    void ReturnCard(std::size_t slot);
    // The slot's card is being carried: the slot shows empty until the card returns or the slot is refilled.
    void TakeCard(std::size_t slot);
    using CBasePositionableObject::HitTest;
    bool HitTest(const CVec2 &point) const { return IsInRect(m_handArea, point); }
    bool HitTestNextCard(const CVec2 &point) const { return IsInRect(m_nextCardArea, point); }

    void SetAreas(const tRect &hand, const tRect &nextCard)
    {
        m_handArea = hand;
        m_nextCardArea = nextCard;
    }
    void SetSlotPosition(std::size_t slot, const CVec2 &position);
    CVec2 GetSlotPosition(std::size_t slot) const;
    const SBattleCardInfo *GetSlotCard(std::size_t slot) const;
    const SBattleCardInfo *GetNextCard() const { return m_nextCard; }
    bool IsSlotShown(std::size_t slot) const { return slot < kSlotCount && m_slotShown[slot]; }

private:
    static bool IsInRect(const tRect &rect, const CVec2 &point)
    {
        return point.x > rect[0] && point.x < rect[1] && point.y > rect[2] && point.y < rect[3];
    }

    std::array<const SBattleCardInfo *, kSlotCount> m_slots {};
    std::array<CVec2, kSlotCount> m_slotPositions {};
    std::array<bool, kSlotCount> m_slotShown {true, true, true, true, true};
    const SBattleCardInfo *m_nextCard = nullptr;
    tRect m_handArea {};
    tRect m_nextCardArea {};
    bool m_buttonsDisabled = false;
};
