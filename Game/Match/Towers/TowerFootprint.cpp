/*
 * Takes a snapshot of a tower's position and placement properties by value, so later changes to
 * the tower do not reach a footprint already made.
 */
#include "Game/Match/Towers/TowerFootprint.h"

#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/BaseTower.h"

STowerFootprint FootprintOf(const CBaseTower &tower)
{
    const STowerProperties &properties = tower.m_properties;
    STowerFootprint footprint;
    footprint.position = tower.GetPosition();
    footprint.useRadiusPlacement = properties.useRadiusPlacement;
    // Radius, width and height are all copied whichever shape applies; useRadiusPlacement goes
    // with them to tell the shapes apart.
    footprint.radius = properties.placementRadius;
    footprint.width = properties.placementWidth;
    footprint.height = properties.placementHeight;
    footprint.canBePlacedOnLand = properties.canBePlacedOnLand;
    footprint.canBePlacedInWater = properties.canBePlacedInWater;
    footprint.canBePlacedOnPath = properties.canBePlacedOnPath;
    footprint.canBePlacedAnywhere = properties.canBePlacedAnywhere;
    return footprint;
}
