#pragma once

#include "Events/EventManager.h"

#include <string>
#include <utility>

// Replaces the text under the main menu's loading spinner; tasks send it to report progress. A status that does
// not wait (the game is offline, or a step got no usable answer) shows without the spinner, with the ways on the
// game has without a server under it (the tutorials and the quit question); with retry also a RETRY that has the
// step ask again at once. A later waiting status takes them away again. With a key, the menu shows the text of
// that key in the player's language, and the English text where the language files have none.
class DisplaySpinnerStatusTextEvent : public IEvent
{
public:
    explicit DisplaySpinnerStatusTextEvent(std::string text, bool waiting = true, bool retry = false,
                                           std::string key = std::string())
        : m_text(std::move(text)), m_waiting(waiting), m_retry(retry), m_key(std::move(key))
    {
    }
    std::string m_text;
    bool m_waiting;
    bool m_retry;
    std::string m_key;
};
