#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

class CGameSystemPointers;

namespace Replays
{
// The replay and spectating settings of the server settings. Least form: no setting is kept yet, so nothing changes.
struct Settings
{
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
};
} // namespace Replays
