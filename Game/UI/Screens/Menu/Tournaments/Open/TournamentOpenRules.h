#pragma once

#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Social/Tournaments/TournamentOpen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The open-tournament screens' decisions that need no screen: which sub-screen shows, the staging list's
// columns and rows, the forward button's look, the entry's checks and the join call's values.
namespace TournamentOpenRules
{
inline constexpr const char *kStagingArea = "TournamentOpenSubScreen_StagingArea";
inline constexpr const char *kLiveArea = "TournamentOpenSubScreen_LiveArea";
inline constexpr std::uint32_t kRowsPerColumn = 10;

// The open's ids and stage definitions are all there.
bool HasOpenData(const TournamentSeason::SSeasonStage &open);
// The sub-screen for the manager's data at server time now (ms): empty while not loaded; the live area once the
// first stage's first tournament runs (state above Pending) or entry has closed (the last window ended, some
// players, none pending); else the staging area.
std::string ChooseSubScreen(bool loaded, const TournamentSeason::SSeasonStage &open,
                            const Tournament::SOpenViewData &view, std::uint64_t now);

// The places of an open: the product of its stages' player counts, a running product below 2 counting as 1;
// 0 without stages.
std::uint64_t Capacity(const std::vector<TournamentSeason::SStageInfo> &stages);

struct SColumnLayout
{
    std::uint32_t columns = 0;
    // Columns plus a spacer when the columns are even (zero too): always odd.
    std::uint32_t items = 0;
    bool spacer = false;
    // The item the list starts centred on.
    std::uint32_t startItem = 0;
};
SColumnLayout ColumnLayout(std::uint64_t capacity);
// Rows of column c that hold places (0 to 10).
std::uint32_t VisibleRows(std::uint64_t capacity, std::uint32_t column);

struct SRow
{
    std::string id;
    std::string label;
    bool removed = false;
    bool local = false;
    bool operator==(const SRow &) const = default;
};
// The ten rows of column c: "n: name" for the listed ids from 10 c on (an id without record shows an empty
// name), empty rows after them.
std::array<SRow, kRowsPerColumn> ColumnRows(const std::vector<std::string> &ids,
                                            const std::map<std::string, Tournament::SOpenPlayerInfo> &players,
                                            std::uint32_t column, const std::string &localId);

// The text itself when measure says it fits limit; else the longest run of whole UTF-8 code points from its
// start followed by "..." that fits (only "..." when none does).
std::string CutToWidth(const std::string &text, float limit, const std::function<float(const std::string &)> &measure);

// The forward button in the staging area.
enum class EForward
{
    eJoinShown,
    eJoinHidden,
    eHidden, // a removed player
    eQuitShown,
};
// record: the player map holds the signed-in player; players: records in the map.
EForward ForwardLook(bool record, std::int32_t status, std::uint64_t players, std::uint64_t maxPlayers,
                     std::uint32_t percent);

// The join call's rank: the places left of the open's maximum, 0 when none are.
std::uint64_t JoinRank(std::uint64_t maxPlayers, std::size_t listed);

enum class ECost
{
    eAffordable,
    eTooFew,
    // Above what the bank's 32-bit values hold: refused.
    eTooLarge,
};
ECost CheckCost(std::int32_t tokens, std::uint64_t cost);

// The two arrows' colour scales for a list of n items scrolled p items from its middle (left, right).
std::pair<float, float> ArrowScales(std::uint32_t items, float offsetItems);

// Transition group ids reserved from a counter: the counter plus one, 10000 for a negative counter; the counter
// keeps the id given.
int ReserveGroupId(int &counter);
} // namespace TournamentOpenRules
