#pragma once

#include <cstdint>
#include <vector>

class CPathManager;

// Chooses the side's spawn node round by round and Zorb by Zorb. Owned by the path manager.
class IPathModifier
{
public:
    virtual ~IPathModifier() = default;
    virtual void OnZorbSpawned(CPathManager &pathManager, const int &roundNumber) = 0;
    // Called on round ends and when the round number is set.
    virtual void OnRoundEnd(CPathManager &pathManager, const int &roundNumber) = 0;
    // Every spawn index the modifier can choose, duplicates kept.
    virtual std::vector<std::int32_t> GetSpawnNodes() = 0;
};
