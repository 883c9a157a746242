#pragma once

#include "Events/EventManager.h"

#include <string>
#include <utility>

// Replaces the text under the main menu's loading spinner; tasks send it to report progress.
class DisplaySpinnerStatusTextEvent : public IEvent
{
public:
    explicit DisplaySpinnerStatusTextEvent(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};
