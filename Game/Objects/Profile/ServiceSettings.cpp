// Least forms of the clan and ladder settings readers.
#include "Game/Objects/Profile/GuildSettings.h"
#include "Game/Objects/Profile/LadderSettings.h"

namespace NGuild
{
bool SSettings::ReadFromSKU(json_spirit::mObject, CGameSystemPointers *)
{
    return false;
}
} // namespace NGuild

namespace NLadder
{
bool SSettings::ReadFromSKU(json_spirit::mObject, CGameSystemPointers *)
{
    return false;
}

bool SSettings::ProcessEvents(CGameSystemPointers *)
{
    return false;
}
} // namespace NLadder
