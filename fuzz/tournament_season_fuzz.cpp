// The open-tournament seasons read from the settings' special events on arbitrary JSON: no event may stop the
// rebuild, every open names its season and its place in it, and the running open is one of the read opens.

#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    json_spirit::mValue value;
    if (!json_spirit::read(std::string(reinterpret_cast<const char *>(data), size), value))
        return 0;
    CSpecialEvents events;
    events.LoadSpecialEventList(value);
    TournamentSeason::CTournamentSeasonData seasons(nullptr);
    std::int64_t now = 0;
    seasons.SetClock([&now] { return now; });
    seasons.UpdateFromEvents(&events);
    for (const TournamentSeason::SSeason &season : seasons.GetSeasons())
    {
        for (std::size_t i = 0; i < season.opens.size(); ++i)
            if (season.opens[i].seasonId != season.id || season.opens[i].index != static_cast<std::int32_t>(i))
                std::abort();
        for (const std::int64_t time : {static_cast<std::int64_t>(season.startTime) + 1,
                                        static_cast<std::int64_t>(season.endTime) - 1})
        {
            now = time;
            const std::string open = seasons.GetCurrentStageId();
            if (!open.empty() && seasons.GetSeasonStage(open).id != open)
                std::abort();
        }
    }
    return 0;
}
