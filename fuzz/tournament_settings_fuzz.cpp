// The tournament section of the server settings: any text read as JSON, and any object, must read cleanly,
// leave every refresh period at one second or more and every refresh table sorted and non-empty, keep only
// service ids of the allowed form, rebuild the prize list from what it read, and read the same way twice.

#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
bool TableIsSound(const Tournament::tUpdateIntervals &table)
{
    if (table.empty())
        return false;
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        if (table[i].value < Tournament::Settings::kLeastUpdateSeconds)
            return false;
        if (i > 0 && table[i - 1].interval < table[i].interval)
            return false;
    }
    return true;
}

bool SenderIsSound(const std::string &id)
{
    static const std::string kAllowed =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._:-";
    return !id.empty() && id.size() <= 64 && id.find_first_not_of(kAllowed) == std::string::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return 0;
    using Tournament::Settings;
    Settings::Reset();
    Settings::prize_definitions.reset();
    Settings::ReadFromSKU(value.get_obj(), nullptr);
    RebuildTournamentPrizes();
    for (Tournament::ERole role : {Tournament::ERole::Viewer, Tournament::ERole::Player, Tournament::ERole::Creator})
        if (!(Settings::GetUpdateRate(role) >= Settings::kLeastUpdateSeconds))
            std::abort();
    for (const Tournament::tUpdateIntervals *table :
         {&Settings::qxopen_staging_area_update_interval, &Settings::qxopen_live_area_update_interval,
          &Settings::qxopen_background_update_interval, &Settings::qxopen_staging_area_update_interval_low_prio,
          &Settings::qxopen_live_area_update_interval_low_prio, &Settings::qxopen_background_update_interval_low_prio})
        if (!TableIsSound(*table) || !(Settings::GetIntervalValue(*table, 0) >= Settings::kLeastUpdateSeconds))
            std::abort();
    if (!std::all_of(Settings::service_senders.begin(), Settings::service_senders.end(), SenderIsSound))
        std::abort();
    // The same section again changes nothing, and the prize list is not rebuilt.
    if (Settings::ReadFromSKU(value.get_obj(), nullptr) || RebuildTournamentPrizes())
        std::abort();
    return 0;
}
