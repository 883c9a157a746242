#pragma once

#include "Events/EventManager.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Networking/Services/SpecialEvents.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

class IBasePointers;

namespace TournamentSeason
{
// One stage of an open: when it starts (0 when not given) and how many players it takes.
struct SStageInfo
{
    std::uint64_t startTime = 0;
    std::int32_t maxPlayerCount = 0;

    bool operator==(const SStageInfo &) const = default;
};

// A window in which players may enter an open, the share of its places it offers (percent) and what entry costs
// in open tokens (all bits set when the server gives no cost).
struct SStagedEntry
{
    static constexpr std::uint64_t kNoCost = std::numeric_limits<std::uint64_t>::max();

    std::uint64_t startTime = 0;
    std::uint64_t endTime = 0;
    std::int32_t percent = 0;
    std::uint64_t cost = 0;

    bool operator==(const SStagedEntry &) const = default;
};

// What players reaching a band (bandTournament * 10 + bandRound) win: names of prize definitions.
struct SPrizeTier
{
    std::string name;
    std::int32_t bandTournament = -1;
    std::int32_t bandRound = -1;
    std::vector<std::string> prizeNames;

    bool operator==(const SPrizeTier &) const = default;
};

// One open of a season (server milliseconds).
struct SSeasonStage
{
    std::string seasonId;
    std::string id;
    std::uint64_t startTime = 0;
    std::uint64_t endTime = 0;
    std::vector<SStagedEntry> stagedEntry; // by start time
    std::int32_t index = 0;                // its place in the season's opens
    std::vector<SStageInfo> stages;
    std::vector<SPrizeTier> prizeTiers;

    bool operator==(const SSeasonStage &) const = default;
};

// A theme name names a sheet, a folder or a layout: only letters, digits, '_' and '-', at most 32.
bool IsSafeThemeName(const std::string &name);

// A season: a special event's window, its look and the opens that follow one another in it.
struct SSeason
{
    explicit SSeason(std::string seasonId = std::string()) : id(std::move(seasonId)) {}

    // False when an open lacks its id, its season id or its stages, or the server's theme name was refused;
    // else a named season with a window and opens.
    bool IsValid() const;
    // The season's UI sheet, "qx_open_ui_<theme>", and its layout folder.
    std::string GetThemeUIName() const;
    std::string GetLayoutFolder() const;
    bool operator==(const SSeason &) const = default;

    std::string id;
    std::string theme_name;
    std::string display_name;
    std::int32_t hud_image_index = 16;
    CRGBA list_colour_0 {255, 255, 255, 255};
    CRGBA list_colour_1 {0, 0, 0, 255};
    CRGBA list_disabled_colour {128, 128, 128, 255};
    CRGBA bestof_line_colour {255, 255, 255, 255};
    CRGBA bestof_shadow_colour {255, 255, 255, 255};
    CRGBA brackets_line_colour {255, 255, 255, 255};
    CRGBA brackets_winner_line_colour {255, 255, 255, 255};
    CRGBA brackets_local_winner_line_colour {255, 255, 255, 255};
    std::string brackets_nine_slice_prefix = "small_recess_blue";
    std::uint64_t startTime = 0;
    std::uint64_t endTime = 0;
    std::vector<SSeasonStage> opens;
    // The theme name names a sheet and a folder, so only letters, digits, '_' and '-' (at most 32) are taken;
    // a refused one is cleared and leaves the season unusable.
    bool themeNameRefused = false;
};

// Sent each time the season list has been rebuilt.
class CSeasonsDataUpdatedEvent : public IEvent
{
};

// The open-tournament seasons of the server's special events, rebuilt whenever the server settings are read.
// Main thread only.
class CTournamentSeasonData
{
public:
    // Takes the event manager of the game's system pointers for its update event.
    explicit CTournamentSeasonData(IBasePointers *systemPointers);
    virtual ~CTournamentSeasonData();

    // Rebuilds the seasons from the global special events of the season type, in their order, then sends
    // CSeasonsDataUpdatedEvent. An event whose data holds a mistyped value is left out whole with a log line.
    void UpdateFromSKU();
    // The same from the given registry (none: no season), announced through the given event manager (none: not
    // announced).
    void UpdateFromEvents(const CSpecialEvents *events, CEventManager *eventManager = nullptr);
    // One season from its event; a mistyped value raises JSON_PropertyException.
    static SSeason ReadSeason(const CSpecialEvents::SpecialEvent &event);

    // The id of the open running now in the first season around now; empty when none.
    std::string GetCurrentStageId() const;
    // A copy of the open with that id, or an empty one.
    SSeasonStage GetSeasonStage(const std::string &id) const;
    // A copy of the season that holds the open, or one with an empty id.
    SSeason GetSeasonForStage(const SSeasonStage &stage) const;
    // Every season's UI sheet name, in season order.
    std::vector<std::string> GetThemeUINames() const;
    const std::vector<SSeason> &GetSeasons() const { return m_seasons; }

    // The server clock in milliseconds; by default the web API's.
    void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

private:
    IBasePointers *m_pSystemPointers = nullptr;
    std::vector<SSeason> m_seasons;
    std::function<std::int64_t()> m_clock;
};
} // namespace TournamentSeason
