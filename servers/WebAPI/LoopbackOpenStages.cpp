#include "servers/WebAPI/LoopbackOpenStages.h"

#include <algorithm>

namespace
{
// FNV-1a: the same draw on every machine and run.
uint64_t Draw(const std::string &text)
{
    uint64_t hash = 1469598103934665603ull;
    for (const char c : text)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The ids in the order drawn for the open, ties by id.
std::vector<std::string> DrawnOrder(std::vector<std::string> ids, const std::string &salt)
{
    std::vector<std::pair<uint64_t, std::string>> keyed;
    keyed.reserve(ids.size());
    for (std::string &id : ids)
        keyed.emplace_back(Draw(salt + id), std::move(id));
    std::stable_sort(keyed.begin(), keyed.end());
    std::vector<std::string> ordered;
    ordered.reserve(keyed.size());
    for (auto &[key, id] : keyed)
        ordered.push_back(std::move(id));
    return ordered;
}

// A place of a bracket: its player ("" for nobody), or not known yet.
using tSlot = std::optional<std::string>;

struct SInputs
{
    const COpenStages::SPlan &plan;
    const std::set<std::string> &entrants;
    const std::set<std::string> &withdrawn;
    const std::map<COpenStages::SMatchKey, std::string> &results;
};

// One match of a started group; nullopt while it waits.
tSlot Decide(const SInputs &in, const COpenStages::SMatchKey &key, const tSlot &a, const tSlot &b,
             COpenStages::SOutcome &outcome)
{
    if (!a || !b)
        return std::nullopt;
    if (a->empty() || b->empty())
        return a->empty() ? b : a;
    const bool realA = in.entrants.count(*a) != 0;
    const bool realB = in.entrants.count(*b) != 0;
    const bool goneA = realA && in.withdrawn.count(*a) != 0;
    const bool goneB = realB && in.withdrawn.count(*b) != 0;
    const auto drawn = [&] {
        const uint64_t draw = Draw(in.plan.openID + "|" + key.group + "|" + std::to_string(key.round) + "|" +
                                   std::to_string(key.match));
        return (draw & 1) != 0 ? b : a;
    };
    const auto unplayed = [&](const tSlot &winner) {
        outcome.unplayed.push_back({key, {*a, *b}, *winner});
        return winner;
    };
    // An entrant who withdrew forfeits to anyone, a seeded player too.
    if (goneA != goneB)
        return unplayed(goneA ? b : a);
    // A seeded player, or an entrant who withdrew, does not come.
    const bool comesA = realA && !goneA;
    const bool comesB = realB && !goneB;
    if (!comesA && !comesB)
        return unplayed(drawn());
    if (comesA != comesB)
        return unplayed(comesA ? a : b);
    const auto found = in.results.find(key);
    if (found != in.results.end() && (found->second == *a || found->second == *b))
        return found->second;
    outcome.pending.push_back({key, {*a, *b}});
    return std::nullopt;
}

struct SGroupResult
{
    tSlot winner;
    tSlot loser; // of the group's last match
};

SGroupResult PlayGroup(const SInputs &in, const std::string &group, const std::vector<tSlot> &places,
                       COpenStages::SOutcome &outcome)
{
    std::vector<tSlot> round = places;
    SGroupResult result;
    if (round.size() == 1)
        result.winner = round[0];
    for (size_t number = 0; round.size() > 1; ++number)
    {
        std::vector<tSlot> next;
        for (size_t match = 0; match * 2 + 1 < round.size(); ++match)
        {
            const tSlot &a = round[match * 2];
            const tSlot &b = round[match * 2 + 1];
            const tSlot winner = Decide(in, {group, number, match}, a, b, outcome);
            next.push_back(winner);
            if (round.size() == 2)
            {
                result.winner = winner;
                if (winner)
                    result.loser = *winner == *a ? b : a;
            }
        }
        round = std::move(next);
    }
    return result;
}
} // namespace

namespace
{
// The game's seeded shuffle: the same seed at every step.
void BracketShuffle(std::vector<std::string> &list, uint64_t seed)
{
    for (size_t k = list.size(); k >= 1; --k)
        std::swap(list[k - 1], list[static_cast<size_t>(seed % static_cast<uint64_t>(k))]);
}
} // namespace

size_t COpenStages::BracketPlaces(size_t groupPlayers)
{
    return std::max(groupPlayers, kLeastBracketPlaces);
}

std::vector<std::string> COpenStages::Seating(const std::vector<std::string> &players, uint64_t startAt)
{
    std::vector<std::string> entries;
    for (const std::string &player : players)
        if (!player.empty())
            entries.push_back(player);
    std::stable_sort(entries.begin(), entries.end());
    BracketShuffle(entries, startAt);
    entries.resize(std::max(entries.size(), BracketPlaces(players.size())));
    const auto half = static_cast<std::ptrdiff_t>(entries.size() / 2);
    std::vector<std::string> first(entries.begin(), entries.begin() + half);
    std::vector<std::string> second(entries.begin() + half, entries.end());
    BracketShuffle(first, startAt);
    BracketShuffle(second, startAt);
    std::vector<std::string> seated;
    seated.reserve(entries.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        seated.push_back(first[i]);
        seated.push_back(i < second.size() ? second[i] : std::string());
    }
    return seated;
}

bool COpenStages::IsValid(const SPlan &plan)
{
    const size_t stages = plan.groupPlayers.size();
    if (stages == 0 || plan.groupCounts.size() != stages || plan.stageStartMS.size() != stages ||
        plan.groupCounts.back() != 1)
        return false;
    for (size_t s = 0; s < stages; ++s)
    {
        const size_t players = plan.groupPlayers[s];
        // Knock-out groups: a power of two players.
        if (players < 2 || (players & (players - 1)) != 0 || plan.groupCounts[s] == 0)
            return false;
        if (s > 0 && plan.groupCounts[s - 1] != plan.groupCounts[s] * players)
            return false;
    }
    return true;
}

std::string COpenStages::GroupID(const std::string &openID, size_t stage, size_t index)
{
    return openID + "-" + std::to_string(stage) + "-" + std::to_string(index);
}

COpenStages::SOutcome COpenStages::At(const SPlan &plan, const std::set<std::string> &entrants,
                                      const std::set<std::string> &withdrawn, const std::vector<std::string> &seeded,
                                      const std::map<SMatchKey, std::string> &results, uint64_t nowMS)
{
    SOutcome outcome;
    if (!IsValid(plan))
        return outcome;
    const SInputs in {plan, entrants, withdrawn, results};
    const size_t stages = plan.groupPlayers.size();
    outcome.formed = nowMS >= plan.entryEndMS;
    // The first stage's places: entrants dealt one to a group in turn, then the seeded players.
    const size_t places = plan.groupPlayers[0] * plan.groupCounts[0];
    std::vector<std::string> drawn = DrawnOrder({entrants.begin(), entrants.end()}, plan.openID + "/");
    if (drawn.size() > places)
        drawn.resize(places);
    std::vector<std::string> fill;
    for (const std::string &id : seeded)
        if (entrants.count(id) == 0 && std::find(fill.begin(), fill.end(), id) == fill.end())
            fill.push_back(id);
    fill = DrawnOrder(std::move(fill), plan.openID + "#");
    std::vector<std::vector<tSlot>> placesOf(plan.groupCounts[0]);
    if (outcome.formed)
    {
        for (size_t place = 0; place < places; ++place)
        {
            std::string player;
            if (place < drawn.size())
                player = drawn[place];
            else if (place - drawn.size() < fill.size())
                player = fill[place - drawn.size()];
            placesOf[place % plan.groupCounts[0]].push_back(player);
        }
    }
    else
        for (std::vector<tSlot> &group : placesOf)
            group.assign(plan.groupPlayers[0], std::nullopt);

    for (size_t s = 0; s < stages; ++s)
    {
        const bool started = outcome.formed && nowMS >= plan.stageStartMS[s];
        std::vector<SGroup> &list = outcome.stages.emplace_back();
        std::vector<std::vector<tSlot>> nextPlaces(s + 1 < stages ? plan.groupCounts[s + 1] : 0);
        for (size_t index = 0; index < plan.groupCounts[s]; ++index)
        {
            SGroup group;
            group.id = GroupID(plan.openID, s, index);
            group.startAt = plan.stageStartMS[s];
            group.known = outcome.formed;
            for (const tSlot &slot : placesOf[index])
            {
                group.players.push_back(slot.value_or(""));
                group.known = group.known && slot.has_value();
            }
            for (const std::string &player : group.players)
                if (entrants.count(player) != 0)
                    outcome.groupOf[player] = group.id;
            SGroupResult played;
            if (started && group.known)
            {
                std::vector<tSlot> seated;
                for (std::string &player : Seating(group.players, group.startAt))
                    seated.emplace_back(std::move(player));
                played = PlayGroup(in, group.id, seated, outcome);
            }
            group.completed = played.winner.has_value();
            group.state = !started ? "WaitingForStartTime" : group.completed ? "Complete" : "Active";
            group.winner = played.winner.value_or("");
            if (s + 1 < stages)
            {
                const size_t target = index / plan.groupPlayers[s + 1];
                group.nextTournament = GroupID(plan.openID, s + 1, target);
                nextPlaces[target].push_back(played.winner);
                if (played.winner && entrants.count(*played.winner) != 0)
                    outcome.progressions.push_back({*played.winner, group.id, group.nextTournament});
            }
            else if (played.winner && played.loser)
            {
                outcome.champion = *played.winner;
                outcome.finalist = *played.loser;
            }
            list.push_back(std::move(group));
        }
        placesOf = std::move(nextPlaces);
    }
    return outcome;
}
