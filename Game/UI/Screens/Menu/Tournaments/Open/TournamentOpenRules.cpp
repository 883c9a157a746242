/*
 * Answers the open-tournament screens' questions from plain data, without touching a screen or a
 * service. Results depend on the arguments alone, apart from ReserveGroupId, which advances the
 * caller's counter. The staging list's numbers build on each other: Capacity gives the places,
 * ColumnLayout turns them into columns, and VisibleRows and ColumnRows each handle one zero-based
 * column in blocks of kRowsPerColumn.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TournamentOpenRules
{
bool HasOpenData(const TournamentSeason::SSeasonStage &open)
{
    return !open.id.empty() && !open.seasonId.empty() && !open.stages.empty();
}

std::string ChooseSubScreen(bool loaded, const TournamentSeason::SSeasonStage &open,
                            const Tournament::SOpenViewData &view, std::uint64_t now)
{
    if (!loaded)
        return {};
    bool pending = false;
    for (const auto &[id, player] : view.playerInfo)
        pending = pending || player.status == 1;
    // The comparison is strict, so at endTime == now entry still counts as open. With an empty
    // player map the staging area stays, however late it is.
    const bool entryClosed =
        !open.stagedEntry.empty() && open.stagedEntry.back().endTime < now && !view.playerInfo.empty() && !pending;
    // Both levels are tested first because front() on an empty vector is undefined.
    const bool started = !view.stages.empty() && !view.stages.front().empty() &&
                         view.stages.front().front().tournamentState > Tournament::ETournamentState::Pending;
    return started || entryClosed ? kLiveArea : kStagingArea;
}

std::uint64_t Capacity(const std::vector<TournamentSeason::SStageInfo> &stages)
{
    if (stages.empty())
        return 0;
    std::uint64_t product = 1;
    for (const TournamentSeason::SStageInfo &stage : stages)
    {
        // A count of zero or less becomes 0, which drops the running product to 0 and then resets
        // it to 1: counts 100, 0, 8 give 100, 1, 8.
        const std::uint64_t count = stage.maxPlayerCount > 0 ? static_cast<std::uint64_t>(stage.maxPlayerCount) : 0;
        // Kept within what a list can show; a server's absurd counts stop growing the product.
        product = std::min<std::uint64_t>(product * count, std::numeric_limits<std::uint32_t>::max());
        if (product < 2)
            product = 1;
    }
    return product;
}

SColumnLayout ColumnLayout(std::uint64_t capacity)
{
    // 64 places give (64 + 9) / 10 = 7 columns, 7 items and start item 3; 40 places give 4 columns
    // plus a spacer, so 5 items and start item 2. Stopping one short of the maximum leaves room to
    // add the spacer without wrapping.
    SColumnLayout layout;
    // At most what a 32-bit count holds; Capacity keeps it far below.
    layout.columns = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        (capacity + kRowsPerColumn - 1) / kRowsPerColumn, std::numeric_limits<std::uint32_t>::max() - 1));
    layout.spacer = layout.columns % 2 == 0;
    layout.items = layout.columns + (layout.spacer ? 1 : 0);
    layout.startItem = layout.items / 2;
    return layout;
}

std::uint32_t VisibleRows(std::uint64_t capacity, std::uint32_t column)
{
    // Widened before multiplying so a large column number can't wrap. With 64 places, column 6
    // starts at 60 and has 4 rows; column 7 has none, and the test also keeps the unsigned
    // subtraction from underflowing.
    const std::uint64_t first = static_cast<std::uint64_t>(column) * kRowsPerColumn;
    return capacity <= first ? 0
                             : static_cast<std::uint32_t>(std::min<std::uint64_t>(kRowsPerColumn, capacity - first));
}

std::array<SRow, kRowsPerColumn> ColumnRows(const std::vector<std::string> &ids,
                                            const std::map<std::string, Tournament::SOpenPlayerInfo> &players,
                                            std::uint32_t column, const std::string &localId)
{
    std::array<SRow, kRowsPerColumn> rows;
    const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(column) * kRowsPerColumn, ids.size());
    for (std::size_t i = 0; i < kRowsPerColumn && start + i < ids.size(); ++i)
    {
        const std::string &id = ids[start + i];
        const auto found = players.find(id);
        SRow &row = rows[i];
        row.id = id;
        row.removed = found != players.end() && found->second.status == 3;
        // Numbers run on across columns and start at 1, so the first row of column 2 reads "21: ".
        row.label = std::to_string(start + i + 1) + ": " + (found != players.end() ? found->second.displayName : "");
        // Without the empty check, an empty localId would mark rows with empty ids as the local
        // player.
        row.local = !id.empty() && id == localId;
    }
    return rows;
}

std::string CutToWidth(const std::string &text, float limit, const std::function<float(const std::string &)> &measure)
{
    if (!measure || measure(text) <= limit)
        return text;
    std::string kept = text;
    while (!kept.empty())
    {
        // Back to the lead byte of the last code point.
        std::size_t cut = kept.size() - 1;
        // UTF-8 continuation bytes have the form 10xxxxxx. For the bytes C3 A9 the loop steps from
        // A9 back to C3, and the erase removes both.
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0u) == 0x80u)
            --cut;
        kept.erase(cut);
        if (measure(kept + "...") <= limit)
            break;
    }
    return kept + "...";
}

EForward ForwardLook(bool record, std::int32_t status, std::uint64_t players, std::uint64_t maxPlayers,
                     std::uint32_t percent)
{
    // The division rounds down: with maxPlayers 5 and 50 percent the limit is 2, so join shows for
    // 0 or 1 players.
    if (!record)
        return players < maxPlayers && players < maxPlayers * percent / 100 ? EForward::eJoinShown
                                                                            : EForward::eJoinHidden;
    return status == 3 ? EForward::eHidden : EForward::eQuitShown;
}

std::uint64_t JoinRank(std::uint64_t maxPlayers, std::size_t listed)
{
    return maxPlayers > listed ? maxPlayers - listed : 0;
}

ECost CheckCost(std::int32_t tokens, std::uint64_t cost)
{
    if (cost > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return ECost::eTooLarge;
    // Compared as signed 64-bit values, so a negative token count stays below any cost instead of
    // turning into a huge number.
    return static_cast<std::int64_t>(tokens) < static_cast<std::int64_t>(cost) ? ECost::eTooFew : ECost::eAffordable;
}

std::pair<float, float> ArrowScales(std::uint32_t items, float offsetItems)
{
    // For 5 items n is 4 and e is 1. At offset 0 both scales are 1; at offset 1 the first falls to
    // 0.5 and the second stays 1; at offset 0.5 the first is 0.75.
    const std::int64_t n = items == 0 ? 0 : static_cast<std::int64_t>(items) - 1;
    const float e = static_cast<float>(n / 2 - 1);
    return {0.5f + 0.5f * std::min(1.0f, std::fabs(e - offsetItems)),
            0.5f + 0.5f * std::min(1.0f, std::fabs(-e - offsetItems))};
}

int ReserveGroupId(int &counter)
{
    counter = counter < 0 ? 10000 : counter + 1;
    return counter;
}
} // namespace TournamentOpenRules
