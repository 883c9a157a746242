/*
 * Guards tables and defaults that other code addresses by position, where a swapped or missing
 * entry would still compile. Name tables are compared entry by entry with their expected texts,
 * and the vertex formats are walked up to their end marker and checked against the layout of the
 * vertices. The presence record is shared by the whole process, so its test changes it and then
 * puts the initial values back.
 */
#include "Platform/Shared/SharedConstants.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Names(const char *const *names, int count)
{
    // Copying into strings makes the comparison one of texts; the raw pointers would compare by
    // address.
    return std::vector<std::string>(names, names + count);
}
}

TEST(SharedConstantsTest, NameTablesFollowTheirIndexes)
{
    // The enum's count decides how many names are read, so the table must hold at least that many.
    // A name inserted or moved shows up at its index.
    EXPECT_EQ(Names(g_CategoryNames, eCategory_Count),
              (std::vector<std::string> {"global", "alwaysSend", "gameplay", "network", "account", "framework",
                                         "assert", "velo"}));
    EXPECT_EQ(Names(g_TextureFormatNames, kTextureFormatCount),
              (std::vector<std::string> {"NULL", "RGBA_8888", "RGBA_4444", "RGBA_5551", "RGB_888", "RGB_565", "GA_88",
                                         "GA_88_PreMult"}));
    EXPECT_EQ(Names(g_EasingNames, kEasingCount),
              (std::vector<std::string> {"linear", "quad_out", "quad_in", "quad_in_out", "quad_out_in", "back_in",
                                         "back_out", "back_in_out", "back_out_in", "bounce_in", "bounce_out",
                                         "bounce_in_out", "bounce_out_in", "elastic_in", "elastic_out",
                                         "elastic_in_out", "elastic_out_in", "back_and_forth"}));
    EXPECT_TRUE(g_EmptyString.empty());
}

TEST(SharedConstantsTest, GameVersion)
{
    EXPECT_EQ(GetGameVersionMajor(), 7);
    EXPECT_EQ(GetGameVersionMinor(), 38);
    // The text is the two numbers above joined by a dot, so all three checks change together when
    // the version does.
    EXPECT_EQ(GetGameVersionString(), "7.38");
}

TEST(SharedConstantsTest, PresenceInfoIsOneRecordWithItsInitialValues)
{
    SPresenceInfo *presence = GetPresenceInfo();
    ASSERT_NE(presence, nullptr);
    // A second call must return the same address, since callers write through the pointer and
    // expect others to see it.
    EXPECT_EQ(GetPresenceInfo(), presence);
    EXPECT_FALSE(presence->instance);
    EXPECT_EQ(presence->startTimestamp, 0);
    // The end starts at -1, unlike the start at 0, so the two defaults must not be mixed up.
    EXPECT_EQ(presence->endTimestamp, -1);
    EXPECT_TRUE(presence->state.empty());
    EXPECT_TRUE(presence->details.empty());
    EXPECT_TRUE(presence->largeImageKey.empty());
    EXPECT_TRUE(presence->largeImageText.empty());
    EXPECT_TRUE(presence->smallImageKey.empty());
    EXPECT_TRUE(presence->smallImageText.empty());
    EXPECT_EQ(presence->partySize, 1);
    EXPECT_EQ(presence->partyMax, 1);

    // A whole record is filled and assigned over the shared one. The check after it is an EXPECT,
    // so even on failure the test goes on to restore the defaults; otherwise a repeated run would
    // find the menu text in place of the initial values.
    SPresenceInfo menu;
    menu.state = "In the Main Menu";
    *GetPresenceInfo() = menu;
    EXPECT_EQ(GetPresenceInfo()->state, "In the Main Menu");
    *GetPresenceInfo() = SPresenceInfo();
}

TEST(SharedConstantsTest, VertexFormatsDescribeTheVertexRecords)
{
    struct Element
    {
        uint32_t index, components;
        eComponentType type;
        bool normalised;
        uint32_t stride, offset;
    };
    struct Case
    {
        const char *name;
        const SVertexElement *format;
        std::vector<Element> elements;
    };
    // Offsets add up the sizes before them. In textured 2D, two floats take 8 bytes, the four
    // colour bytes start at 8 and the next two floats at 12, giving a stride of 20. The 3D
    // position needs 12 bytes, so everything after it moves by 4. Attribute index 2 is not used by
    // these formats.
    const Case cases[] = {
        {"textured 2D",
         g_VertexFormatTextured2D,
         {{0, 2, eComponentType_Float, false, 20, 0},
          {1, 4, eComponentType_UnsignedByte, true, 20, 8},
          {3, 2, eComponentType_Float, false, 20, 12}}},
        {"textured 3D",
         g_VertexFormatTextured3D,
         {{0, 3, eComponentType_Float, false, 24, 0},
          {1, 4, eComponentType_UnsignedByte, true, 24, 12},
          {3, 2, eComponentType_Float, false, 24, 16}}},
        {"coloured 2D",
         g_VertexFormatColoured2D,
         {{0, 2, eComponentType_Float, false, 12, 0}, {1, 4, eComponentType_UnsignedByte, true, 12, 8}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t n = 0;
        // The format is a bare pointer without a length, so only the end marker stops the walk.
        for (; c.format[n].attributeIndex != kVertexFormatEnd; ++n)
        {
            // Stops before reading past the expected elements, which also ends the loop if the
            // marker is missing.
            ASSERT_LT(n, c.elements.size());
            const SVertexElement &e = c.format[n];
            const Element &want = c.elements[n];
            EXPECT_EQ(e.attributeIndex, want.index);
            EXPECT_EQ(e.components, want.components);
            EXPECT_EQ(e.componentType, want.type);
            EXPECT_EQ(e.normalised, want.normalised);
            EXPECT_EQ(e.stride, want.stride);
            EXPECT_EQ(e.offset, want.offset);
        }
        // Catches a format that ends too early, which the loop alone would accept.
        EXPECT_EQ(n, c.elements.size());
        // Read as a signed number the marker is -1, a value that no real attribute index takes.
        EXPECT_EQ(static_cast<int32_t>(c.format[n].attributeIndex), -1);
    }
}
