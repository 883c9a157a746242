#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

class CGameSystemPointers;

namespace NLadder
{
// The ladder settings of the server settings ("ladderSettings") and the ladder's seasonal events. Least form:
// nothing is kept yet, so nothing changes.
struct SSettings
{
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    // Applies the ladder season special events; whether they changed.
    static bool ProcessEvents(CGameSystemPointers *systemPointers);
};
} // namespace NLadder
