/*
 * Checks how the packed colour type lays out its four bytes, converts from float colours and
 * parses comma-separated text. Parsing reports a wrong component count through the log rather than
 * the return value, so the fixture's log capture is checked next to the packed result.
 */
#include "Math/MathematicTypes/ColourF.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class RGBATest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so the capture starts empty every time.
    CLogCapture output;
};
}

TEST_F(RGBATest, RedIsTheLowestByte)
{
    const CRGBA colour(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(colour.GetPacked(), 0x44332211u);
    uint8_t bytes[4] = {};
    std::memcpy(bytes, &colour, sizeof(bytes));
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(CRGBA(0x44332211u), colour);
    EXPECT_EQ(CRGBA().GetPacked(), 0u);
}

TEST_F(RGBATest, FromColourFTruncates)
{
    // Scaling by 255 drops the fraction: 0.5 gives 127.5 and is stored as 127, 0.999 gives 254.745
    // and is stored as 254.
    const CRGBA colour(CColourF(1.0f, 0.5f, 0.999f, 0.0f));
    EXPECT_EQ(colour.r, 255);
    EXPECT_EQ(colour.g, 127);
    EXPECT_EQ(colour.b, 254);
    EXPECT_EQ(colour.a, 0);
}

TEST_F(RGBATest, ParsesThreeOrFourComponents)
{
    struct Case
    {
        const char *text;
        uint32_t packed;
    };
    // Three components get alpha 255. An empty component is skipped, so "1,,2,3" counts as three.
    // Values keep their low byte: 256 becomes 0, -1 becomes 255, and text that is no number
    // becomes 0.
    const Case cases[] = {
        {"255,0,0", 0xFF0000FFu},
        {"1,2,3,4", 0x04030201u},
        {"1,,2,3", 0xFF030201u},
        {"256,-1,x", 0xFF00FF00u},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        CRGBA colour;
        colour = std::string(c.text);
        EXPECT_EQ(colour.GetPacked(), c.packed);
    }
    EXPECT_TRUE(output.Empty());
}

TEST_F(RGBATest, WrongComponentCountLogsAndGivesOpaqueWhite)
{
    for (const char *text : {"1,2", "1,2,3,4,5", ""})
    {
        SCOPED_TRACE(text);
        output.Clear();
        // Starts from a colour other than white, so the white result must come from the
        // assignment.
        CRGBA colour(1, 2, 3, 4);
        colour = std::string(text);
        EXPECT_EQ(colour.GetPacked(), 0xFFFFFFFFu);
        ASSERT_EQ(output.Size(), 1u);
        EXPECT_NE(output.Lines()[0].find("Incorrect number of components"), std::string::npos);
        EXPECT_NE(output.Lines()[0].find(std::string("'") + text + "', expect 3 or 4."), std::string::npos);
    }
    const CRGBA fromText(std::string("1,2"));
    EXPECT_EQ(fromText.GetPacked(), 0xFFFFFFFFu);
}
