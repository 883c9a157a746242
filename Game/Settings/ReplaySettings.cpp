#include "Game/Settings/ReplaySettings.h"

namespace Replays
{
bool Settings::ReadFromSKU(json_spirit::mObject, CGameSystemPointers *)
{
    return false;
}
} // namespace Replays
