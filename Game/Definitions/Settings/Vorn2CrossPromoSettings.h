#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>

class CGameSystemPointers;

namespace Vorn2CrossPromo
{
// The main menu's promotion of the sibling title ("vorn_2_cross_promo").
struct Settings
{
    static inline bool show_button = false;
    static inline bool highlight_button = false;
    static inline std::string button_text;
    static inline std::string promo_link_ios;
    static inline std::string promo_link_altmobile;
    static inline std::string promo_link_appshop;
    static inline std::string promo_link_pc_store;
    static inline std::string promo_link_alt_phone;
    static inline std::string promo_link_desktop;
    static inline bool loaded = false;

    // True when any value changed. The bundle is not used.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    static std::string GetPromoLink() { return promo_link_ios; }
};
} // namespace Vorn2CrossPromo
