/*
 * Copies the server's cross-promotion section into the static settings by handing ReadSection a
 * callback that reads one key after another and gathers whether anything changed.
 */
#include "Game/Definitions/Settings/Vorn2CrossPromoSettings.h"

#include "Game/Definitions/Settings/SettingsReader.h"

namespace Vorn2CrossPromo
{
bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    return SettingsReader::ReadSection(section, loaded, [](JSON_PropertyReader &reader, bool &changed) {
        // The read stands on the right of |=, so it runs even when changed is already true; a
        // short-circuiting || would skip the remaining keys after the first change.
        changed |= SettingsReader::Read(reader, "show_button", show_button);
        changed |= SettingsReader::Read(reader, "highlight_button", highlight_button);
        changed |= SettingsReader::Read(reader, "button_text", button_text);
        changed |= SettingsReader::Read(reader, "promo_link_ios", promo_link_ios);
        changed |= SettingsReader::Read(reader, "promo_link_altmobile", promo_link_altmobile);
        changed |= SettingsReader::Read(reader, "promo_link_appshop", promo_link_appshop);
        changed |= SettingsReader::Read(reader, "promo_link_pc_store", promo_link_pc_store);
        changed |= SettingsReader::Read(reader, "promo_link_alt_phone", promo_link_alt_phone);
        changed |= SettingsReader::Read(reader, "promo_link_desktop", promo_link_desktop);
    });
}
} // namespace Vorn2CrossPromo
