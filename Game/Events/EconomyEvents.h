#pragma once

#include "Events/EventManager.h"

#include <cstdint>

// Events of a side's economy and controls, each sent at once on the side's event manager.

// The side's controller has just credited one income payment.
class CCashBonusGiven : public IEvent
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

// Which of the side's controls a feature event names.
struct SUIFeatures
{
    bool abilities = false; // using tower abilities
    bool powers = false;    // playing powers
    bool selling = false;   // selling towers

    bool Any() const { return abilities || powers || selling; }
};

// The named controls are switched off until a matching enable event.
class CDisableUIFeatureEvent : public IEvent
{
public:
    explicit CDisableUIFeatureEvent(const SUIFeatures &features) : m_features(features) {}
    SUIFeatures m_features;
};

// The named controls are switched on again, once for each disable event that named them.
class CEnableUIFeatureEvent : public IEvent
{
public:
    explicit CEnableUIFeatureEvent(const SUIFeatures &features) : m_features(features) {}
    SUIFeatures m_features;
};
