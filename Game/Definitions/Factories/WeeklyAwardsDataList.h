#pragma once

#include "Game/Definitions/Factories/BaseDataList.h"

#include <cstdint>
#include <string>

// One rank band of a leaderboard's end-of-period rewards.
struct SWeeklyAwardInfo
{
    std::int32_t band = 0; // the band's position in its list
    std::int32_t medallions = 0;
    std::int32_t tokens = 0;
    std::string badge;
    std::int32_t minimum = -1; // lowest rank, one above the previous band's maximum
    std::int32_t maximum = -1; // highest rank ("banding")
};

// The reward bands of one leaderboard, in the order of the award string (expected ascending by rank). Bands
// carry no key: they are reached by position. Main thread only.
class CWeeklyAwardsDataList : public CBaseDataList<SWeeklyAwardInfo>
{
public:
    // The leaderboard kind chooses the list name ("friends", "local", ...); unknown kinds leave it empty.
    explicit CWeeklyAwardsDataList(std::int32_t kind);

    // Never null: a band with a mistyped value keeps what was read before it.
    SWeeklyAwardInfo *Create(const json_spirit::mObject &definition, int position) override;
    // The template's rebuild, then each band's minimum from the band before it.
    bool RebuildCache(const json_spirit::mArray &array, bool force) override;

    // Rebuilds (always) from a JSON array text; a text that is not an array asserts and leaves the list alone.
    bool LoadFromAwardString(const std::string &text);
    // Whether some band's maximum is the rank.
    bool IsBandBoundary(std::int32_t rank) const;
    // Whether some band awards the badge id.
    bool HasBadge(const std::string &badge) const;
    // The first band that awards the badge id; null for none.
    const SWeeklyAwardInfo *FindBadge(const std::string &badge) const;

    // The award text of the leaderboard's last fetch; the list neither sets nor reads it.
    std::string m_awardText;
};
