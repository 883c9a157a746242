#pragma once

class CGameSystemPointers;

namespace TournamentSeason
{
// Stand-in: reads no tournament seasons from the special events yet.
class CTournamentSeasonData
{
public:
    explicit CTournamentSeasonData(CGameSystemPointers *systemPointers);
    virtual ~CTournamentSeasonData();

    // Reads the tournament seasons from the server settings. Least form: no season is kept yet.
    void UpdateFromSKU() {}
};
} // namespace TournamentSeason
