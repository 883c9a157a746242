#pragma once

#include "Game/Social/Guilds/GuildCallSettings.h"
#include "Game/Social/Guilds/WarChestTier.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CGameSystemPointers;
class CPrizeDataList;

namespace NGuild
{
// The clan settings of the server settings ("guildSettings"): process-wide values with built-in defaults.
struct SSettings
{
    static constexpr std::int64_t kMaxMedallionsPerKey = 1000000;
    static constexpr std::int32_t kMaxRandGuildDigits = 9;
    static constexpr std::uint64_t kMaxMembersLimit = 10000;
    static constexpr std::uint64_t kLeastInfoPollMS = 5000;
    static constexpr std::uint64_t kMostInfoPollMS = 86400000;

    static inline bool Enabled = false;
    static inline bool GuildCreationEnabled = false;
    static inline bool ChatEnabled = false;
    static inline bool ClubAccessRequiredToCreateGuild = true;
    static inline std::uint64_t CostToCreateGuild = 100000;
    static inline std::uint64_t USCentToMultiplier = 300;
    static inline std::uint64_t &MaxMembers = g_callSettings.maxMembers;
    static inline std::uint64_t MaxApplicants = 50;
    static inline std::uint64_t InfoPollMS = 60000;
    static inline std::uint64_t CreateGuildTimeoutMS = 60000;
    static inline std::uint64_t JoinGuildTimeoutMS = 60000;
    static inline std::uint64_t KickGuildTimeoutMS = 172800000;
    static inline std::uint64_t KickControl_TimerMS = 30000;
    // Negative: no limit.
    static inline std::int32_t KickControl_MaxPerTimer = -1;
    static inline std::int32_t KickControl_MaxPerTimer_Leader = -1;
    // 0 to 1,000,000; 0: no keys from medallions.
    static inline std::uint64_t MedallionsPerKey = 100;
    // 1 to 9 digits of the clan search's random id term.
    static inline std::int32_t &RandGuildDigits = g_callSettings.randGuildDigits;
    // In the document's order.
    static inline std::vector<SWarChestTier> WarChestTiers;
    // Prize-type bits the hero bonus multiplies: Medallions and Energy until the first read, then Medallions.
    static inline std::uint64_t HeroBonusPrizeTypes = 6;
    // Characters the clan text inputs refuse to type: " * ? < >.
    static inline const std::vector<int> ForbiddenCharacters {34, 42, 63, 60, 62};

    // Reads the section whole: true when a value or a tier changed. A missing key keeps its value; a mistyped
    // or out-of-range value refuses the whole read (one log line, false) and nothing changes.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    // The tier with the largest positive keys not above the count (the earlier on ties); else the default tier.
    static SWarChestTier GetWarChestTier(std::uint64_t keys);
    // The tier with the smallest keys above the count (the earlier on ties); else the default tier.
    static SWarChestTier GetNextWarChestTier(std::uint64_t keys);
    // The clan prizes by name, made by the first read; null before it.
    static CPrizeDataList *GetPrizeList();

    static std::uint32_t GetMedallionsPerKey() { return static_cast<std::uint32_t>(MedallionsPerKey); }
    static void SetMedallionsPerKey(std::uint32_t medallions) { MedallionsPerKey = medallions; }
    // Whether the clans button opens the clan screens.
    static bool IsEnabled() { return Enabled; }
    static void SetEnabled(bool enabled) { Enabled = enabled; }
};
} // namespace NGuild
