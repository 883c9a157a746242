/*
 * Copies four advert-reward switches from a server section into static fields. ReadSection runs
 * the lambda over the section, so a switch of the wrong type ends the read there: the switches
 * read before it keep their new values and the later ones their old.
 */
#include "Game/Definitions/Settings/BankSettings.h"

#include "Game/Definitions/Settings/SettingsReader.h"

namespace Bank
{
bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    return SettingsReader::ReadSection(section, loaded, [](JSON_PropertyReader &reader, bool &changed) {
        changed |= SettingsReader::Read(reader, "check_for_ad_rewards_on_startup", check_for_ad_rewards_on_startup);
        changed |= SettingsReader::Read(reader, "check_for_ad_rewards_on_entering_store",
                                        check_for_ad_rewards_on_entering_store);
        changed |= SettingsReader::Read(reader, "check_for_ad_rewards_on_leaving_store",
                                        check_for_ad_rewards_on_leaving_store);
        changed |=
            SettingsReader::Read(reader, "check_for_ad_rewards_on_offer_end", check_for_ad_rewards_on_offer_end);
    });
}
} // namespace Bank
