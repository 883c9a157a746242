#pragma once

#include "Game/Match/Maps/Paths/PathModifier.h"

#include <cstdint>
#include <vector>

// Follows a spawn pattern: for each round of a cycle a list of spawn indices, used in turn as the round's
// Zorbs spawn. The pattern repeats when the rounds outnumber it.
class CPatternedPathModifier : public IPathModifier
{
public:
    explicit CPatternedPathModifier(std::vector<std::vector<std::int32_t>> pattern);

    // Moves on to the next spawn index of round r's entry, when it has more than one.
    void OnZorbSpawned(CPathManager &pathManager, const int &roundNumber) override;
    // Starts round r + 1's entry at its first spawn index; an empty entry keeps the spawn node.
    void OnRoundEnd(CPathManager &pathManager, const int &roundNumber) override;
    std::vector<std::int32_t> GetSpawnNodes() override;

    const std::vector<std::vector<std::int32_t>> &GetPattern() const { return m_pattern; }

private:
    const std::vector<std::int32_t> &EntryOf(int round) const;

    std::vector<std::vector<std::int32_t>> m_pattern;
    std::int32_t m_position = 0;
};
