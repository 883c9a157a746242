// The clan, ladder and leaderboard sections of the server settings ("guildSettings", "ladderSettings",
// "leaderboard_settings") as their readers take them: any text that reads as a JSON object, read twice (the
// second reading changes nothing). The kept values stay within their ranges and the kept display formats take
// exactly one text.
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/LeaderboardSettings.h"
#include "Loc/LocFormat.h"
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
        const bool leaderboardChanged = NLeaderboard::SSettings::ReadFromSKU(value.get_obj());
        if (pass == 1 && (clanChanged || ladderChanged || leaderboardChanged))
            std::abort();
    }
    using NLeaderboard::SSettings;
    for (const std::string *format : {&SSettings::sDefaultButtonFormat, &SSettings::sDelayButtonFormat,
                                      &SSettings::sDelayScreenFormat, &SSettings::sDefaultButtonFormatShort,
                                      &SSettings::sDelayButtonFormatShort})
        if (!LocFormat::FitsArguments(*format, {LocFormat::SArgument(std::string("t"))}))
            std::abort();
    if (SSettings::iStartDelay < 0)
        std::abort();
    SSettings::Reset();
    if (NGuild::SSettings::GetMedallionsPerKey() > NGuild::SSettings::kMaxMedallionsPerKey ||
        NGuild::SSettings::RandGuildDigits < 1 || NGuild::SSettings::RandGuildDigits > NGuild::SSettings::kMaxRandGuildDigits ||
        NLadder::SSettings::iScoreMultiplier < 1 || NLadder::SSettings::iScoreMultiplier > NLadder::SSettings::kMaxScoreMultiplier ||
        NLadder::SSettings::iScoreMinimum < 0 || NLadder::SSettings::iScoreMinimum > NLadder::SSettings::kMaxScoreMinimum)
        std::abort();
    return 0;
}
