/*
 * Each slot keeps a card pointer, a position and a shown flag, and an index past the last slot is
 * ignored or answered with a default value. Taking a card only lowers its flag; the pointer stays,
 * so returning the card needs just the flag again.
 */
#include "Game/Objects/UI/CardHandHolder.h"

void CardHandHolder::ShowAllSlots()
{
    m_slotShown.fill(true);
}

void CardHandHolder::SetSlotCard(std::size_t slot, const SBattleCardInfo *card)
{
    if (slot >= kSlotCount)
        return;
    m_slots[slot] = card;
    // Refilling shows the slot again even if its former card is still being carried.
    m_slotShown[slot] = true;
}

void CardHandHolder::ReturnCard(std::size_t slot)
{
    if (slot < kSlotCount)
        m_slotShown[slot] = true;
}

void CardHandHolder::TakeCard(std::size_t slot)
{
    if (slot < kSlotCount)
        m_slotShown[slot] = false;
}

void CardHandHolder::SetSlotPosition(std::size_t slot, const CVec2 &position)
{
    if (slot < kSlotCount)
        m_slotPositions[slot] = position;
}

CVec2 CardHandHolder::GetSlotPosition(std::size_t slot) const
{
    return slot < kSlotCount ? m_slotPositions[slot] : CVec2();
}

const SBattleCardInfo *CardHandHolder::GetSlotCard(std::size_t slot) const
{
    return slot < kSlotCount ? m_slots[slot] : nullptr;
}
