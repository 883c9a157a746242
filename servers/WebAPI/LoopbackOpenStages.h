#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The stages of one open as the servers' tournament service runs them, worked out again from what it keeps:
// its entrants, those who withdrew after entry closed, and the results of matches between two entrants.
// Once entry has closed, the first stage's groups are formed: the entrants in a fixed order drawn from the open's
// id, dealt one to a group in turn, the places left filled with the seeded players in an order drawn the same
// way. Once all its places are known, a group is a knock-out of its players seated as the game's bracket seats
// them (Seating), so that its rounds and matches are those the game shows and reports; a group's winner takes the next free place of the next stage's group it feeds, and the last stage's group is
// the final. From its stage's start a match is decided: two seeded players by a draw from the open's id, a
// seeded player against an entrant forfeits (seeded players never come), an entrant who withdrew forfeits to
// anyone, two playing entrants only by their reported result (until then the group waits, and so do the later
// stages). The same inputs always give the same stages.
class COpenStages
{
public:
    struct SPlan
    {
        std::string openID;
        // Per stage: the players of one group and the number of groups.
        std::vector<size_t> groupPlayers;
        std::vector<size_t> groupCounts;
        // When entry closes, and when each stage starts (ms).
        uint64_t entryEndMS = 0;
        std::vector<uint64_t> stageStartMS;
    };
    struct SGroup
    {
        std::string id; // "<open>-<stage>-<index>"
        std::string state; // "WaitingForStartTime", "Active" or "Complete"
        bool completed = false;
        // Every place is decided (a player, or none for a bye): the group's players are final.
        bool known = false;
        uint64_t startAt = 0;
        std::vector<std::string> players; // by place; "" for a place not filled yet
        std::string winner;
        std::string nextTournament;
    };
    // One entrant's move from a group to the next stage's.
    struct SProgression
    {
        std::string user;
        std::string source;
        std::string destination;
        bool operator==(const SProgression &) const = default;
    };
    // A match between two entrants: its group, its round and match in the group's bracket.
    struct SMatchKey
    {
        std::string group;
        size_t round = 0;
        size_t match = 0;
        auto operator<=>(const SMatchKey &) const = default;
    };
    // A started match between two playing entrants that waits for its result.
    struct SPending
    {
        SMatchKey key;
        std::string players[2];
    };
    // A match decided without being played (a seeded player or an entrant who withdrew did not come): its
    // place, its players as the game's bracket seats them (left, right) and its winner.
    struct SUnplayed
    {
        SMatchKey key;
        std::string players[2];
        std::string winner;
    };
    struct SOutcome
    {
        bool formed = false;
        std::vector<std::vector<SGroup>> stages;
        std::vector<SProgression> progressions;
        // Once the final is decided: its winner and its loser.
        std::string champion;
        std::string finalist;
        // An entrant's group in the latest stage they reached.
        std::map<std::string, std::string> groupOf;
        std::vector<SPending> pending;
        std::vector<SUnplayed> unplayed;
    };

    // The game's brackets hold four to 32 places; a smaller group is seated in four, the rest byes.
    static constexpr size_t kLeastBracketPlaces = 4;
    static size_t BracketPlaces(size_t groupPlayers);
    // A group's players (by place, "" for none) as the game's bracket seats them from the group's start: the
    // players sorted, shuffled by the start, filled with byes ("") to the bracket's places, each half shuffled
    // again; matchup i is the first half's i-th (at 2i) against the second half's (at 2i + 1).
    static std::vector<std::string> Seating(const std::vector<std::string> &players, uint64_t startAt);

    // A plan whose stages fit: each stage's groups hold its players, a group of a later stage takes the winners
    // of a whole number of the stage before's, and the last stage is one group.
    static bool IsValid(const SPlan &plan);
    // The group id of a stage's group.
    static std::string GroupID(const std::string &openID, size_t stage, size_t index);

    // The stages at nowMS; results holds the winner of each decided match between two entrants.
    static SOutcome At(const SPlan &plan, const std::set<std::string> &entrants, const std::set<std::string> &withdrawn,
                       const std::vector<std::string> &seeded, const std::map<SMatchKey, std::string> &results,
                       uint64_t nowMS);
};
