#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
bool Settings::ReadFromSKU(json_spirit::mObject, CGameSystemPointers *)
{
    return false;
}
} // namespace Tournament
