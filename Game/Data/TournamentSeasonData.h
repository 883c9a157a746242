#pragma once

#include "Networking/Services/SpecialEvents.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameSystemPointers;

namespace TournamentSeason
{
// One stage of an open: when it starts (0 when not given) and how many players it takes.
struct SStageInfo
{
    std::uint64_t startTime = 0;
    std::int32_t maxPlayerCount = 0;

    bool operator==(const SStageInfo &) const = default;
};

// One open of a season (server milliseconds).
struct SSeasonStage
{
    std::string seasonId;
    std::string id;
    std::uint64_t startTime = 0;
    std::uint64_t endTime = 0;
    std::int32_t index = 0; // its place in the season's opens
    std::vector<SStageInfo> stages;

    bool operator==(const SSeasonStage &) const = default;
};

// A season: a special event's window and the opens that follow one another in it.
struct SSeason
{
    explicit SSeason(std::string seasonId = std::string()) : id(std::move(seasonId)) {}

    // False when an open lacks its id, its season id or its stages; else a named season with a window and opens.
    bool IsValid() const;
    bool operator==(const SSeason &) const = default;

    std::string id;
    std::uint64_t startTime = 0;
    std::uint64_t endTime = 0;
    std::vector<SSeasonStage> opens;
};

// The open-tournament seasons of the server's special events, rebuilt whenever the server settings are read.
// Least form: a season keeps its window, its opens' ids and windows and their stages; the look (theme, colours),
// entry windows and prize tiers are not read yet. Main thread only.
class CTournamentSeasonData
{
public:
    static constexpr const char *kSeasonEventType = "zwqy_qxseason";

    explicit CTournamentSeasonData(CGameSystemPointers *systemPointers);
    virtual ~CTournamentSeasonData();

    // Rebuilds the seasons from the global special events of the season type, in their order. An event whose
    // data holds a mistyped value is left out whole with a log line; the others are kept.
    void UpdateFromSKU();
    // The same from the given registry (none: no season).
    void UpdateFromEvents(const CSpecialEvents *events);
    // One season from its event; a mistyped value raises JSON_PropertyException.
    static SSeason ReadSeason(const CSpecialEvents::SpecialEvent &event);

    // The id of the open running now in the first season around now; empty when none.
    std::string GetCurrentStageId() const;
    // A copy of the open with that id, or an empty one.
    SSeasonStage GetSeasonStage(const std::string &id) const;
    // A copy of the season that holds the open, or one with an empty id.
    SSeason GetSeasonForStage(const SSeasonStage &stage) const;
    const std::vector<SSeason> &GetSeasons() const { return m_seasons; }

    // The server clock in milliseconds; by default the web API's.
    void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

private:
    std::vector<SSeason> m_seasons;
    std::function<std::int64_t()> m_clock;
};
} // namespace TournamentSeason
