/*
 * Logs one fixed message, shared by the GetScaled overrides before they return null.
 */
#include "Math/CollisionDetection/BoundingGeometry/BoundingGeometryBase.h"

#include "Platform/Shared/DebugStream.h"

void CBoundingGeometryBase::ReportWrongGeometryType()
{
    QX_PRINT("You are passing the wrong geometry type.");
}
