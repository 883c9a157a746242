#pragma once

#include "Events/EventManager.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Events an opponent's controller raises from what the other device reported, each sent at once.

// The card hand of side 0 (Event0) or side 1 (Event1) changed: the card in each hand slot and whether the
// slot is unlocked, slot by slot. The screen that shows a watched player's cards observes them.
template <int kSide> class TCardHandChangedEvent : public IEvent
{
public:
    TCardHandChangedEvent(std::vector<std::string> cardNames, std::vector<bool> slotUnlocked)
          : m_cardNames(std::move(cardNames)), m_slotUnlocked(std::move(slotUnlocked))
    {
    }
    std::vector<std::string> m_cardNames;
    std::vector<bool> m_slotUnlocked;
};
using CCardHandChangedEvent0 = TCardHandChangedEvent<0>;
using CCardHandChangedEvent1 = TCardHandChangedEvent<1>;

// The opponent sent a canned chat message: a message of a chat pack, both by index.
class CCannedChatMessageEvent : public IEvent
{
public:
    CCannedChatMessageEvent(std::int32_t packIndex, std::int32_t messageIndex)
          : m_packIndex(packIndex), m_messageIndex(messageIndex)
    {
    }
    std::int32_t m_packIndex;
    std::int32_t m_messageIndex;
};

// The views and likes of a watched match.
class CLiveStatsChangedEvent : public IEvent
{
public:
    CLiveStatsChangedEvent(std::int32_t views, std::int32_t likes) : m_views(views), m_likes(likes) {}
    std::int32_t m_views;
    std::int32_t m_likes;
};

// A life vampire takes lives from the side named (0 or 1).
class CAddLifeVampireEffect : public IEvent
{
public:
    CAddLifeVampireEffect(std::int32_t side, std::int32_t amount) : m_side(side), m_amount(amount) {}
    std::int32_t m_side;
    std::int32_t m_amount;
};

// The health bar of the side named (0 or 1) flashes.
class CFlashHealthBar : public IEvent
{
public:
    explicit CFlashHealthBar(std::int32_t side) : m_side(side) {}
    std::int32_t m_side;
};
