#pragma once

#include "Events/EventManager.h"

#include <string>

class CCompoundSprite;

// A "TimedEvent" key of a compound sprite's animation was passed.
class CAnimationTimedEvent : public IEvent
{
public:
    CAnimationTimedEvent(CCompoundSprite *sprite, const std::string &name) : m_sprite(sprite), m_name(name) {}

    CCompoundSprite *m_sprite;
    std::string m_name;
};

// A compound sprite's one-shot play reached its end.
class CAnimationEndedEvent : public IEvent
{
public:
    explicit CAnimationEndedEvent(CCompoundSprite *sprite) : m_sprite(sprite) {}

    CCompoundSprite *m_sprite;
};

// A looping compound sprite advanced (sent on every update while it loops).
class CAnimationLoopedEvent : public IEvent
{
public:
    explicit CAnimationLoopedEvent(CCompoundSprite *sprite) : m_sprite(sprite) {}

    CCompoundSprite *m_sprite;
};
