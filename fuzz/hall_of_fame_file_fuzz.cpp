// The hall-of-fame file as the static storage hands it back: any bytes. What is read is at most the entry limit,
// each entry with every required member, and a row colour that parses to something (the default at worst).
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<SHallOfFameEntry> entries;
    if (!NHallOfFame::ReadFile(std::string(reinterpret_cast<const char *>(data), size), entries))
        return 0;
    if (entries.size() > NHallOfFame::kMaxEntries)
        std::abort();
    for (const SHallOfFameEntry &entry : entries)
    {
        if (entry.seasonId.empty() || entry.seasonThemeName.empty() || entry.seasonDisplayName.empty() ||
            entry.openId.empty() || entry.openDisplayName.empty() || entry.winnerId.empty() || entry.winnerName.empty())
            std::abort();
        (void)NHallOfFame::ParseColour(entry.seasonThemeColour);
        const std::string icon = NHallOfFame::IconLayout(entry.seasonThemeName);
        if (icon.find('/') != std::string::npos || icon.find("..") != std::string::npos)
            std::abort();
        for (const std::string *name : {&entry.winnerName, &entry.runnerUpName})
            for (const char c : NHallOfFame::ShownName(*name))
                if (static_cast<unsigned char>(c) < 0x20)
                    std::abort();
    }
    return 0;
}
