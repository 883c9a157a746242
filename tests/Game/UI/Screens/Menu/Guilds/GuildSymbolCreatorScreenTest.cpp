/*
 * Checks the rules behind the symbol creator's strips without building a screen: which entry an
 * offset puts in the middle, where an arrow leads, how a button name splits into layer and
 * direction, and which parts are offered. The offset and arrow cases share one table, so each row
 * ties a scroll offset to its position and both arrow targets.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildSymbolCreatorScreen.h"

#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The strip's middle entry follows the offset, halves up, within the strip; an arrow moves it by one and stops
// at both ends.
TEST(GuildSymbolCreatorRules, TheStripPositionAndTheArrowsStayWithinTheStrip)
{
    namespace Creator = NGuildSymbolCreator;
    struct SCase
    {
        const char *label;
        float offset;
        int entries;
        int position;
        int left;
        int right;
    };
    // Offsets run against the index: entry 0 rests at one pitch, entry 1 at zero, entry 2 at minus
    // one pitch. Half a pitch therefore lies between entries 0 and 1, and rounds up to 1.
    const float pitch = Creator::kItemPitch;
    const SCase cases[] = {
        {"the first entry", Creator::OffsetOf(0), 3, 0, 0, 1},
        {"the middle entry", Creator::OffsetOf(1), 3, 1, 0, 2},
        {"the last entry", Creator::OffsetOf(2), 3, 2, 1, 2},
        {"half way rounds up", pitch * 0.5f, 3, 1, 0, 2},
        {"past the first", pitch * 3.0f, 3, 0, 0, 0},
        {"past the last", -pitch * 5.0f, 3, 2, 2, 2},
        {"one entry", Creator::OffsetOf(0), 1, 0, 0, 0},
        {"no entries", 0.0f, 0, 0, 0, 0},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Creator::StripPosition(c.offset, c.entries), c.position);
        // The step is taken from the position before it is clamped, and the result is clamped
        // after. At three pitches the raw position is 1 - 3 = -2, so the right arrow gives -1 and
        // ends at 0, not 1.
        EXPECT_EQ(Creator::ArrowTarget(c.offset, 0, c.entries), c.left);
        EXPECT_EQ(Creator::ArrowTarget(c.offset, 1, c.entries), c.right);
    }
    EXPECT_FLOAT_EQ(Creator::OffsetOf(0), pitch);
    EXPECT_FLOAT_EQ(Creator::OffsetOf(1), 0.0f);
}

TEST(GuildSymbolCreatorRules, ArrowNamesAndOfferedParts)
{
    namespace Creator = NGuildSymbolCreator;
    struct SName
    {
        const char *name;
        bool valid;
        int layer;
        int direction;
    };
    // The layer is a single digit from 1 to 3, so 0, 4 and 21 are refused. The direction must be a
    // number but is not limited to 0 and 1: 5 parses.
    for (const SName &c : {SName {"ArrowButton_2_0", true, 2, 0}, SName {"ArrowButton_3_1", true, 3, 1},
                           SName {"ArrowButton_1_5", true, 1, 5}, SName {"ArrowButton_0_1", false, 0, 0},
                           SName {"ArrowButton_4_1", false, 0, 0}, SName {"ArrowButton_2_", false, 0, 0},
                           SName {"ArrowButton_2_x", false, 0, 0}, SName {"Save", false, 0, 0},
                           SName {"ArrowButton_21_1", false, 0, 0}})
    {
        SCOPED_TRACE(c.name);
        int layer = 0;
        int direction = 0;
        EXPECT_EQ(Creator::ParseArrow(c.name, layer, direction), c.valid);
        // The outputs are compared only after a successful parse; a refused name promises nothing
        // about them.
        if (c.valid)
        {
            EXPECT_EQ(layer, c.layer);
            EXPECT_EQ(direction, c.direction);
        }
    }

    SGuildSymbolComponentInfo crown;
    crown.id = "Crown";
    crown.locked = true;
    SGuildSymbolComponentInfo dart;
    dart.id = "Dart";
    EXPECT_TRUE(Creator::IsOffered(dart, {}, "", true));
    // Locked, not in the unlocked list and not the clan's current part, so no exception applies
    // even with the last argument true.
    EXPECT_FALSE(Creator::IsOffered(crown, {}, "Dart", true));
    EXPECT_TRUE(Creator::IsOffered(crown, {"Crown"}, "", false)) << "unlocked by the player";
    EXPECT_TRUE(Creator::IsOffered(crown, {}, "Crown", true)) << "the clan's own part stays listed";
    EXPECT_FALSE(Creator::IsOffered(crown, {}, "Crown", false)) << "colours: only unlocked ones";
}
