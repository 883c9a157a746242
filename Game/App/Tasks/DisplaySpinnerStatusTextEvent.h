#pragma once

#include "Events/EventManager.h"

#include <string>
#include <utility>

// Replaces the text under the main menu's loading spinner; tasks send it to report progress. A status that waits
// for nothing (the game is offline for good) shows without the spinner.
class DisplaySpinnerStatusTextEvent : public IEvent
{
public:
    explicit DisplaySpinnerStatusTextEvent(std::string text, bool waiting = true)
        : m_text(std::move(text)), m_waiting(waiting)
    {
    }
    std::string m_text;
    bool m_waiting;
};
