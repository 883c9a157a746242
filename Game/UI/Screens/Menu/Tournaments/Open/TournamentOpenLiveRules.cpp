/*
 * Works out the numbers behind a live bracket of three stages: how many groups and qualifiers it
 * has, where rows sit, which tournament a node name refers to, and what text a stage or match
 * shows. The functions keep no state between calls and answer from their arguments alone.
 * BracketSizes comes first in the flow, since its half and perGroup match the parameters of those
 * names in SideOf, RowY, GroupLook and PathMarks. Names built by QualifierName are read back by
 * ParseQualifierName. Missing or unusable input gives zero, nullopt or an empty result.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenLiveRules.h"

#include "Game/Social/Tournaments/Tournament.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cctype>

namespace TournamentOpenLiveRules
{
namespace
{
// Decimal digits at the text's start from position at; none when there are none or too many.
std::optional<std::uint32_t> ReadNumber(const std::string &text, std::size_t &at)
{
    std::uint64_t value = 0;
    const std::size_t start = at;
    // Nine digits at most keep the value below 2^32, so the final cast loses nothing. The cast to
    // unsigned char is needed because isdigit is undefined for negative char values.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0 && at - start < 9)
        value = value * 10 + static_cast<std::uint64_t>(text[at++] - '0');
    if (at == start)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// A negative count becomes 0 here; cast directly, it would wrap to a huge divisor.
std::uint32_t CountOf(std::int32_t count) { return count > 0 ? static_cast<std::uint32_t>(count) : 0; }
} // namespace

// A zero divisor gives 0, so the chained divisions in BracketSizes need no checks of their own for
// missing stages or empty counts.
std::uint64_t Divide(std::uint64_t value, std::uint64_t divisor) { return divisor == 0 ? 0 : value / divisor; }

SBracketSizes BracketSizes(const std::vector<TournamentSeason::SStageInfo> &stages)
{
    SBracketSizes sizes;
    sizes.product = TournamentOpenRules::Capacity(stages);
    const std::uint32_t m0 = stages.size() > 0 ? CountOf(stages[0].maxPlayerCount) : 0;
    const std::uint32_t m1 = stages.size() > 1 ? CountOf(stages[1].maxPlayerCount) : 0;
    // With a product of 1024 and stage counts of 8 and 16, q is 128 qualifiers, s is 8 semi-finals
    // and o is 16 qualifiers for each; half then becomes 4, provided neither limit cuts in.
    const std::uint64_t q = Divide(sizes.product, m0);
    std::uint64_t s = Divide(q, m1);
    std::uint64_t o = Divide(q, s);
    if (s > kMaxGroups || o > kMaxQualifiersPerGroup)
    {
        sizes.cut = true;
        s = std::min<std::uint64_t>(s, kMaxGroups);
        o = std::min<std::uint64_t>(o, kMaxQualifiersPerGroup);
    }
    // After a cut the total is recomputed from the reduced factors, so it agrees with semiFinals
    // and perGroup; otherwise q is kept as it is.
    sizes.qualifiers = static_cast<std::uint32_t>(sizes.cut ? s * o : q);
    sizes.buildQualifiers = q >= m1;
    sizes.semiFinals = static_cast<std::uint32_t>(s);
    sizes.perGroup = static_cast<std::uint32_t>(o);
    sizes.half = sizes.semiFinals / 2;
    return sizes;
}

// With half 4, indices 0 to 3 are on side 0 and 4 to 7 on side 1.
std::uint32_t SideOf(std::uint32_t index, std::uint32_t half) { return index < half ? 0u : 1u; }

// Rows of one side are centred on 0, and both sides share the same heights. With half 4, index 5
// is row 1 and lies at -0.5 spacings; the rows run from -1.5 to 1.5. The check for 0 avoids a
// modulo by zero.
float RowY(std::uint32_t index, std::uint32_t half)
{
    const std::uint32_t row = half == 0 ? index : index % half;
    return (static_cast<float>(row) - (static_cast<float>(half) - 1.0f) / 2.0f) * kRowSpacing;
}

// One spacing above row 0 of RowY: with half 4 that is -2.5 spacings.
float TopRowY(std::uint32_t half) { return ((static_cast<float>(half) - 1.0f) * -0.5f - 1.0f) * kRowSpacing; }

std::optional<std::uint32_t> ParseGroupName(const std::string &name)
{
    static const std::string kPrefix = "group_";
    if (name.rfind(kPrefix, 0) != 0)
        return std::nullopt;
    std::size_t at = kPrefix.size();
    return ReadNumber(name, at);
}

// Expects three numbers joined by underscores: "qualifier_01_03_02" gives side 1, group 3, index
// 2. ReadNumber moves the position past the digits it takes, so the separator check looks at the
// character right after them.
std::optional<SQualifierName> ParseQualifierName(const std::string &name)
{
    static const std::string kPrefix = "qualifier_";
    if (name.rfind(kPrefix, 0) != 0)
        return std::nullopt;
    std::size_t at = kPrefix.size();
    SQualifierName parsed;
    std::uint32_t *parts[3] = {&parsed.side, &parsed.group, &parsed.index};
    for (std::size_t part = 0; part < 3; ++part)
    {
        if (part > 0)
        {
            if (at >= name.size() || name[at] != '_')
                return std::nullopt;
            ++at;
        }
        const std::optional<std::uint32_t> value = ReadNumber(name, at);
        if (!value)
            return std::nullopt;
        *parts[part] = *value;
    }
    return parsed;
}

std::string QualifierName(std::uint32_t side, std::uint32_t group, std::uint32_t index)
{
    // Two digits are a minimum width; larger numbers simply take more room, and ParseQualifierName
    // accepts both.
    return StringHelper::Format("qualifier_%02u_%02u_%02u", side, group, index);
}

// Groups take consecutive runs of the first stage's list. With 32 tournaments there and 8 in the
// second stage, each run is 4 long, so group 3, index 2 is tournament 14. An empty second list, or
// one longer than the first, makes the run 0 and gives nullopt.
std::optional<std::uint32_t>
QualifierTournament(const std::vector<std::vector<Tournament::SOpenStageTournament>> &lists, std::uint32_t group,
                    std::uint32_t index)
{
    if (lists.size() < 2)
        return std::nullopt;
    const std::uint64_t q = Divide(lists[0].size(), lists[1].size());
    if (q == 0)
        return std::nullopt;
    const std::uint64_t target = static_cast<std::uint64_t>(index) + static_cast<std::uint64_t>(group) * q;
    if (target >= lists[0].size())
        return std::nullopt;
    return static_cast<std::uint32_t>(target);
}

SGroupLook GroupLook(const std::vector<Tournament::SOpenStageTournament> &qualifiers, std::uint32_t group,
                     std::uint32_t perGroup)
{
    SGroupLook look;
    look.qualifiers.resize(perGroup);
    for (std::uint32_t k = 0; k < perGroup; ++k)
    {
        // Widened before multiplying, so a large group number cannot wrap round to a valid
        // position.
        const std::uint64_t at = static_cast<std::uint64_t>(group) * perGroup + k;
        if (at < qualifiers.size())
        {
            const Tournament::SOpenStageTournament &tournament = qualifiers[at];
            const bool active = tournament.tournamentState == Tournament::ETournamentState::Active;
            look.qualifiers[k].light = active;
            look.players = look.players || tournament.playerCount != 0;
            look.light = look.light || active;
        }
        // Copies the running flag, not this tournament's own: player counts of 0, 3, 0 give false,
        // true, true. It must stay after the update above. Slots past the end of the list inherit
        // the flag too.
        look.qualifiers[k].players = look.players;
    }
    return look;
}

// Splits the stage 0 index the opposite way to QualifierTournament: index 14 with 4 per group is
// group 3, qualifier 2. Negative indices leave no mark, nor does stage 0 when perGroup is 0.
SPathMarks PathMarks(const std::map<std::int32_t, std::int32_t> &path, std::uint32_t perGroup)
{
    SPathMarks marks;
    for (const auto &[stage, index] : path)
    {
        if (index < 0)
            continue;
        if (stage == 0 && perGroup != 0)
        {
            marks.group = static_cast<std::int32_t>(static_cast<std::uint32_t>(index) / perGroup);
            marks.qualifier = static_cast<std::int32_t>(static_cast<std::uint32_t>(index) % perGroup);
        }
        else if (stage == 1)
            marks.semiFinal = index;
        else if (stage == 2)
            marks.final = true;
    }
    return marks;
}

// The first tournament's start stands for the whole stage. Until that time has passed the
// formatted start is returned; afterwards a single unfinished tournament is enough to keep the
// stage live.
std::string StageMark(const std::vector<Tournament::SOpenStageTournament> &list, std::uint64_t now,
                      const std::function<std::string(std::uint64_t)> &formatStart)
{
    if (list.empty())
        return {};
    const std::uint64_t start = list.front().startAt;
    if (start >= now)
        return formatStart ? formatStart(start) : std::string();
    const auto finished = std::count_if(list.begin(), list.end(), [](const Tournament::SOpenStageTournament &t) {
        return t.tournamentState == Tournament::ETournamentState::Complete ||
               t.tournamentState == Tournament::ETournamentState::Done;
    });
    return static_cast<std::size_t>(finished) == list.size() ? "[COMPLETE]" : "[LIVE]";
}

SMatchDetail MatchDetail(const Tournament::STournamentData &record, const std::string &playerId, std::uint64_t now)
{
    if (!record.IsValid())
        return {};
    const Tournament::SBracketPosition position = Tournament::FindPlayerMatchup(record.bracket, playerId);
    const Tournament::SMatchupData *matchup = Tournament::GetMatchup(record.bracket, position);
    if (matchup == nullptr || position.map < 0 || static_cast<std::size_t>(position.map) >= matchup->maps.size())
        return {};
    const Tournament::SMatchupMapData &map = matchup->maps[static_cast<std::size_t>(position.map)];
    // States are compared by number below, so renumbering the enum would change the answers.
    const std::int32_t state = static_cast<std::int32_t>(map.state);
    const bool active = std::find(record.players.begin(), record.players.end(), playerId) != record.players.end();
    if (active && (state == 0 || state == 1))
    {
        // Testing for a future start first keeps the unsigned subtraction below from wrapping. The
        // remaining time is divided by 1000 and rounded down: 90500 left gives 90. The join window
        // excludes its end, so a match exactly matchWindow old is closed.
        if (now < map.startAt)
            return {EMatchDetail::eStartsIn, (map.startAt - now) / 1000};
        if (now - map.startAt < record.rules.matchWindow)
            return {EMatchDetail::eJoinNow, 0};
        return {EMatchDetail::eJoinClosed, 0};
    }
    if (state == 4)
        return {EMatchDetail::eUnavailable, 0};
    if (state == 3)
        return {EMatchDetail::eJoinClosed, 0};
    return {};
}

// Walks from the last stage to the first. A stage that has not started writes its start time and
// lets an earlier one overwrite it, so with nothing started the text ends up naming stage 0. A
// started stage usually settles the answer: if its tournament is unfinished its name alone is
// shown, if completed the next stage and its start. With stage 0 completed and stages 1 and 2
// still ahead, the result is stage 1 with its start time.
SWalk StageWalk(const std::vector<TournamentSeason::SStageInfo> &stages,
                const std::vector<std::vector<Tournament::SOpenStageTournament>> &lists,
                const std::map<std::int32_t, std::int32_t> &path, std::uint64_t now,
                const std::function<std::string(std::uint64_t)> &formatStart)
{
    SWalk walk;
    std::int32_t i = 0;
    for (std::size_t definition = stages.size(); definition-- > 0;)
    {
        const std::int32_t s = 2 - i;
        if (s < 0 || static_cast<std::size_t>(s) >= stages.size())
        {
            walk.logs.push_back(StringHelper::Format("invaid stage index!: %d", s));
            continue;
        }
        std::int32_t n = s;
        const auto entry = path.find(s);
        // A stage absent from the path is judged by its first tournament.
        const std::int32_t p = entry != path.end() ? entry->second : 0;
        if (stages[definition].startTime < now)
        {
            // Lists can be indexed by stage only when there is one for each; otherwise the started
            // stage is named without looking at its tournaments.
            if (lists.size() != stages.size())
            {
                walk.detail = kStageNames[s];
                return walk;
            }
            const std::vector<Tournament::SOpenStageTournament> &list = lists[static_cast<std::size_t>(s)];
            if (p < 0 || static_cast<std::size_t>(p) >= list.size())
            {
                // No tournament to read for this stage: it tells nothing, the earlier stages decide.
                ++i;
                continue;
            }
            if (!list[static_cast<std::size_t>(p)].completed)
            {
                walk.detail = kStageNames[s];
                return walk;
            }
            n = s + 1;
        }
        // Reached when the tournament of stage 2 is completed: no stage follows, so the walk
        // reports empty instead of a text.
        if (n > 2)
        {
            walk.detail.reset();
            walk.empty = true;
            return walk;
        }
        const std::uint64_t start = static_cast<std::size_t>(n) < stages.size() ? stages[static_cast<std::size_t>(n)].startTime : 0;
        walk.detail = std::string(kStageNames[n]) + ": " + (formatStart ? formatStart(start) : std::string());
        ++i;
        // A differing n means a completed stage was found, and its successor's text must not be
        // overwritten by earlier stages.
        if (n != s)
            return walk;
    }
    return walk;
}
} // namespace TournamentOpenLiveRules
