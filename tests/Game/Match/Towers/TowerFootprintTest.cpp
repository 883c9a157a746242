/*
 * Checks that the footprint taken from a tower carries over its position, placement shape and
 * ground flags unchanged. Each case fills a fresh tower's properties directly and compares the
 * result field by field.
 */
#include "Game/Match/Towers/TowerFootprint.h"

#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"

#include <gtest/gtest.h>

TEST(TowerFootprint, FootprintOfTakesThePlacementShapeAndGroundWhereTheTowerStands)
{
    struct Case
    {
        bool radius;
        bool land;
        bool water;
        bool path;
        bool anywhere;
    };
    // The first row allows only land and the second only water, so exchanging those two flags
    // would fail the test.
    const Case cases[] = {
        {true, true, false, false, false},
        {false, false, true, false, false},
        {false, true, true, true, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.radius);
        CTowerIdAllocator ids;
        CBaseTower tower(ids);
        tower.SetPosition(120.0f, -40.0f);
        tower.m_properties.useRadiusPlacement = c.radius;
        // Radius, width and height get different values whichever shape is chosen, and all three
        // must come through: the shape flag selects which ones apply without clearing the others.
        tower.m_properties.placementRadius = 17.0f;
        tower.m_properties.placementWidth = 30.0f;
        tower.m_properties.placementHeight = 12.0f;
        tower.m_properties.canBePlacedOnLand = c.land;
        tower.m_properties.canBePlacedInWater = c.water;
        tower.m_properties.canBePlacedOnPath = c.path;
        tower.m_properties.canBePlacedAnywhere = c.anywhere;

        const STowerFootprint footprint = FootprintOf(tower);
        EXPECT_FLOAT_EQ(footprint.position.x, 120.0f);
        EXPECT_FLOAT_EQ(footprint.position.y, -40.0f);
        EXPECT_EQ(footprint.useRadiusPlacement, c.radius);
        EXPECT_FLOAT_EQ(footprint.radius, 17.0f);
        EXPECT_FLOAT_EQ(footprint.width, 30.0f);
        EXPECT_FLOAT_EQ(footprint.height, 12.0f);
        EXPECT_EQ(footprint.canBePlacedOnLand, c.land);
        EXPECT_EQ(footprint.canBePlacedInWater, c.water);
        EXPECT_EQ(footprint.canBePlacedOnPath, c.path);
        EXPECT_EQ(footprint.canBePlacedAnywhere, c.anywhere);
    }
}
