#include "Game/Match/StatusEffects/ZorbPathPlacement.h"

#include "Game/Match/Zorbs/Zorb.h"

CVec2 ZorbPathPlacement::SetDistance(CZorb &zorb, float distance)
{
    const CPath *path = zorb.GetPath();
    if (path == nullptr)
    {
        zorb.SetDistance(distance);
        return zorb.GetPosition();
    }
    // A cursor from further on would start the next lookup in the wrong place.
    const SPathPosition point = path->GetPositionAtDistance(distance);
    zorb.SetPathCursor(point);
    zorb.SetDistance(point.distance);
    return point.position;
}
