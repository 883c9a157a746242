#include "Game/Objects/Profile/Tournaments/TournamentService.h"

namespace Tournament
{
CService::~CService() = default;
} // namespace Tournament
