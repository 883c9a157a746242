/*
 * Keeps a cursor, m_position, into the current round's list of spawn indices and passes the chosen
 * index to CPathManager::SetSpawnNode. A round's end rewinds the cursor and selects the next
 * round's first index; spawns then move it on one place at a time, wrapping within the list.
 */
#include "Game/Match/Maps/Paths/PatternedPathModifier.h"

#include "Game/Match/Maps/Paths/PathManager.h"
#include "Platform/Shared/DebugStream.h"

#include <utility>

CPatternedPathModifier::CPatternedPathModifier(std::vector<std::vector<std::int32_t>> pattern)
    : m_pattern(std::move(pattern))
{
}

const std::vector<std::int32_t> &CPatternedPathModifier::EntryOf(int round) const
{
    // Rounds count from 0 in a match; a negative number is taken into the cycle all the same.
    const int count = static_cast<int>(m_pattern.size());
    // The remainder keeps the sign of round, so count is added before the second one: with 3
    // entries, round -1 gives -1, then 2, the last entry. The pattern must not be empty, as count
    // would then be a zero divisor; both callers check this first.
    const int index = ((round % count) + count) % count;
    return m_pattern[static_cast<size_t>(index)];
}

void CPatternedPathModifier::OnRoundEnd(CPathManager &pathManager, const int &roundNumber)
{
    if (m_pattern.empty())
    {
        QX_PRINT("Path modifier has no spawn pattern");
        return;
    }
    // Computed in 64 bits: the last round number must not overflow into the cycle's first entry.
    const int next = static_cast<int>((static_cast<std::int64_t>(roundNumber) + 1) % static_cast<std::int64_t>(m_pattern.size()));
    const std::vector<std::int32_t> &entry = EntryOf(next);
    if (entry.empty())
        return;
    m_position = 0;
    pathManager.SetSpawnNode(entry.front());
}

void CPatternedPathModifier::OnZorbSpawned(CPathManager &pathManager, const int &roundNumber)
{
    if (m_pattern.empty())
        return;
    const std::vector<std::int32_t> &entry = EntryOf(roundNumber);
    if (entry.size() < 2)
        return;
    // The entry {4, 7, 9} starts at 4 on the round end, and the spawns that follow select 7, 9,
    // then 4 again.
    m_position = static_cast<std::int32_t>((static_cast<size_t>(m_position) + 1) % entry.size());
    pathManager.SetSpawnNode(entry[static_cast<size_t>(m_position)]);
}

std::vector<std::int32_t> CPatternedPathModifier::GetSpawnNodes()
{
    std::vector<std::int32_t> values;
    for (const std::vector<std::int32_t> &entry : m_pattern)
        values.insert(values.end(), entry.begin(), entry.end());
    return values;
}
