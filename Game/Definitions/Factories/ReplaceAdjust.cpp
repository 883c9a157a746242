/*
 * Moves a JSON reader from an upgrade object onto its "Replace" and "Adjust" parts.
 */
#include "Game/Definitions/Factories/ReplaceAdjust.h"

#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

bool SReplaceAdjust::ReadAndPosition(JSON_PropertyReader &reader)
{
    // Both parts are copied out before the reset, since the reader must still be on the outer
    // object for the second read.
    hasReplace = reader.TryRead("Replace", replace);
    hasAdjust = reader.TryRead("Adjust", adjust);
    if (!hasReplace && !hasAdjust)
        return false;
    reader.Reset();
    if (hasReplace)
        reader.properties = &replace;
    if (hasAdjust)
        reader.adjustments = &adjust;
    return true;
}
