#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

class CGameSystemPointers;

namespace Bank
{
// When the advertising rewards held in the bank are checked ("bank_settings").
struct Settings
{
    static inline bool check_for_ad_rewards_on_startup = true;
    static inline bool check_for_ad_rewards_on_entering_store = true;
    static inline bool check_for_ad_rewards_on_leaving_store = true;
    static inline bool check_for_ad_rewards_on_offer_end = true;
    static inline bool loaded = false;

    // True when any value changed. The bundle is not used.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
};
} // namespace Bank
