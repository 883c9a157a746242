#include "Game/Data/TournamentSeasonData.h"

namespace TournamentSeason
{
CTournamentSeasonData::CTournamentSeasonData(CGameSystemPointers *)
{
}

CTournamentSeasonData::~CTournamentSeasonData() = default;
} // namespace TournamentSeason
