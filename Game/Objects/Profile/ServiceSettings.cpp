// Least form of the ladder settings reader.
#include "Game/Objects/Profile/LadderSettings.h"

#include "Platform/Shared/DebugStream.h"

#include <utility>

namespace
{
// The whole number under the key into the value when it lies in 0..maximum; whether the value changed.
bool ReadBoundedCount(const json_spirit::mObject &section, const char *key, std::int64_t maximum,
                      std::uint32_t &value)
{
    // An absent key is normal and is not logged, unlike a value of the wrong kind or range.
    const auto found = section.find(key);
    if (found == section.end())
        return false;
    // The type is tested first because get_int64 throws for other types. Both ends are accepted:
    // with a maximum of 10, 0 and 10 pass while -1 and 11 are refused.
    if (found->second.type() != json_spirit::int_type || found->second.get_int64() < 0 ||
        found->second.get_int64() > maximum)
    {
        QX_PRINT("Setting %s is not a whole number from 0 to %lld; kept", key, static_cast<long long>(maximum));
        return false;
    }
    const auto read = static_cast<std::uint32_t>(found->second.get_int64());
    // An equal value reports no change, so the caller learns about real changes only.
    if (read == value)
        return false;
    value = read;
    return true;
}

// Shared by all SSettings calls; stays 1 until a settings section or SetScoreMultiplier replaces
// it.
std::uint32_t s_ladderScoreMultiplier = 1;
NLadder::SActiveSeason s_activeSeason;
} // namespace

namespace NLadder
{
bool SSettings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    // True only when the multiplier became a different number; a refused value leaves the earlier
    // one in force.
    return ReadBoundedCount(section, "ScoreMultiplier", kMaxScoreMultiplier, s_ladderScoreMultiplier);
}

bool SSettings::ProcessEvents(CGameSystemPointers *)
{
    return false;
}

std::uint32_t SSettings::GetScoreMultiplier() { return s_ladderScoreMultiplier; }

void SSettings::SetScoreMultiplier(std::uint32_t multiplier) { s_ladderScoreMultiplier = multiplier; }

// Returned by value, so a later SetActiveSeason does not replace the season a caller already
// holds.
SActiveSeason GetActiveSeason(CGameSystemPointers *) { return s_activeSeason; }

void SetActiveSeason(SActiveSeason season) { s_activeSeason = std::move(season); }
} // namespace NLadder
