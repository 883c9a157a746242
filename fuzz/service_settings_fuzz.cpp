// The clan and ladder sections of the server settings ("guildSettings", "ladderSettings") as their readers take
// them: any text that reads as a JSON object, read twice (the second reading changes nothing). The kept values
// stay within their ranges.
#include "Game/Objects/Profile/GuildSettings.h"
#include "Game/Objects/Profile/LadderSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    json_spirit::mValue value;
    if (!json_spirit::read(std::string(reinterpret_cast<const char *>(data), size), value) ||
        value.type() != json_spirit::obj_type)
        return 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool clanChanged = NGuild::SSettings::ReadFromSKU(value.get_obj(), nullptr);
        const bool ladderChanged = NLadder::SSettings::ReadFromSKU(value.get_obj(), nullptr);
        if (pass == 1 && (clanChanged || ladderChanged))
            std::abort();
    }
    if (NGuild::SSettings::GetMedallionsPerKey() > NGuild::SSettings::kMaxMedallionsPerKey ||
        NGuild::SSettings::RandGuildDigits < 1 || NGuild::SSettings::RandGuildDigits > NGuild::SSettings::kMaxRandGuildDigits ||
        NLadder::SSettings::GetScoreMultiplier() > NLadder::SSettings::kMaxScoreMultiplier)
        std::abort();
    return 0;
}
