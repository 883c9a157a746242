#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

class CGameSystemPointers;

namespace Game
{
// General game switches from the server settings' "game_settings" section.
struct Settings
{
    // The send-Zorbs panel keeps sending while its button is held.
    static inline bool spam_zorbs_on_hold = false;
    static inline bool loaded = false;

    // True when any value changed. The bundle is not used.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
};
} // namespace Game
