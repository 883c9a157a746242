#include "Game/Managers/TournamentSearch.h"

CTournamentSearch::~CTournamentSearch() = default;
