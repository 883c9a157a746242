/*
 * Applies the gifting section as a unit: ReadFromSKU collects the values in locals and moves them
 * to the static fields only after the whole section was read without an error. IsTrustedSender
 * then matches sender ids exactly against the stored list.
 */
#include "Game/Definitions/Settings/GiftingSettings.h"

#include "Game/Definitions/Settings/SettingsReader.h"

#include <algorithm>

namespace Gifting
{
bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    // The locals start from the current values, so an absent key stores back what was already
    // there.
    bool allowInvalid = allow_invalid;
    std::vector<std::string> senders = trusted_senders;
    std::uint64_t towers = max_one_use_towers;
    bool read = false;
    const bool changed = SettingsReader::ReadSection(section, read, [&](JSON_PropertyReader &reader, bool &change) {
        change |= SettingsReader::Read(reader, "allow_invalid", allowInvalid);
        change |= SettingsReader::Read(reader, "max_one_use_towers", towers);
        const auto found = section.find("trusted_senders");
        if (found == section.end())
            return;
        if (found->second.type() != json_spirit::array_type)
            throw JSON_PropertyException("trusted_senders", "is not an array of strings");
        std::vector<std::string> list;
        for (const json_spirit::mValue &sender : found->second.get_array())
        {
            if (sender.type() != json_spirit::str_type)
                throw JSON_PropertyException("trusted_senders", "is not an array of strings");
            list.push_back(sender.get_str());
        }
        // Compared before the move, which gives up the list's contents; the same ids in another
        // order count as a change.
        change |= list != senders;
        senders = std::move(list);
    });
    // Keys read before an error may already have set changed, so it is ignored here along with the
    // locals.
    if (!read)
        return false;
    allow_invalid = allowInvalid;
    trusted_senders = std::move(senders);
    max_one_use_towers = towers;
    loaded = true;
    return changed;
}

bool Settings::IsTrustedSender(const std::string &sender)
{
    return !sender.empty() && std::find(trusted_senders.begin(), trusted_senders.end(), sender) != trusted_senders.end();
}

void Settings::Reset()
{
    allow_invalid = true;
    trusted_senders = {kServiceSenderID};
    max_one_use_towers = kDefaultMaxOneUseTowers;
    loaded = false;
}
} // namespace Gifting
