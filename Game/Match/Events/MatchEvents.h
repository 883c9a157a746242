#pragma once

#include "Events/EventManager.h"

#include <cstdint>
#include <utility>
#include <vector>

// Game events of one side of a match, each sent at once on the side's event manager. The side's model
// observes most of them; none owns anything it points at.

// Money given to the side (a collectable, a bank payout); booked as collected money.
class CGiveMoneyEvent : public IEvent
{
public:
    explicit CGiveMoneyEvent(std::uint32_t amount) : m_amount(amount) {}
    std::uint32_t m_amount;
};

// Lives given to the side; with limitHealth the lives stop at the rules' health limit.
class CGiveLivesEvent : public IEvent
{
public:
    CGiveLivesEvent(bool limitHealth, std::uint32_t amount) : m_limitHealth(limitHealth), m_amount(amount) {}
    bool m_limitHealth;
    std::uint32_t m_amount;
};

// Collectables the local player picked up; the side reports them to the opponent in batches.
class CCollectedCollectablesEvent : public IEvent
{
public:
    explicit CCollectedCollectablesEvent(std::vector<std::uint64_t> ids) : m_ids(std::move(ids)) {}
    std::vector<std::uint64_t> m_ids;
};

// The cash display highlights while a highlight is on; amount -1 names none.
class CHighlightCashGain : public IEvent
{
public:
    CHighlightCashGain(bool highlight, std::int32_t amount) : m_highlight(highlight), m_amount(amount) {}
    bool m_highlight;
    std::int32_t m_amount;
};

// An agent was bought for a tower.
class CTowerPurchaseAgentEvent : public IEvent
{
};

// Interface features switched off while a task lives, and on again when it ends. Each side keeps one count
// per feature.
class CDisableUIFeatureEvent : public IEvent
{
public:
    CDisableUIFeatureEvent(bool abilities, bool powers, bool selling)
        : m_abilities(abilities), m_powers(powers), m_selling(selling)
    {
    }
    bool m_abilities;
    bool m_powers;
    bool m_selling;
};

class CEnableUIFeatureEvent : public IEvent
{
public:
    CEnableUIFeatureEvent(bool abilities, bool powers, bool selling)
        : m_abilities(abilities), m_powers(powers), m_selling(selling)
    {
    }
    bool m_abilities;
    bool m_powers;
    bool m_selling;
};

// The side's controller paid one income payment.
class CCashBonusGiven : public IEvent
{
};

// At least one card-hand slot of the side was unlocked in a step.
class CardHandUnlockedEvent : public IEvent
{
};

// The side's income changed by the amount; the kind tells the cash display who changed it.
class CIncomeChangedEvent : public IEvent
{
public:
    // An income-change weapon task; the match screens send 1, 2 and 4.
    static constexpr std::int32_t kTaskKind = 3;

    CIncomeChangedEvent(float amount, std::int32_t kind) : m_amount(amount), m_kind(kind) {}
    float m_amount;
    std::int32_t m_kind;
};

// A tax moved money: positive on the side that received it, negative on the taxed side.
class CTaxEffectEvent : public IEvent
{
public:
    explicit CTaxEffectEvent(double amount) : m_amount(amount) {}
    double m_amount;
};
