/*
 * Checks how guild symbol parts are read from a layer folder into a list. The fixture writes a
 * CacheList.json naming a single part file, builds the list from that folder and hands back the
 * part, or null when it was dropped. The last test builds every layer from the source tree instead
 * and expects a silent log.
 */
#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"

#include "Support/DefinitionFolder.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
using tSpriteNames = std::array<std::string, SGuildSymbolComponentInfo::kSpriteCount>;

class CGuildSymbolComponentDataListTest : public testing::Test
{
protected:
    // The returned pointer comes out of m_list, so it should be used before the list is cleared or
    // built again. Null means the build left the list empty.
    const SGuildSymbolComponentInfo *Load(const std::string &definition)
    {
        const std::string folder = CGuildSymbolComponentDataList::LayerFolder(2);
        // The cache list names the files to read, so it and the part must both be on disk before
        // the build.
        m_folder.Write(folder + "CacheList.json", R"({"Files": ["Part.json"]})");
        m_folder.Write(folder + "Part.json", definition);
        m_list.BuildFromFolderData(folder, m_folder.FileIO());
        // The unsigned literal selects the lookup by position, as opposed to the one by ID.
        return m_list.GetCount() == 0 ? nullptr : m_list.GetInfo(0u);
    }

    CDefinitionFolder m_folder;
    CGuildSymbolComponentDataList m_list;
};

TEST_F(CGuildSymbolComponentDataListTest, SpriteNamesFillFromSpriteName)
{
    struct Case
    {
        const char *definition;
        tSpriteNames expected;
    };
    // Slot 0 takes SpriteName, slot 1 SpriteName_Dark and slot 2 SpriteName_Select. A slot without
    // its own key copies SpriteName, never a neighbour: with "s", "d" and "x" the last two slots
    // are still "s". Without SpriteName the unfilled slots stay empty.
    const Case cases[] = {
        {R"({"ID": "A", "SpriteName": "s"})", {"s", "s", "s", "s", "s"}},
        {R"({"ID": "A", "SpriteName": "s", "SpriteName_Dark": "d"})", {"s", "d", "s", "s", "s"}},
        {R"({"ID": "A", "SpriteName": "s", "SpriteName_Dark": "d", "SpriteName_Select": "x"})",
         {"s", "d", "x", "s", "s"}},
        {R"({"ID": "A", "SpriteName_Select": "x"})", {"", "", "x", "", ""}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.definition);
        // Emptied first so that the part at position 0 can only come from this case.
        m_list.Clear();
        const SGuildSymbolComponentInfo *part = Load(c.definition);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->spriteNames, c.expected);
    }
}

TEST_F(CGuildSymbolComponentDataListTest, APartReadsItsKeysAndIndex)
{
    const SGuildSymbolComponentInfo *part = Load(
        R"({"ID": "Crown", "DisplayName": "Crown", "Layer": 2, "Locked": true, "LockedDescription": "later"})");
    ASSERT_NE(part, nullptr);
    // The definition has no index key; the value is the part's position in the list.
    EXPECT_EQ(part->index, 0);
    EXPECT_EQ(part->id, "Crown");
    EXPECT_EQ(part->displayName, "Crown");
    EXPECT_EQ(part->layer, 2);
    EXPECT_TRUE(part->locked);
    EXPECT_EQ(part->lockedDescription, "later");
    // Lookup by ID must give the very same object as lookup by position, not an equal copy.
    EXPECT_EQ(m_list.GetInfo("Crown", true), part);
}

TEST_F(CGuildSymbolComponentDataListTest, AMistypedPartIsLoggedAndDropped)
{
    CLogCapture log;
    // Layer wants a number. The whole part is discarded, ID included, which leaves the list empty
    // and makes Load return null.
    EXPECT_EQ(Load(R"({"ID": "A", "Layer": "top"})"), nullptr);
    EXPECT_TRUE(log.Contains("Layer")) << log.Text();
}
}

namespace
{
TEST(GuildSymbolComponentDataList, EachLayerOfTheProgramHasItsParts)
{
    const CDefinitionFolder scratch; // keeps the file access's own folders out of the home folder
    CDesktopFileIO fileIO("zgtest", QF_SOURCE_DIR);
    CLogCapture log;
    for (std::int32_t layer = 0; layer < CGuildSymbolComponentDataList::kLayerCount; ++layer)
    {
        SCOPED_TRACE(layer);
        CGuildSymbolComponentDataList list;
        ASSERT_TRUE(list.BuildFromFolderData(CGuildSymbolComponentDataList::LayerFolder(layer), &fileIO));
        // Parts a player may use and parts still locked.
        bool locked = false;
        bool open = false;
        // The conditional yields the variable itself, so each part raises either locked or open. A
        // layer must end with both raised.
        for (std::uint32_t i = 0; i < list.GetCount(); ++i)
        {
            (list.GetInfo(i)->locked ? locked : open) = true;
            EXPECT_EQ(list.GetInfo(i)->layer, layer);
            EXPECT_EQ(list.GetInfo(i)->index, static_cast<std::int32_t>(i));
            // Slot 0 has no fallback, so an empty one means the part lacks a SpriteName.
            EXPECT_FALSE(list.GetInfo(i)->spriteNames[0].empty());
        }
        EXPECT_TRUE(open);
        EXPECT_TRUE(locked);
    }
    EXPECT_TRUE(log.Empty()) << log.Text();
}
}
